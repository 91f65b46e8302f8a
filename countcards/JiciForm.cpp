/*
 * Launcher of the count-card screens: eight buttons each show a screen named in the screens
 * registry beside this one, and the ninth closes the launcher.
 */
#include "countcards/JiciForm.h"

#include "core/Screens.h"
#include "platform/ui/Ui.h"
#include "ui_JiciForm.h"

#include <QLabel>

TJiciForm::TJiciForm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TJiciForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    // Three status panels of widths 50, 300 and 50; the first stays blank and the other two carry
    // captions.
    const QList<QLabel *> panels = ui::addStatusPanels(ui->StatusBar1, {50, 300, 50});
    panels.at(1)->setText(QStringLiteral(" 计次卡"));
    panels.at(2)->setText(QStringLiteral(" 墨泉舟会员管理软件"));
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(ui->BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(ui->BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    handle(ui->BitBtn4, &QPushButton::clicked, [this] { BitBtn4Click(); });
    handle(ui->BitBtn5, &QPushButton::clicked, [this] { BitBtn5Click(); });
    handle(ui->BitBtn6, &QPushButton::clicked, [this] { BitBtn6Click(); });
    handle(ui->BitBtn7, &QPushButton::clicked, [this] { BitBtn7Click(); });
    handle(ui->BitBtn8, &QPushButton::clicked, [this] { BitBtn8Click(); });
    handle(ui->BitBtn9, &QPushButton::clicked, [this] { BitBtn9Click(); });
}

TJiciForm::~TJiciForm() = default;

// Shown modeless; a screen already open comes to the front.
void TJiciForm::showKept(const QString &instance)
{
    // The name must match the registry's; a null screen is passed over, and a screen already built
    // is shown modeless over this one.
    QWidget *screen = screens().builtScreen(instance);
    if (screen)
        ui::showModeless(screen, this);
}

void TJiciForm::BitBtn1Click() { showKept("CreateCard"); }
void TJiciForm::BitBtn2Click() { showKept("FrmCountCardSale"); }
void TJiciForm::BitBtn3Click() { showKept("FrmCardCountReturn"); }
void TJiciForm::BitBtn4Click() { showKept("FrmServiceInfoQuery"); }
void TJiciForm::BitBtn5Click() { showKept("MemberForm"); }
void TJiciForm::BitBtn6Click() { showKept("FrmAddCardCount"); }
void TJiciForm::BitBtn7Click() { showKept("FrmServiceInfo"); }
void TJiciForm::BitBtn8Click() { showKept("FrmCardCountStatics"); }
// Closes the launcher only; screens it opened stay as they are.
void TJiciForm::BitBtn9Click() { close(); }
