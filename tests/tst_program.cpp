// The program as it starts and ends: Qt's Chinese button texts, "*" for passwords, captions
// without the program's name appended, the splash's close ending the message loop, Enter on
// focused buttons, a database file that is empty, and broken character pairs at sign-in.
#include "app/Program.h"
#include "app/Registry.h"
#include "app/Splash.h"
#include "core/Constants.h"
#include "core/LoginForm.h"
#include "members/CreateCard.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_CreateCard.h"
#include "ui_LoginForm.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

QApplication &application() { return *static_cast<QApplication *>(QCoreApplication::instance()); }

// Brings the window to the front and puts the focus on one of its controls, as a click would.
void focusOn(QWidget *control)
{
    control->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(control->window()))
        qWarning("the window did not become active");
    control->setFocus();
}

} // namespace

class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpProgram(application()); }
    void standardButtonsReadChinese_data();
    void standardButtonsReadChinese();
    void passwordsShowStars();
    void messagesCarryTheProgramTitle();
    void splashCloseEndsTheMessageLoop();
    void enterOnFocusedExitEndsTheProgram();
    void enterOnFocusedCancelCloses();
    void emptyDatabaseFileIsNeverWritten();
    void brokenCharacterPairNeverReachesTheStatement();
};

void TestProgram::standardButtonsReadChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QMessageBox::Ok) << "确定";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "取消";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "是";
    QTest::newRow("No") << int(QMessageBox::No) << "否";
}

void TestProgram::standardButtonsReadChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::StandardButton(button));
    // A translated button may carry its mnemonic, as in "是(&Y)".
    QVERIFY2(box.button(QMessageBox::StandardButton(button))->text().startsWith(text),
             qPrintable(box.button(QMessageBox::StandardButton(button))->text()));
}

void TestProgram::passwordsShowStars()
{
    ProgramFixture f;
    f.showLogin();
    QStringList shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (edit->echoMode() != QLineEdit::Password)
                continue;
            edit->setText("qorvu");
            QCOMPARE(edit->displayText(), QString("*****"));
            shown << window->objectName() + "." + edit->objectName();
        }
    }
    // The sign-in, card creation, member editing and card password prompt all hide passwords.
    QVERIFY(shown.contains("LoginForm.edtUserPWD"));
    QVERIFY(shown.contains("FrmCardPwd.edtCardPwd"));
    QCOMPARE(shown.size(), 7);
}

void TestProgram::messagesCarryTheProgramTitle()
{
    ui::MessageScript messages;
    ui::showMessage("操作员不能为空！");
    QCOMPARE(messages.shown().first().caption, ApplicationTitle);
    ProgramFixture f;
    f.showLogin();
    QCOMPARE(f.registry().LoginForm->windowTitle(), AppTitle);
}

// A closed splash ends the program's message loop also when it was hidden before (after its
// timer tick), as an operator's password change relies on.
void TestProgram::splashCloseEndsTheMessageLoop()
{
    ui::ExitScript exits;
    bool closedBySplash = false;
    QTimer::singleShot(0, [&closedBySplash] {
        Tkestrom *splash = screens().kestrom;
        splash->Timer1->stop();
        splash->hide();
        closedBySplash = true;
        splash->close();
    });
    // Should the close not end the loop, this does, and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&closedBySplash] {
        closedBySplash = false;
        QCoreApplication::quit();
    });
    watchdog.start(10000);
    QCOMPARE(runProgram(application()), 0);
    QVERIFY(closedBySplash);
}

void TestProgram::enterOnFocusedExitEndsTheProgram()
{
    ProgramFixture f;
    f.showLogin();
    ui::ExitScript exits;
    QPushButton *exitButton = f.registry().LoginForm->ui->BitBtn2;
    focusOn(exitButton);
    QTest::keyClick(exitButton, Qt::Key_Return);
    QVERIFY(!exits.codes().isEmpty());
    QCOMPARE(exits.codes().first(), 0);
}

void TestProgram::enterOnFocusedCancelCloses()
{
    ProgramFixture f;
    f.signIn();
    TCreateCard *card = f.registry().CreateCard;
    card->show();
    card->ui->UserName->setText("王芳");
    ui::MessageScript messages;
    focusOn(card->ui->BtnCancel);
    QTest::keyClick(card->ui->BtnCancel, Qt::Key_Return);
    QVERIFY(!card->isVisible());
    QVERIFY(card->ui->UserName->text().isEmpty());
    QVERIFY(messages.texts().isEmpty());
}

void TestProgram::emptyDatabaseFileIsNeverWritten()
{
    ProgramFixture f;
    const QString file = f.database().file();
    QFile::resize(file, 0);
    ui::MessageScript messages;
    ui::ExitScript exits;
    f.showLogin();
    QVERIFY(messages.last().startsWith("程序出现错误，错误号0503"));
    QCOMPARE(exits.codes(), QList<int>{0});
    QCOMPARE(QFileInfo(file).size(), qint64(0));
    QVERIFY(!QFile::exists(file + "-wal"));
}

void TestProgram::brokenCharacterPairNeverReachesTheStatement()
{
    ProgramFixture f;
    ui::MessageScript messages;
    // A name cut after the first half of an emoji, followed by an apostrophe and a condition.
    const QString name = "qorvu" + QString(QChar(0xD83D)) + "' or '1'='1";
    f.signIn(name, "x");
    QCOMPARE(messages.texts(), QStringList{"操作员或密码输入不正确，请重试！"});
    QVERIFY(f.registry().LoginForm->ui->MyAdminID->text().isEmpty());
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
