// Count consumption and its service picker driven through the real screens on a fresh database file.
#include "app/Registry.h"
#include "core/ScreenCommon.h"
#include "core/Settings.h"
#include "countcards/CountCardSale.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmQueryService.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QTest>

using namespace countcardsteps;

namespace {

// Month and day are appended without zero padding, so month 3 and day 7 put "37" after the
// four-digit year. Bill numbers built by the screen are compared against this prefix followed by a
// running number.
QString billPrefix()
{
    // The date is read once, so year, month and day all come from the same day even if the clock
    // passes midnight between the three parts.
    const QDate today = QDate::currentDate();
    return QString::number(today.year()) + QString::number(today.month()) + QString::number(today.day());
}

// Seeds a fresh database with two members, three services and three balances. It keeps the
// returned ids so tests can build SQL and compare stored ids. The screen pointer stays null until
// show().
struct SaleFixture {
    ProgramFixture f;
    int member = 0;
    int washing = 0;
    int ironing = 0;
    int hidden = 0;
    TFrmCountCardSale *screen = nullptr;

    explicit SaleFixture(Engine engine = Engine::File) : f(engine)
    {
        // The padded favourite colour checks that the screen trims it; findMember expects "红" on
        // the label.
        member = f.database().addMember("A1", {{"User_Name", "张三"}, {"User_Num", 12}, {"User_LikeColor", " 红 "}});
        // This member gets id 2, which the literal 2 in the third balance below relies on.
        f.database().addMember("B2", {{"User_Name", "李四"}});
        washing = addService(f.database(), "S01", "洗衣", 1, "常用");
        ironing = addService(f.database(), "S02", "熨烫");
        // Added with 0 where washing has 1. It still appears in the member's balance grid but not
        // in the service picker (see pickerListsTheMembersShownItems).
        hidden = addService(f.database(), "S03", "停用项目", 0);
        // A1 has 5 of 10 counts on S01 and 2 of 2 on S03. The member B2 holds the only S02
        // balance, so S02 is "another member's item" for A1.
        addBalance(f.database(), member, washing, 5, 10);
        addBalance(f.database(), member, hidden, 2, 2);
        // In FID order the usable counts read "5;2;3", the untouched state that nothingWritten
        // compares against.
        addBalance(f.database(), 2, ironing, 3, 3);
    }

    // Only valid after show() has set screen.
    Ui::TFrmCountCardSale &ui() { return *screen->ui; }

    // Signs in first, because the screen is taken from the registry that sign-in prepares.
    void show()
    {
        f.signIn();
        screen = f.registry().FrmCountCardSale;
        screen->show();
    }

    // Looks the card up as an operator would: types into the card entry, then presses OK.
    void findMember(const QString &card)
    {
        ui().edtUserCard->setText(card);
        ui().btnOk->click();
    }

    // Takes a service by code through the scan button; the member must already be found for this
    // to succeed.
    void take(const QString &code)
    {
        ui().edtServiceCard->setText(code);
        ui().btnScan->click();
    }

    // Member found, item taken, guide and store chosen.
    void enter(const QString &card, const QString &code)
    {
        findMember(card);
        take(code);
        ui().cbSalePerson->setCurrentIndex(0);
        ui().cbStore->setCurrentIndex(0);
    }

    // Available counts of every balance row, joined by ";" in FID order.
    QString usable() { return rows(f.database(), "FEnabledCount", "TblAddCardCount order by FID"); }
    // Each history line is flattened to "bill|user|service|count|guide|store|admin|memo". A memo
    // stored as empty text keeps the line, so the expected strings end in "|".
    QString lines()
    {
        return rows(f.database(), "FBillNo || '|' || FUserID || '|' || FServiceID || '|' || FCount || '|' || FDaoGouID "
                                  "|| '|' || FStoreID || '|' || FAdminID || '|' || FMemo",
                    "TblCardCountSaleHistory order by FID");
    }
    // The same flattening for the header table. FDaogouID differs from FDaoGouID only in case,
    // which unquoted SQL column names ignore.
    QString headers()
    {
        return rows(f.database(), "FBillNo || '|' || FUserID || '|' || FServiceID || '|' || FCount || '|' || FDaogouID "
                                  "|| '|' || FStoreID || '|' || FAdminID || '|' || FMemo",
                    "TblCardCountSale order by FID");
    }
    // True only when no balance moved and neither the header nor the history table got a row. The
    // refusal tests use it.
    bool nothingWritten() { return usable() == "5;2;3" && lines().isEmpty() && headers().isEmpty(); }
};

} // namespace

// Each private slot is one QtTest case. A slot ending in _data supplies the rows that the slot of
// the same name runs once per row.
class TestCountCardSale : public QObject {
    Q_OBJECT

private slots:
    void showPreparesTheScreen();
    void findMember_data();
    void findMember();
    void takeItemChecks_data();
    void takeItemChecks();
    void takeItemShowsItsCounts_data();
    void takeItemShowsItsCounts();
    void saleChecks_data();
    void saleChecks();
    void countsOnlyAsDigits_data();
    void countsOnlyAsDigits();
    void postsOneLineBills();
    void continuingKeepsTheMember();
    void checkUsesTheCountReadAtPosting();
    void useInFlightAtAnotherCounter_data();
    void useInFlightAtAnotherCounter();
    void cardChangedHandsWhileShown_data();
    void cardChangedHandsWhileShown();
    void codeChangedAfterTaking();
    void failingStatementWritesNothing_data();
    void failingStatementWritesNothing();
    void apostrophesInCardCodeAndMemo();
    void balanceRowNamesItsOwnItem();
    void countKeysAreDigitsOnly();
    void pastedCountObeysTheKeys_data();
    void pastedCountObeysTheKeys();
    void pickerListsTheMembersShownItems();
    void pickerFilters_data();
    void pickerFilters();
    void pickerHandsOverTheCode();
    void serverTextsRunTheMainRoad();
};

// Two headers already exist, so the next bill number is the prefix plus "3": the screen numbers
// after the stored header count. It also checks the initial selections and that focus starts in
// the card entry.
void TestCountCardSale::showPreparesTheScreen()
{
    SaleFixture t;
    t.f.database().exec("insert into TblCardCountSale (FBillNo) values ('x'), ('y')");
    t.show();

    QCOMPARE(t.ui().lblBillNo->text(), billPrefix() + "3");
    QCOMPARE(t.ui().lblLikeColor->text(), QString("爱好颜色:"));
    QCOMPARE(entries(t.ui().cbSalePerson), QString("店长|营业员"));
    QCOMPARE(t.ui().cbSalePerson->currentIndex(), -1);
    QCOMPARE(t.ui().cbStore->currentIndex(), -1);
    QCOMPARE(t.ui().edtSaleCount->text(), QString("0"));
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);
    QCOMPARE(focusedName(t.screen), QString("edtUserCard"));
}

// A card padded with blanks is still found. A found member lists both of A1's balances, including
// the S03 one, and moves focus to the service code. Empty or unknown cards keep focus on the card
// entry.
void TestCountCardSale::findMember_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("focus");

    QTest::newRow("found") << " A1 " << "" << "张三" << "洗衣|停用项目" << "edtServiceCard";
    QTest::newRow("empty card") << " " << "会员卡卡号不能为空,请先输入会员卡号!" << "" << "" << "edtUserCard";
    QTest::newRow("unknown card") << "ZZ" << "录入的卡号不正确,请核对录入的卡号是否正确!" << "" << "" << "edtUserCard";
}

// The points, colour and grid-layout checks apply only to rows where a member was found.
void TestCountCardSale::findMember()
{
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, name);
    QFETCH(QString, items);
    QFETCH(QString, focus);

    SaleFixture t;
    t.show();
    // Constructed after show(), so only messages raised by the lookup are compared.
    ui::MessageScript messages;
    t.findMember(card);

    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(t.ui().lbl_Name->text(), name);
    QCOMPARE(gridColumn(t.ui().DBGrid1, "计次项目"), items);
    QCOMPARE(focusedName(t.screen), focus);
    if (!name.isEmpty()) {
        QCOMPARE(t.ui().lbl_JiFen->text(), QString("12"));
        QCOMPARE(t.ui().lblLikeColorValue->text(), QString("红"));
        // The file-database grid carries 10 titled columns with the last one (index 9) hidden.
        // Compare serverTextsRunTheMainRoad, which has 6 columns with index 5 hidden.
        QCOMPARE(t.screen->DataSource1->titles().size(), 10);
        QVERIFY(t.ui().DBGrid1->isColumnHidden(9));
    }
}

// The member is checked before the code. S02 exists as a service, but A1 has no balance for it,
// which gives the "no balance" message.
void TestCountCardSale::takeItemChecks_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("no member") << false << "S01" << "请先录入会员卡信息!" << "edtUserCard";
    QTest::newRow("empty code") << true << "  " << "服务项目代码不能为空,请先录入服务项目代码!" << "edtServiceCard";
    QTest::newRow("unknown code") << true << "S99"
                                  << "录入的服务项目代码不存在,请查看服务项目定义屏幕中是否定义了该服务项目!"
                                  << "edtServiceCard";
    QTest::newRow("no balance of this member") << true << "S02" << "录入的服务项目没有充次记录!" << "edtServiceCard";
}

void TestCountCardSale::takeItemChecks()
{
    QFETCH(bool, member);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    SaleFixture t;
    t.show();
    if (member)
        t.findMember("A1");
    ui::MessageScript messages;
    t.take(code);

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(t.screen), focus);
    // Every refusal leaves the available-count entry at its initial "0".
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("0"));
}

// Every row names S03 in a different typed form: lower case, full-width characters, a trailing
// ideographic space, or invisible zero-width marks. Each must resolve to the same service.
void TestCountCardSale::takeItemShowsItsCounts_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("other case") << "s03";
    QTest::newRow("full-width letters and digits") << QString::fromUtf16(u"\uFF33\uFF10\uFF13");
    QTest::newRow("full-width blank after") << QString::fromUtf16(u"S03\u3000");
    QTest::newRow("marks that show nothing") << QString::fromUtf16(u"\u200BS03\uFEFF");
}

void TestCountCardSale::takeItemShowsItsCounts()
{
    QFETCH(QString, code);
    SaleFixture t;
    t.show();
    t.findMember("A1");
    t.take(code);
    // S03 has 2 counts available for A1. Taking an item also sets the count to use to 1.
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("2"));
    QCOMPARE(t.ui().edtScore->text(), QString("3"));
    QCOMPARE(t.ui().edtSaleCount->text(), QString("1"));
}

// The rows fix the order of the posting checks: member, guide, store, code, count. "code before
// count" pairs a bad code with an empty count and still expects the code message. The 20-digit
// count is reported as too many counts rather than as a conversion error, so the comparison does
// not overflow at 32 bits.
void TestCountCardSale::saleChecks_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("noGuide");
    QTest::addColumn<bool>("noStore");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The same message covers an unknown code and a code the member holds no balance for.
    const QString wrongCode = "录入的服务项目代码不正确,请核对录入!";
    QTest::newRow("no member") << false << "S01" << "1" << false << false << "请先录入会员卡信息!" << "edtUserCard";
    QTest::newRow("no guide") << true << "S01" << "1" << true << false << "请指定销售员!" << "cbSalePerson";
    QTest::newRow("guide before store") << true << "S01" << "1" << true << true << "请指定销售员!" << "cbSalePerson";
    QTest::newRow("no store") << true << "S01" << "1" << false << true << "请指定门店!" << "cbStore";
    QTest::newRow("unknown code") << true << "S99" << "1" << false << false << wrongCode << "edtServiceCard";
    QTest::newRow("code before count") << true << "S99" << "" << false << false << wrongCode << "edtServiceCard";
    QTest::newRow("another member's item") << true << "S02" << "1" << false << false << wrongCode << "edtServiceCard";
    QTest::newRow("too many counts") << true << "S01" << "6" << false << false
                                     << "您的消费次数不能超过可用次数,请及时充次!" << "edtSaleCount";
    QTest::newRow("count past 32 bits") << true << "S01" << "99999999999999999999" << false << false
                                        << "您的消费次数不能超过可用次数,请及时充次!" << "edtSaleCount";
}

// S01 is always taken first, then the code and count are overwritten. This shows that posting
// rereads the code entry instead of trusting the item taken earlier.
void TestCountCardSale::saleChecks()
{
    QFETCH(bool, member);
    QFETCH(QString, code);
    QFETCH(QString, count);
    QFETCH(bool, noGuide);
    QFETCH(bool, noStore);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    SaleFixture t;
    t.show();
    ui::MessageScript messages;
    if (member)
        t.findMember("A1");
    // In the "no member" row this call shows its own refusal, which clear() below discards.
    t.take("S01");
    t.ui().edtServiceCard->setText(code);
    t.ui().edtSaleCount->setText(count);
    t.ui().cbSalePerson->setCurrentIndex(noGuide ? -1 : 0);
    t.ui().cbStore->setCurrentIndex(noStore ? -1 : 0);
    const QString bill = t.ui().lblBillNo->text();
    messages.clear();

    t.ui().btnSale->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(t.screen), focus);
    QVERIFY(t.nothingWritten());
    // A refused posting must not advance the bill number.
    QCOMPARE(t.ui().lblBillNo->text(), bill);
}

// Texts that digit-only typing could not produce must fail the integer conversion. The empty text
// counts among them, and each row expects the conversion helper's error message.
void TestCountCardSale::countsOnlyAsDigits_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("error");

    QTest::newRow("empty") << "" << rtl::notAnIntegerMessage("");
    QTest::newRow("pasted negative") << "-3" << rtl::notAnIntegerMessage("-3");
    QTest::newRow("pasted sign") << "+3" << rtl::notAnIntegerMessage("+3");
    QTest::newRow("pasted letters") << "1a" << rtl::notAnIntegerMessage("1a");
}

void TestCountCardSale::countsOnlyAsDigits()
{
    QFETCH(QString, count);
    QFETCH(QString, error);

    SaleFixture t;
    t.show();
    t.enter("A1", "S01");
    t.ui().edtSaleCount->setText(count);

    ui::MessageScript messages;
    t.ui().btnSale->click();

    // Exactly one message, of kind "error": the conversion failure stops the posting before any
    // other check speaks.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), error);
    QVERIFY(t.nothingWritten());
}

// Posts two bills and checks both tables. The memo " 第一次 " is stored trimmed. Guide index 1 is
// stored as guide id 2 with these seeds. The S01 balance drops from 5 to 3 after using 2.
void TestCountCardSale::postsOneLineBills()
{
    SaleFixture t;
    t.show();
    const QString first = billPrefix() + "1";
    const QString second = billPrefix() + "2";
    t.enter("A1", "S01");
    t.ui().edtSaleCount->setText("2");
    t.ui().cbSalePerson->setCurrentIndex(1);
    t.ui().mmOther->setPlainText(" 第一次 ");

    ui::MessageScript messages;
    // The answer is queued before the click, so the yes/no prompt after a successful posting
    // returns No.
    messages.answer(ui::No);
    t.ui().btnSale->click();

    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().text, QString("结算成功,是否继续消费？"));
    QCOMPARE(messages.shown().first().caption, QString("墨泉舟软件"));
    QCOMPARE(messages.shown().first().buttons, ui::Buttons::YesNo);
    QCOMPARE(t.usable(), QString("3;2;3"));
    QCOMPARE(t.lines(), first + "|1|1|2|2|1|1|第一次");
    QCOMPARE(t.headers(), first + "|1|1|2|2|1|1|第一次");
    // FDate is stored as a 19-character text.
    QCOMPARE(t.f.database().scalar("select FDate from TblCardCountSale").size(), 19);
    QCOMPARE(t.ui().lblBillNo->text(), second);
    // "No" clears the member and keeps the screen open.
    QVERIFY(t.screen->isVisible());
    QVERIFY(t.ui().lbl_CardNo->text().isEmpty());
    QCOMPARE(t.screen->DataSource1->rowCount(), 0);

    // Using 0 counts posts a bill and leaves the balance as it was.
    t.enter("A1", "S03");
    // A count of 0 still passes the checks and writes a bill. The second line has service 3, count
    // 0, guide 1 and an empty memo, because "No" cleared the memo.
    t.ui().edtSaleCount->setText("0");
    messages.answer(ui::No);
    t.ui().btnSale->click();

    QCOMPARE(t.usable(), QString("3;2;3"));
    QCOMPARE(t.lines(), first + "|1|1|2|2|1|1|第一次;" + second + "|1|3|0|1|1|1|");
    QCOMPARE(t.headers(), first + "|1|1|2|2|1|1|第一次;" + second + "|1|3|0|1|1|1|");
}

// Answering Yes keeps the member and refreshes the grid, so S01 shows 4 after using 1. Only the
// code and count are reset, ready for the next item.
void TestCountCardSale::continuingKeepsTheMember()
{
    SaleFixture t;
    t.show();
    t.enter("A1", "S01");
    ui::MessageScript messages;
    messages.answer(ui::Yes);
    t.ui().btnSale->click();

    QCOMPARE(t.ui().lbl_Name->text(), QString("张三"));
    QCOMPARE(gridColumn(t.ui().DBGrid1, "可用次数"), QString("4|2"));
    QVERIFY(t.ui().edtServiceCard->text().isEmpty());
    QCOMPARE(t.ui().edtSaleCount->text(), QString("0"));
    QCOMPARE(focusedName(t.screen), QString("edtServiceCard"));
}

// The screen showed 5 available counts, but the balance is lowered to 3 behind its back. Using 4
// must be refused from the stored value, and the balance stays at 3.
void TestCountCardSale::checkUsesTheCountReadAtPosting()
{
    SaleFixture t;
    t.show();
    t.enter("A1", "S01");
    t.ui().edtSaleCount->setText("4");
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("5"));
    // Another counter uses counts after the item was taken.
    t.f.database().exec("update TblAddCardCount set FEnabledCount = 3 where FID = 1");

    ui::MessageScript messages;
    t.ui().btnSale->click();

    QCOMPARE(messages.texts(), QStringList{"您的消费次数不能超过可用次数,请及时充次!"});
    QCOMPARE(t.usable(), QString("3;2;3"));
    QCOMPARE(t.lines(), QString());
}

// The first row: 5 used elsewhere plus 5 here would exceed 5, so it is refused, leaving 0 counts
// and 0 bills. The second row: 2 used there leaves 3, and using 3 here succeeds with 0 counts and
// 1 bill.
void TestCountCardSale::useInFlightAtAnotherCounter_data()
{
    addEngineColumn();
    QTest::addColumn<int>("usedThere");
    QTest::addColumn<QString>("usedHere");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("balanceAndBills");

    addEngineRows("all five taken there", 5, QString("5"), QStringList{"您的消费次数不能超过可用次数,请及时充次!"},
                  QString("0|0"));
    addEngineRows("enough left", 2, QString("3"), QStringList{"结算成功,是否继续消费？"}, QString("0|1"));
}

// Another counter's use of the same balance is in flight (uncommitted for two seconds) when OK is
// pressed: the posting waits for it and checks the counts it left, so none is used twice.
void TestCountCardSale::useInFlightAtAnotherCounter()
{
    QFETCH(Engine, engine);
    QFETCH(int, usedThere);
    QFETCH(QString, usedHere);
    QFETCH(QStringList, messages);
    QFETCH(QString, balanceAndBills);
    REQUIRE_ENGINE(engine);
    SaleFixture t(engine);
    t.show();
    t.enter("A1", "S01");
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("5"));
    t.ui().edtSaleCount->setText(usedHere);

    // Runs the other counter's decrement on the same balance row as A1's S01 and holds it
    // uncommitted while the click is handled.
    HeldChange otherCounter(t.f.database(),
                            {QString("update TblAddCardCount set FEnabledCount = FEnabledCount - %1 where FUserID = %2 "
                                     "and FServiceID = %3")
                                 .arg(usedThere)
                                 .arg(t.member)
                                 .arg(t.washing)});
    ui::MessageScript shown;
    shown.answer(ui::No);
    t.ui().btnSale->click();

    // An empty result from finish() means the other counter's change went through.
    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(shown.texts(), messages);
    // Balance and header count are joined as "counts|bills" to match one column of the rows.
    QCOMPARE(t.f.database().scalar(QString("select FEnabledCount from TblAddCardCount where FID = 1")) + "|"
                 + t.f.database().scalar("select count(*) from TblCardCountSale"),
             balanceAndBills);
}

// The rows come from a shared helper: an engine and the statements the other counter runs.
void TestCountCardSale::cardChangedHandsWhileShown_data() { addCardGivenAwayRows(); }

// 张三's card was accepted and his item taken; another counter takes the card from him
// (uncommitted for two seconds) as the use is posted: it waits, finds the card no longer his and
// uses nothing, neither his counts nor the new holder's.
void TestCountCardSale::cardChangedHandsWhileShown()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, there);
    REQUIRE_ENGINE(engine);
    SaleFixture t(engine);
    t.show();
    t.enter("A1", "S01");

    HeldChange otherCounter(t.f.database(), there);
    ui::MessageScript shown;
    t.ui().btnSale->click();

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(shown.texts(), QStringList{core::cardChangedHands("A1")});
    const TestDatabase &database = t.f.database();
    // 10 is the seeded total 5 + 2 + 3, so no balance moved.
    QCOMPARE(database.scalar("select sum(FEnabledCount) from TblAddCardCount"), QString("10"));
    QCOMPARE(database.count("select count(*) from TblCardCountSale"), 0);
    QCOMPARE(database.count("select count(*) from TblCardCountSaleHistory"), 0);
}

// Posting must take the available count of the code the entry holds at the press, not of the item
// taken first.
void TestCountCardSale::codeChangedAfterTaking()
{
    SaleFixture t;
    t.show();
    t.enter("A1", "S01");
    // Three of the five counts of S01, but the code now names S03, which has two.
    t.ui().edtSaleCount->setText("3");
    t.ui().edtServiceCard->setText("S03");

    ui::MessageScript messages;
    t.ui().btnSale->click();
    QCOMPARE(messages.texts(), QStringList{"您的消费次数不能超过可用次数,请及时充次!"});
    QVERIFY(t.nothingWritten());

    // With 1 of S03's 2 counts the same screen posts. Only the S03 row drops, to 1, and the bill
    // records service 3.
    t.ui().edtSaleCount->setText("1");
    messages.answer(ui::No);
    t.ui().btnSale->click();
    QCOMPARE(t.usable(), QString("5;1;3"));
    QCOMPARE(t.lines(), billPrefix() + "1|1|3|1|1|1|1|");
}

// Each row makes one of the three posting statements fail: history line, header or balance. The
// expected text is only the start of the message, because the date and memo follow the shown part.
void TestCountCardSale::failingStatementWritesNothing_data()
{
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<QString>("message");

    // Bill prefix plus "1", then user, service, count, guide, store and admin ids, all 1 with the
    // enter() choices.
    const QString values = "values('" + billPrefix() + "1', 1, 1, 1, 1, 1, 1, '";
    QTest::newRow("line") << "insert on TblCardCountSaleHistory"
                          << "更新计次消费历史记录时异常,错误SQL如下：Insert Into TblCardCountSaleHistory(FBillNo, FUserID, "
                             "FServiceID, FCount, FDaogouID, FStoreID, FAdminID, FDate, FMemo) " + values;
    QTest::newRow("header") << "insert on TblCardCountSale"
                            << "添加消费记录时异常, 错误SQL如下:Insert Into TblCardCountSale(FBillNo, FUserID, FServiceID, "
                               "FCount,  FDaogouID, FStoreID, FAdminID, FDate, FMemo) " + values;
    QTest::newRow("balance") << "update on TblAddCardCount"
                             << "更新计次记录时异常,错误SQL如下:Update TblAddCardCount Set FEnabledCount = FEnabledCount - 1 "
                                "where FUserID = 1 and FServiceID = 1";
}

// The failure is installed before the screen opens. Whichever statement fails, none of the other
// writes may remain, the bill number stays, and the entries are kept for a retry.
void TestCountCardSale::failingStatementWritesNothing()
{
    QFETCH(QString, failOn);
    QFETCH(QString, message);

    SaleFixture t;
    countcardsteps::failOn(t.f.database(), failOn);
    t.show();
    t.enter("A1", "S01");
    const QString bill = t.ui().lblBillNo->text();

    ui::MessageScript messages;
    t.ui().btnSale->click();

    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    QVERIFY(t.nothingWritten());
    QCOMPARE(t.ui().lblBillNo->text(), bill);
    QCOMPARE(t.ui().edtServiceCard->text(), QString("S01"));
    QCOMPARE(t.ui().edtSaleCount->text(), QString("1"));
}

// Apostrophes in card, service code, names and memo must pass through lookup and posting: the
// balance drops from 4 to 3. The memo keeps the plain apostrophe while the displayed name does
// not.
void TestCountCardSale::apostrophesInCardCodeAndMemo()
{
    SaleFixture t;
    const int member = t.f.database().addMember("O'1", {{"User_Name", "O'Neil"}});
    const int service = addService(t.f.database(), "X'1", "Jo's");
    addBalance(t.f.database(), member, service, 4, 4);
    t.show();
    t.enter("O'1", "X'1");
    t.ui().mmOther->setPlainText("it's");

    ui::MessageScript messages;
    messages.answer(ui::Yes);
    t.ui().btnSale->click();

    QCOMPARE(messages.texts(), QStringList{"结算成功,是否继续消费？"});
    QCOMPARE(t.f.database().scalar("select FEnabledCount from TblAddCardCount where FServiceID = "
                                   + QString::number(service)), QString("3"));
    QCOMPARE(t.f.database().scalar("select FMemo from TblCardCountSale"), QString("it's"));
    // Stored by another program with "'", the name is brought to the form the member screens store.
    QCOMPARE(t.ui().lbl_Name->text(), QString("O\u2019Neil"));
}

// Two services share the name 洗衣. Double-clicking the third grid row must fill S05 and its 8
// counts, so the row is resolved by its own service and not by its name.
void TestCountCardSale::balanceRowNamesItsOwnItem()
{
    SaleFixture t;
    const int namesake = addService(t.f.database(), "S05", "洗衣");
    addBalance(t.f.database(), t.member, namesake, 8, 8);
    t.show();
    t.findMember("A1");
    QCOMPARE(gridColumn(t.ui().DBGrid1, "计次项目"), QString("洗衣|停用项目|洗衣"));

    selectRow(t.ui().DBGrid1, 2);
    emit t.ui().DBGrid1->doubleClicked(t.ui().DBGrid1->currentIndex());

    QCOMPARE(t.ui().edtServiceCard->text(), QString("S05"));
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("8"));
}

// Keys are typed one by one; minus, a letter and a dot are refused, leaving "12".
void TestCountCardSale::countKeysAreDigitsOnly()
{
    SaleFixture t;
    t.show();
    t.ui().edtSaleCount->clear();
    for (const QChar key : QString("1-a.2"))
        ui::typeKey(t.ui().edtSaleCount, key);
    QCOMPARE(t.ui().edtSaleCount->text(), QString("12"));
}

// The count holds "1" after taking S01. A paste the keys would refuse leaves it unchanged, and a
// digit paste replaces the selection.
void TestCountCardSale::pastedCountObeysTheKeys_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    QTest::newRow("digits") << "3" << "3";
    QTest::newRow("a negative count") << "-3" << "1";
    QTest::newRow("letters") << "2a" << "1";
}

// A real Ctrl+V over the selected count lands only where the keys could have typed it.
void TestCountCardSale::pastedCountObeysTheKeys()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    SaleFixture t;
    t.show();
    t.enter("A1", "S01");
    t.ui().edtSaleCount->setFocus();
    t.ui().edtSaleCount->selectAll();
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(t.ui().edtSaleCount, Qt::Key_V, Qt::ControlModifier);
    // Lets the queued paste events run before the entry is read.
    QCoreApplication::processEvents();
    QCOMPARE(t.ui().edtSaleCount->text(), after);
}

// A1 gets an S02 balance as well. The picker lists S01 and S02 but not S03, although S03 appears
// in the member's grid.
void TestCountCardSale::pickerListsTheMembersShownItems()
{
    SaleFixture t;
    addBalance(t.f.database(), t.member, t.ironing, 1, 1);
    t.show();
    t.findMember("A1");

    QString listed;
    QStringList titles;
    // The callback runs when the picker opens as a modal dialog. opened() records each dialog
    // name.
    ui::ModalScript modal([&](QWidget *dialog) {
        auto *picker = static_cast<TFrmQueryService *>(dialog);
        listed = gridColumn(picker->ui->DBGrid1, "计次项目代码");
        titles = picker->DataSource1->titles();
        picker->close();
    });
    t.ui().btnQuery->click();

    QCOMPARE(modal.opened(), QStringList{"FrmQueryService"});
    QCOMPARE(listed, QString("S01|S02"));
    QCOMPARE(titles, (QStringList{"序号", "计次项目代码", "计次项目名称", "备注"}));
}

// The code filter matches a part of the code and ignores case. The name filter matches a part of
// the name, and both filters must hold together. An apostrophe is matched literally, and no match
// gives an empty list without a message.
void TestCountCardSale::pickerFilters_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listed");

    QTest::newRow("no filter") << "" << "" << "S01|S02|K'9";
    QTest::newRow("code part") << "0" << "" << "S01|S02";
    QTest::newRow("code ignores case") << "s02" << "" << "S02";
    QTest::newRow("name part") << "" << "烫" << "S02";
    QTest::newRow("both") << "S" << "洗" << "S01";
    QTest::newRow("apostrophe") << "'" << "" << "K'9";
    QTest::newRow("name with apostrophe") << "" << "Jo's" << "K'9";
    QTest::newRow("nothing") << "Z" << "" << "";
}

void TestCountCardSale::pickerFilters()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, listed);

    SaleFixture t;
    addBalance(t.f.database(), t.member, t.ironing, 1, 1);
    // A third service whose code and name contain apostrophes, with a balance so it can be listed.
    addBalance(t.f.database(), t.member, addService(t.f.database(), "K'9", "Jo's"), 1, 1);
    t.show();
    t.findMember("A1");

    QString shown;
    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *dialog) {
        auto *picker = static_cast<TFrmQueryService *>(dialog);
        picker->ui->edtServiceCard->setText(code);
        picker->ui->edtServiceName->setText(name);
        shown = gridColumn(picker->ui->DBGrid1, "计次项目代码");
        picker->close();
        // Closing the picker empties both of its filter entries, checked here after close().
        QVERIFY(picker->ui->edtServiceCard->text().isEmpty());
        QVERIFY(picker->ui->edtServiceName->text().isEmpty());
    });
    t.ui().btnQuery->click();

    // No row, including the apostrophe filters and the empty result, may raise a message.
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(shown, listed);
}

// The picker shows both services named 洗衣. Choosing its second row hands S05 back, closes the
// picker and takes the item with its 8 counts and a count of 1.
void TestCountCardSale::pickerHandsOverTheCode()
{
    SaleFixture t;
    const int namesake = addService(t.f.database(), "S05", "洗衣");
    addBalance(t.f.database(), t.member, namesake, 8, 8);
    t.show();
    t.findMember("A1");

    ui::ModalScript modal([&](QWidget *dialog) {
        auto *picker = static_cast<TFrmQueryService *>(dialog);
        QCOMPARE(gridColumn(picker->ui->DBGrid1, "计次项目名称"), QString("洗衣|洗衣"));
        selectRow(picker->ui->DBGrid1, 1);
        emit picker->ui->DBGrid1->doubleClicked(picker->ui->DBGrid1->currentIndex());
        QVERIFY(!picker->isVisible());
    });
    t.ui().btnQuery->click();

    QCOMPARE(t.ui().edtServiceCard->text(), QString("S05"));
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("8"));
    QCOMPARE(t.ui().edtSaleCount->text(), QString("1"));
}

// The server's texts, run on the file: balances with the key unseen, the picker's joins and
// filters, a posting.
void TestCountCardSale::serverTextsRunTheMainRoad()
{
    SaleFixture t;
    // Signed in directly instead of through show(), so the database kind can be switched before
    // the screen opens.
    t.f.signIn();
    settings().DatabaseKind = 2;
    t.screen = t.f.registry().FrmCountCardSale;
    t.screen->show();
    t.findMember("A1");
    // With this database kind the grid has 6 titled columns, the last hidden and the memo column
    // 150 wide.
    QCOMPARE(t.screen->DataSource1->titles(), (QStringList{"会员名称", "计次项目", "可用次数", "总次数", "备注", "序号"}));
    QVERIFY(t.ui().DBGrid1->isColumnHidden(5));
    QCOMPARE(t.ui().DBGrid1->columnWidth(4), 150);

    ui::ModalScript modal([&](QWidget *dialog) {
        auto *picker = static_cast<TFrmQueryService *>(dialog);
        picker->ui->edtServiceName->setText("洗");
        // Only S01 matches "洗" here, because S05 is not added in this test.
        QCOMPARE(gridColumn(picker->ui->DBGrid1, "计次项目代码"), QString("S01"));
        emit picker->ui->DBGrid1->doubleClicked(picker->ui->DBGrid1->currentIndex());
    });
    t.ui().btnQuery->click();
    QCOMPARE(t.ui().edtEnabledCount->text(), QString("5"));

    t.ui().cbSalePerson->setCurrentIndex(0);
    t.ui().cbStore->setCurrentIndex(0);
    ui::MessageScript messages;
    messages.answer(ui::No);
    t.ui().btnSale->click();
    QCOMPARE(messages.texts(), QStringList{"结算成功,是否继续消费？"});
    // Posting with the default count of 1 drops S01 from 5 to 4.
    QCOMPARE(t.usable(), QString("4;2;3"));
}

QTEST_MAIN(TestCountCardSale)
#include "tst_countcardsale.moc"
