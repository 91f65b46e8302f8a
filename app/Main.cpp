/*
 * A static table binds each toolbar button and menu action, found by object name, to a handler and
 * to the kept screen it opens, and the constructor connects every listed control so its call runs
 * inside ui::guard. The first show the program itself causes fits the window to the primary screen
 * and sets its texts. It then enables each control only when that control's kept screen exists.
 * Most handlers show a kept screen by instance name, plainly or modally, while a few build a
 * screen for one modal display. Closing the window exits the process.
 */
#include "app/Main.h"

#include "app/Registry.h"
#include "core/AboutUS.h"
#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ModiPwdForm.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "sales/Tongji.h"
#include "ui_LoginForm.h"
#include "ui_Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString InformationSite = QStringLiteral("http://www.moquanzhou.cn/");
const QString UpdatePage = QStringLiteral("http://www.moquanzhou.cn/UpDate/Member.asp");

} // namespace

TMain::TMain(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMain>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->ToolBar1->addWidget(ui->ToolButtons);
    // The background picture fills whatever the window's size becomes at show.
    auto *background = new QVBoxLayout(ui->CentralPanel);
    background->setContentsMargins(0, 0, 0, 0);
    background->addWidget(ui->Image1);
    // Four panels with these widths, in this order; MainOnShow later writes into the one it finds
    // as StatusPanel1.
    ui::addStatusPanels(ui->StatusBar1, {50, 500, 200, 50});
    // Runs after setupUi, since connectEntries finds every control by its object name.
    connectEntries();
    FormCreate();
}

TMain::~TMain() = default;

const QList<TMain::Entry> &TMain::entries()
{
    // Built once, on first use. Each entry holds the object names of its button and menu action,
    // the handler both trigger, and the kept screen whose existence enables them. An empty screen
    // keeps the controls always enabled. Entries may share a screen, as btnSaleReturn and v1 do.
    static const QList<Entry> table = {
        {{"BtnCreateMemCard", "MnuCreateMemCard"}, &TMain::BtnCreateMemCardClick, "CreateCard"},
        {{"BtnConsume", "MnuConsume"}, &TMain::BtnConsumeClick, "SaleForm"},
        {{"btnSaleReturn"}, &TMain::btnSaleReturnClick, "FrmSaleReturn"},
        {{"v1"}, &TMain::v1Click, "FrmSaleReturn"},
        {{"BtnQuery", "MnuQuery"}, &TMain::BtnQueryClick, "ViewForm"},
        {{"BitBtn1", "MnuMember"}, &TMain::BtnAddMoneyClick, "MemberForm"},
        {{"BtnAdd"}, &TMain::BtnAddClick, "AddMoney_Frm"},
        {{"N1"}, &TMain::N1Click, "AddMoney_Frm"},
        {{"BtnDuiFen", "MnuDuiFen"}, &TMain::BtnDuiFenClick, "CashForm"},
        {{"BtnProducts", "MnuProducts"}, &TMain::ProOnClick, {}},
        {{"BtnStatistics", "MnuStatistics"}, &TMain::BtnStatisticsClick, {}},
        {{"BtnSetting", "MnuSetting"}, &TMain::BtnSettingClick, "OptionForm"},
        {{"btnBackup"}, &TMain::btnBackupClick, "FrmBackupDatabase"},
        {{"BtnModiPwd", "MnuModiPwd"}, &TMain::BtnModiPwdClick, {}},
        {{"BtnAbout", "N5"}, &TMain::N5Click, {}},
        {{"N2"}, &TMain::N2Click, {}},
        {{"N3"}, &TMain::N3Click, {}},
        {{"BtnExit", "MnuExit"}, &TMain::ExitOnClick, {}},
        {{"BtnLocked"}, &TMain::BtnLockedClick, "JiciForm"},
        {{"N7"}, &TMain::N7Click, "FrmServiceInfo"},
        {{"N8"}, &TMain::N8Click, "FrmAddCardCount"},
        {{"N9"}, &TMain::N9Click, "FrmCountCardSale"},
        {{"N11"}, &TMain::N11Click, "FrmServiceInfoQuery"},
        {{"N12"}, &TMain::N12Click, "FrmCardCountStatics"},
        {{"N14"}, &TMain::N14Click, "FrmCardCountReturn"},
    };
    return table;
}

void TMain::connectEntries()
{
    for (const Entry &entry : entries()) {
        // One wrapper per entry, shared by all its controls; the handler pointer is copied into it
        // rather than read from the loop variable later.
        const auto run = [this, handler = entry.handler] { ui::guard([this, handler] { (this->*handler)(); }); };
        for (const QString &control : entry.controls) {
            // A tool button is looked for first, and a name matching neither a button nor an
            // action is passed over without error.
            if (auto *button = findChild<QToolButton *>(control))
                connect(button, &QToolButton::clicked, this, run);
            else if (auto *action = findChild<QAction *>(control))
                connect(action, &QAction::triggered, this, run);
        }
    }
}

void TMain::setControlEnabled(const QString &control, bool enabled)
{
    if (auto *button = findChild<QToolButton *>(control))
        button->setEnabled(enabled);
    else if (auto *action = findChild<QAction *>(control))
        action->setEnabled(enabled);
}

void TMain::enableBuiltEntries()
{
    for (const Entry &entry : entries()) {
        // For example, BtnStatistics has no screen and stays enabled, while BtnLocked is enabled
        // only if byName("JiciForm") finds a screen.
        const bool built = entry.screen.isEmpty() || screens().byName(entry.screen);
        for (const QString &control : entry.controls)
            setControlEnabled(control, built);
    }
    const bool anyCountCardScreen = screens().byName("FrmServiceInfo") || screens().byName("FrmAddCardCount")
                                    || screens().byName("FrmCountCardSale");
    // N6 has no entry of its own; it is enabled when at least one of these three count-card
    // screens exists.
    ui->N6->setEnabled(anyCountCardScreen);
}

void TMain::FormCreate()
{
    // Keeps the horizontal position and puts the window at the top edge until MainOnShow places it
    // at 0,0.
    move(x(), 0);
}

void TMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shows that come from the window system, such as a restore, do not repeat the sizing and
    // enabling.
    if (!event->spontaneous())
        ui::guard([this] { MainOnShow(); });
}

void TMain::closeEvent(QCloseEvent *event)
{
    ui::guard([this] { MainClose(); });
    QMainWindow::closeEvent(event);
}

void TMain::MainOnShow()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Leaves 30 pixels below the window: a 1920x1080 screen gives a 1920x1050 window.
    setFixedSize(screen.width(), screen.height() - 30);
    move(0, 0);
    ui->StatusBar1->findChild<QLabel *>("StatusPanel1")->setText(WelcomeText);
    setWindowTitle(AppTitle);
    placeToolButtons();
    enableBuiltEntries();
}

void TMain::placeToolButtons()
{
    // Only the exact text 0 hides the publish button and moves the others; any other value keeps
    // the designer's positions.
    if (ShowPublishButton != QLatin1String("0"))
        return;
    ui->BtnPublish->hide();
    ui->BtnAbout->move(815, ui->BtnAbout->y());
    ui->BtnExit->move(877, ui->BtnExit->y());
    // The count-card button takes the place the about button left, so none overlap.
    ui->BtnLocked->move(753, ui->BtnLocked->y());
}

void TMain::MainClose()
{
    if (QWidget *splash = screens().byName("kestrom"))
        splash->close();
    ui::exitProcess(0);
}

void TMain::showKept(const QString &instance)
{
    // An instance name with no built screen makes the click do nothing.
    if (QWidget *screen = screens().builtScreen(instance))
        screen->show();
}

void TMain::showKeptModal(const QString &instance)
{
    if (QWidget *screen = screens().builtScreen(instance))
        ui::showModal(screen);
}

template <class Screen>
void TMain::showNewModal()
{
    // The screen lives on this function's stack, so it is destroyed once showModal returns.
    Screen screen;
    ui::showModal(&screen);
}

void TMain::BtnCreateMemCardClick() { showKept("CreateCard"); }

void TMain::BtnConsumeClick()
{
    // The sign-in copy of the mode picks the screen: 1, 2 and 3 each open their own screen
    // modally, and any other value opens SaleForm without blocking. Enabling checks SaleForm only,
    // whatever the mode.
    const QString mode = settings().SaoMaYes;
    if (mode == QLatin1String("1"))
        showKeptModal("Sale3Form");
    else if (mode == QLatin1String("2"))
        showKeptModal("FrmRetailInputBill");
    else if (mode == QLatin1String("3"))
        showKeptModal("FrmThirdModel");
    else
        showKept("SaleForm");
}

void TMain::btnSaleReturnClick() { showKept("FrmSaleReturn"); }
void TMain::v1Click() { showKept("FrmSaleReturn"); }
void TMain::BtnQueryClick() { showKept("ViewForm"); }
void TMain::BtnAddMoneyClick() { showKeptModal("MemberForm"); }
void TMain::BtnAddClick() { showKeptModal("AddMoney_Frm"); }
void TMain::N1Click() { showKept("AddMoney_Frm"); }

void TMain::BtnDuiFenClick()
{
    screens().LoginForm->CloseBusinessForms();
    showKept("CashForm");
}

void TMain::ProOnClick()
{
    // The stored sale mode decides, not the copy read at sign-in.
    ADOQuery1.prepare(sharedConnection(), QStringLiteral("Select * From DataSeting "));
    ADOQuery1.open();
    // The value is trimmed before the comparison, so a padded 1 still passes; every other mode
    // gets the message and no screen.
    if (rtl::trim(ADOQuery1.fieldByName("SaoMaYes").asString()) != QLatin1String("1")) {
        ui::showMessage(QStringLiteral("对不起,此功能只能在系统支持扫码并做为独立软件时才可以使用!"));
        return;
    }
    // The goods screen is deleted when this function returns.
    const auto goods = std::make_unique<TFPro2>();
    ui::showModal(goods.get());
}

void TMain::BtnSettingClick()
{
    // The permission comes from the text of the login screen's admin group control, compared
    // exactly with 99.
    if (screens().LoginForm->ui->MyAdminGroup->text() == QLatin1String("99"))
        showKeptModal("OptionForm");
    else
        ui::showMessage(QStringLiteral("你不是管理员，无此权限！"));
}

void TMain::BtnStatisticsClick() { showNewModal<TFTongji>(); }
void TMain::btnBackupClick() { showKept("FrmBackupDatabase"); }
void TMain::BtnModiPwdClick() { showNewModal<TModiPwdForm>(); }
void TMain::N5Click() { showNewModal<TAboutUS>(); }
void TMain::N2Click() { openWebPage(InformationSite); }
void TMain::N3Click() { openWebPage(UpdatePage); }

void TMain::openWebPage(const QString &address)
{
    // Without a browser the click would otherwise do nothing at all.
    if (!shell::openWebPage(address))
        ui::showMessage(QStringLiteral("无法打开网页 %1，请检查是否安装了浏览器。").arg(address));
}

void TMain::ExitOnClick() { close(); }
void TMain::BtnLockedClick() { showKept("JiciForm"); }
void TMain::N7Click() { showKept("FrmServiceInfo"); }
void TMain::N8Click() { showKept("FrmAddCardCount"); }
void TMain::N9Click() { showKept("FrmCountCardSale"); }
void TMain::N11Click() { showKept("FrmServiceInfoQuery"); }
void TMain::N12Click() { showKept("FrmCardCountStatics"); }
void TMain::N14Click() { showKept("FrmCardCountReturn"); }
