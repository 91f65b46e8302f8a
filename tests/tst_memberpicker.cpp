// The member picker and the card password prompt driven through the real dialogs, answering
// small stand-ins of the screens that wait for them.
#include "app/Registry.h"
#include "members/FrmCardPwd.h"
#include "members/FrmQueryUserInfo.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmCardPwd.h"
#include "ui_FrmQueryUserInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A screen that waits for a dialog: its flag label, its answer component and, for the picker,
// the button the answer clicks (counted).
struct WaitingScreen {
    // Registered form whose object name the dialogs see; the struct holding this pointer is
    // deleted together with it.
    ui::Form *screen = nullptr;
    // Label whose text tells a dialog whether this screen waits for an answer; addWaiting sets it
    // to "0".
    QLabel *flag = nullptr;
    // Either a QLabel or a QLineEdit, chosen by the template argument of addWaiting; answerText
    // depends on it being one of the two.
    QWidget *answer = nullptr;
    // Counts clicks on the named button; stays 0 when addWaiting was given no button name.
    int clicks = 0;

    // Reads a QLabel's text if the answer is a label, otherwise treats it as a QLineEdit, so both
    // kinds of waiting screen can be read the same way.
    QString answerText() const
    {
        if (auto *label = qobject_cast<QLabel *>(answer))
            return label->text();
        return static_cast<QLineEdit *>(answer)->text();
    }
};

// Builds a form named `instance` holding a flag label (starting at "0"), an answer widget of type
// `Answer` named `answerName` and, when `buttonName` is non-empty, a push button whose clicks are
// counted. The form goes to the registry's adopt. The returned struct is deleted when the form is
// destroyed, so callers must not delete it or use it after the form is gone.
template <class Answer>
WaitingScreen *addWaiting(ProgramFixture &f, const QString &instance, const QString &flagName,
                          const QString &answerName, const QString &buttonName = {})
{
    auto *waiting = new WaitingScreen;
    waiting->screen = new ui::Form;
    waiting->screen->setObjectName(instance);
    waiting->flag = new QLabel(QStringLiteral("0"), waiting->screen);
    waiting->flag->setObjectName(flagName);
    waiting->answer = new Answer(waiting->screen);
    waiting->answer->setObjectName(answerName);
    // The password screens pass no button name, since they are answered through a label only.
    if (!buttonName.isEmpty()) {
        auto *button = new QPushButton(waiting->screen);
        button->setObjectName(buttonName);
        QObject::connect(button, &QPushButton::clicked, [waiting] { ++waiting->clicks; });
    }
    // Ties the struct's lifetime to the form, so each test's fixture teardown also frees the
    // struct.
    QObject::connect(waiting->screen, &QObject::destroyed, [waiting] { delete waiting; });
    f.registry().adopt(waiting->screen);
    return waiting;
}

// Returns the texts of one model column; in these tests column 1 holds the card numbers.
QStringList gridColumn(const TFrmQueryUserInfo *picker, int column) { return columnTexts(picker->DataSource1, column); }

// Signs in and shows the member picker.
TFrmQueryUserInfo *openPicker(ProgramFixture &f)
{
    f.signIn();
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    picker->show();
    return picker;
}

void addMember(ProgramFixture &f, const QString &card, const QString &name)
{
    f.database().addMember(card, {{"User_Name", name}});
}

// Picks the member shown in the given row by double-clicking it.
void pick(TFrmQueryUserInfo *picker, int row)
{
    // Setting the current index as well as emitting the signal keeps the grid's current row and
    // the clicked index in agreement.
    const QModelIndex index = picker->DataSource1->index(row, 0);
    picker->ui->DBGrid1->setCurrentIndex(index);
    emit picker->ui->DBGrid1->doubleClicked(index);
}

// Runs one card password prompt: types the text and presses the given button (null: none).
int prompt(ProgramFixture &f, const QString &typed, const char *button)
{
    // The script runs while the dialog is modal. It types the text and clicks the button found by
    // object name.
    ui::ModalScript modal([&](QWidget *) {
        Ui::TFrmCardPwd &ui = *f.registry().FrmCardPwd->ui;
        ui.edtCardPwd->setText(typed);
        // With a null button the script closes nothing; staleAnswerNeverPasses expects such a
        // prompt to return 0.
        if (button)
            f.registry().FrmCardPwd->findChild<QPushButton *>(button)->click();
    });
    return ui::showModal(f.registry().FrmCardPwd);
}

} // namespace

class TestMemberPicker : public QObject {
    Q_OBJECT

private slots:
    void showListsEveryMember();
    void filters_data();
    void filters();
    void lastChangedFilterDecides();
    void picksForEveryFlaggedScreen_data();
    void picksForEveryFlaggedScreen();
    void answersAndClicksInFixedOrder();
    void doubleClickOnEmptyGridIsIgnored();
    void listThatCouldNotBeReadIsShownBeforeAPick_data();
    void listThatCouldNotBeReadIsShownBeforeAPick();

    void promptAnswersEveryFlaggedScreen();
    void promptEntersWithEnter();
    void promptRefusals_data();
    void promptRefusals();
    void staleAnswerNeverPasses();
};

// Expects eleven titles. Card numbers appear in the order the members were added. The first column
// is 30 wide and the last 80.
void TestMemberPicker::showListsEveryMember()
{
    ProgramFixture f;
    addMember(f, "C1", "甲");
    addMember(f, "C2", "乙");
    TFrmQueryUserInfo *picker = openPicker(f);

    QCOMPARE(picker->DataSource1->titles(), QStringList({"序号", "卡号", "姓名", "性别", "出生年月", "电话", "手机",
                                                         "地址", "职业", "学历", "备注"}));
    QCOMPARE(gridColumn(picker, 1), QStringList({"C1", "C2"}));
    QCOMPARE(picker->ui->DBGrid1->columnWidth(0), 30);
    QCOMPARE(picker->ui->DBGrid1->columnWidth(10), 80);
}

void TestMemberPicker::filters_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("cards");

    // The blanks around "10" are dropped, and "10" then occurs in both C10 and X100.
    QTest::newRow("part of the card") << "edtUserCard" << " 10 " << QStringList{"C10", "X100"};
    // Matching ignores case: "c1" finds C10, but X100 contains no "c1".
    QTest::newRow("card in other case") << "edtUserCard" << "c1" << QStringList{"C10"};
    QTest::newRow("part of the name") << "edtUserName" << "小" << QStringList{"C10", "X100"};
    // The typed ASCII apostrophe matches the U+2019 quote stored in Q7's name.
    QTest::newRow("apostrophe searches the stored quote") << "edtUserName" << "O'N" << QStringList{"Q7"};
    QTest::newRow("no match") << "edtUserCard" << "zz" << QStringList{};
    // An ideographic space (U+3000) and a no-break space (U+00A0) are trimmed like ordinary
    // blanks.
    QTest::newRow("card between input-method blanks") << "edtUserCard" << QStringLiteral(u"\u3000C10\u00A0") << QStringList{"C10"};
    QTest::newRow("name between full-width blanks") << "edtUserName" << QStringLiteral(u"\u3000小红\u3000") << QStringList{"X100"};
    // Expects every member, in the order they were added.
    QTest::newRow("emptied edit matches every member") << "edtUserName" << "" << QStringList{"C10", "X100", "Q7"};
}

void TestMemberPicker::filters()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QStringList, cards);
    ProgramFixture f;
    addMember(f, "C10", "小明");
    addMember(f, "X100", "小红");
    addMember(f, "Q7", QString("O%1Neil").arg(QChar(0x2019)));
    TFrmQueryUserInfo *picker = openPicker(f);
    auto *filter = picker->findChild<QLineEdit *>(edit);
    // Setting "x" first guarantees the next setText changes the text and so emits textChanged,
    // even when `typed` is empty.
    filter->setText("x");

    filter->setText(typed);

    QCOMPARE(gridColumn(picker, 1), cards);
}

// Card "C" alone would show only C10. The later name filter "红" shows X100 instead, so only the
// last edited filter applies. Changing the card to "C1" then brings back C10, whose name lacks
// "红".
void TestMemberPicker::lastChangedFilterDecides()
{
    ProgramFixture f;
    addMember(f, "C10", "小明");
    addMember(f, "X100", "大红");
    TFrmQueryUserInfo *picker = openPicker(f);

    picker->ui->edtUserCard->setText("C");
    picker->ui->edtUserName->setText("红");
    QCOMPARE(gridColumn(picker, 1), QStringList{"X100"});
    picker->ui->edtUserCard->setText("C1");
    QCOMPARE(gridColumn(picker, 1), QStringList{"C10"});
}

void TestMemberPicker::picksForEveryFlaggedScreen_data()
{
    QTest::addColumn<QString>("countFlag");
    QTest::addColumn<QString>("queryFlag");
    QTest::addColumn<bool>("countAnswered");
    QTest::addColumn<bool>("queryAnswered");

    QTest::newRow("both waiting") << "1" << "1" << true << true;
    QTest::newRow("count top-up only") << "1" << "0" << true << false;
    QTest::newRow("member query only") << "0" << "1" << false << true;
    // Flags padded with a blank count as not waiting, so the picker wants exactly "1".
    QTest::newRow("flags compared exactly") << " 1" << "1 " << false << false;
    QTest::newRow("nobody waiting") << "0" << "0" << false << false;
}

void TestMemberPicker::picksForEveryFlaggedScreen()
{
    QFETCH(QString, countFlag);
    QFETCH(QString, queryFlag);
    QFETCH(bool, countAnswered);
    QFETCH(bool, queryAnswered);
    ProgramFixture f;
    addMember(f, "C1", "甲");
    // The card is stored with blanks, yet the screens expect "C2", so the picker trims the card it
    // hands over.
    addMember(f, " C2 ", "乙");
    f.signIn();
    // Both screens use the same flag label name and are told apart only by their form's object
    // name.
    WaitingScreen *count = addWaiting<QLineEdit>(f, "FrmAddCardCount", "lbl_QueryFlag", "edtUserCard", "btnScan");
    WaitingScreen *query = addWaiting<QLineEdit>(f, "FrmServiceInfoQuery", "lbl_QueryFlag", "edt_UserCard", "btnQuery");
    count->flag->setText(countFlag);
    query->flag->setText(queryFlag);
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    picker->show();
    // Filter "C" keeps both members, so row 1 is the padded " C2 ".
    picker->ui->edtUserCard->setText("C");

    pick(picker, 1);

    QCOMPARE(count->answerText(), QString(countAnswered ? "C2" : ""));
    QCOMPARE(count->clicks, countAnswered ? 1 : 0);
    QCOMPARE(query->answerText(), QString(queryAnswered ? "C2" : ""));
    QCOMPARE(query->clicks, queryAnswered ? 1 : 0);
    // The picker never resets a flag; it empties its filters and grid and closes.
    QCOMPARE(count->flag->text(), countFlag);
    QCOMPARE(query->flag->text(), queryFlag);
    QVERIFY(picker->ui->edtUserCard->text().isEmpty());
    // An empty model after the pick means the grid was cleared, not merely hidden.
    QCOMPARE(picker->DataSource1->rowCount(), 0);
    QVERIFY(!picker->isVisible());
}

// The query screen is registered before the count screen, yet the count screen is answered and
// clicked first. So the order comes from the picker, not from registration.
void TestMemberPicker::answersAndClicksInFixedOrder()
{
    ProgramFixture f;
    addMember(f, "C1", "甲");
    f.signIn();
    WaitingScreen *query = addWaiting<QLineEdit>(f, "FrmServiceInfoQuery", "lbl_QueryFlag", "edt_UserCard", "btnQuery");
    WaitingScreen *count = addWaiting<QLineEdit>(f, "FrmAddCardCount", "lbl_QueryFlag", "edtUserCard", "btnScan");
    count->flag->setText("1");
    query->flag->setText("1");
    // Each click notes which screens hold the card at that moment.
    QStringList events;
    const auto note = [&](const QString &button) {
        // Records the button with both answers at click time, e.g. "btnScan:C1/" means the count
        // screen holds C1 and the query screen is still empty.
        events << button + ":" + count->answerText() + "/" + query->answerText();
    };
    QObject::connect(count->screen->findChild<QPushButton *>("btnScan"), &QPushButton::clicked, [&] { note("btnScan"); });
    QObject::connect(query->screen->findChild<QPushButton *>("btnQuery"), &QPushButton::clicked, [&] { note("btnQuery"); });
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    picker->show();

    pick(picker, 0);

    // At btnQuery's click both screens already hold C1, so each screen is answered just before its
    // own button is clicked.
    QCOMPARE(events, QStringList({"btnScan:C1/", "btnQuery:C1/C1"}));
}

// The filter "none" empties the grid. Calling the handler directly must leave the picker open and
// the filter text kept, and click no button.
void TestMemberPicker::doubleClickOnEmptyGridIsIgnored()
{
    ProgramFixture f;
    addMember(f, "C1", "甲");
    f.signIn();
    WaitingScreen *count = addWaiting<QLineEdit>(f, "FrmAddCardCount", "lbl_QueryFlag", "edtUserCard", "btnScan");
    count->flag->setText("1");
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    picker->show();
    picker->ui->edtUserCard->setText("none");

    picker->DBGrid1DblClick();

    QVERIFY(picker->isVisible());
    QCOMPARE(picker->ui->edtUserCard->text(), QString("none"));
    QCOMPARE(count->clicks, 0);
}

// The prompt accepts a padded flag " 1 ", unlike the picker's exact compare. The typed "  pw 1 "
// loses its outer blanks but keeps the inner one. SaleForm's flag stays "0", so its answer is
// untouched.
void TestMemberPicker::promptAnswersEveryFlaggedScreen()
{
    ProgramFixture f;
    f.signIn();
    WaitingScreen *sale = addWaiting<QLabel>(f, "Sale3Form", "lbl_CardPwdFlag", "lbl_CardPwd");
    WaitingScreen *cash = addWaiting<QLabel>(f, "CashForm", "lbl_CardPwdFlag", "lbl_CardPwd");
    WaitingScreen *idle = addWaiting<QLabel>(f, "SaleForm", "lbl_CardPwdFlag", "lbl_CardPwd");
    sale->flag->setText("1");
    cash->flag->setText(" 1 ");
    static_cast<QLabel *>(idle->answer)->setText("untouched");

    QCOMPARE(prompt(f, "  pw 1 ", "btnOk"), 1);

    QCOMPARE(sale->answerText(), QString("pw 1"));
    QCOMPARE(cash->answerText(), QString("pw 1"));
    QCOMPARE(idle->answerText(), QString("untouched"));
    // The prompt answers the screen but leaves its flag as it was.
    QCOMPARE(sale->flag->text(), QString("1"));
    QVERIFY(!f.registry().FrmCardPwd->isVisible());
}

// Text left from before is cleared when the dialog opens, and focus starts in the edit. Enter then
// confirms with result 1.
void TestMemberPicker::promptEntersWithEnter()
{
    ProgramFixture f;
    f.signIn();
    WaitingScreen *sale = addWaiting<QLabel>(f, "Sale3Form", "lbl_CardPwdFlag", "lbl_CardPwd");
    sale->flag->setText("1");
    TFrmCardPwd *dialog = f.registry().FrmCardPwd;
    dialog->ui->edtCardPwd->setText("left over");

    ui::ModalScript modal([&](QWidget *) {
        QVERIFY(dialog->ui->edtCardPwd->text().isEmpty());
        QCOMPARE(focusedName(dialog), QString("edtCardPwd"));
        dialog->ui->edtCardPwd->setText("123");
        // QChar(13) is a carriage return, the key Enter sends.
        ui::typeKey(dialog->ui->edtCardPwd, QChar(13));
    });

    QCOMPARE(ui::showModal(dialog), 1);
    QCOMPARE(sale->answerText(), QString("123"));
}

void TestMemberPicker::promptRefusals_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("answer");

    QTest::newRow("close button") << "btnClose" << "123" << 0 << "";
    QTest::newRow("close box") << "" << "123" << 0 << "";
    // A blanks-only entry still confirms with 1, but trims to an empty answer.
    QTest::newRow("empty entry confirmed") << "btnOk" << "  " << 1 << "";
}

void TestMemberPicker::promptRefusals()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, answer);
    ProgramFixture f;
    f.signIn();
    WaitingScreen *sale = addWaiting<QLabel>(f, "Sale3Form", "lbl_CardPwdFlag", "lbl_CardPwd");
    sale->flag->setText("1");
    TFrmCardPwd *dialog = f.registry().FrmCardPwd;

    ui::ModalScript modal([&](QWidget *) {
        dialog->ui->edtCardPwd->setText(typed);
        // An empty button name closes the window as the close box would, with no button clicked.
        if (button.isEmpty())
            dialog->close();
        else
            dialog->findChild<QPushButton *>(button)->click();
    });

    QCOMPARE(ui::showModal(dialog), result);
    QCOMPARE(sale->answerText(), answer);
    QVERIFY(!dialog->isVisible());
}

// The flag stays "1" after the first prompt, so every later prompt writes to the same screen
// again.
void TestMemberPicker::staleAnswerNeverPasses()
{
    ProgramFixture f;
    f.signIn();
    WaitingScreen *sale = addWaiting<QLabel>(f, "Sale3Form", "lbl_CardPwdFlag", "lbl_CardPwd");
    sale->flag->setText("1");
    QCOMPARE(prompt(f, "secret", "btnOk"), 1);
    QCOMPARE(sale->answerText(), QString("secret"));

    // The screen still waits; a second prompt given up must not leave the first answer behind.
    QCOMPARE(prompt(f, "secret", "btnClose"), 0);
    QVERIFY(sale->answerText().isEmpty());
    // Nor may a prompt left open without an answer.
    static_cast<QLabel *>(sale->answer)->setText("secret");
    QCOMPARE(prompt(f, "", nullptr), 0);
    QVERIFY(sale->answerText().isEmpty());
}

void TestMemberPicker::listThatCouldNotBeReadIsShownBeforeAPick_data()
{
    addEngineColumn();
    addEngineRows("list unreadable at the opening");
}

// The picker could not list the members when it opened: the double-click that follows reads them
// and shows them, handing over no card the operator never saw; the next pick hands one over.
void TestMemberPicker::listThatCouldNotBeReadIsShownBeforeAPick()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    addMember(f, "C001", "张三");
    f.signIn();
    WaitingScreen *count = addWaiting<QLineEdit>(f, "FrmAddCardCount", "lbl_QueryFlag", "edtUserCard", "btnScan");
    count->flag->setText("1");
    TFrmQueryUserInfo *picker = f.registry().FrmQueryUserInfo;
    ui::MessageScript messages;
    // Reads of the User_Info table fail only while the picker opens. This gives exactly one error
    // message and an empty grid.
    unreadable.during(f.database(), "User_Info", [&] { picker->show(); });
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(picker->DataSource1->rowCount(), 0);

    messages.clear();
    // A double-click on an invalid index makes the picker reread the list and show it with a
    // message. It stays open and hands over no card.
    emit picker->ui->DBGrid1->doubleClicked(QModelIndex());
    QCOMPARE(messages.texts(), QStringList{"会员列表刚刚读出，请重新选择会员！"});
    QCOMPARE(gridColumn(picker, 1), QStringList{"C001"});
    QCOMPARE(count->clicks, 0);
    QVERIFY(picker->isVisible());

    // Now that the member has been shown, a real pick hands over C001 and clicks btnScan once.
    pick(picker, 0);
    QCOMPARE(count->answerText(), QString("C001"));
    QCOMPARE(count->clicks, 1);
}

QTEST_MAIN(TestMemberPicker)
#include "tst_memberpicker.moc"
