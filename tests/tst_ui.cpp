// The shared screen services: key filters, the handler guard, the scripted message and input
// boxes, radio handlers, and openings that meet a busy database.
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Form.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A screen whose opening has one step that reads the database, then goes on.
class OpeningScreen : public ui::Form {
public:
    // The opening handler runs the step through openingStep and then records opened. The test
    // below sees opened even when the step throws, so the failure does not stop the opening.
    OpeningScreen(const std::function<void()> &step, QStringList *ran)
    {
        setOnShow([this, step, ran] {
            openingStep(step);
            *ran << "opened";
        });
    }
};

} // namespace

class TestUi : public QObject {
    Q_OBJECT

private slots:
    // Qt runs initTestCase once before the first slot, so the input rules are in place for every
    // slot after it.
    void initTestCase() { ui::installInputRules(); }
    void moneyKeys_data();
    void moneyKeys();
    void guardShowsErrorAndSkipsTheRest_data();
    void guardShowsErrorAndSkipsTheRest();
    void scriptedAnswers();
    void scriptedInputBoxes();
    void radioHandlerRunsOnBecomingChecked();
    void failedOpeningStepIsDoneBeforeTheNextAction();
    void keyHandlerErrorsShowTheErrorBox();
    void enterMovesToNextField();
    void typingLimitBindsTypingOnly_data();
    void typingLimitBindsTypingOnly();
    void characterPairIsNeverHalved();
    void pasteObeysTheKeys_data();
    void pasteObeysTheKeys();
    void pasteFromTheContextMenuObeysTheKeys_data();
    void pasteFromTheContextMenuObeysTheKeys();
    void dropObeysTheKeys_data();
    void dropObeysTheKeys();
    void memoLimitBindsTypingOnly();
    void inputMethodCommitObeysTheKeys_data();
    void inputMethodCommitObeysTheKeys();
    void inputMethodCommitObeysTheLimit_data();
    void inputMethodCommitObeysTheLimit();
    void focusedButtonTakesEnter_data();
    void focusedButtonTakesEnter();
    void everyRoadTakesWhatKeysType_data();
    void everyRoadTakesWhatKeysType();
    void longTextIsTriedOncePerKey_data();
    void longTextIsTriedOncePerKey();
    void memoEnterObeysTheLimit();
};

namespace {

// A money edit as the payment and sale screens have it: nine characters, money keys only.
struct MoneyEdit {
    // The limit and the filter are set before the starting text. setText is not bound by the
    // typing limit, so the starting text is never cut. allowMinus is passed on to the filter.
    MoneyEdit(const QString &text, bool allowMinus = false)
    {
        ui::setTypingLimit(&edit, 9);
        ui::installMoneyFilter(&edit, allowMinus);
        edit.setText(text);
        edit.show();
    }
    QLineEdit edit;
};

void pressPaste(QWidget *target, const QString &clipboard)
{
    // The text is put on the system clipboard and Ctrl+V is sent, so the paste goes through the
    // entry's own key handling.
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

// Types the text key by key as a keyboard or an input method does: a character beyond the basic
// plane arrives as one key of two halves, a line break as Enter.
void typeCharacters(QWidget *target, const QString &text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at) == u'\n') {
            // A line break arrives as Return, as a keyboard gives it, not as a typed character.
            QTest::keyClick(target, Qt::Key_Return);
        } else if (text.at(at).isHighSurrogate() && at + 1 < text.size()) {
            // mid(at++, 2) takes both halves and moves past the low half, so the next pass starts
            // after the pair. A lone high surrogate at the end falls through to typeKey.
            const QString pair = text.mid(at++, 2);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, pair);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, pair);
            QApplication::sendEvent(target, &release);
        } else {
            ui::typeKey(target, text.at(at));
        }
    }
}

// Text dragged from elsewhere and dropped at the end of the entry (a memo's drops reach its viewport).
void dropText(QWidget *entry, const QString &text)
{
    auto *memo = qobject_cast<QPlainTextEdit *>(entry);
    QWidget *target = memo ? memo->viewport() : entry;
    QMimeData data;
    data.setText(text);
    // The point lies four pixels inside the bottom-right corner, past the last character, so the
    // text lands at the end. An enter event goes first, as in a real drag.
    const QPointF end(target->width() - 4, target->height() - 4);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The ways a text reaches an entry: typed key by key, pasted with Ctrl+V, committed by an input
// method, dropped.
const QStringList Roads = {"keys", "paste", "commit", "drop"};

// One row per road: keys take what each key may type, every other road the whole text or nothing.
void addRoadRows(const QString &name, const QString &kind, const QString &arriving, const QString &byKeys,
                 const QString &byOtherRoads)
{
    // Row names carry the road in brackets, for example "an escape (paste)". Only the keys row
    // expects byKeys; the paste, commit and drop rows expect byOtherRoads.
    for (const QString &road : Roads)
        QTest::newRow(qPrintable(name + " (" + road + ")"))
            << kind << road << arriving << (road == "keys" ? byKeys : byOtherRoads);
}

} // namespace

void TestUi::moneyKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("after");

    // Typing is key by key, so refusing one key leaves the others. With "second point dropped",
    // 1.5 already holds a point, so the typed point is refused and 2 is added, giving 1.52.
    QTest::newRow("digits") << "" << "12" << false << "12";
    QTest::newRow("one point") << "" << "1.5" << false << "1.5";
    QTest::newRow("second point dropped") << "1.5" << ".2" << false << "1.52";
    QTest::newRow("letters dropped") << "" << "a1b" << false << "1";
    QTest::newRow("full-width digit dropped") << "" << "１2" << false << "2";
    QTest::newRow("minus dropped") << "" << "-3" << false << "3";
    QTest::newRow("minus allowed for top-ups") << "" << "-3" << true << "-3";
    QTest::newRow("blank dropped") << "" << "1 2" << false << "12";
    QTest::newRow("invisible marks dropped") << "" << u"5\u200B\u200D\u2060\uFEFF\u00AD"_s << false << "5";
    QTest::newRow("invisible marks dropped where minus is allowed") << "" << u"-\u200B5"_s << true << "-5";
}

void TestUi::moneyKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, allowMinus);
    QFETCH(QString, after);
    QLineEdit edit;
    edit.setText(before);
    // Here the filter goes on after the starting text and no typing limit is set, so only the
    // filter shapes the result.
    ui::installMoneyFilter(&edit, allowMinus);
    typeCharacters(&edit, typed);
    QCOMPARE(edit.text(), after);
}

void TestUi::guardShowsErrorAndSkipsTheRest_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("database") << "db" << "no such table: Nothing";
    QTest::newRow("conversion") << "convert" << rtl::notAnIntegerMessage("abc");
}

void TestUi::guardShowsErrorAndSkipsTheRest()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    ui::MessageScript messages;
    bool rest = false;
    // Both kinds of failure thrown inside guard end in one error box with the failure's message,
    // and the line after the throw never runs.
    ui::guard([&] {
        if (failure == "db")
            throw db::DbError(message, "select * from Nothing");
        // When failure is db, the throw above has already left. Otherwise strToInt("abc") throws a
        // conversion error carrying notAnIntegerMessage("abc").
        rtl::strToInt("abc");
        rest = true;
    });
    QVERIFY(!rest);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), message);
}

void TestUi::scriptedAnswers()
{
    ui::MessageScript messages;
    // One reply is queued: the first box returns No, and the second finds nothing queued and
    // returns Yes.
    messages.answer(ui::No);
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::No));
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::Yes));
    QCOMPARE(messages.shown().at(0).caption, QString("信息"));
    ui::ExitScript exits;
    bool after = false;
    // Under an ExitScript, exitProcess records the code and leaves the guarded block instead of
    // ending the process, so after stays false.
    ui::guard([&] {
        ui::exitProcess(0);
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(exits.codes(), QList<int>{0});
}

void TestUi::scriptedInputBoxes()
{
    ui::MessageScript messages;
    // Replies are used in queue order: secret; a cancel, which gives the empty text despite the
    // default; then an empty answer. The fourth box finds nothing queued.
    messages.answerInput("secret");
    messages.cancelInput();
    messages.answerInput("");
    QCOMPARE(ui::inputBox("提示", "请录入卡密码", ""), QString("secret"));
    QCOMPARE(ui::inputBox("提示", "请录入卡密码", "default"), QString());
    QCOMPARE(ui::inputBox("提示", "请录入卡密码", ""), QString());
    // Unanswered boxes are cancelled: the empty text, whatever the default.
    QCOMPARE(ui::inputBox("提示", "请录入卡密码", "default"), QString());
    QCOMPARE(messages.shown().size(), 4);
    QCOMPARE(messages.shown().at(0).kind, QString("input"));
    QCOMPARE(messages.shown().at(0).caption, QString("提示"));
    QCOMPARE(messages.shown().at(0).text, QString("请录入卡密码"));
}

void TestUi::radioHandlerRunsOnBecomingChecked()
{
    ui::Form form;
    auto *first = new QRadioButton("first", &form);
    auto *second = new QRadioButton("second", &form);
    QStringList ran;
    form.onChecked(first, [&] { ran << "first"; });
    form.onChecked(second, [&] { ran << "second"; });
    // setChecked from code runs the handler just as a click does. Only becoming checked counts, so
    // clicking first again while it is checked adds nothing.
    first->setChecked(true);
    second->click();
    first->click();
    first->click();   // already checked: nothing becomes checked
    QCOMPARE(ran, (QStringList{"first", "second", "first"}));
    // A failing handler ends in the standard error box, as every handler does.
    ui::MessageScript messages;
    form.onChecked(second, [] { throw rtl::ConvertError(rtl::notAnIntegerMessage("x")); });
    second->setChecked(true);
    // The throwing handler runs under the same guard as every handler, so the error becomes one
    // box with its message instead of reaching the test.
    QCOMPARE(messages.texts(), QStringList{rtl::notAnIntegerMessage("x")});
}

// The opening goes on past a step that fails; the step is done again before the next action,
// which waits as long as the step still fails, and only once.
void TestUi::failedOpeningStepIsDoneBeforeTheNextAction()
{
    // The step fails twice. On show it fails and opened is still recorded. The first click
    // retries, fails, shows the busy box and drops the action. The second click retries, succeeds
    // and runs the action. The third click finds the step done and runs only the action.
    int failures = 2;
    QStringList ran;
    OpeningScreen screen(
        [&] {
            if (failures-- > 0)
                throw db::DbError(QStringLiteral("数据库正忙"));
            ran << "step";
        },
        &ran);
    auto *button = new QPushButton(&screen);
    screen.handle(button, &QPushButton::clicked, [&] { ran << "action"; });
    ui::MessageScript messages;
    screen.show();
    QCOMPARE(ran, QStringList{"opened"});
    button->click();
    // The failed retry holds the action back: nothing has been added to ran.
    QCOMPARE(ran, QStringList{"opened"});
    button->click();
    button->click();
    QCOMPARE(ran, (QStringList{"opened", "step", "action", "action"}));
    QCOMPARE(messages.texts(), (QStringList{"数据库正忙", "数据库正忙"}));
}

void TestUi::keyHandlerErrorsShowTheErrorBox()
{
    ui::MessageScript messages;
    QLineEdit edit;
    // The key handler throws while parsing 1.2.3. The key ends in one error box with
    // notAFloatMessage, not in an exception reaching the test.
    ui::onKeyPress(&edit, [](QChar &) { rtl::strToFloat("1.2.3"); });
    ui::typeKey(&edit, QChar('5'));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), rtl::notAFloatMessage("1.2.3"));
}

void TestUi::enterMovesToNextField()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    // The window is made active so that the focus set and moved here is what focusWidget reports.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ui::installEnterToNext(first);
    // Character 13 is the carriage return that Enter types. installEnterToNext moves the focus
    // from first to the next entry, second.
    ui::typeKey(first, QChar(13));
    QCOMPARE(window.focusWidget(), second);
}

void TestUi::typingLimitBindsTypingOnly_data()
{
    QTest::addColumn<QString>("setByCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // The limit is 5. -1000000.06, eleven characters, set by code stays whole. Nothing typed onto
    // an over-long text is added. From 123, typing 4567 lets only 4 and 5 in, giving 12345. An
    // invisible mark at the limit is refused even though it shows nothing.
    QTest::newRow("typing stops at the limit") << "" << "12345678" << "12345";
    QTest::newRow("a computed text stays whole") << "-1000000.06" << "" << "-1000000.06";
    QTest::newRow("nothing more is typed onto it") << "1000001.06" << "7" << "1000001.06";
    QTest::newRow("room left is typed") << "123" << "4567" << "12345";
    QTest::newRow("no invisible mark past the limit") << "12345" << u"\u200B"_s << "12345";
}

void TestUi::typingLimitBindsTypingOnly()
{
    QFETCH(QString, setByCode);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QLineEdit edit;
    ui::setTypingLimit(&edit, 5);
    edit.setText(setByCode);
    edit.show();
    typeCharacters(&edit, typed);
    QCOMPARE(edit.text(), after);
}

void TestUi::characterPairIsNeverHalved()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QLineEdit edit;
    // With limit 3 and ab there is one place left, and the pair needs two.
    ui::setTypingLimit(&edit, 3);
    edit.setText("ab");
    edit.show();
    // end(false) puts the cursor after the text with nothing selected, so the key and the pastes
    // land at the end.
    edit.end(false);
    // An input method delivers the pair in one key event; one place left takes neither half.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, smile);
    QApplication::sendEvent(&edit, &press);
    QCOMPARE(edit.text(), QString("ab"));
    // c takes the one place left and the pair is dropped, giving abc. From a there are two places:
    // b takes one, and the pair is again dropped, giving ab.
    pressPaste(&edit, "c" + smile);
    QCOMPARE(edit.text(), QString("abc"));
    edit.setText("a");
    edit.end(false);
    pressPaste(&edit, "b" + smile);
    QCOMPARE(edit.text(), QString("ab"));
}

void TestUi::pasteObeysTheKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    // The money edit allows nine characters and no minus. A paste holding a character the keys
    // refuse is dropped whole: -5 leaves the edit empty, and 5.1 after 2. leaves 2. because of its
    // second point. Over a full selection, 3.75 replaces 2.5 because the old point goes with the
    // selection. A paste of digits only is cut to nine, and only the first line of a pasted text
    // is tried.
    QTest::newRow("an amount") << "" << false << "12.5" << "12.5";
    QTest::newRow("over the selection") << "0" << true << "45" << "45";
    QTest::newRow("minus dropped whole") << "" << false << "-5" << "";
    QTest::newRow("minus over the selection") << "0" << true << "-5" << "0";
    QTest::newRow("letters dropped") << "100" << false << "abc" << "100";
    QTest::newRow("second point dropped") << "2." << false << "5.1" << "2.";
    QTest::newRow("point replacing the point") << "2.5" << true << "3.75" << "3.75";
    QTest::newRow("blank inside dropped") << "" << false << "1 000" << "";
    QTest::newRow("full-width digits dropped") << "" << false << "１２" << "";
    QTest::newRow("cut to the limit") << "" << false << "123456789012" << "123456789";
    QTest::newRow("first line only") << "" << false << "12\n34" << "12";
    QTest::newRow("first line of Windows lines") << "" << false << "12\r\n34" << "12";
    QTest::newRow("tab inside dropped whole") << "" << false << "1\t2" << "";
    QTest::newRow("invisible mark dropped whole") << "" << false << u"5\u200B"_s << "";
    QTest::newRow("character beyond the basic plane dropped whole") << "" << false << u"5\U00020000"_s << "";
}

void TestUi::pasteObeysTheKeys()
{
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    MoneyEdit money(before);
    money.edit.end(false);
    if (selectAll)
        money.edit.selectAll();
    pressPaste(&money.edit, clipboard);
    QCOMPARE(money.edit.text(), after);
}

void TestUi::pasteFromTheContextMenuObeysTheKeys_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::newRow("an amount") << "88.5" << "88.5";
    QTest::newRow("a negative amount") << "-5" << "";
    QTest::newRow("letters") << "abc" << "";
}

void TestUi::pasteFromTheContextMenuObeysTheKeys()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    MoneyEdit money("");
    QGuiApplication::clipboard()->setText(clipboard);
    bool pasteOffered = false;
    // The context menu runs its own loop once the event arrives, so this queued single shot is
    // what finds the open popup. It triggers the action whose text ends in a tab and the
    // platform's paste shortcut, then closes the menu.
    QTimer::singleShot(0, [&pasteOffered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QString shortcut = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *action : menu->actions()) {
            if (action->text().endsWith(shortcut)) {
                pasteOffered = true;
                action->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), money.edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&money.edit, &event);
    // This keeps a menu with no paste entry from passing the refused rows, which would otherwise
    // see the same empty edit.
    QVERIFY(pasteOffered);
    QCOMPARE(money.edit.text(), after);
}

void TestUi::dropObeysTheKeys_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("after");
    // Starting from 1., a dropped 7 lands at the end, giving 1.7. A dropped -5 or .5 is refused
    // whole, and the text stays 1.
    QTest::newRow("digits") << "7" << "1.7";
    QTest::newRow("a negative amount") << "-5" << "1.";
    QTest::newRow("a second point") << ".5" << "1.";
}

void TestUi::dropObeysTheKeys()
{
    QFETCH(QString, dropped);
    QFETCH(QString, after);
    MoneyEdit money("1.");
    QMimeData data;
    data.setText(dropped);
    // The point is four pixels inside the right edge and halfway down, past the last character.
    const QPointF end(money.edit.width() - 4, money.edit.height() / 2);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&money.edit, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&money.edit, &drop);
    QCOMPARE(money.edit.text(), after);
}

void TestUi::memoLimitBindsTypingOnly()
{
    QPlainTextEdit memo;
    ui::setTypingLimit(&memo, 6);
    // The limit is 6, and the twelve-character memo text set by code stays whole.
    memo.setPlainText("由程序写入的一段较长备注");
    memo.show();
    QCOMPARE(memo.toPlainText(), QString("由程序写入的一段较长备注"));
    memo.clear();
    QTest::keyClicks(&memo, "abcd");
    // abcd leaves two places, so the paste gives only ef, and the next key adds nothing.
    pressPaste(&memo, "efgh");
    QCOMPARE(memo.toPlainText(), QString("abcdef"));
    QTest::keyClicks(&memo, "x");
    QCOMPARE(memo.toPlainText(), QString("abcdef"));
}

// Enter and Tab type into a memo, so they obey its limit like every other key.
void TestUi::memoEnterObeysTheLimit()
{
    QPlainTextEdit memo;
    ui::setTypingLimit(&memo, 4);
    memo.show();
    QTest::keyClicks(&memo, "ab");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Tab);
    // ab, the line break and the tab make four characters, which is the limit. The second Return
    // and Tab are refused.
    QCOMPARE(memo.toPlainText(), QString("ab\n\t"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Tab);
    QCOMPARE(memo.toPlainText(), QString("ab\n\t"));
}

void TestUi::inputMethodCommitObeysTheKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
    // A commit holding any refused character is dropped whole: 1e5 and 9e8 are refused, though
    // they read as numbers, because e is not a money key. A commit of digits only is cut to the
    // nine-character limit, and a full edit takes nothing more.
    QTest::newRow("a digit") << "1" << false << false << "2" << "12";
    QTest::newRow("an amount") << "" << false << false << "12.5" << "12.5";
    QTest::newRow("over the selection") << "0" << true << false << "45" << "45";
    QTest::newRow("exponent dropped whole") << "" << false << false << "1e5" << "";
    QTest::newRow("large exponent dropped whole") << "" << false << false << "9e8" << "";
    QTest::newRow("negative exponent dropped where minus is allowed") << "" << false << true << "-1e3" << "";
    QTest::newRow("minus where it is allowed") << "" << false << true << "-5" << "-5";
    QTest::newRow("minus dropped") << "5" << false << false << "-5" << "5";
    QTest::newRow("second point dropped") << "2." << false << false << "5.1" << "2.";
    QTest::newRow("full-width digits dropped") << "" << false << false << "１２" << "";
    QTest::newRow("cut to the limit") << "" << false << false << "123456789012" << "123456789";
    QTest::newRow("nothing past a full edit") << "123456789" << false << false << "0" << "123456789";
    QTest::newRow("character beyond the basic plane dropped") << "1" << false << false << u"\U00020000"_s << "1";
    QTest::newRow("invisible mark dropped whole") << "" << false << true << u"-5\u2060"_s << "";
    QTest::newRow("control character dropped whole") << "" << false << false << u"5\u0000"_s << "";
}

void TestUi::inputMethodCommitObeysTheKeys()
{
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(bool, allowMinus);
    QFETCH(QString, committed);
    QFETCH(QString, after);
    MoneyEdit money(before, allowMinus);
    money.edit.end(false);
    if (selectAll)
        money.edit.selectAll();
    commitWithInputMethod(&money.edit, committed);
    QCOMPARE(money.edit.text(), after);
}

void TestUi::inputMethodCommitObeysTheLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
    const QString name = QStringLiteral("欧阳娜娜欧阳娜娜欧阳");
    // The limit of 6 keeps the first six characters of the ten-character name. abcde plus the pair
    // would need seven places, so the pair is dropped whole. An editable list and a memo obey the
    // same limit.
    QTest::newRow("a name in an edit") << "edit" << name << name.left(6);
    QTest::newRow("digits in an edit") << "edit" << "123456789012" << "123456";
    QTest::newRow("a name within the limit") << "edit" << name.left(4) << name.left(4);
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("a pair at the limit is not halved") << "edit" << "abcde" + smile << "abcde";
    QTest::newRow("an editable list") << "list" << name << name.left(6);
    QTest::newRow("a memo") << "memo" << name << name.left(6);
}

void TestUi::inputMethodCommitObeysTheLimit()
{
    QFETCH(QString, kind);
    QFETCH(QString, committed);
    QFETCH(QString, after);
    QLineEdit edit;
    QComboBox list;
    list.setEditable(true);
    QPlainTextEdit memo;
    // All three entries are built in every row, but only the chosen one gets the limit, is shown
    // and receives the commit.
    QWidget *entry = kind == "memo" ? static_cast<QWidget *>(&memo)
                     : kind == "list" ? static_cast<QWidget *>(&list) : static_cast<QWidget *>(&edit);
    ui::setTypingLimit(entry, 6);
    entry->show();
    commitWithInputMethod(entry, committed);
    const QString text = kind == "memo" ? memo.toPlainText() : kind == "list" ? list.currentText() : edit.text();
    QCOMPARE(text, after);
}

void TestUi::focusedButtonTakesEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestUi::focusedButtonTakesEnter()
{
    QFETCH(int, key);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *defaultButton = new QPushButton("确定", &dialog);
    auto *exitButton = new QPushButton("退出", &dialog);
    auto *toolButton = new QToolButton(&dialog);
    for (QWidget *button : {static_cast<QWidget *>(defaultButton), static_cast<QWidget *>(exitButton),
                            static_cast<QWidget *>(toolButton)})
        layout->addWidget(button);
    // The exit button is not auto-default and the tool button has no default at all. Each must
    // still take Enter itself, and the dialog's default button must never be pressed.
    defaultButton->setDefault(true);
    exitButton->setAutoDefault(false);
    QStringList pressed;
    QObject::connect(defaultButton, &QPushButton::clicked, [&] { pressed << "default"; });
    QObject::connect(exitButton, &QPushButton::clicked, [&] { pressed << "exit"; });
    QObject::connect(toolButton, &QToolButton::clicked, [&] { pressed << "tool"; });
    dialog.show();
    // Keypad Enter is sent with KeypadModifier, as a keyboard's keypad gives it.
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(exitButton, Qt::Key(key), modifiers);
    QTest::keyClick(toolButton, Qt::Key(key), modifiers);
    QCOMPARE(pressed, QStringList({"exit", "tool"}));
}

void TestUi::everyRoadTakesWhatKeysType_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    // A name character beyond the basic plane, as some Chinese names need.
    const QString rare = u"\U00020000"_s;
    // kind picks the entry. name has a handler that clicks search on Enter, money has the money
    // filter, plain is a bare edit and memo is a memo. Names keep a character beyond the basic
    // plane and an invisible mark on every road, while money refuses them. A control character is
    // dropped by keys alone, so a bell in a name gives 王明, and the other roads refuse the whole
    // text.
    addRoadRows("a rare name character", "name", rare, rare, rare);
    addRoadRows("a name holding a rare character", "name", "王" + rare + "明", "王" + rare + "明", "王" + rare + "明");
    addRoadRows("a rare character in an amount", "money", "5" + rare, "5", "");
    const QString marks = u"1\u200B2\u200D3\u20604\uFEFF5\u00AD"_s;
    addRoadRows("invisible marks in an amount", "money", marks, "12345", "");
    addRoadRows("an invisible mark in a name", "name", u"王\u200B明"_s, u"王\u200B明"_s, u"王\u200B明"_s);
    addRoadRows("a bell in a name", "name", u"王\u0007明"_s, "王明", "");
    addRoadRows("an escape", "plain", u"a\u001Bb"_s, "ab", "");
    addRoadRows("a delete", "plain", u"a\u007Fb"_s, "ab", "");
    addRoadRows("a next-line control", "plain", u"a\u0085b"_s, "ab", "");
    addRoadRows("a tab in an edit", "plain", "a\tb", "ab", "");
    addRoadRows("lines and tabs in a memo", "memo", "a\nb\tc", "a\nb\tc", "a\nb\tc");
    addRoadRows("a bell in a memo", "memo", u"a\u0007b"_s, "ab", "");
    addRoadRows("a form feed in a memo", "memo", u"a\u000Cb"_s, "ab", "");
}

// Keys, pastes, input-method commits and drops agree: each road takes what keys can type and
// the key handlers let through, a pasted text whole or not at all.
void TestUi::everyRoadTakesWhatKeysType()
{
    QFETCH(QString, kind);
    QFETCH(QString, road);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *search = new QPushButton("查询", &window);
    // Only memo rows build a memo. Every other kind gets a line edit, so the name and money setups
    // always have an edit.
    auto *memo = kind == "memo" ? new QPlainTextEdit(&window) : nullptr;
    auto *edit = memo ? nullptr : new QLineEdit(&window);
    QWidget *entry = memo ? static_cast<QWidget *>(memo) : edit;
    layout->addWidget(entry);
    layout->addWidget(search);
    if (kind == "name")
        ui::onKeyPress(edit, [search](QChar &key) { ui::clickOnEnter(key, search); });
    if (kind == "money")
        ui::installMoneyFilter(edit);
    // A limit of 30 is above every arriving text, the longest being ten characters, so these rows
    // test the character rules alone.
    ui::setTypingLimit(entry, 30);
    window.show();
    entry->setFocus();
    if (road == "keys")
        typeCharacters(entry, arriving);
    else if (road == "paste")
        pressPaste(entry, arriving);
    else if (road == "commit")
        commitWithInputMethod(entry, arriving);
    else
        dropText(entry, arriving);
    QCOMPARE(memo ? memo->toPlainText() : edit->text(), after);
}

void TestUi::longTextIsTriedOncePerKey_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    const QString names(10000, u'王');
    const QString digits(5000, u'7');
    for (const QString road : {"paste", "commit"}) {
        // row returns a pointer to the new row's data, so the columns can be streamed after
        // *row(...).
        const auto row = [&road](const char *name) { return &QTest::newRow(qPrintable(name + (" (" + road + ")"))); };
        *row("10000 characters, no limit") << road << 0 << "" << 0 << 0 << names << names;
        *row("10000 characters into 20") << road << 20 << "" << 0 << 0 << names << names.left(20);
        *row("5000 digits over a selection") << road << 0 << "12ab34" << 2 << 2 << digits << "12" + digits + "34";
        *row("5000 digits into the room left") << road << 9 << "12ab34" << 2 << 2 << digits << "12" + digits.left(5) + "34";
    }
}

// A long text is tried once per key that the room takes, each key meeting the text the keys
// before it made (the handlers read the edit), and is taken in one change: no trial text is
// shown or heard.
void TestUi::longTextIsTriedOncePerKey()
{
    QFETCH(QString, road);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    QLineEdit edit;
    ui::setTypingLimit(&edit, limit);
    edit.setText(before);
    edit.show();
    edit.setFocus();
    edit.setSelection(selectionStart, selectionLength);
    const QString head = before.left(selectionStart);
    const QString tail = before.mid(selectionStart + selectionLength);
    int tried = 0;
    QStringList wrongTrials;
    ui::onKeyPress(&edit, [&](QChar &key) {
        // Before key number tried is handled, the edit must already hold head, the keys taken so
        // far and tail, and its displayText must be empty. Any mismatch records that key's index.
        const QString seen = head + arriving.left(tried) + tail;
        if (edit.text() != seen || !edit.displayText().isEmpty() || key != arriving.at(tried))
            wrongTrials << QString::number(tried);
        ++tried;
    });
    int changes = 0;
    connect(&edit, &QLineEdit::textChanged, &edit, [&changes] { ++changes; });
    if (road == "paste") {
        pressPaste(&edit, arriving);
    } else {
        // The commit arrives as one bare input method event carrying only the commit string.
        QInputMethodEvent committed;
        committed.setCommitString(arriving);
        QApplication::sendEvent(&edit, &committed);
    }
    QCOMPARE(edit.text(), after);
    // Handlers run only for keys the room takes: for the five digits into room 5 over a
    // two-character selection, 9 - 6 + 2 = 5 tries. For 10000 characters into 20, 20 - 0 + 0 = 20
    // tries.
    QCOMPARE(tried, int(after.size() - before.size() + selectionLength));
    QCOMPARE(wrongTrials, QStringList());
    // The whole text must arrive in one textChanged, not one per key.
    QCOMPARE(changes, 1);
    QCOMPARE(edit.displayText(), after);
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
