// Typed text in its one form: what an input method or a paste makes of a card, code or name comes
// to one text, and a control character is refused in every entry with a Chinese message, on
// either engine, with nothing stored.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// The text rules are checked first, by the pure functions rtl::oneForm and rtl::holdsControl, and
// then through screens and statements, each screen row on each engine that REQUIRE_ENGINE lets
// run.
class TestTypedText : public QObject {
    Q_OBJECT

private slots:
    void oneForm_data();
    void oneForm();
    void controlCharacterIsRefused_data();
    void controlCharacterIsRefused();
    void memoKeepsItsLineBreaks_data();
    void memoKeepsItsLineBreaks();
    void noStatementCarriesAControlCharacter_data();
    void noStatementCarriesAControlCharacter();
};

// Each row pairs a raw typed text with the form that rtl::oneForm must give. Blanks around the
// text and marks that show nothing go. Full-width letters, digits and punctuation become their
// ASCII ones, and a full-width blank inside becomes one ASCII blank. Chinese characters and
// characters beyond the basic plane stay as they are.
void TestTypedText::oneForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::newRow("plain") << "T1004" << "T1004";
    QTest::newRow("blanks around") << u"\u3000 T1004\u00A0"_s << "T1004";
    QTest::newRow("full-width letters and digits") << u"\uFF34\uFF11\uFF10\uFF10\uFF14"_s << "T1004";
    QTest::newRow("full-width small letters") << u"\uFF54\uFF41"_s << "ta";
    QTest::newRow("full-width punctuation") << u"\uFF21\uFF0D\uFF11\uFF08\uFF12\uFF09"_s << "A-1(2)";
    QTest::newRow("marks that show nothing")
        << u"\uFEFFT\u200B1\u200C0\u200D0\u200E4\u200F\u00AD\u2060"_s << "T1004";
    QTest::newRow("a full-width blank inside") << u"T10\u300004"_s << "T10 04";
    QTest::newRow("Chinese stays") << u"\u3000王小明\u200B"_s << u"王小明"_s;
    QTest::newRow("beyond the basic plane stays") << u"\U00020000\u59D3"_s << u"\U00020000\u59D3"_s;
    // A text made only of such marks and blanks comes to the empty text.
    QTest::newRow("only marks") << u"\u200B\u3000\uFEFF"_s << "";
}

void TestTypedText::oneForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QCOMPARE(rtl::oneForm(typed), form);
    // oneForm applied to its own result must change nothing, so a card already in the one form is
    // never altered by being brought to it again.
    QCOMPARE(rtl::oneForm(form), form);
    // None of these texts may count as holding a control character, which keeps what oneForm
    // quietly drops apart from what the entries below refuse.
    QVERIFY(!rtl::holdsControl(typed));
}

namespace {

// One entry that must refuse a control character: the object names of its screen, the entry and
// the saving button, and a count statement whose result must not change.
struct Entry {
    const char *row;
    const char *screen;
    const char *entry;
    const char *button;
    const char *countOf;   // rows that must stay as they are
};

// The sign-in rows count Admin, so a refused sign-in adds nothing there. The receipt title row
// counts only titles beginning with x, as every tested text does.
const Entry ControlEntries[] = {
    {"sign-in name", "LoginForm", "edtUserName", "BtnOk", "select count(*) from Admin"},
    {"sign-in password", "LoginForm", "edtUserPWD", "BtnOk", "select count(*) from Admin"},
    {"card of a new member", "CreateCard", "UserCard", "BtnOk", "select count(*) from User_Info"},
    {"telephone of a new member", "CreateCard", "UserTel", "BtnOk", "select count(*) from User_Info"},
    {"memo of a new member", "CreateCard", "UserOther", "BtnOk", "select count(*) from User_Info"},
    {"receipt title", "OptionForm", "biaoti", "BitBtn1", "select count(*) from DataSeting where Biaoti like 'x%'"},
    {"service code", "FrmServiceInfo", "edt_ServiceCard", "btnOk", "select count(*) from TblServiceInfo"},
};

// The screen as the operator has it, the other entries filled as a saving needs them.
QWidget *shownScreen(ProgramFixture &f, const QString &name)
{
    // Only the login screen is tested before signing in; every other screen is reached after a
    // sign-in.
    if (name != "LoginForm")
        f.signIn();
    else
        f.showLogin();
    QWidget *screen = f.registry().byName(name);
    screen->show();
    // The entries a save needs are given valid text, and a screen without an entry of that name
    // skips it. The entry under test is overwritten afterwards by setEntryText.
    const std::pair<const char *, const char *> filled[] = {
        {"UserCard", "T9"}, {"UserName", "王五"}, {"edt_ServiceCard", "S9"}, {"edt_ServiceName", "护理"},
        {"edtUserName", "qorvu"}, {"edtUserPWD", "qorvu"},
    };
    for (const auto &[entry, text] : filled) {
        if (auto *edit = screen->findChild<QLineEdit *>(entry))
            edit->setText(text);
    }
    return screen;
}

void setEntryText(QWidget *screen, const QString &entry, const QString &text)
{
    // A memo of that name is tried first, then a line edit.
    if (auto *memo = screen->findChild<QPlainTextEdit *>(entry))
        memo->setPlainText(text);
    else
        screen->findChild<QLineEdit *>(entry)->setText(text);
}

} // namespace

void TestTypedText::controlCharacterIsRefused_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("countOf");
    QTest::addColumn<QString>("text");
    for (const Entry &entry : ControlEntries) {
        // For example, the NUL row types x, 1, NUL, 0 and 4, five characters, and the escape row
        // ends in escape.
        for (const auto &[what, text] : {std::pair{"NUL", u"x1\u000004"_s}, std::pair{"escape", u"x1\u001b"_s}}) {
            addEngineRows(QString::fromUtf8(entry.row) + ", " + what, QString::fromUtf8(entry.screen),
                          QString::fromUtf8(entry.entry), QString::fromUtf8(entry.button),
                          QString::fromUtf8(entry.countOf), text);
        }
    }
}

// The entry's own screen says what is wrong, in Chinese, puts the focus on the entry and stores
// nothing: no engine's own English words, no statement text.
void TestTypedText::controlCharacterIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, button);
    QFETCH(QString, countOf);
    QFETCH(QString, text);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    QWidget *shown = shownScreen(f, screen);
    // The count is read before the click, so a save that slipped through shows as a changed count
    // after it.
    const QString before = f.database().scalar(countOf);
    setEntryText(shown, entry, text);
    ui::MessageScript messages;

    shown->findChild<QAbstractButton *>(button)->click();

    // Exactly one box is shown, carrying the shared control-character message.
    QCOMPARE(messages.texts(), QStringList{rtl::controlCharacterMessage()});
    QCOMPARE(focusedName(shown), entry);
    QCOMPARE(f.database().scalar(countOf), before);
    // MyAdminID on the login screen stays empty when the sign-in itself is refused, and keeps 1 on
    // the other screens, which were signed in before the click.
    QVERIFY(f.registry().LoginForm->ui->MyAdminID->text() == (screen == "LoginForm" ? "" : "1"));
}

void TestTypedText::memoKeepsItsLineBreaks_data()
{
    addEngineColumn();
    addEngineRows("two lines");
}

void TestTypedText::memoKeepsItsLineBreaks()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    QWidget *screen = shownScreen(f, "CreateCard");
    // A line break and a tab are control characters too, yet the save must succeed and store them
    // as typed.
    setEntryText(screen, "UserOther", u"第一行\n\t第二行"_s);
    ui::MessageScript messages;

    screen->findChild<QAbstractButton *>("BtnOk")->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(f.database().scalar("select User_Other from User_Info where User_Card = 'T9'"), u"第一行\n\t第二行"_s);
}

void TestTypedText::noStatementCarriesAControlCharacter_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QVariant>("value");
    // One row binds a NUL as a parameter value. The other writes a bell straight into the
    // statement text and binds no value.
    addEngineRows("in a bound value", u"select count(*) from Admin where Admin_Name = ?"_s, QVariant(u"a\u0000b"_s));
    addEngineRows("in the text", u"select count(*) from Admin where Admin_Name = 'a\u0007b'"_s, QVariant());
}

// Whatever a screen sends, a control character reaches neither engine: the operator reads why in
// Chinese, and the connection goes on working.
void TestTypedText::noStatementCarriesAControlCharacter()
{
    QFETCH(Engine, engine);
    QFETCH(QString, statement);
    QFETCH(QVariant, value);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.signIn();
    db::DataSet dataSet;
    try {
        // An invalid QVariant stands for no bound value, so the text row is sent with an empty
        // list.
        core::openQuery(dataSet, {statement, value.isValid() ? QVector<QVariant>{value} : QVector<QVariant>{}});
        QFAIL("the statement ran");
    } catch (const db::DbError &error) {
        // The refusal arrives as a DbError carrying the same message the screens show.
        QCOMPARE(error.message(), rtl::controlCharacterMessage());
    }
    // A plain statement on the same connection must still run afterwards and find exactly one
    // administrator named qorvu.
    core::openQuery(dataSet, {u"select count(*) from Admin where Admin_Name = ?"_s, {u"qorvu"_s}});
    QCOMPARE(dataSet.fieldAt(0, 0).asInteger(), 1);
}

QTEST_MAIN(TestTypedText)
#include "tst_typedtext.moc"
