#include "sales/PayTypeForm.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/SaleForm.h"
#include "sales/SaleMode.h"
#include "ui_LoginForm.h"
#include "ui_PayType_Frm.h"

#include <QAbstractItemView>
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

// A named control of a calling screen; every calling screen is a form, which finds each once.
template <class T>
T *partOf(const QWidget *screen, const QString &name)
{
    const auto *form = qobject_cast<const ui::Form *>(screen);
    return form ? form->component<T>(name) : nullptr;
}

QString flagOf(const QWidget *screen)
{
    const auto *flag = partOf<QLabel>(screen, QStringLiteral("lbl_flag"));
    return flag ? flag->text() : QString();
}

} // namespace

TPayType_Frm::TPayType_Frm(QWidget *parent)
    : sales::PaymentDialog(parent), ui(std::make_unique<Ui::TPayType_Frm>()), tender(setUpLayout())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    centreOnScreen();
    wireHandlers(tender, ui->btnCancel);
}

TPayType_Frm::~TPayType_Frm() = default;

sales::TenderEdits TPayType_Frm::setUpLayout()
{
    ui->setupUi(this);
    return {ui->edt_PayMoney, ui->edt_Cash, ui->edt_Card, ui->edt_RealMoney, ui->edt_PayZero, ui->BtnOk};
}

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
    return partOf<T>(caller(), QLatin1String(name));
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

// --- show ---

QString TPayType_Frm::dueText() const { return callerText("LabelMoneyAll"); }

void TPayType_Frm::CheckCardMoney() { tender.allowCard(storedValue() > 0); }

// --- keys ---

void TPayType_Frm::edt_CashKeyPress(QChar &Key)
{
    if (Key == QChar(Enter)) {
        if (tender.paidInFull()) {
            tender.allowOk();
        } else {
            ui::showMessage(sales::ShortPaymentOnCash);
            if (storedValue() > 0)
                tender.focusCash();
        }
    }
    sales::Tender::filterKey(ui->edt_Cash, Key);
}

// A key the card part drops leaves its text as it stands, and a payment that text completes moves
// on to OK. A key it takes changes the text first; the change handler judges the new text, so a
// part refused on leaving the entry is corrected with keys and never checked again on the text
// the key is about to replace. Keys tried for a paste move nothing.
void TPayType_Frm::edt_CardKeyPress(QChar &Key)
{
    if (onEnterWhenPaid(Key, sales::ShortPayment, false))
        return;
    sales::Tender::filterKey(ui->edt_Card, Key);
    if (Key.isNull() && !ui::keyTrialRunning() && tender.paidInFull())
        tender.allowOk();
}

// --- changes and exits ---

void TPayType_Frm::edt_CardChange()
{
    if (sales::Tender::dropBlanks(ui->edt_Card))
        return;
    if (tender.partChanged(ui->edt_Card) && !tender.paidInFull())
        ui->BtnOk->setEnabled(false);
    // A card amount that completes the payment moves straight on to OK.
    if (tender.paidInFull())
        tender.allowOk();
}

void TPayType_Frm::edt_CardExit()
{
    tender.showReceived();
    const double card = tender.amount(ui->edt_Card);
    const QString stored = callerText("Label20");
    if (card <= rtl::toCurrency(rtl::strToFloat(stored)) && card <= tender.amount(ui->edt_PayMoney))
        return;
    tender.showCardLimitMessage(stored);
}

// --- posting ---

// The member whose card the caller accepted, while that member still holds the card shown; the
// server locks the row until the commit.
bool TPayType_Frm::LookupUserID()
{
    const auto *sale = qobject_cast<const BasketSaleForm *>(caller());
    const int member = sale ? sale->CurUserID : 0;
    if (!core::memberHoldsCard(ADOQuery1, member, callerText("Label16")))
        return false;
    PayUserID = member;
    return true;
}

void TPayType_Frm::BtnOkClick()
{
    // The typed amounts need no database: they are checked before the posting takes its lock.
    if (tender.refused(callerText("Label20")))
        return;
    const std::optional<qint64> saleId = post();
    if (!saleId)
        return;
    PaySaleID = static_cast<int>(*saleId);
    finishPayment();
}

std::optional<qint64> TPayType_Frm::post()
{
    // All of the sale lands or none of it does. The transaction takes the write lock first, so
    // the member read once here, the balance and the basket checked below cannot change before
    // the sale is written. The lock is let go before any refusal is shown.
    db::Transaction transaction(*sharedConnection());
    sales::MemberTotals member;
    qint64 earned = 0;
    std::optional<qint64> saleId;
    QString refusal = postingRefusal(member, earned);
    if (refusal.isEmpty() && !(saleId = insertSale(earned)))
        refusal = sales::Tender::missingStore(callerText("ComboBox4"));
    if (!refusal.isEmpty()) {
        core::refusePosting(refusal);
        return std::nullopt;
    }
    insertSaleLines(*saleId);
    updateMember(member, earned);
    emptyBasket();
    transaction.commit();
    return saleId;
}

// Why the basket cannot be paid as the operator saw it, judged on what is read under the lock;
// empty when it can. A member that is not found must not be paid under the previous payment's key.
QString TPayType_Frm::postingRefusal(sales::MemberTotals &member, qint64 &earned)
{
    if (!LookupUserID())
        return core::cardNotHeld(ADOQuery1, callerText("Label16"));
    member = sales::MemberTotals::of(ADOQuery1);
    if (tender.amount(ui->edt_Card) > member.balance)
        return QStringLiteral("储值卡内金额不足,请充值!");
    openBasket();
    if (!basketAsShown())
        return QStringLiteral("该会员的购物清单已被更改（可能是另一台收银机），请重新刷卡核对后再收款结帐！");
    earned = basketPoints();
    return amounts::saleRefusal(tender.amount(ui->edt_PayMoney), 0, earned);
}

void TPayType_Frm::openBasket()
{
    ADOQuery2.prepare(sharedConnection(), QStringLiteral(
        "Select OrderID, ProSalePrice2, ProJifen, ProShuLiang from S_Order where UserID=? Order by OrderID"));
    ADOQuery2.setParameters({PayUserID});
    ADOQuery2.open();
}

// The basket in the database is the one the operator saw on the calling screen: the same
// lines (by key, in order) and the same total as the amount due.
bool TPayType_Frm::basketAsShown()
{
    double total = 0;
    QList<qint64> keys;
    for (ADOQuery2.first(); !ADOQuery2.eof(); ADOQuery2.next()) {
        total = rtl::toCurrency(total + ADOQuery2.fieldByName("ProSalePrice2").asFloat());
        keys << ADOQuery2.fieldByName("OrderID").asInteger();
    }
    ADOQuery2.first();
    // The amount this dialog charges and the total the screen shows must both be the basket's.
    const QString basketTotal = rtl::formatMoney(total);
    if (basketTotal != rtl::trim(ui->edt_PayMoney->text()) || basketTotal != callerText("LabelMoneyAll"))
        return false;
    const auto *grid = callerPart<QAbstractItemView>("DBGrid2");
    return !grid || !grid->model() || shownKeys(grid->model()) == keys;
}

QList<qint64> TPayType_Frm::shownKeys(QAbstractItemModel *model)
{
    while (model->canFetchMore({}))
        model->fetchMore({});
    QList<qint64> keys;
    for (int row = 0; row < model->rowCount(); ++row)
        keys << model->index(row, 0).data().toLongLong();
    return keys;
}

qint64 TPayType_Frm::basketPoints()
{
    qint64 points = 0;
    for (ADOQuery2.first(); !ADOQuery2.eof(); ADOQuery2.next())
        points += amounts::linePoints(ADOQuery2.fieldByName("ProJifen").asFloat(),
                                      ADOQuery2.fieldByName("ProShuLiang").asInteger());
    return points;
}

// The header by one executed INSERT that takes the store's key by the store name chosen on the
// caller and gives back the new keys: no row is read to write it. Nothing when the name is not
// one store's, so that no sale is paid under another payment's store (the posting rolls back).
std::optional<qint64> TPayType_Frm::insertSale(qint64 points)
{
    const double card = tender.amount(ui->edt_Card);
    const double cash = rtl::toCurrency(tender.amount(ui->edt_PayMoney) - card);
    const double price = rtl::toCurrency(rtl::strToFloat(callerText("LabelMoneyAll")));
    const int admin = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    ADOQuery1.prepare(sharedConnection(), QStringLiteral(
        "insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, FCashAll, FCardAll) "
        "select ?, ?, StoreID, ?, ?, ?, ?, ? from SL_Store where StoreName = ? returning SaleID, StoreID"));
    ADOQuery1.setParameters({PayUserID, admin, price, points, rtl::dateTimeToStr(QDateTime::currentDateTime()), cash,
                             card, callerText("ComboBox4")});
    ADOQuery1.open();
    if (ADOQuery1.recordCount() != 1)
        return std::nullopt;
    PayStoreID = ADOQuery1.fieldByName("StoreID").asInteger();
    return ADOQuery1.fieldByName("SaleID").asInteger();
}

// The basket's lines, in their order, copied by one statement from the rows checked above under
// the same lock: no line travels to the program and back. Each takes the values as the sale's
// columns read them (a missing number is 0, points are whole) and the sale mode of the screen
// that sold it.
void TPayType_Frm::insertSaleLines(qint64 saleId)
{
    const int mode = int(caller() == screens().byName(QStringLiteral("Sale3Form")) ? sales::SaleMode::CodedGoods
                                                                                   : sales::SaleMode::FreeEntry);
    ADOQuery3.prepare(sharedConnection(), QStringLiteral(
        "insert into S_SaleDetail (UserID, SaleID, BrandID, ProSortID, DaogouID, ProJifen, ProName, OrderOther, "
        "ProPrice, ProSalePrice, ProShuliang, FSaleMode) "
        "select UserID, ?, coalesce(BrandID, 0), coalesce(ProSortID, 0), coalesce(DaogouID, 0), "
        "coalesce(cast(ProJifen as integer), 0), ProName, OrderOther, coalesce(ProPrice, 0), coalesce(ProSalePrice, 0), "
        "coalesce(ProShuliang, 0), ? from S_Order where UserID = ? order by OrderID"));
    ADOQuery3.setParameters({saleId, mode, PayUserID});
    ADOQuery3.execute();
}

// Stored value, points and spending written from the row read under the lock.
void TPayType_Frm::updateMember(const sales::MemberTotals &member, qint64 earned)
{
    const double card = tender.amount(ui->edt_Card);
    const double money = rtl::toCurrency(rtl::strToFloat(callerText("LabelMoneyAll")));
    ADOQuery1.prepare(sharedConnection(), QStringLiteral(
        "update User_Info set User_ChuZhi = ?, User_Num = ?, User_MoneyAll = ? where User_ID = ?"));
    ADOQuery1.setParameters({rtl::toCurrency(member.balance - card), member.points + earned,
                             rtl::toCurrency(member.spent + money), PayUserID});
    ADOQuery1.execute();
}

void TPayType_Frm::emptyBasket()
{
    ADOQuery1.prepare(sharedConnection(), QStringLiteral("Delete from S_Order where UserID = ?"));
    ADOQuery1.setParameters({PayUserID});
    ADOQuery1.execute();
}

// --- receipts ---

void TPayType_Frm::printReceipts()
{
    receipt::printCopies(ADOQuery1, *sharedConnection(), [this](receipt::Paper paper) {
        if (paper == receipt::Paper::Mm80)
            print80(PaySaleID);
        else
            print58(PaySaleID);
    });
}

void TPayType_Frm::print58(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm58); }

void TPayType_Frm::print80(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm80); }

void TPayType_Frm::printReceipt(int SaleID, receipt::Paper paper)
{
    receipt::Input input = m_receipt;
    input.saleId = SaleID;
    const std::unique_ptr<print::Surface> surface = print::openSurface();
    receipt::printCopy(*surface, ADOQuery1, *sharedConnection(), receipt::Style::basketPayment(paper), input);
}

// What the receipts show of the paid basket, read before the calling screen is cleared.
receipt::Input TPayType_Frm::paidReceipt() const
{
    const Settings &values = settings();
    receipt::Input input;
    input.title = values.Biaoti;
    input.cardNo = acceptedCard();
    input.cashier = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    input.total = callerText("LabelMoneyAll");
    input.tender = {rtl::trim(ui->edt_Cash->text()), rtl::trim(ui->edt_Card->text()),
                    rtl::trim(ui->edt_PayZero->text())};
    input.footers = {values.piaowei1, values.piaowei2, values.piaowei3, values.piaowei4, values.piaowei5};
    return input;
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
        blank(partOf<QWidget>(screen, name));
    for (const char *name : {"LabelMoneyAll", "EditMoneyNum", "LabelChange"})
        setZero(partOf<QWidget>(screen, QLatin1String(name)));
}

// The sale is committed: the calling screen moves on to the next customer first, and what may
// still fail (reading its basket again, the receipts) is told as what was not done, never as a
// payment that failed, so nobody pays the same basket again.
void TPayType_Frm::finishPayment()
{
    m_receipt = paidReceipt();
    ClearStatus();
    ui::showMessage(QStringLiteral("收款结帐成功，请刷卡，操作下一位客户！"));
    if (auto *card = callerPart<QWidget>("UserCard"))
        card->setFocus();
    close();
    core::afterPosting(sales::PaidButNotShown, [this] { resetCallers(); });
    core::afterPosting(sales::PaidButNotPrinted, [this] { printReceipts(); });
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
