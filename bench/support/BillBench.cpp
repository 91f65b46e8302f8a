/*
 * Measures a bill screen and its payment dialog against the same rows written plainly.
 * parseBillSizes checks the sizes; addBillRows fills in members, goods with their barcodes,
 * earlier sales, kept bill lines and the lines of the bills to post. runBillBench then posts bill
 * k through the dialog and plainly in turn, and afterwards times new bill numbers and barcode
 * lookups. Bill k's pending lines carry the number billOf(k), which prepareBill puts on the
 * screen, and the plain side posts bill k for member bills + k, so the two sides never share a
 * member.
 */
#include "bench/support/BillBench.h"

#include "bench/support/BenchSupport.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace bench {

namespace {

constexpr int LinesPerBill = 5;
// Item i belongs to article (i - 1) / 5 + 1: items 1 to 5 belong to article 1, and item 6 to
// article 2.
constexpr int ArticlesPerItem = 5;   // five barcode items (colours, sizes) to an article
// The dialog's time may be at most twice the plain transaction's, taken per bill and then as a
// median.
constexpr double RatioGoal = 2;
constexpr double BillNumberGoalMs = 10;
constexpr double LookupGoalMs = 1;

// Bill 7 is B7, the same number the generated pending lines of bill 7 carry.
QString billOf(int bill) { return QStringLiteral("B%1").arg(bill); }

// The bill screen as it stands when the pay button is pressed: the bill's lines shown with
// their totals, the member's card accepted (no stored value), the store chosen.
void prepareBill(TFrmRetailInputBill *bill, int number, int member)
{
    bill->ui->lbl_BillNo->setText(billOf(number));
    bill->ResetForm();
    // The card is read as the operator reads it: the payment posts for the member read with it.
    bill->ui->edt_CardNo->setText(cardOf(member));
    // A zero member after the click stops the run before any payment is attempted.
    bill->ui->btnok->click();
    if (bill->acceptedMember() == 0)
        qFatal("the card of member %d was not accepted", member);
    bill->ui->lbl_ChuZhiJinE->setText(QStringLiteral("0"));
}

struct Posting {
    qint64 click = 0;       // the OK button: posting, next bill number, reset
    qint64 nextBill = 0;    // the next bill number and reset alone, timed again on the same screen
};

// Only the OK click is timed at first; the next bill number and the reset are then timed again on
// their own, so runBillBench can subtract them from the click.
Posting postThroughDialog(TFrmRetailInputBill *bill, TFrmPayType *pay, int number, int member)
{
    ui::MessageScript messages;
    prepareBill(bill, number, member);
    pay->show();
    pay->ui->edt_Cash->setText(QStringLiteral("500"));
    QElapsedTimer timer;
    timer.start();
    pay->ui->BtnOk->click();
    const qint64 click = timer.nsecsElapsed();
    // The success message is the only sign that the bill was posted; any other message stops the
    // run and shows that message.
    if (messages.last() != QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!"))
        qFatal("bill %d was not posted: %s", number, qPrintable(messages.last()));
    // Events the posting left behind are handled between the two timings, so they count in
    // neither.
    QApplication::processEvents();
    timer.restart();
    bill->NewBillNo();
    bill->ResetForm();
    return {click, timer.nsecsElapsed()};
}

// The same rows as a posting writes, every value known beforehand, on prepared statements.
class PlainPosting : PlainWriter {
public:
    // The header totals are fixed to match five lines at 95 and 9 points each, giving 475 and 45,
    // the same sums the member update adds.
    PlainPosting(const BenchDatabase &database, bool countsStock)
        : PlainWriter(database),
          m_countsStock(countsStock),
          m_header(prepared("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate, NumAll, FBillNo, "
                            "FCashAll, FCardAll) values (?, 1, 1, 475, 45, '2026-01-01 10:00:00', 5, ?, 475, 0)")),
          m_stock(prepared("update Pro_Huo set Pro_AllSaleNum = Pro_AllSaleNum + 1, Pro_AllCunNum = Pro_AllCunNum - 1, "
                           "Pro_AllSaleJinE = Pro_AllSaleJinE + 95, Pro_AllCunJinE = Pro_AllCunJinE - 95 where Pro_HuoID = ?")),
          m_line(prepared("insert into S_SaleDetail (SaleID, UserID, BrandID, ProSortID, DaogouID, ProName, OrderOther, "
                          "ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID) values (?, ?, 1, 1, 1, '衬衫', '', 100, "
                          "95, 9, 1, ?)")),
          m_member(prepared("update User_Info set User_ChuZhi = 0, User_Num = User_Num + 45, User_MoneyAll = "
                            "User_MoneyAll + 475 where User_ID = ?"))
    {
    }

    qint64 post(int number, int member, int items)
    {
        return timedTransaction([&] {
            run(m_header, {member, "零售" + billOf(number)});
            // The new sale's key is read from the last inserted row, as on the SQLite file.
            const qint64 saleId = m_header.lastInsertId().toLongLong();
            for (int line = 0; line < LinesPerBill; ++line) {
                // Items are taken in a cycle over all items: with 1000 items, bill 1 takes items 6
                // to 10 and bill 2 items 11 to 15; with countsStock, each line first lowers the
                // stock of its article, article 2 for items 6 to 10.
                const int item = (number * LinesPerBill + line) % items + 1;
                if (m_countsStock)
                    run(m_stock, {(item - 1) / ArticlesPerItem + 1});
                run(m_line, {saleId, member, item});
            }
            run(m_member, {member});
        });
    }

private:
    bool m_countsStock;
    QSqlQuery m_header;
    QSqlQuery m_stock;
    QSqlQuery m_line;
    QSqlQuery m_member;
};

// Each number is a new one, taken in a write transaction of its own (the screen's own number,
// still unused, would be kept without a write).
double newBillNumberMs(TFrmRetailInputBill *bill, int times)
{
    QVector<double> ms;
    for (int i = 0; i < times; ++i) {
        // Clearing the number first makes each call take a new number instead of keeping the
        // screen's, so every timing includes its write.
        bill->ui->lbl_BillNo->clear();
        QElapsedTimer timer;
        timer.start();
        bill->NewBillNo();
        ms << elapsedMs(timer.nsecsElapsed());
    }
    return median(ms);
}

// A barcode scanned on a walk-in bill: the goods and their category and brand looked up and shown.
double barcodeLookupMs(TFrmRetailInputBill *bill, const BillSizes &sizes)
{
    // Switches to the walk-in bill once, before all lookups.
    bill->ui->RB_ClientRetail->click();
    QVector<double> ms;
    for (int i = 0; i < sizes.lookups; ++i) {
        // A random item from 1 to items, written the way barcodeOf writes it, so every lookup
        // should find a row.
        bill->ui->edt_ProdTiao->setText(barcodeOf(QRandomGenerator::global()->bounded(sizes.items) + 1));
        QElapsedTimer timer;
        timer.start();
        bill->ui->BtnScanCode->click();
        ms << elapsedMs(timer.nsecsElapsed());
        // The check runs after the timer is read; an empty name after the click means the barcode
        // was not found.
        if (bill->ui->edt_ProdName->text().isEmpty())
            qFatal("barcode %s not found", qPrintable(bill->ui->edt_ProdTiao->text()));
    }
    return median(ms);
}

} // namespace

BillSizes parseBillSizes(const QApplication &app)
{
    BillSizes sizes;
    readSizes(app, {{"members", &sizes.members}, {"items", &sizes.items}, {"sale-lines", &sizes.saleLines},
                    {"kept-lines", &sizes.keptLines}, {"bills", &sizes.bills}, {"lookups", &sizes.lookups}});
    // The plain side uses members bills + 1 to 2 × bills, so 1000 bills need 2000 members; a
    // bill's five consecutive items are distinct only when there are at least five items.
    if (sizes.members < 2 * sizes.bills || sizes.items < LinesPerBill)
        qFatal("--members must be at least twice --bills, --items at least %d", LinesPerBill);
    return sizes;
}

// Ten characters, 69 followed by the item zero-filled to eight digits: 42 gives 6900000042, the
// form the generated barcodes use.
QString barcodeOf(int item) { return QStringLiteral("69%1").arg(item, 8, 10, QChar(u'0')); }

namespace {

// Goods, earlier sales, kept lines of earlier bills and the lines of the bills to post, in one transaction.
void addGoodsAndSales(const BenchDatabase &database, const BillSizes &sizes)
{
    QSqlDatabase side = database.side();
    side.transaction();
    // Articles round up: 12 items make 3 articles, and the last article holds items 11 and 12.
    const int articles = (sizes.items + ArticlesPerItem - 1) / ArticlesPerItem;
    database.exec(series(articles) + "insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID, "
                  "Pro_ShouJia, Pro_AllCunNum, Pro_AllCunJinE) select 'H' || i, '衬衫' || i, 1, 1, 100, 1000, 100000 from n");
    // Pro_Kuan row i hangs on article (i - 1) / 5 + 1, and the Pro_Tiao row i below hangs on
    // Pro_Kuan row i, so each barcode leads to one Pro_Kuan row and one article.
    database.exec(series(sizes.items) + QStringLiteral("insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard) "
                  "select (i - 1) / %1 + 1, 'K' || i from n").arg(ArticlesPerItem));
    database.exec(series(sizes.items) + "insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa) "
                  "select i, '69' || substr('00000000' || i, -8) from n");
    // Earlier sales get saleLines / 5 headers, with members taken in turn.
    database.exec(series(sizes.saleLines / LinesPerBill) + QStringLiteral("insert into S_Sale (UserID, AdminID, "
                  "StoreID, PriceAll, JiFenAll, SaleDate, NumAll, FBillNo, FCashAll) select (i % %1) + 1, 1, 1, 500, 50, "
                  "'2025-06-01 10:00:00', 5, '零售2025' || i, 500 from n").arg(sizes.members));
    // Each earlier line points at header (i - 1) / 5 + 1 and at item i % items + 1, so the lines
    // spread over every item.
    database.exec(series(sizes.saleLines) + QStringLiteral("insert into S_SaleDetail (SaleID, UserID, BrandID, "
                  "ProSortID, DaogouID, ProName, ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID) select (i - 1) / "
                  "%1 + 1, 1, 1, 1, 1, '衬衫', 100, 100, 10, 1, i % %2 + 1 from n").arg(LinesPerBill).arg(sizes.items));
    // Kept lines of earlier bills are grouped five to a bill number with a prefix of their own, so
    // they never match the B number of a bill to post.
    database.exec(series(sizes.keptLines) + QStringLiteral("insert into S_Order (StoreID, BrandID, ProSortID, "
                  "DaogouID, AdminID, ProName, ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID, FBillNo, FBillDate) "
                  "select 1, 1, 1, 1, 1, '衬衫', 100, 100, 10, 1, i % %1 + 1, '2025' || ((i - 1) / %2), '2025-06-01' "
                  "from n").arg(sizes.items).arg(LinesPerBill));
    // The bills to post: five lines each of spread-out items.
    database.exec(series(sizes.bills * LinesPerBill) + QStringLiteral("insert into S_Order (StoreID, BrandID, "
                  "ProSortID, DaogouID, AdminID, ProName, ProPrice, ProSalePrice, ProJifen, ProShuliang, FTiaoID, FBillNo, "
                  "FBillDate) select 1, 1, 1, 1, 1, '衬衫', 100, 95, 9, 1, (i * 7919) % %1 + 1, 'B' || ((i - 1) / %2 + 1), "
                  "'2026-01-01' from n").arg(sizes.items).arg(LinesPerBill));
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
}

} // namespace

void addBillRows(const BenchDatabase &database, const BillSizes &sizes)
{
    const double seconds = secondsOf([&] {
        database.addMembers(sizes.members);
        addGoodsAndSales(database, sizes);
    });
    std::printf("generated %d members, %d barcode items, %d sale lines and %d kept bill lines in %.1f s\n", sizes.members,
                sizes.items, sizes.saleLines, sizes.keptLines, seconds);
}

// Each bill's ratio is taken before the median, so one slow bill on either side moves one ratio
// rather than both medians.
void runBillBench(const BenchDatabase &database, const BillSizes &sizes, const BillBench &bench)
{
    bench.bill->show();
    PlainPosting plain(database, bench.countsStock);
    QVector<double> ratios;
    QVector<double> postingRatios;
    QVector<double> dialogMs;
    QVector<double> nextBillMs;
    QVector<double> plainMs;
    for (int k = 1; k <= sizes.bills; ++k) {
        const Posting posting = postThroughDialog(bench.bill, bench.pay, k, k);
        // Posted right after the dialog's bill, so a drift in the disk's speed affects both sides
        // alike.
        const qint64 plainNs = plain.post(k, sizes.bills + k, sizes.items);
        dialogMs << elapsedMs(posting.click);
        nextBillMs << elapsedMs(posting.nextBill);
        plainMs << elapsedMs(plainNs);
        ratios << double(posting.click) / double(plainNs);
        // The posting alone: the click minus the separately timed next bill number and reset.
        postingRatios << double(posting.click - posting.nextBill) / double(plainNs);
    }
    const QByteArray dialog = bench.dialog;
    std::printf("%d bills of %d lines each, posted through the %s and plainly in turn\n", sizes.bills, LinesPerBill,
                dialog.constData());
    note(("posting through the " + dialog + ", new bill number and reset included (median)").constData(),
         median(dialogMs), "ms");
    note("same rows in one plain SQLite transaction (median)", median(plainMs), "ms");
    note("of which the next bill number and the reset (median)", median(nextBillMs), "ms");
    report("posting against the plain transaction, median ratio of each bill (OK button as a whole)", median(ratios),
           "x", RatioGoal);
    report("posting against the plain transaction, median ratio of each bill (next bill number and reset left out)",
           median(postingRatios), "x", RatioGoal);
    // Taken --lookups times, after all postings, on the database they have grown.
    report("new bill number, taken in its own write transaction (median)", newBillNumberMs(bench.bill, sizes.lookups), "ms", BillNumberGoalMs);
    report("barcode lookup (median)", barcodeLookupMs(bench.bill, sizes), "ms", LookupGoalMs);
}

} // namespace bench
