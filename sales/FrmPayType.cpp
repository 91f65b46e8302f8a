#include "sales/FrmPayType.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"
#include "sales/FrmRetailInputBill.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QDateTime>

TFrmPayType::TFrmPayType(QWidget *parent)
    : TFrmPayType({sales::SaleMode::RetailBill, QStringLiteral("对不起,储值卡内余额不足,请充值!")}, parent)
{
}

TFrmPayType::TFrmPayType(const Variant &variant, QWidget *parent)
    : sales::PaymentDialog(parent), ui(std::make_unique<Ui::TFrmPayType>()), tender(setUpLayout()), m_variant(variant)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    centreOnScreen();
    wireHandlers(tender, ui->btnCancel);
}

TFrmPayType::~TFrmPayType() = default;

sales::TenderEdits TFrmPayType::setUpLayout()
{
    ui->setupUi(this);
    return {ui->edt_PayMoney, ui->edt_Cash, ui->edt_Card, ui->edt_RealMoney, ui->edt_PayZero, ui->BtnOk};
}

TFrmRetailInputBill *TFrmPayType::bill() const { return screens().FrmRetailInputBill; }

bool TFrmPayType::memberMode() const { return bill()->ui->RB_CardNo->isChecked(); }

QString TFrmPayType::storedValue() const { return bill()->ui->lbl_ChuZhiJinE->text(); }

// --- show ---

QString TFrmPayType::dueText() const { return bill()->ui->lbl_TotalPrice->text(); }

void TFrmPayType::CheckCardMoney()
{
    tender.allowCard(memberMode() && rtl::strToFloat(rtl::trim(storedValue())) > 0);
}

// --- keys ---

void TFrmPayType::edt_CashKeyPress(QChar &Key)
{
    onEnterWhenPaid(Key, sales::ShortPaymentOnCash, false);
    sales::Tender::filterKey(ui->edt_Cash, Key);
}

void TFrmPayType::edt_CardKeyPress(QChar &Key)
{
    onEnterWhenPaid(Key, sales::ShortPayment, false);
    sales::Tender::filterKey(ui->edt_Card, Key);
}

// --- changes and exits ---

// A card amount never enables OK by itself: Enter in the amounts does.
void TFrmPayType::edt_CardChange()
{
    if (sales::Tender::dropBlanks(ui->edt_Card))
        return;
    if (!tender.partChanged(ui->edt_Card)) {
        ui->edt_Cash->selectAll();
        return;
    }
    if (!tender.paidInFull())
        ui->BtnOk->setEnabled(false);
}

void TFrmPayType::edt_CardExit()
{
    tender.showReceived();
    if (!memberMode())
        return;
    const double card = tender.amount(ui->edt_Card);
    if (card > rtl::strToCurr(rtl::trim(storedValue())) || card > tender.amount(ui->edt_PayMoney))
        tender.showCardLimitMessage(storedValue());
}

// --- posting ---

bool TFrmPayType::LookupUserID()
{
    if (!memberMode()) {
        UserID = core::memberByCard(ADOQuery1, bill()->ui->lbl_RetailNo->text());
        return true;
    }
    const int member = bill()->acceptedMember();
    if (!core::memberHoldsCard(ADOQuery1, member, bill()->ui->lbl_CardNo->text()))
        return false;
    UserID = member;
    m_member = sales::MemberTotals::of(ADOQuery1);
    return true;
}

bool TFrmPayType::LookupStoreID()
{
    core::openQuery(ADOQuery1, {QStringLiteral("Select * from SL_Store where StoreName = ?"),
                                {rtl::trim(bill()->ui->cb_Store->currentText())}});
    if (ADOQuery1.recordCount() != 1)
        return false;
    StoreID = ADOQuery1.fieldByName("StoreID").asInteger();
    return true;
}

void TFrmPayType::BtnOkClick()
{
    // The typed amounts need no database: they are checked before the posting takes its lock.
    if (tender.refused(memberMode() ? storedValue() : QStringLiteral("0")))
        return;
    const std::optional<qint64> saleId = post();
    if (!saleId)
        return;
    SaleID = *saleId;
    finishPayment();
}

std::optional<qint64> TFrmPayType::post()
{
    // All of the bill lands or none of it does. The transaction takes the write lock first, so
    // the member read once here, the balance and the lines checked below cannot change before the
    // sale is written. Every refusal lets the lock go before it is shown.
    db::Transaction transaction(*sharedConnection());
    qint64 points = 0;
    const QString refusal = postingRefusal(&points);
    if (!refusal.isEmpty()) {
        core::refusePosting(refusal);
        return std::nullopt;
    }
    const qint64 saleId = insertSale(points);
    postLines(saleId);
    if (memberMode())
        updateMember(points);
    // The next bill's number is taken with the sale, so it skips the number just posted and
    // costs no write of its own.
    m_nextBillNo = bill()->takeBillNo(QString());
    transaction.commit();
    return saleId;
}

// Why the bill cannot be paid as the operator saw it, judged on what is read under the lock;
// empty when it can. A member or store that is not found must not be paid under the previous
// payment's keys.
QString TFrmPayType::postingRefusal(qint64 *points)
{
    if (!LookupUserID())
        return core::cardNotHeld(ADOQuery1, bill()->ui->lbl_CardNo->text());
    if (!LookupStoreID())
        return sales::Tender::missingStore(rtl::trim(bill()->ui->cb_Store->currentText()));
    if (!balanceCovers())
        return m_variant.shortBalance;
    if (!linesAsShown(points))
        return QStringLiteral("该单据的产品明细已被更改（可能是另一台收银机），请核对后再收款结帐！");
    // The bill's totals as checked against its lines: the sale and the member's row must keep them.
    return amounts::saleRefusal(tender.amount(ui->edt_PayMoney),
                                rtl::trim(bill()->ui->lbl_TotalNum->text()).toLongLong(), *points);
}

// The member's balance as read inside the transaction (the server locks the row until the
// commit); a walk-in has no stored value to take.
bool TFrmPayType::balanceCovers()
{
    const double balance = memberMode() ? m_member.balance : 0;
    return tender.amount(ui->edt_Card) <= balance;
}

// The bill's lines in the database are the ones whose totals the operator saw, and the amount
// this dialog charges is theirs. They are locked before they are checked (the file's write lock
// does that on the file), so a line deleted elsewhere meanwhile is never sold.
bool TFrmPayType::linesAsShown(qint64 *points)
{
    core::openQuery(ADOQuery2, {"Select * from S_Order where FBillNo = ? Order By OrderID" + core::rowLock(),
                                {rtl::trim(bill()->ui->lbl_BillNo->text())}});
    double money = 0;
    qint64 pieces = 0;
    *points = 0;
    for (ADOQuery2.first(); !ADOQuery2.eof(); ADOQuery2.next()) {
        const int quantity = ADOQuery2.fieldByName("ProShuLiang").asInteger();
        money = rtl::toCurrency(money + rtl::decimalMul(ADOQuery2.fieldByName("ProSalePrice").asFloat(), quantity));
        pieces += quantity;
        *points += amounts::linePoints(ADOQuery2.fieldByName("ProJiFen").asFloat(), quantity);
    }
    const double shownMoney = rtl::toCurrency(rtl::strToFloat(rtl::trim(bill()->ui->lbl_TotalPrice->text())));
    const QString shownPieces = rtl::trim(bill()->ui->lbl_TotalNum->text());
    const bool charged = money == tender.amount(ui->edt_PayMoney);
    return pieces > 0 && charged && money == shownMoney && QString::number(pieces) == shownPieces;
}

// The header by one executed INSERT that gives back the new key: no row is read to insert it,
// and the key is this sale's, whatever another counter posts meanwhile.
qint64 TFrmPayType::insertSale(qint64 points)
{
    const double card = tender.amount(ui->edt_Card);
    const double due = tender.amount(ui->edt_PayMoney);
    core::openQuery(ADOQuery1, {QStringLiteral("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, "
                                               "SaleDate, NumAll, FBillNo, FCashAll, FCardAll) values (?, ?, ?, ?, "
                                               "?, ?, ?, ?, ?, ?) returning SaleID"),
                                {UserID, core::operatorId(), StoreID, due, points, core::nowText(),
                                 rtl::strToInt(rtl::trim(bill()->ui->lbl_TotalNum->text())),
                                 "零售" + rtl::trim(bill()->ui->lbl_BillNo->text()), rtl::toCurrency(due - card),
                                 card}});
    return ADOQuery1.fieldByName("SaleID").asInteger();
}

// Each line becomes a line of the sale, marked with the mode it is sold in, and, where the goods
// are the shop's own, counts against the one article its barcode belongs to (through the
// barcode's style).
void TFrmPayType::postLines(qint64 saleId)
{
    const QString stock = QStringLiteral(
        "Update Pro_Huo Set Pro_AllSaleNum = Pro_AllSaleNum + ?, Pro_AllCunNum = Pro_AllCunNum - ?, "
        "Pro_AllSaleJinE = Pro_AllSaleJinE + ?, Pro_AllCunJinE = Pro_AllCunJinE - ? where Pro_HuoID = "
        "(Select Pro_Kuan.Pro_HuoID From Pro_Tiao Inner Join Pro_Kuan On Pro_Kuan.Pro_KuanID = Pro_Tiao.Pro_KuanID "
        "where Pro_Tiao.Pro_TiaoID = ?)");
    const QString detail = QStringLiteral(
        "insert into S_SaleDetail (UserID, SaleID, BrandID, ProSortID, DaogouID, ProName, OrderOther, ProJifen, "
        "ProPrice, ProSalePrice, ProShuliang, FTiaoID, FSaleMode) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const bool countsStock = m_variant.mode == sales::SaleMode::RetailBill;
    for (ADOQuery2.first(); !ADOQuery2.eof(); ADOQuery2.next()) {
        const auto integer = [this](const char *column) { return ADOQuery2.fieldByName(column).asInteger(); };
        const auto number = [this](const char *column) { return ADOQuery2.fieldByName(column).asFloat(); };
        const auto text = [this](const char *column) { return ADOQuery2.fieldByName(column).asString(); };
        const int quantity = integer("ProShuLiang");
        if (countsStock) {
            const double amount = rtl::toCurrency(rtl::decimalMul(number("ProSalePrice"), quantity));
            const core::Statement counters(stock, {quantity, quantity, amount, amount, integer("FTiaoID")});
            ADOQuery1.prepare(sharedConnection(), counters.text);
            ADOQuery1.setParameters(counters.values);
            if (ADOQuery1.execute() != 1)
                throw db::DbError(QStringLiteral("产品[") + text("ProName") + QStringLiteral("]的条码没有对应的货号，不能收款结帐！"),
                                  counters.shown());
        }
        ADOQuery1.prepare(sharedConnection(), detail);
        ADOQuery1.setParameters({UserID, saleId, integer("BrandID"), integer("ProSortID"), integer("DaogouID"),
                                 text("ProName"), text("OrderOther"), integer("ProJiFen"), number("ProPrice"),
                                 number("ProSalePrice"), quantity, integer("FTiaoID"), int(m_variant.mode)});
        ADOQuery1.execute();
    }
}

// Stored value, points and spending written from the row read under the lock.
void TFrmPayType::updateMember(qint64 points)
{
    const qint64 earned = m_member.points + points;
    const double spent = m_member.spent + tender.amount(ui->edt_PayMoney);
    ADOQuery1.prepare(sharedConnection(), QStringLiteral(
        "update User_Info set User_ChuZhi = ?, User_Num = ?, User_MoneyAll = ? where User_ID = ?"));
    ADOQuery1.setParameters({rtl::toCurrency(m_member.balance - tender.amount(ui->edt_Card)), earned,
                             rtl::toCurrency(spent), UserID});
    ADOQuery1.execute();
}

// --- after the posting ---

void TFrmPayType::ClearStatus()
{
    TFrmRetailInputBill *screen = bill();
    screen->clearMember();
    screen->clearEntry();
    screen->ui->edt_Price->setText(QStringLiteral("0.00"));
    screen->ui->lbl_TotalPrice->setText(QStringLiteral("0.00"));
    screen->ui->lbl_TotalNum->setText(QStringLiteral("0"));
}

void TFrmPayType::printReceipts() {}

// The sale is committed: the bill screen moves on to the next customer first, and what may still
// fail (reading its list again, the receipts) is told as what was not done, never as a payment
// that failed, so nobody pays the same bill again.
void TFrmPayType::finishPayment()
{
    m_paid = {rtl::trim(bill()->ui->lbl_CardNo->text()), bill()->ui->lbl_TotalPrice->text()};
    bill()->showBillNo(m_nextBillNo);
    ClearStatus();
    ui::showMessage(QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!"));
    bill()->ui->lbl_PrintFlag->setText(QStringLiteral("1"));
    close();
    core::afterPosting(sales::PaidButNotShown, [this] { bill()->ResetForm(); });
    core::afterPosting(sales::PaidButNotPrinted, [this] { printReceipts(); });
}
