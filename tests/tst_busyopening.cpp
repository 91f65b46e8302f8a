// The screens that take a bill number when they open (count use, top-up, retail bill, catalogue
// bill), opened while another counter holds the database past the busy wait: the operator is told
// once, the screen is built all the same, and it takes its number at the next action, so every
// row is posted under a number. A screen that has no number posts nothing. The screens that fill
// their lists when they open (count cards, sales) read them at the next action once the database
// reads again. On both engines.
#include "app/Registry.h"
#include "core/BillNumbers.h"
#include "countcards/AddCardCount.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CountCardSale.h"
#include "members/AddMoneyForm.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/FrmThirdModel.h"
#include "sales/Sale3Form.h"
#include "sales/SaleForm.h"
#include "sales/SaleReturn.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmCardCountReturn.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"
#include "ui_FrmSaleReturn.h"
#include "ui_Sale3Form.h"
#include "ui_SaleForm.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QTest>
#include <functional>

namespace {

const QString Busy = QStringLiteral("数据库正忙");
const QString NoNumber = QStringLiteral("本窗口还没有取到单据号，不能保存！请关闭本窗口后重新打开。");

// A screen that takes a bill number on opening: how it is shown, the label of its number, how the
// operator posts on it once it is shown, and the bill numbers of the rows a posting writes.
struct NumberedScreen {
    std::function<void(ProgramFixture &)> prepare;   // rows the posting needs
    std::function<QWidget *()> screen;
    std::function<QLabel *()> billNo;
    std::function<void()> post;
    QString postedNumbers;                           // a query of the numbers posted, one per row
    QString firstNumber;                             // what the first posting of the day is numbered
};

void typeEnter(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    ui::typeKey(edit, QChar(13));
}

// The member's card, one line of the sample goods and the payment in cash.
void sellOneSample(TFrmRetailInputBill *bill, const QString &barcode)
{
    typeEnter(bill->ui->edt_CardNo, QStringLiteral("C001"));
    typeEnter(bill->ui->edt_ProdTiao, barcode);
    bill->ui->btnJoinIn->click();
    ui::ModalScript modal([](QWidget *shown) {
        auto *payment = qobject_cast<TFrmPayType *>(shown);
        payment->ui->edt_Cash->setText(payment->ui->edt_PayMoney->text());
        payment->ui->BtnOk->setEnabled(true);
        payment->ui->BtnOk->click();
    });
    bill->ui->btnPayMoney->click();
}

// A sale's header carries its bill's number after "零售".
NumberedScreen billScreen(const std::function<TFrmRetailInputBill *()> &bill, const QString &barcode)
{
    return {[](ProgramFixture &f) {
                loadSampleGoods(f.database());
                f.database().addMember(QStringLiteral("C001"), {{"User_Date", "2999-01-01"}, {"User_ChuZhi", 0}});
            },
            bill, [bill] { return bill()->ui->lbl_BillNo; }, [bill, barcode] { sellOneSample(bill(), barcode); },
            QStringLiteral("select FBillNo from S_Order union all select substr(FBillNo, 3) from S_Sale"),
            TFrmRetailInputBill::billNumber(QDate::currentDate(), 1)};
}

NumberedScreen countUse()
{
    const auto screen = [] { return screens().FrmCountCardSale; };
    return {[](ProgramFixture &f) {
                const int member = f.database().addMember(QStringLiteral("C001"));
                countcardsteps::addBalance(f.database(), member,
                                           countcardsteps::addService(f.database(), "S01", QStringLiteral("洗衣")), 5, 5);
            },
            screen, [screen] { return screen()->ui->lblBillNo; },
            [screen] {
                typeEnter(screen()->ui->edtUserCard, QStringLiteral("C001"));
                typeEnter(screen()->ui->edtServiceCard, QStringLiteral("S01"));
                screen()->ui->cbSalePerson->setCurrentIndex(0);
                screen()->ui->cbStore->setCurrentIndex(0);
                screen()->ui->btnSale->click();
            },
            QStringLiteral("select FBillNo from TblCardCountSale union all select FBillNo from TblCardCountSaleHistory"),
            billnumbers::dayWithoutZeros(QDate::currentDate()) + "1"};
}

NumberedScreen topUp()
{
    const auto screen = [] { return screens().AddMoney_Frm; };
    return {[](ProgramFixture &f) { f.database().addMember(QStringLiteral("C001")); }, screen,
            [screen] { return screen()->ui->lbl_BillNo; },
            [screen] {
                typeEnter(screen()->ui->edt_CardNo, QStringLiteral("C001"));
                typeEnter(screen()->ui->edt_AddMoney, QStringLiteral("50"));
            },
            QStringLiteral("select FBillNo from TblAddMoney"), TAddMoney_Frm::billNumber(QDate::currentDate(), 0)};
}

void addScreenRows()
{
    addEngineColumn();
    QTest::addColumn<NumberedScreen>("numbered");
    QTest::addColumn<int>("rowsPosted");
    addEngineRows("count use", countUse(), 2);
    addEngineRows("top-up", topUp(), 1);
    addEngineRows("retail bill", billScreen([] { return screens().FrmRetailInputBill; }, "6920000000011"), 2);
    addEngineRows("catalogue bill", billScreen([] { return screens().FrmThirdModel; }, "6930000000017"), 2);
}

// Another counter in the middle of a posting, on the fixture's own connection: the file's write
// lock, or on the server the bill numbers being taken.
void holdTheDatabase(const TestDatabase &database)
{
    if (database.engine() == Engine::File) {
        database.exec(QStringLiteral("begin immediate"));
        return;
    }
    database.exec(QStringLiteral("begin"));
    database.exec(QStringLiteral("lock table TblBillNoTaken in exclusive mode"));
}

int rowsWithoutNumber(const TestDatabase &database)
{
    int rows = 0;
    for (const char *table : {"S_Order", "S_Sale", "TblCardCountSale", "TblCardCountSaleHistory", "TblAddMoney"})
        rows += database.count(QStringLiteral("select count(*) from ") + table
                               + " where FBillNo is null or FBillNo = '' or FBillNo = '零售'");
    return rows;
}

// A count-card screen that fills its lists when it opens, and how the operator posts on it once
// it is shown: each of its lists is needed for the posting.
struct ListedScreen {
    std::function<QWidget *()> screen;
    std::function<void()> post;
    QStringList success;     // what the posting says
    QString posted;          // a count of the rows it writes
};

// A member with counts of one service item and one bill of a use of it.
void memberWithABill(ProgramFixture &f)
{
    const int member = f.database().addMember(QStringLiteral("C001"));
    const int service = countcardsteps::addService(f.database(), "S01", QStringLiteral("洗衣"));
    countcardsteps::addBalance(f.database(), member, service, 5, 5);
    for (const char *table : {"TblCardCountSale", "TblCardCountSaleHistory"})
        f.database().exec(QStringLiteral("insert into %1 (FBillNo, FUserID, FServiceID, FCount, FDaogouID, FStoreID, "
                                         "FAdminID, FDate, FMemo) values ('2026121', %2, %3, 1, 1, 1, 1, "
                                         "'2026-12-01 10:00:00', '')")
                              .arg(QLatin1String(table))
                              .arg(member)
                              .arg(service));
}

ListedScreen countTopUp()
{
    const auto screen = [] { return screens().FrmAddCardCount; };
    return {screen,
            [screen] {
                typeEnter(screen()->ui->edtUserCard, QStringLiteral("C001"));
                const int item = screen()->ui->cbServiceName->findText(QStringLiteral("洗衣"));
                screen()->ui->cbServiceName->setCurrentIndex(item);
                emit screen()->ui->cbServiceName->activated(item);
                screen()->ui->edtAddCount->setText(QStringLiteral("3"));
                screen()->ui->edtPayMoney->setText(QStringLiteral("30"));
                screen()->ui->btnOk->click();
            },
            {}, QStringLiteral("select count(*) from TblAddCardCountHistory where FCount = 3")};
}

ListedScreen countReturn()
{
    const auto screen = [] { return screens().FrmCardCountReturn; };
    return {screen,
            [screen] {
                typeEnter(screen()->ui->edtUserInfo, QStringLiteral("C001"));
                screen()->ui->cbDaoGou->setCurrentIndex(0);
                screen()->ui->cbStore->setCurrentIndex(0);
                countcardsteps::selectRow(screen()->ui->DBGrid2, 0);
                screen()->ui->btnReturn->click();
            },
            {QStringLiteral("确实需要退次吗?"), QStringLiteral("退次操作成功!")},
            QStringLiteral("select count(*) from TblCardCountReturn")};
}

// A screen that reads its lists when it opens: how it is found, the action that looks the member
// up, and what it shows once the lists and the member were read.
struct ListingScreen {
    std::function<QWidget *()> screen;
    std::function<void()> lookUp;
    std::function<QStringList()> shown;
};

QStringList basketScreenShows(QComboBox *store, QLabel *card)
{
    return {store->currentText(), card->text()};
}

void addListingRows()
{
    QTest::addColumn<ListingScreen>("listing");
    QTest::addColumn<QStringList>("expected");
    const auto sale = [] { return screens().SaleForm; };
    QTest::newRow("free-entry sale")
        << ListingScreen{sale,
                         [sale] {
                             sale()->ui->UserCard->setText(QStringLiteral("C001"));
                             sale()->ui->BitBtn1->click();
                         },
                         [sale] { return basketScreenShows(sale()->ui->ComboBox4, sale()->ui->Label16); }}
        << QStringList{QStringLiteral("本店"), QStringLiteral("C001")};
    const auto coded = [] { return screens().Sale3Form; };
    QTest::newRow("coded-goods sale")
        << ListingScreen{coded,
                         [coded] {
                             coded()->ui->UserCard->setText(QStringLiteral("C001"));
                             coded()->ui->BtnOk->click();
                         },
                         [coded] { return basketScreenShows(coded()->ui->ComboBox4, coded()->ui->Label16); }}
        << QStringList{QStringLiteral("本店"), QStringLiteral("C001")};
    const auto returns = [] { return screens().FrmSaleReturn; };
    QTest::newRow("sale return")
        << ListingScreen{returns,
                         [returns] {
                             returns()->ui->edt_CardNo->setText(QStringLiteral("C001"));
                             returns()->ui->btnOk->click();
                         },
                         [returns] {
                             return QStringList{QString::number(returns()->DataSource1->columnCount()),
                                                returns()->ui->lbl_CardNo->text()};
                         }}
        << QStringList{QStringLiteral("13"), QStringLiteral("C001")};
    const auto picker = [] {
        return qobject_cast<TFrmGoodsQuery *>(screens().builtScreen(QStringLiteral("FrmGoodsQuery")));
    };
    QTest::newRow("goods picker")
        << ListingScreen{picker, [picker] { emit picker()->ui->cb_ProSort->activated(0); },
                         [picker] {
                             const QComboBox *sorts = picker()->ui->cb_ProSort;
                             return QStringList{sorts->count() > 1 ? QStringLiteral("sorts listed") : QString()};
                         }}
        << QStringList{QStringLiteral("sorts listed")};
}

} // namespace

Q_DECLARE_METATYPE(NumberedScreen)
Q_DECLARE_METATYPE(ListingScreen)
Q_DECLARE_METATYPE(ListedScreen)

class TestBusyOpening : public QObject {
    Q_OBJECT

private slots:
    void busyOpeningTakesItsNumberAtTheNextAction_data();
    void busyOpeningTakesItsNumberAtTheNextAction();
    void screenWithoutANumberPostsNothing_data();
    void screenWithoutANumberPostsNothing();
    void walkInChosenWhileBusyPostsNothing_data();
    void walkInChosenWhileBusyPostsNothing();
    void listsOfAFailedOpeningAreReadAtTheNextAction_data();
    void listsOfAFailedOpeningAreReadAtTheNextAction();
    void unreadableOpeningReadsItsListsAtTheNextAction_data();
    void unreadableOpeningReadsItsListsAtTheNextAction();
};

void TestBusyOpening::busyOpeningTakesItsNumberAtTheNextAction_data() { addScreenRows(); }

void TestBusyOpening::busyOpeningTakesItsNumberAtTheNextAction()
{
    QFETCH(Engine, engine);
    QFETCH(NumberedScreen, numbered);
    QFETCH(int, rowsPosted);
    REQUIRE_ENGINE(engine);
    const int previousTimeout = db::busyTimeout();
    db::setBusyTimeout(100);
    ProgramFixture f(engine);
    numbered.prepare(f);
    f.signIn();
    ui::MessageScript messages;
    holdTheDatabase(f.database());
    numbered.screen()->show();
    f.database().exec(QStringLiteral("rollback"));
    const QStringList atOpening = messages.texts();
    numbered.post();
    db::setBusyTimeout(previousTimeout);

    QCOMPARE(atOpening.size(), 1);
    QVERIFY2(atOpening.first().startsWith(Busy), qPrintable(atOpening.first()));
    QCOMPARE(messages.shown().first().kind, QStringLiteral("error"));
    for (const ui::ShownMessage &message : messages.shown().mid(1))
        QVERIFY2(message.kind != QLatin1String("error"), qPrintable(message.text));
    QCOMPARE(f.database().count("select count(*) from (" + numbered.postedNumbers + ") posted where FBillNo = '"
                                + numbered.firstNumber + "'"),
             rowsPosted);
    QCOMPARE(rowsWithoutNumber(f.database()), 0);
}

void TestBusyOpening::screenWithoutANumberPostsNothing_data() { addScreenRows(); }

// However a screen came to have no number, its posting writes nothing and says why.
void TestBusyOpening::screenWithoutANumberPostsNothing()
{
    QFETCH(Engine, engine);
    QFETCH(NumberedScreen, numbered);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    numbered.prepare(f);
    f.signIn();
    ui::MessageScript messages;
    numbered.screen()->show();
    numbered.billNo()->clear();
    numbered.post();

    QVERIFY2(messages.texts().contains(NoNumber), qPrintable(messages.texts().join('\n')));
    QCOMPARE(f.database().count("select count(*) from (" + numbered.postedNumbers + ") posted"), 0);
}

void TestBusyOpening::walkInChosenWhileBusyPostsNothing_data()
{
    addEngineColumn();
    addEngineRows("walk-in after a member's line");
}

// The walk-in bill could not take its number: nothing is added under the member's bill it left.
void TestBusyOpening::walkInChosenWhileBusyPostsNothing()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    loadSampleGoods(f.database());
    f.database().addMember(QStringLiteral("C001"), {{"User_Date", "2999-01-01"}, {"User_ChuZhi", 0}});
    f.signIn();
    TFrmRetailInputBill *bill = screens().FrmRetailInputBill;
    bill->show();
    typeEnter(bill->ui->edt_CardNo, QStringLiteral("C001"));
    typeEnter(bill->ui->edt_ProdTiao, QStringLiteral("6920000000011"));
    bill->ui->btnJoinIn->click();
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);

    const int previousTimeout = db::busyTimeout();
    db::setBusyTimeout(100);
    ui::MessageScript messages;
    holdTheDatabase(f.database());
    bill->ui->RB_ClientRetail->setChecked(true);
    f.database().exec(QStringLiteral("rollback"));
    db::setBusyTimeout(previousTimeout);
    QVERIFY2(messages.texts().value(0).startsWith(Busy), qPrintable(messages.texts().join('\n')));
    QVERIFY(rtl::trim(bill->ui->lbl_BillNo->text()).isEmpty());

    messages.clear();
    typeEnter(bill->ui->edt_ProdTiao, QStringLiteral("6920000000028"));
    bill->ui->btnJoinIn->click();
    QVERIFY2(messages.texts().contains(NoNumber), qPrintable(messages.texts().join('\n')));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    QCOMPARE(rowsWithoutNumber(f.database()), 0);
}

void TestBusyOpening::listsOfAFailedOpeningAreReadAtTheNextAction_data()
{
    addEngineColumn();
    QTest::addColumn<ListedScreen>("listed");
    addEngineRows("count top-up", countTopUp());
    addEngineRows("count return", countReturn());
}

// The screen opened without its lists (told once); once the database reads again, the operator's
// next action reads them first, and the posting goes through as on a screen that opened well.
void TestBusyOpening::listsOfAFailedOpeningAreReadAtTheNextAction()
{
    QFETCH(Engine, engine);
    QFETCH(ListedScreen, listed);
    REQUIRE_ENGINE(engine);
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    memberWithABill(f);
    f.signIn();
    ui::MessageScript messages;
    unreadable.during(f.database(), "SL_DaoGou, SL_Store, TblServiceInfo", [&] { listed.screen()->show(); });
    const QList<ui::ShownMessage> atOpening = messages.shown();
    messages.clear();
    listed.post();

    QVERIFY(!atOpening.isEmpty());
    for (const ui::ShownMessage &message : atOpening)
        QCOMPARE(message.kind, QStringLiteral("error"));
    QCOMPARE(messages.texts(), listed.success);
    QCOMPARE(f.database().count(listed.posted), 1);
}

void TestBusyOpening::unreadableOpeningReadsItsListsAtTheNextAction_data() { addListingRows(); }

void TestBusyOpening::unreadableOpeningReadsItsListsAtTheNextAction()
{
    QFETCH(ListingScreen, listing);
    QFETCH(QStringList, expected);
    FaultyDisk disk;
    ProgramFixture f;
    f.database().addMember(QStringLiteral("C001"), {{"User_Date", "2999-01-01"}, {"User_Stop", 0}});
    f.signIn();
    ui::MessageScript messages;
    f.database().exec(QStringLiteral("update DataSeting set Biaoti = Biaoti"));
    disk.inject(FaultyDisk::Fault::Unreadable);
    listing.screen()->show();
    disk.inject(FaultyDisk::Fault::None);
    const QStringList atOpening = messages.texts();
    messages.clear();
    listing.lookUp();

    QCOMPARE(atOpening.size(), 1);
    QVERIFY2(atOpening.first().startsWith(QStringLiteral("读写数据库时磁盘出错。")), qPrintable(atOpening.first()));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(listing.shown(), expected);
}

QTEST_MAIN(TestBusyOpening)
#include "tst_busyopening.moc"
