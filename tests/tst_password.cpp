// The operator password dialog and the about box, opened from the main window.
#include "app/Main.h"
#include "app/Registry.h"
#include "app/Splash.h"
#include "core/AboutUS.h"
#include "core/LoginForm.h"
#include "core/ModiPwdForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_AboutUS.h"
#include "ui_LoginForm.h"
#include "ui_Main.h"
#include "ui_ModiPwdForm.h"

#include <QAction>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Opens the password dialog through the main window's button and lets `drive` work it.
void withPasswordDialog(ProgramFixture &f, const std::function<void(TModiPwdForm *)> &drive)
{
    // The callback receives each modal screen shown while `modals` lives. The cast check fails the
    // test before `drive` runs if anything other than the password dialog is shown.
    ui::ModalScript modals([&drive](QWidget *shown) {
        auto *dialog = qobject_cast<TModiPwdForm *>(shown);
        QVERIFY(dialog);
        drive(dialog);
    });
    // The click opens the dialog, and the callback runs while the dialog is displayed. `drive`'s
    // typing, clicks and checks therefore all happen inside the modal display, before the click
    // returns.
    f.registry().Main->ui->BtnModiPwd->click();
    // Exactly one modal must have opened, and it must be the password dialog. A second screen,
    // such as a message shown as a modal, or a different screen, changes this list and fails every
    // test that uses the helper.
    QCOMPARE(modals.opened(), QStringList{"ModiPwdForm"});
}

// Fills the name, the new password and the repeated password in that order. It only sets the text;
// nothing is checked until OK is clicked or Return is pressed.
void typePasswords(TModiPwdForm *dialog, const QString &name, const QString &password, const QString &repeat)
{
    dialog->ui->Edit1->setText(name);
    dialog->ui->Edit2->setText(password);
    dialog->ui->Edit3->setText(repeat);
}

QString storedOperator(ProgramFixture &f)
{
    // Reads the row with Admin_ID 1 as "name/password", so one comparison checks both columns.
    // Each test that signs in with the defaults expects it to read qorvu/qorvu until a change
    // succeeds.
    return f.database().scalar("select Admin_Name || '/' || Admin_Pwd from Admin where Admin_ID = 1");
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH, one run per row.
class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void showPrefillsTheSignedInName();
    void refusals_data();
    void refusals();
    void changeRewritesTheRowAndEnds_data();
    void changeRewritesTheRowAndEnds();
    void nameOfAnotherOperatorIsRefused_data();
    void nameOfAnotherOperatorIsRefused();
    void ownNameSharedFromBeforeIsKept_data();
    void ownNameSharedFromBeforeIsKept();
    void apostrophePasswordSignsInAfterwards();
    void failingUpdateKeepsTheProgramOpen();
    void cancelEmptiesOnlyThePasswords();
    void eachClickMakesANewDialog();
    void aboutBoxShowsTitleAndContacts_data();
    void aboutBoxShowsTitleAndContacts();
};

void TestPassword::showPrefillsTheSignedInName()
{
    ProgramFixture f;
    // Signing in with blanks around the name shows that the dialog fills Edit1 from what is
    // stored, not from what was typed at sign-in.
    f.signIn("  qorvu ", "qorvu");
    withPasswordDialog(f, [](TModiPwdForm *dialog) {
        // The operator as stored, whatever blanks were typed at sign-in.
        QCOMPARE(dialog->ui->Edit1->text(), QString("qorvu"));
        // The cursor starts on the new password, because the name is already filled in. OK is the
        // default button, so Return in an edit submits the dialog, as the later tests rely on.
        QCOMPARE(focusedName(dialog), QString("Edit2"));
        QVERIFY(dialog->ui->BtnOk->isDefault());
        QCOMPARE(dialog->windowTitle(), QString("修改密码"));
    });
}

void TestPassword::refusals_data()
{
    // Each row gives the three typed values, the one message expected and the edit that must hold
    // the focus after the refusal.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // An empty name and a name of blanks are refused alike, with the focus sent to the name edit.
    QTest::newRow("no name") << "" << "a" << "a" << "请输入操作员！" << "Edit1";
    QTest::newRow("blank name") << "   " << "a" << "a" << "请输入操作员！" << "Edit1";
    QTest::newRow("no password") << "qorvu" << "" << "a" << "请输入密码！" << "Edit2";
    // A single ASCII space counts as no repeat at all.
    QTest::newRow("no repeat") << "qorvu" << "a" << " " << "请重复输入密码！" << "Edit3";
    // Both passwords are made of full-width ideographic spaces. The password message, not the
    // repeat message, is expected, which shows the password is checked before the repeat.
    QTest::newRow("full-width blanks for a password") << "qorvu" << QString("\u3000\u3000") << QString("\u3000\u3000")
                                                      << "请输入密码！" << "Edit2";
    // A zero-width space followed by a no-break space shows nothing, so it is refused like an
    // empty repeat.
    QTest::newRow("marks that show nothing to repeat") << "qorvu" << "a" << QString("\u200B\u00A0")
                                                       << "请重复输入密码！" << "Edit3";
    // A mismatch sends the focus back to the new password, not to the repeat.
    QTest::newRow("different") << "qorvu" << "abc" << "abd" << "两次输入密码不一样！" << "Edit2";
    // The comparison is case-sensitive: abc and ABC differ.
    QTest::newRow("case differs") << "qorvu" << "abc" << "ABC" << "两次输入密码不一样！" << "Edit2";
    // An embedded NUL in the name, or an escape character in the password, is refused with
    // rtl::controlCharacterMessage(). The focus goes to the edit that holds the character.
    QTest::newRow("control character in the name") << QString("qor") + QChar(0) + "vu" << "a" << "a"
                                                   << rtl::controlCharacterMessage() << "Edit1";
    QTest::newRow("control character in the password") << "qorvu" << QString("a") + QChar(0x1b) << "a"
                                                       << rtl::controlCharacterMessage() << "Edit2";
}

void TestPassword::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    f.signIn();
    ui::MessageScript messages;
    ui::ExitScript exits;
    withPasswordDialog(f, [&](TModiPwdForm *dialog) {
        typePasswords(dialog, name, password, repeat);
        // The focus is first placed away from the expected edit: on Edit2 for most rows, and on
        // Edit1 for rows expecting Edit2. The final focus check can then only pass if the refusal
        // itself moved the cursor.
        dialog->ui->Edit2->setFocus();
        if (focus == "Edit2")
            dialog->ui->Edit1->setFocus();
        dialog->ui->BtnOk->click();
        QCOMPARE(focusedName(dialog), focus);
        // A refusal leaves the dialog open for correction.
        QVERIFY(dialog->isVisible());
    });
    // MessageScript records each message box shown, so this requires exactly one message, with the
    // row's text.
    QCOMPARE(messages.texts(), QStringList{message});
    // ExitScript records requested exits. A refusal must not end the program.
    QVERIFY(exits.codes().isEmpty());
    // The operator row is untouched by any refusal.
    QCOMPARE(storedOperator(f), QString("qorvu/qorvu"));
}

void TestPassword::changeRewritesTheRowAndEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");

    // The expected "name/password" as stored after a successful change.
    QTest::newRow("same name, new password") << "qorvu" << "8888" << "qorvu/8888";
    // ASCII blanks around both the name and the password are trimmed before storing.
    QTest::newRow("blanks trimmed") << "  boss " << " 12 " << "boss/12";
    // Each ASCII apostrophe is stored as a typographic right quote, in both the name and the
    // password.
    QTest::newRow("apostrophes replaced") << "O'Neil" << "a'b" << "O’Neil/a’b";
    // A leading ideographic space and a trailing no-break space are trimmed as well.
    QTest::newRow("input-method blanks trimmed") << QString::fromUtf8("\u3000boss\u00A0") << "12" << "boss/12";
}

void TestPassword::changeRewritesTheRowAndEnds()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    ProgramFixture f;
    // A second operator with password 123 is added. The last checks show that the update rewrites
    // only the signed-in row, even when the new name matches nothing else.
    f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('xiaoli', '123', '1')");
    f.signIn();
    ui::MessageScript messages;
    ui::ExitScript exits;
    withPasswordDialog(f, [&](TModiPwdForm *dialog) {
        typePasswords(dialog, name, password, password);
        // Return in the repeat edit submits the dialog through its default OK button.
        QTest::keyClick(dialog->ui->Edit3, Qt::Key_Return);
        // On success both password edits are emptied before the dialog closes.
        QVERIFY(dialog->ui->Edit2->text().isEmpty());
        QVERIFY(dialog->ui->Edit3->text().isEmpty());
        QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(messages.texts(), QStringList{"修改密码成功，需要重新登录！"});
    // Success requests one exit with code 0, after the message saying a new sign-in is needed.
    QCOMPARE(exits.codes(), QList<int>{0});
    QCOMPARE(storedOperator(f), stored);
    // The other operator's password is still 123.
    QCOMPARE(f.database().scalar("select Admin_Pwd from Admin where Admin_Name = 'xiaoli'"), QString("123"));
    // The registry's kestrom window is not visible afterwards.
    QVERIFY(!f.registry().kestrom->isVisible());
}

void TestPassword::nameOfAnotherOperatorIsRefused_data()
{
    // The engine column and its rows come from addEngineColumn and addEngineRows. The test fetches
    // the engine and passes it to REQUIRE_ENGINE and to the fixture.
    addEngineColumn();
    QTest::addColumn<QString>("name");
    addEngineRows("same name", QStringLiteral("xiaoli"));
    // A name differing from the second operator's only in letter case is refused as the same name.
    addEngineRows("other case", QStringLiteral("XiaoLi"));
    // Ideographic spaces around the name are trimmed before the duplicate check, so this name is
    // refused too.
    addEngineRows("input-method blanks", QString::fromUtf8("\u3000xiaoli\u3000"));
}

// Sign-in finds an operator by name: a second operator of that name is never written.
void TestPassword::nameOfAnotherOperatorIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QString, name);
    // REQUIRE_ENGINE is checked before any fixture is built for the fetched engine.
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('xiaoli', '123', '1')");
    f.signIn();
    ui::MessageScript messages;
    ui::ExitScript exits;
    withPasswordDialog(f, [&](TModiPwdForm *dialog) {
        typePasswords(dialog, name, "8888", "8888");
        QTest::keyClick(dialog->ui->Edit3, Qt::Key_Return);
        // The refusal sends the cursor back to the name edit and keeps the dialog open.
        QCOMPARE(focusedName(dialog), QString("Edit1"));
        QVERIFY(dialog->isVisible());
    });
    // The expected message embeds the trimmed name. In the full-width row, the name inside the
    // brackets therefore has no blanks.
    QCOMPARE(messages.texts(), QStringList{"操作员[" + name.trimmed() + "]已经存在，不能重复！"});
    QVERIFY(exits.codes().isEmpty());
    QCOMPARE(storedOperator(f), QString("qorvu/qorvu"));
    // There are still exactly two rows: no copy was inserted, and the signed-in row kept its old
    // values.
    QCOMPARE(f.database().count("select count(*) from Admin"), 2);
}

void TestPassword::ownNameSharedFromBeforeIsKept_data()
{
    addEngineColumn();
    addEngineRows("qorvu stored twice before");
}

// A name two operators shared before names were kept unique stays usable: keeping it is no new copy.
void TestPassword::ownNameSharedFromBeforeIsKept()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // A second row with the signed-in operator's own name is inserted, so that name is already
    // shared before the dialog opens.
    f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('qorvu', 'other', '1')");
    f.signIn();
    ui::MessageScript messages;
    ui::ExitScript exits;
    withPasswordDialog(f, [](TModiPwdForm *dialog) {
        typePasswords(dialog, "qorvu", "8888", "8888");
        // Keeping the current name must not be refused as a duplicate, even though another row
        // carries it.
        QTest::keyClick(dialog->ui->Edit3, Qt::Key_Return);
    });
    QCOMPARE(messages.texts(), QStringList{"修改密码成功，需要重新登录！"});
    QCOMPARE(exits.codes(), QList<int>{0});
    // Row ID 1, the signed-in operator, gets the new password.
    QCOMPARE(storedOperator(f), QString("qorvu/8888"));
}

void TestPassword::apostrophePasswordSignsInAfterwards()
{
    ProgramFixture f;
    f.signIn();
    {
        ui::MessageScript messages;
        ui::ExitScript exits;
        withPasswordDialog(f, [](TModiPwdForm *dialog) {
            // changeRewritesTheRowAndEnds shows an apostrophe is stored replaced. The sign-in
            // below types the plain apostrophe and must still be accepted.
            typePasswords(dialog, "qorvu", "it's", "it's");
            dialog->ui->BtnOk->click();
        });
        QCOMPARE(exits.codes(), QList<int>{0});
    }
    // The next run of the program signs in with the new password as typed.
    f.registry().LoginForm->ui->MyAdminID->clear();
    ui::MessageScript messages;
    TLoginForm *login = f.registry().LoginForm;
    login->ui->edtUserName->setText("qorvu");
    login->ui->edtUserPWD->setText("it's");
    login->ui->BitBtn1->click();
    // No message box means the sign-in was accepted.
    QVERIFY(messages.texts().isEmpty());
    // The login form holds ID 1, the operator whose password was changed.
    QCOMPARE(login->ui->MyAdminID->text(), QString("1"));
}

void TestPassword::failingUpdateKeepsTheProgramOpen()
{
    ProgramFixture f;
    // A SQLite trigger aborts every update of Admin with its own text, so the password update
    // fails inside the database.
    f.database().exec("create trigger refuse_admin before update on Admin "
                      "begin select raise(abort, 'admin is read-only'); end");
    f.signIn();
    ui::MessageScript messages;
    ui::ExitScript exits;
    withPasswordDialog(f, [](TModiPwdForm *dialog) {
        typePasswords(dialog, "qorvu", "new", "new");
        dialog->ui->BtnOk->click();
        // After the failure the dialog stays open with the typed password kept, so the operator
        // can try again.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->ui->Edit2->text(), QString("new"));
    });
    // One message of kind "error" is shown, carrying the database's abort text, and no exit is
    // requested.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QVERIFY(messages.last().contains("admin is read-only"));
    QVERIFY(exits.codes().isEmpty());
    QCOMPARE(storedOperator(f), QString("qorvu/qorvu"));
}

void TestPassword::cancelEmptiesOnlyThePasswords()
{
    ProgramFixture f;
    f.signIn();
    withPasswordDialog(f, [](TModiPwdForm *dialog) {
        // The name is changed and two different passwords are typed before Cancel.
        typePasswords(dialog, "boss", "a", "b");
        dialog->ui->BtnCancel->click();
        // Cancel keeps the typed name, empties only the two password edits, and does not close the
        // dialog.
        QCOMPARE(dialog->ui->Edit1->text(), QString("boss"));
        QVERIFY(dialog->ui->Edit2->text().isEmpty());
        QVERIFY(dialog->ui->Edit3->text().isEmpty());
        QVERIFY(dialog->isVisible());
    });
    // Cancel writes nothing to the operator row.
    QCOMPARE(storedOperator(f), QString("qorvu/qorvu"));
}

void TestPassword::eachClickMakesANewDialog()
{
    ProgramFixture f;
    f.signIn();
    QList<QWidget *> shownScreens;
    // One callback records every modal screen, and types into each password dialog. The child
    // check below shows that no dialog holding that text is left under the main window.
    ui::ModalScript modals([&shownScreens](QWidget *shown) {
        shownScreens << shown;
        if (auto *dialog = qobject_cast<TModiPwdForm *>(shown))
            dialog->ui->Edit2->setText("left over");
    });
    TMain *main = f.registry().Main;
    main->ui->BtnModiPwd->click();
    // The MnuModiPwd menu action opens the same dialog as the button, and the N5 action opens the
    // about box like BtnAbout.
    main->findChild<QAction *>("MnuModiPwd")->trigger();
    main->ui->BtnAbout->click();
    main->findChild<QAction *>("N5")->trigger();
    // Four displays in click order. The braces are wrapped in parentheses because their commas
    // would otherwise split the QCOMPARE macro arguments.
    QCOMPARE(modals.opened(), (QStringList{"ModiPwdForm", "ModiPwdForm", "AboutUS", "AboutUS"}));
    // Released after each display: nothing of an earlier dialog is left for the next.
    QVERIFY(main->findChildren<TModiPwdForm *>().isEmpty());
    // Both buttons stay enabled after their dialogs are closed.
    QVERIFY(main->ui->BtnModiPwd->isEnabled());
    QVERIFY(main->ui->BtnAbout->isEnabled());
}

void TestPassword::aboutBoxShowsTitleAndContacts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("start");
    // Each row names one label of the about box and the text it must start with.
    QTest::newRow("title") << "Label1" << "墨泉舟服装会员管理系统";
    QTest::newRow("telephone") << "Label4" << "联系电话：";
    QTest::newRow("mobile") << "Label5" << "联系手机：";
}

void TestPassword::aboutBoxShowsTitleAndContacts()
{
    QFETCH(QString, label);
    QFETCH(QString, start);
    ProgramFixture f;
    f.signIn();
    ui::ModalScript modals([&](QWidget *shown) {
        auto *about = qobject_cast<TAboutUS *>(shown);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QString("关于我们"));
        // Each row's label is looked up by object name through findChild.
        auto *text = about->findChild<QLabel *>(label);
        QVERIFY(text->text().startsWith(start));
        QVERIFY(text->isVisible());
        // Label6 must be visible and Image1 must hold a loaded pixmap, in every row.
        QVERIFY(about->ui->Label6->isVisible());
        QVERIFY(!about->ui->Image1->pixmap().isNull());
    });
    f.registry().Main->ui->BtnAbout->click();
    QCOMPARE(modals.opened(), QStringList{"AboutUS"});
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
