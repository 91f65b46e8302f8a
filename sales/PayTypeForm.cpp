#include "sales/PayTypeForm.h"

#include "app/LoginForm.h"
#include "app/Registry.h"
#include "core/MyFunctionForm.h"
#include "core/Settings.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/SaleForm.h"
#include "ui_LoginForm.h"
#include "ui_PayType_Frm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

int PayUserID = 0;
int PayStoreID = 0;
int PaySaleID = 0;

namespace {

constexpr char16_t Enter = 13;

const QString ShortPaymentOnCash = QStringLiteral("收款方式中实收金额必须要大于等于应收金额!");
const QString ShortPayment = QStringLiteral("收款方式中实收金额必须大于等于应收金额!");
const QString PrintFailed = QStringLiteral("打印小票错误，请查看小票打印机设置！");

// The system colours the dialog was drawn with.
const QColor ScrollBarColour(200, 200, 200);
const QColor GrayTextColour(128, 128, 128);

void paint(QLineEdit *edit, const QColor &text, const QColor &background)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    edit->setPalette(palette);
}

QColor windowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

QString textOf(const QObject *component)
{
    if (const auto *label = qobject_cast<const QLabel *>(component))
        return label->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(component))
        return edit->text();
    if (const auto *list = qobject_cast<const QComboBox *>(component))
        return list->currentText();
    return {};
}

void blank(QObject *component)
{
    if (auto *label = qobject_cast<QLabel *>(component))
        label->clear();
    else if (auto *edit = qobject_cast<QLineEdit *>(component))
        edit->clear();
    else if (auto *list = qobject_cast<QComboBox *>(component))
        list->setCurrentIndex(-1);
}

void setZero(QObject *component)
{
    if (auto *label = qobject_cast<QLabel *>(component))
        label->setText(QStringLiteral("0"));
    else if (auto *edit = qobject_cast<QLineEdit *>(component))
        edit->setText(QStringLiteral("0"));
}

QString flagOf(const QWidget *screen)
{
    const auto *flag = screen ? screen->findChild<QLabel *>(QStringLiteral("lbl_flag")) : nullptr;
    return flag ? flag->text() : QString();
}

} // namespace

TPayType_Frm::TPayType_Frm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TPayType_Frm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    centreOnScreen();
    for (QLineEdit *edit : {ui->edt_Cash, ui->edt_Card, ui->edt_RealMoney, ui->edt_PayZero, ui->edt_PayMoney}) {
        QFont font = edit->font();
        font.setPixelSize(32);
        edit->setFont(font);
    }
    setOnShow([this] { FormShow(); });
    ui::onKeyPress(ui->edt_PayMoney, [this](QChar &key) { edt_PayMoneyKeyPress(key); });
    ui::onKeyPress(ui->edt_Cash, [this](QChar &key) { edt_CashKeyPress(key); });
    ui::onKeyPress(ui->edt_Card, [this](QChar &key) { edt_CardKeyPress(key); });
    ui::onKeyPress(ui->edt_RealMoney, [this](QChar &key) { edt_RealMoneyKeyPress(key); });
    ui::onKeyPress(ui->edt_PayZero, [this](QChar &key) { edt_PayZeroKeyPress(key); });
    handle(ui->edt_Cash, &QLineEdit::textChanged, [this] { edt_CashChange(); });
    handle(ui->edt_Card, &QLineEdit::textChanged, [this] { edt_CardChange(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
    onExit(ui->edt_Card, [this] { edt_CardExit(); });
    onExit(ui->edt_RealMoney, [this] { edt_RealMoneyExit(); });
}

TPayType_Frm::~TPayType_Frm() = default;

// --- the calling sale screen ---

QWidget *TPayType_Frm::caller() const
{
    QWidget *coded = screens().byName(QStringLiteral("Sale3Form"));
    if (flagOf(coded) == QLatin1String("1"))
        return coded;
    return screens().byName(QStringLiteral("SaleForm"));
}

template <class T>
T *TPayType_Frm::callerPart(const char *name) const
{
    QWidget *screen = caller();
    return screen ? screen->findChild<T *>(QLatin1String(name)) : nullptr;
}

QString TPayType_Frm::callerText(const char *name) const { return textOf(callerPart<QObject>(name)); }

double TPayType_Frm::storedValue() const { return rtl::strToFloat(callerText("Label20")); }

QString TPayType_Frm::acceptedCard() const
{
    TSaleForm *sale = screens().SaleForm;
    if (sale && caller() == sale)
        return sale->CurUserCard;
    return rtl::trim(callerText("Label16"));
}

void TPayType_Frm::openQuery(db::DataSet &query, const QString &sql)
{
    query.prepare(sharedConnection(), sql);
    query.open();
}

// --- amounts ---

double TPayType_Frm::amount(const QLineEdit *edit) const { return rtl::strToCurr(rtl::trim(edit->text())); }

bool TPayType_Frm::paidInFull() const { return amount(ui->edt_RealMoney) >= amount(ui->edt_PayMoney); }

void TPayType_Frm::showReceived()
{
    const double received = rtl::toCurrency(amount(ui->edt_Cash) + amount(ui->edt_Card));
    ui->edt_RealMoney->setText(rtl::floatToStr(received));
}

void TPayType_Frm::showChange()
{
    const double change = rtl::toCurrency(amount(ui->edt_RealMoney) - amount(ui->edt_PayMoney));
    ui->edt_PayZero->setText(rtl::floatToStr(change));
}

void TPayType_Frm::allowOk()
{
    ui->BtnOk->setEnabled(true);
    ui->BtnOk->setFocus();
}

void TPayType_Frm::focusCash()
{
    ui->edt_Cash->selectAll();
    ui->edt_Cash->setFocus();
}

// --- show ---

void TPayType_Frm::FormShow()
{
    ui->edt_PayMoney->setText(callerText("LabelMoneyAll"));
    ui->edt_PayMoney->setReadOnly(true);
    const QList<QLineEdit *> amounts = {ui->edt_Cash, ui->edt_Card, ui->edt_RealMoney, ui->edt_PayZero};
    for (QLineEdit *edit : amounts)
        edit->setText(QStringLiteral("0"));
    ui->edt_RealMoney->setReadOnly(true);
    for (QLineEdit *edit : amounts)
        edit->setText(QStringLiteral("0"));
    for (QLineEdit *edit : amounts)
        edit->selectAll();
    ui->edt_Cash->setFocus();
    paint(ui->edt_Cash, QColor(0x00, 0x80, 0x00), windowColour());
    paint(ui->edt_Card, QColor(0x00, 0x00, 0xFF), windowColour());
    paint(ui->edt_RealMoney, QColor(0x80, 0x00, 0x80), ScrollBarColour);
    paint(ui->edt_PayZero, QColor(0xFF, 0x00, 0xFF), ScrollBarColour);
    paint(ui->edt_PayMoney, QColor(0xFF, 0x00, 0x00), ScrollBarColour);
    CheckCardMoney();
    ui->BtnOk->setEnabled(false);
}

void TPayType_Frm::CheckCardMoney()
{
    const bool hasStoredValue = storedValue() > 0;
    ui->edt_Card->setEnabled(hasStoredValue);
    QPalette palette = ui->edt_Card->palette();
    palette.setColor(QPalette::Base, hasStoredValue ? windowColour() : GrayTextColour);
    ui->edt_Card->setPalette(palette);
}

// --- keys ---

// Enter does all its work in the key handlers; it must not go on to press the button that
// has just taken the focus.
void TPayType_Frm::edt_PayMoneyKeyPress(QChar &Key)
{
    if (Key != QChar(Enter))
        return;
    Key = QChar();
    ui->edt_Cash->setFocus();
}

void TPayType_Frm::edt_CashKeyPress(QChar &Key)
{
    if (Key == QChar(Enter)) {
        if (paidInFull()) {
            allowOk();
        } else {
            ui::showMessage(ShortPaymentOnCash);
            if (storedValue() > 0)
                focusCash();
        }
    }
    ui::filterMoneyKey(ui->edt_Cash, Key);
}

void TPayType_Frm::edt_CardKeyPress(QChar &Key)
{
    if (Key == QChar(Enter)) {
        if (paidInFull()) {
            allowOk();
        } else {
            ui::showMessage(ShortPayment);
            focusCash();
        }
    }
    ui::filterMoneyKey(ui->edt_Card, Key);
    if (paidInFull())
        allowOk();
}

void TPayType_Frm::edt_RealMoneyKeyPress(QChar &Key)
{
    if (Key != QChar(Enter))
        return;
    Key = QChar();
    if (paidInFull()) {
        allowOk();
    } else {
        ui::showMessage(ShortPayment);
        ui->BtnOk->setEnabled(false);
        focusCash();
    }
}

void TPayType_Frm::edt_PayZeroKeyPress(QChar &Key)
{
    if (Key != QChar(Enter))
        return;
    Key = QChar();
    if (ui->BtnOk->isEnabled())
        ui->BtnOk->click();
}

// --- changes and exits ---

void TPayType_Frm::edt_CashChange()
{
    if (rtl::trim(ui->edt_Cash->text()).isEmpty()) {
        ui->edt_Cash->setText(QStringLiteral("0"));
        ui->edt_RealMoney->setText(QStringLiteral("0"));
        ui->edt_PayZero->setText(QStringLiteral("0"));
        ui->edt_Cash->selectAll();
        return;
    }
    showReceived();
    showChange();
    ui->BtnOk->setEnabled(paidInFull());
}

void TPayType_Frm::edt_CardChange()
{
    if (rtl::trim(ui->edt_Card->text()).isEmpty()) {
        ui->edt_Card->setText(QStringLiteral("0"));
        ui->edt_RealMoney->setText(QStringLiteral("0"));
        ui->edt_PayZero->setText(QStringLiteral("0"));
    } else {
        showReceived();
        showChange();
        if (!paidInFull())
            ui->BtnOk->setEnabled(false);
    }
    // A card amount that completes the payment moves straight on to OK.
    if (paidInFull())
        allowOk();
}

void TPayType_Frm::edt_CardExit()
{
    showReceived();
    const double card = amount(ui->edt_Card);
    const QString stored = callerText("Label20");
    if (card <= rtl::toCurrency(rtl::strToFloat(stored)) && card <= amount(ui->edt_PayMoney))
        return;
    ui::showMessage(QStringLiteral("收付款方式中所输入的储值金额[") + ui->edt_Card->text()
                    + QStringLiteral("]不能大于卡面金额[") + stored + QStringLiteral(" ]和应付金额[")
                    + rtl::trim(ui->edt_PayMoney->text()) + QStringLiteral("]!"));
    ui->edt_Card->selectAll();
    ui->edt_Card->setFocus();
}

void TPayType_Frm::edt_RealMoneyExit()
{
    if (!rtl::trim(ui->edt_RealMoney->text()).isEmpty())
        showChange();
}

// --- posting ---

bool TPayType_Frm::LookupUserID()
{
    const QString card = rtl::trim(callerText("Label16"));
    openQuery(ADOQuery1, "Select * from User_Info where User_Card = '" + escapeSql(card) + "'");
    if (ADOQuery1.eof())
        return false;
    PayUserID = ADOQuery1.fieldByName("User_ID").asInteger();
    return true;
}

bool TPayType_Frm::LookupStoreID()
{
    const QString store = callerText("ComboBox4");
    openQuery(ADOQuery1, "Select * from SL_Store where StoreName = '" + escapeSql(store) + "'");
    if (ADOQuery1.recordCount() != 1)
        return false;
    PayStoreID = ADOQuery1.fieldByName("StoreID").asInteger();
    return true;
}

void TPayType_Frm::BtnOkClick()
{
    // A member or store that is not found must not be paid under the previous payment's keys.
    if (!LookupUserID()) {
        ui::showMessage(QStringLiteral("没有找到卡号为[") + rtl::trim(callerText("Label16"))
                        + QStringLiteral("]的会员，不能收款结帐！"));
        return;
    }
    if (!LookupStoreID()) {
        ui::showMessage(QStringLiteral("没有找到唯一的店名[") + callerText("ComboBox4")
                        + QStringLiteral("]，不能收款结帐！"));
        return;
    }
    if (refused(rtl::trim(ui->edt_Cash->text()), rtl::trim(ui->edt_Card->text())))
        return;
    PaySaleID = static_cast<int>(post());
    // The sale is committed: a failure while printing must not stop the rest of the payment.
    ui::guard([this] { printReceipts(); });
    finishPayment();
}

bool TPayType_Frm::refused(const QString &cash, const QString &card)
{
    if (cash == QLatin1String("0") && card == QLatin1String("0")) {
        ui::showMessage(QStringLiteral("现金和储值卡金额不能同时为空，请重新输入现金或储值卡金额!"));
        return true;
    }
    if (card.isEmpty())
        return false;
    openQuery(ADOQuery1, "Select * From User_Info where User_ID = " + QString::number(PayUserID));
    const double balance = rtl::strToCurr(rtl::trim(ADOQuery1.fieldByName("User_ChuZhi").asString()));
    if (rtl::strToCurr(card) > balance) {
        ui::showMessage(QStringLiteral("储值卡内金额不足,请充值!"));
        return true;
    }
    return false;
}

qint64 TPayType_Frm::post()
{
    // All of the sale lands or none of it does.
    db::Transaction transaction(*sharedConnection());
    const qint64 saleId = insertSale();
    takeStoredValue();
    insertSaleLines(saleId);
    addMemberTotals();
    emptyBasket();
    transaction.commit();
    return saleId;
}

qint64 TPayType_Frm::insertSale()
{
    const double card = amount(ui->edt_Card);
    const double cash = rtl::toCurrency(amount(ui->edt_PayMoney) - card);
    const double price = rtl::toCurrency(rtl::strToFloat(callerText("LabelMoneyAll")));
    const double points = rtl::toCurrency(rtl::strToFloat(callerText("JifenAll")));
    const int admin = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    openQuery(ADOQuery1, QStringLiteral("Select * from S_Sale where SaleID = 0"));
    ADOQuery1.insert();
    ADOQuery1.setField("UserID", PayUserID);
    ADOQuery1.setField("AdminID", admin);
    ADOQuery1.setField("StoreID", PayStoreID);
    ADOQuery1.setField("PriceAll", price);
    ADOQuery1.setField("JiFenAll", points);
    ADOQuery1.setField("SaleDate", rtl::dateTimeToStr(QDateTime::currentDateTime()));
    ADOQuery1.setField("FCashAll", cash);
    ADOQuery1.setField("FCardAll", card);
    return ADOQuery1.post();
}

void TPayType_Frm::takeStoredValue()
{
    const double card = amount(ui->edt_Card);
    openQuery(ADOQuery1, "Select * from User_Info where User_ID = " + QString::number(PayUserID));
    ADOQuery1.edit();
    ADOQuery1.setField("User_ChuZhi", rtl::toCurrency(ADOQuery1.fieldByName("User_ChuZhi").asCurrency() - card));
    ADOQuery1.post();
}

void TPayType_Frm::insertSaleLines(qint64 saleId)
{
    openQuery(ADOQuery2, "Select * from S_Order where UserID=" + QString::number(PayUserID) + " Order by OrderID");
    for (; !ADOQuery2.eof(); ADOQuery2.next()) {
        openQuery(ADOQuery3, QStringLiteral("select * from S_SaleDetail where SaleDetailID=0"));
        ADOQuery3.insert();
        ADOQuery3.setField("UserID", PayUserID);
        ADOQuery3.setField("SaleID", saleId);
        for (const char *column : {"BrandID", "ProSortID", "DaogouID", "ProJifen"})
            ADOQuery3.setField(column, ADOQuery2.fieldByName(column).asInteger());
        for (const char *column : {"ProName", "OrderOther"})
            ADOQuery3.setField(column, ADOQuery2.fieldByName(column).asString());
        for (const char *column : {"ProPrice", "ProSalePrice"})
            ADOQuery3.setField(column, ADOQuery2.fieldByName(column).asFloat());
        ADOQuery3.setField("ProShuliang", ADOQuery2.fieldByName("ProShuLiang").asInteger());
        ADOQuery3.post();
    }
}

void TPayType_Frm::addMemberTotals()
{
    // The new totals are rounded here rather than summed by the engine in binary floating point.
    const double points = rtl::toCurrency(rtl::strToFloat(callerText("JifenAll")));
    const double money = rtl::toCurrency(rtl::strToFloat(callerText("LabelMoneyAll")));
    openQuery(ADOQuery1, "Select * from User_Info where User_ID = " + QString::number(PayUserID));
    ADOQuery1.edit();
    ADOQuery1.setField("User_Num", rtl::toCurrency(ADOQuery1.fieldByName("User_Num").asFloat() + points));
    ADOQuery1.setField("User_MoneyAll", rtl::toCurrency(ADOQuery1.fieldByName("User_MoneyAll").asFloat() + money));
    ADOQuery1.post();
}

void TPayType_Frm::emptyBasket()
{
    ADOQuery1.prepare(sharedConnection(), "Delete from S_Order where UserID = " + QString::number(PayUserID));
    ADOQuery1.execute();
}

// --- receipts ---

void TPayType_Frm::printReceipts()
{
    openQuery(ADOQuery1, QStringLiteral("Select * From DataSeting"));
    const int copies = ADOQuery1.fieldByName("FPrintCount").asInteger();
    for (int copy = 0; copy < copies; ++copy) {
        try {
            if (settings().PrintYesOrNo == 1) {
                if (settings().PrintBig == 2)
                    print80(PaySaleID);
                else
                    print58(PaySaleID);
            }
        } catch (const std::exception &) {
            ui::showMessage(PrintFailed);
        }
    }
}

void TPayType_Frm::print58(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm58); }

void TPayType_Frm::print80(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm80); }

void TPayType_Frm::printReceipt(int SaleID, receipt::Paper paper)
{
    const Settings &values = settings();
    receipt::Input input;
    input.saleId = SaleID;
    input.title = values.Biaoti;
    input.cardNo = acceptedCard();
    input.cashier = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    input.total = callerText("LabelMoneyAll");
    input.tender = {rtl::trim(ui->edt_Cash->text()), rtl::trim(ui->edt_Card->text()),
                    rtl::trim(ui->edt_PayZero->text())};
    input.footers = {values.piaowei1, values.piaowei2, values.piaowei3, values.piaowei4, values.piaowei5};
    const std::unique_ptr<print::Surface> surface = print::openSurface();
    receipt::printCopy(*surface, ADOQuery1, *sharedConnection(), receipt::Style::basketPayment(paper), input);
}

// --- after the posting ---

void TPayType_Frm::ClearStatus()
{
    QWidget *screen = caller();
    if (!screen)
        return;
    const QStringList blanked = {
        "Label16", "Label17", "Label18", "Label19", "Label21", "Label22", "Label23", "Label24",
        "Label25", "Label26", "Label27", "Label28", "Label29", "Label45", "Label20",
        "ComboBox2", "ComboBox1", "EditProName", "EditProPrice", "ComboBox5", "EditProSalePrice",
        "EditProJIfen", "EditProShuliang", "ComboBox3", "ComboBox4", "EditOrderOther"};
    for (const QString &name : blanked)
        blank(screen->findChild<QWidget *>(name));
    for (const char *name : {"LabelMoneyAll", "EditMoneyNum", "LabelChange"})
        setZero(screen->findChild<QWidget *>(QLatin1String(name)));
}

void TPayType_Frm::finishPayment()
{
    ClearStatus();
    ui::showMessage(QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！"));
    if (auto *card = callerPart<QWidget>("UserCard"))
        card->setFocus();
    close();
    resetCallers();
}

void TPayType_Frm::resetCallers()
{
    TSaleForm *sale = screens().SaleForm;
    if (sale && flagOf(sale) == QLatin1String("2"))
        sale->ResetForm();
    // The coded-goods screen is reached by name: its reset is an invokable method.
    QWidget *coded = screens().byName(QStringLiteral("Sale3Form"));
    if (flagOf(coded) == QLatin1String("1"))
        QMetaObject::invokeMethod(coded, "ResetForm");
}

void TPayType_Frm::btnCancelClick() { close(); }
