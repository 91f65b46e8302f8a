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

namespace {

// A screen whose opening has one step that reads the database, then goes on.
class OpeningScreen : public ui::Form {
public:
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
};

namespace {

// A money edit as the payment and sale screens have it: nine characters, money keys only.
struct MoneyEdit {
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
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

void TestUi::moneyKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("after");

    QTest::newRow("digits") << "" << "12" << false << "12";
    QTest::newRow("one point") << "" << "1.5" << false << "1.5";
    QTest::newRow("second point dropped") << "1.5" << ".2" << false << "1.52";
    QTest::newRow("letters dropped") << "" << "a1b" << false << "1";
    QTest::newRow("full-width digit dropped") << "" << "１2" << false << "2";
    QTest::newRow("minus dropped") << "" << "-3" << false << "3";
    QTest::newRow("minus allowed for top-ups") << "" << "-3" << true << "-3";
    QTest::newRow("blank dropped") << "" << "1 2" << false << "12";
}

void TestUi::moneyKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, allowMinus);
    QFETCH(QString, after);
    QLineEdit edit;
    edit.setText(before);
    ui::installMoneyFilter(&edit, allowMinus);
    for (QChar key : typed)
        ui::typeKey(&edit, key);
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
    ui::guard([&] {
        if (failure == "db")
            throw db::DbError(message, "select * from Nothing");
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
    messages.answer(ui::No);
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::No));
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::Yes));
    QCOMPARE(messages.shown().at(0).caption, QString("信息"));
    ui::ExitScript exits;
    bool after = false;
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
    first->setChecked(true);
    second->click();
    first->click();
    first->click();   // already checked: nothing becomes checked
    QCOMPARE(ran, (QStringList{"first", "second", "first"}));
    // A failing handler ends in the standard error box, as every handler does.
    ui::MessageScript messages;
    form.onChecked(second, [] { throw rtl::ConvertError(rtl::notAnIntegerMessage("x")); });
    second->setChecked(true);
    QCOMPARE(messages.texts(), QStringList{rtl::notAnIntegerMessage("x")});
}

// The opening goes on past a step that fails; the step is done again before the next action,
// which waits as long as the step still fails, and only once.
void TestUi::failedOpeningStepIsDoneBeforeTheNextAction()
{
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
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ui::installEnterToNext(first);
    ui::typeKey(first, QChar(13));
    QCOMPARE(window.focusWidget(), second);
}

void TestUi::typingLimitBindsTypingOnly_data()
{
    QTest::addColumn<QString>("setByCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("typing stops at the limit") << "" << "12345678" << "12345";
    QTest::newRow("a computed text stays whole") << "-1000000.06" << "" << "-1000000.06";
    QTest::newRow("nothing more is typed onto it") << "1000001.06" << "7" << "1000001.06";
    QTest::newRow("room left is typed") << "123" << "4567" << "12345";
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
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), after);
}

void TestUi::characterPairIsNeverHalved()
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    QLineEdit edit;
    ui::setTypingLimit(&edit, 3);
    edit.setText("ab");
    edit.show();
    edit.end(false);
    // An input method delivers the pair in one key event; one place left takes neither half.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, smile);
    QApplication::sendEvent(&edit, &press);
    QCOMPARE(edit.text(), QString("ab"));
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
    QVERIFY(pasteOffered);
    QCOMPARE(money.edit.text(), after);
}

void TestUi::dropObeysTheKeys_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("after");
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
    memo.setPlainText("由程序写入的一段较长备注");
    memo.show();
    QCOMPARE(memo.toPlainText(), QString("由程序写入的一段较长备注"));
    memo.clear();
    QTest::keyClicks(&memo, "abcd");
    pressPaste(&memo, "efgh");
    QCOMPARE(memo.toPlainText(), QString("abcdef"));
    QTest::keyClicks(&memo, "x");
    QCOMPARE(memo.toPlainText(), QString("abcdef"));
}

void TestUi::inputMethodCommitObeysTheKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("after");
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
    defaultButton->setDefault(true);
    exitButton->setAutoDefault(false);
    QStringList pressed;
    QObject::connect(defaultButton, &QPushButton::clicked, [&] { pressed << "default"; });
    QObject::connect(exitButton, &QPushButton::clicked, [&] { pressed << "exit"; });
    QObject::connect(toolButton, &QToolButton::clicked, [&] { pressed << "tool"; });
    dialog.show();
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(exitButton, Qt::Key(key), modifiers);
    QTest::keyClick(toolButton, Qt::Key(key), modifiers);
    QCOMPARE(pressed, QStringList({"exit", "tool"}));
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
