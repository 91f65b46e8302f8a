// Start-up and sign-in driven through the real login window on a fresh database file.
#include "app/Main.h"
#include "app/Registry.h"
#include "app/Splash.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Each slot builds its own ProgramFixture, so every case starts on a fresh database file with new
// windows. Each _data slot hands its rows to the slot of the same name through QFETCH. No case
// inserts an administrator, yet "qorvu"/"qorvu" signs in as group 99, so the fixture's database
// must already hold that operator.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void signsInAsAdministratorOrClerk_data();
    void signsInAsAdministratorOrClerk();
    void refusesBadSignIn_data();
    void refusesBadSignIn();
    void apostropheMatchesOnlyStoredQuote();
    void nameTypedWithInputMethodBlanks_data();
    void nameTypedWithInputMethodBlanks();
    void settingsLoad_data();
    void settingsLoad();
    void twoSettingsRowsLoadTheFirst();
    void missingDatabaseEndsWith0503();
    void missingTableEndsWith0503();
    void exitPathsEndTheProcess_data();
    void exitPathsEndTheProcess();
    void splashTickShowsLogin();
    void closeBusinessFormsAnswersGood();
};

void TestLogin::signsInAsAdministratorOrClerk_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("group");

    // Every row but the last signs in as the administrator the fixture provides. The last row
    // signs in as the clerk the test slot inserts.
    QTest::newRow("administrator") << "qorvu" << "qorvu" << "99";
    // Blanks are trimmed from both the name and the password before comparing. A row showing that
    // password blanks are kept would have to fail here.
    QTest::newRow("blanks are trimmed") << "  qorvu " << " qorvu  " << "99";
    // The name matches regardless of case. MyAdminName still shows "qorvu" as stored, and this is
    // checked against the database below.
    QTest::newRow("case-insensitive name") << "QORVU" << "qorvu" << "99";
    QTest::newRow("clerk") << "xiaoli" << "123" << "1";
}

void TestLogin::signsInAsAdministratorOrClerk()
{
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(QString, group);
    ProgramFixture f;
    // The clerk gets group '1', which is how it differs from the administrator's 99 in the
    // expected group column.
    f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('xiaoli', '123', '1')");
    // MessageScript collects the texts of the message boxes shown while it exists. An empty list
    // therefore means sign-in raised no box at all.
    ui::MessageScript messages;
    f.signIn(typedName, typedPassword);

    TLoginForm *login = f.registry().LoginForm;
    QVERIFY(messages.texts().isEmpty());
    // The operator as stored, not as typed.
    QCOMPARE(login->ui->MyAdminName->text(), f.database().scalar("select Admin_Name from Admin where Admin_ID = "
                                                                 + login->ui->MyAdminID->text()));
    // With the compare above, this ties the shown name to the stored row. For "QORVU" the stored
    // "qorvu" equals the typed name trimmed and lowered.
    QCOMPARE(login->ui->MyAdminName->text(), typedName.trimmed().toLower());
    QCOMPARE(login->ui->MyAdminGroup->text(), group);
    const QString expectedId = f.database().scalar(
        "select Admin_ID from Admin where Admin_Name = '" + typedName.trimmed() + "'");
    QCOMPARE(login->ui->MyAdminID->text(), expectedId);
    // The shop field is set to "0" on every successful sign-in in these rows.
    QCOMPARE(login->ui->MyDianMianID->text(), QString("0"));
    // Both entry fields are emptied after success, so the next sign-in at this window starts
    // blank.
    QVERIFY(login->ui->edtUserName->text().isEmpty());
    QVERIFY(login->ui->edtUserPWD->text().isEmpty());
    QVERIFY(!login->isVisible());
    QVERIFY(f.registry().Main->isVisible());
    // The main window is placed at the top of the screen. TestMain checks the full sizing.
    QCOMPARE(f.registry().Main->y(), 0);
}

void TestLogin::refusesBadSignIn_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // fieldsEmptied tells whether the refusal clears both entry fields. When it is false, the name
    // stays exactly as typed.
    QTest::addColumn<bool>("fieldsEmptied");

    // A name that is empty or only ASCII blanks is refused before any password check. Focus goes
    // back to the name field.
    QTest::newRow("empty name") << "" << "qorvu" << "操作员不能为空！" << "edtUserName" << false;
    QTest::newRow("blank name") << "   " << "qorvu" << "操作员不能为空！" << "edtUserName" << false;
    // An empty password is refused next, and focus moves to the password field.
    QTest::newRow("empty password") << "qorvu" << "" << "密码不能为空！" << "edtUserPWD" << false;
    // A wrong password and an unknown operator give the same text. The box does not reveal which
    // part was wrong. Both fields are cleared and focus returns to the name.
    QTest::newRow("wrong password") << "qorvu" << "nope" << "操作员或密码输入不正确，请重试！" << "edtUserName" << true;
    QTest::newRow("unknown operator") << "nobody" << "qorvu" << "操作员或密码输入不正确，请重试！" << "edtUserName" << true;
    // Quotes in the typed text are compared as plain characters, so this pair matches no operator
    // and gets the ordinary refusal.
    QTest::newRow("quote injection") << "qorvu' or '1'='1" << "x' or '1'='1" << "操作员或密码输入不正确，请重试！" << "edtUserName" << true;
    // U+3000 at the end of the password is not trimmed, so "qorvu" plus U+3000 differs from the
    // stored "qorvu". Names are handled differently, as the input-method test below shows.
    QTest::newRow("full-width blank is kept in the password") << "qorvu" << QString("qorvu") + QChar(0x3000) << "操作员或密码输入不正确，请重试！" << "edtUserName" << true;
}

void TestLogin::refusesBadSignIn()
{
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, fieldsEmptied);
    ProgramFixture f;
    ui::MessageScript messages;
    f.signIn(typedName, typedPassword);

    TLoginForm *login = f.registry().LoginForm;
    QCOMPARE(messages.texts(), QStringList{message});
    // focusedName gives the objectName of the widget holding focus inside the login window. The
    // rows compare it with "edtUserName" or "edtUserPWD".
    QCOMPARE(focusedName(login), focus);
    if (fieldsEmptied) {
        QVERIFY(login->ui->edtUserName->text().isEmpty());
        QVERIFY(login->ui->edtUserPWD->text().isEmpty());
    } else {
        // For early refusals the name keeps its blanks. The "blank name" row expects "   " still
        // in the field.
        QCOMPARE(login->ui->edtUserName->text(), typedName);
    }
    // MyAdminID stays empty after any refusal, so no operator is recorded as signed in.
    QVERIFY(login->ui->MyAdminID->text().isEmpty());
    QVERIFY(login->isVisible());
    // The login window stays up and the main window is not shown.
    QVERIFY(!f.registry().Main->isVisible());
}

// The stored name and password hold U+2019 where the typed ones hold an ASCII apostrophe. Sign-in
// succeeds without a message, so the typed apostrophe is compared as U+2019. The shown name keeps
// the stored U+2019 form.
void TestLogin::apostropheMatchesOnlyStoredQuote()
{
    ProgramFixture f;
    f.database().exec(QString("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('O%1Neil', 'pa%1ss', '1')")
                          .arg(QChar(0x2019)));
    ui::MessageScript messages;
    f.signIn("O'Neil", "pa'ss");
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(f.registry().LoginForm->ui->MyAdminName->text(), QString("O\u2019Neil"));
    QCOMPARE(f.registry().LoginForm->ui->MyAdminGroup->text(), QString("1"));
}

// Names are stored without the blanks an input method types around them; operators stored with
// such blanks before still sign in under the name as stored, which comes first where both are.
// Signing in brings a name stored so to the one form where no other operator holds that.
void TestLogin::nameTypedWithInputMethodBlanks_data()
{
    QTest::addColumn<QStringList>("stored");    // operators with password "123", after the seed's
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<int>("signedInAs");        // the stored operator signed in; -1: refused
    const QString blank = QString(QChar(0x3000));
    // U+3000 on both sides of "clerk" is trimmed like an ASCII blank, and the operator stored at
    // offset 0 signs in.
    QTest::newRow("trimmed name") << QStringList{"clerk"} << blank + "clerk " + blank << 0;
    QTest::newRow("no-break blank") << QStringList{"clerk"} << QString("clerk") + QChar(0xa0) << 0;
    QTest::newRow("stored with the blank") << QStringList{"clerk" + blank} << " clerk" + blank << 0;
    // "clerk" sits at offset 0 and "clerk"+U+3000 at offset 1. Typing the blank form reaches
    // offset 1, the operator stored exactly so.
    QTest::newRow("stored both ways") << QStringList{"clerk", "clerk" + blank} << "clerk" + blank << 1;
    // Only the stored form "clerk"+U+3000 exists. A plain "clerk" reaches nobody and gets the
    // generic refusal.
    QTest::newRow("stored with the blank, typed without") << QStringList{"clerk" + blank} << "clerk" << -1;
    // A name of only U+3000 trims to nothing. Unlike an ASCII-blank name, it gets the generic
    // refusal rather than the empty-name message.
    QTest::newRow("only the blank") << QStringList{"clerk"} << blank << -1;
}

void TestLogin::nameTypedWithInputMethodBlanks()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, typedName);
    QFETCH(int, signedInAs);
    ProgramFixture f;
    // Each row's operators get password "123" and group '1'. They are inserted in list order, so
    // their IDs rise in that order.
    for (const QString &name : stored)
        f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('" + name + "', '123', '1')");
    ui::MessageScript messages;
    f.signIn(typedName, "123");

    TLoginForm *login = f.registry().LoginForm;
    // A -1 row expects the generic refusal and no operator ID, then ends the case early.
    if (signedInAs < 0) {
        QCOMPARE(messages.texts(), QStringList{"操作员或密码输入不正确，请重试！"});
        QVERIFY(login->ui->MyAdminID->text().isEmpty());
        return;
    }
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    // Admin_ID > 1 skips the fixture's operator, so offset n picks the nth operator inserted
    // above. For example, signedInAs 1 in "stored both ways" picks "clerk"+U+3000.
    QCOMPARE(login->ui->MyAdminID->text(), f.database().scalar("select Admin_ID from Admin where Admin_ID > 1 "
                                                               "order by Admin_ID limit 1 offset "
                                                               + QString::number(signedInAs)));
    const QString storedNow = f.database().scalar("select Admin_Name from Admin where Admin_ID = "
                                                  + login->ui->MyAdminID->text());
    // With a single stored row, the name is expected as plain "clerk" even when it was stored with
    // U+3000, so signing in rewrote it. With two rows, plain "clerk" is taken, so the row keeps
    // its stored form.
    QCOMPARE(storedNow, stored.size() == 1 ? QString("clerk") : stored.at(signedInAs));
    QCOMPARE(login->ui->MyAdminName->text(), storedNow);
}

void TestLogin::settingsLoad_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<int>("jifen");
    QTest::addColumn<QString>("saoMa");
    QTest::addColumn<QString>("biaoti");
    QTest::addColumn<int>("floatNum");

    // Each update runs before sign-in, and sign-in reads the row into settings(). Texts come back
    // trimmed: ' 1 ' gives "1" and '  小店 ' gives "小店".
    QTest::newRow("stored values, texts trimmed")
        << "update DataSeting set JifenSeting = 50, SaoMaYes = ' 1 ', Biaoti = '  小店 ', FFloatNum = 1"
        << 50 << "1" << "小店" << 1;
    // A NULL column reads as 0 for numbers and as an empty string for texts.
    QTest::newRow("NULL columns read as 0 and empty")
        << "update DataSeting set JifenSeting = NULL, SaoMaYes = NULL, Biaoti = NULL, FFloatNum = NULL"
        << 0 << "" << "" << 0;
    // With no settings row at all, the fields keep their start values of 0 and empty, and sign-in
    // still succeeds.
    QTest::newRow("no row keeps start values") << "delete from DataSeting" << 0 << "" << "" << 0;
}

void TestLogin::settingsLoad()
{
    QFETCH(QString, update);
    QFETCH(int, jifen);
    QFETCH(QString, saoMa);
    QFETCH(QString, biaoti);
    QFETCH(int, floatNum);
    ProgramFixture f;
    f.database().exec(update);
    ui::MessageScript messages;
    f.signIn();
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(settings().JifenSeting, jifen);
    QCOMPARE(settings().SaoMaYes, saoMa);
    QCOMPARE(settings().Biaoti, biaoti);
    QCOMPARE(settings().FFloatNum, floatNum);
    // The database kind and the connection string are expected the same in every row, so they do
    // not come from the settings row.
    QCOMPARE(settings().DatabaseKind, 1);
    QCOMPARE(settings().ConnectionString,
             QString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=RGU_Wycfdm.byd;Persist Security Info=False"));
    QVERIFY(f.registry().Main->isVisible());
}

// Only showLogin is called here, so the settings are already read when the login window is shown.
// With two rows, the first one's CashSeting of 7 wins over the inserted 9.
void TestLogin::twoSettingsRowsLoadTheFirst()
{
    ProgramFixture f;
    f.database().exec("update DataSeting set CashSeting = 7");
    f.database().exec("insert into DataSeting (CashSeting) values (9)");
    f.showLogin();
    QCOMPARE(settings().CashSeting, 7);
}

void TestLogin::missingDatabaseEndsWith0503()
{
    ProgramFixture f;
    // The database file is removed before start-up reaches the login window.
    QFile::remove(f.database().file());
    ui::MessageScript messages;
    ui::ExitScript exits;
    f.showLogin();
    // Exactly one box appears, carrying error number 0503, and exit code 0 is requested.
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.last().startsWith("程序出现错误，错误号0503，请与墨泉舟软件联系。联系电话："));
    QCOMPARE(exits.codes(), QList<int>{0});
    // Start-up does not create a new, empty database file in place of the removed one.
    QVERIFY(!QFile::exists(f.database().file()));
}

// A missing DataSeting table ends the same way as a missing file: error 0503 and exit code 0.
void TestLogin::missingTableEndsWith0503()
{
    ProgramFixture f;
    f.database().exec("drop table DataSeting");
    ui::MessageScript messages;
    ui::ExitScript exits;
    f.showLogin();
    QVERIFY(messages.last().contains("错误号0503"));
    QCOMPARE(exits.codes(), QList<int>{0});
}

void TestLogin::exitPathsEndTheProcess_data()
{
    QTest::addColumn<QString>("path");
    // BitBtn2 and BtnExit are buttons on the login window. The two "Close" paths use close() on a
    // window. The main-window paths sign in first so that window is shown.
    QTest::newRow("login exit button") << "BitBtn2";
    QTest::newRow("login hidden exit button") << "BtnExit";
    QTest::newRow("login close box") << "loginClose";
    QTest::newRow("main exit button") << "mainBtnExit";
    QTest::newRow("main exit menu") << "MnuExit";
    QTest::newRow("main close box") << "mainClose";
}

void TestLogin::exitPathsEndTheProcess()
{
    QFETCH(QString, path);
    ProgramFixture f;
    f.showLogin();
    // ExitScript is created after the login window is already showing, so the codes checked come
    // from the chosen path.
    ui::ExitScript exits;
    TLoginForm *login = f.registry().LoginForm;
    TMain *main = f.registry().Main;
    if (path == "BitBtn2" || path == "BtnExit") {
        login->findChild<QPushButton *>(path)->click();
    } else if (path == "loginClose") {
        login->close();
    } else {
        f.signIn();
        if (path == "mainBtnExit")
            main->findChild<QToolButton *>("BtnExit")->click();
        else if (path == "MnuExit")
            main->findChild<QAction *>("MnuExit")->trigger();
        else
            main->close();
    }
    // At least one exit is requested, and the first code is 0. Later codes are not checked.
    QVERIFY(!exits.codes().isEmpty());
    QCOMPARE(exits.codes().first(), 0);
}

// Timer1 starts with the splash screen at 1800 and is already running. The test calls Timer1Timer
// directly instead of waiting for it.
void TestLogin::splashTickShowsLogin()
{
    ProgramFixture f;
    Tkestrom *splash = f.registry().kestrom;
    QCOMPARE(splash->Timer1->interval(), 1800);
    QVERIFY(splash->Timer1->isActive());
    splash->show();
    splash->Timer1Timer();
    // One tick hides the splash, stops its timer, and shows the login window with the program's
    // title.
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(f.registry().LoginForm->isVisible());
    QCOMPARE(f.registry().LoginForm->windowTitle(), QString("墨泉舟服装会员管理系统"));
}

void TestLogin::closeBusinessFormsAnswersGood()
{
    ProgramFixture f;
    f.signIn();
    // After sign-in, CloseBusinessForms answers with the text "Good".
    QCOMPARE(f.registry().LoginForm->CloseBusinessForms(), QString("Good"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
