// The program keeps its locks on the database file: SQLite's locks are the process's POSIX locks,
// and closing any other descriptor of the file inside the process drops them all, after which the
// next program to leave the file thinks it is the last and deletes the journal still in use. The
// locks are read from the kernel (/proc/locks) after sign-in, after the screens that open
// connections of their own, and after the real file dialogs have listed the database's folder;
// two processes then go through the sequence that lost a card.
#include "app/Registry.h"
#include "core/FrmBackupDatabase.h"
#include "core/LoginForm.h"
#include "members/CreateCard.h"
#include "members/MemberForm.h"
#include "platform/ui/Ui.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/Tongji.h"
#include "tests/support/DialogSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_CreateCard.h"
#include "ui_FrmBackupDatabase.h"
#include "ui_MemberForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Set in the second counter's process: "folder|job"; the job is "visit" (sign in and leave) or
// the card number to create before leaving.
const char *const CounterVariable = "MOQUANZHOU_LOCKS_COUNTER";
const QString Visit = QStringLiteral("visit");
const QString CardCreated = QStringLiteral("建卡成功！");

using ScreenStep = std::function<void(Registry &)>;
using DialogStep = std::function<void(Registry &, const QString &)>;

qint64 thisProcess() { return QCoreApplication::applicationPid(); }

// The process holds locks on the database file and on its shared-memory index.
void verifyLocksHeld(const QString &file, const QString &after)
{
    const int onFile = locksHeld(thisProcess(), file);
    const int onIndex = locksHeld(thisProcess(), file + "-shm");
    QVERIFY2(onFile > 0 && onIndex > 0,
             qPrintable(QString("after %1: %2 locks on the file, %3 on its index").arg(after).arg(onFile).arg(onIndex)));
}

// Runs `open`, which shows a real file dialog; the dialog is shown the folder, left on it for two
// seconds (long enough to list and describe every file there) and cancelled.
void showFolderThenCancel(const QString &folder, const std::function<void()> &open)
{
    QVERIFY(inspectFileDialog(open, [&folder](QFileDialog *dialog) {
        dialog->setDirectory(folder);
        QTest::qWait(2000);
    }));
}

// The catalogue's goods picker reads through the sign-in's second connection.
void showCataloguePicker(Registry &registry)
{
    TFrmGoodsQuery *picker = registry.FrmGoodsQuery;
    picker->show();
    QCOMPARE(picker->ProductModel, QStringLiteral("3"));
    QVERIFY(registry.LoginForm->ADOConnection2.isOpen());
    picker->close();
}

// The member list's grid reads only the rows it shows, on a read connection of its own, and is
// left open with the rest unread.
void showLongMemberList(Registry &registry)
{
    TMemberForm *list = registry.MemberForm;
    list->show();
    QVERIFY(list->ui->DBGrid1->model()->canFetchMore({}));
}

void showStatistics(Registry &)
{
    TFTongji statistics;
    statistics.show();
    statistics.close();
}

void exportMemberList(Registry &registry, const QString &folder)
{
    TMemberForm *list = registry.MemberForm;
    list->show();
    showFolderThenCancel(folder, [list] { list->ui->btnExcel->click(); });
    list->close();
}

void chooseBackupFolder(Registry &registry, const QString &folder)
{
    TFrmBackupDatabase *backup = registry.FrmBackupDatabase;
    backup->show();
    showFolderThenCancel(folder, [backup] { backup->ui->BtnBrowse->click(); });
    backup->close();
}

// Creates a member card through the screen; true when the screen says it did.
bool createCard(Registry &registry, const QString &card)
{
    TCreateCard *screen = registry.CreateCard;
    screen->show();
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText(card);
    ui.UserName->setText(QStringLiteral("张三"));
    ui.dtp_CardDate->setDate(QDate::currentDate().addDays(1));
    ui::MessageScript messages;
    ui.BtnOk->click();
    screen->close();
    if (messages.texts() == QStringList{CardCreated})
        return true;
    qWarning("%s", qPrintable(messages.texts().join(" / ")));
    return false;
}

// The second counter: another process signs in on the same file, does its job and leaves.
void runSecondCounter(const QString &folder, const QString &job)
{
    std::unique_ptr<QProcess> counter(startCounterProcess(CounterVariable, folder + u'|' + job));
    QVERIFY(counter->waitForFinished(60 * 1000));
    QVERIFY2(counter->exitStatus() == QProcess::NormalExit && counter->exitCode() == 0,
             qPrintable(counter->readAllStandardOutput() + counter->readAllStandardError()));
}

} // namespace

class TestLocks : public QObject {
    Q_OBJECT

private slots:
    void screensWithConnectionsOfTheirOwn_data();
    void screensWithConnectionsOfTheirOwn();
    void fileDialogs_data();
    void fileDialogs();
    void secondCounterComingAndGoingLosesNothing();
};

void TestLocks::screensWithConnectionsOfTheirOwn_data()
{
    QTest::addColumn<ScreenStep>("showScreen");
    QTest::newRow("sign-in alone") << ScreenStep([](Registry &) {});
    QTest::newRow("catalogue goods picker") << ScreenStep(showCataloguePicker);
    QTest::newRow("statistics") << ScreenStep(showStatistics);
    QTest::newRow("member list left half read") << ScreenStep(showLongMemberList);
}

void TestLocks::screensWithConnectionsOfTheirOwn()
{
    QFETCH(ScreenStep, showScreen);
    ProgramFixture f;
    f.database().exec("update DataSeting set SaoMaYes = '3'");
    f.database().exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
                      "insert into User_Info (User_Card, User_Name) select 'C' || i, '会员' || i from n");
    f.signIn();
    verifyLocksHeld(f.database().file(), "sign-in");
    showScreen(f.registry());
    verifyLocksHeld(f.database().file(), QTest::currentDataTag());
}

void TestLocks::fileDialogs_data()
{
    QTest::addColumn<DialogStep>("showDialog");
    QTest::newRow("spreadsheet export") << DialogStep(exportMemberList);
    QTest::newRow("backup folder") << DialogStep(chooseBackupFolder);
}

void TestLocks::fileDialogs()
{
    QFETCH(DialogStep, showDialog);
    ProgramFixture f;
    f.signIn();
    verifyLocksHeld(f.database().file(), "sign-in");
    showDialog(f.registry(), f.database().folder());
    verifyLocksHeld(f.database().file(), QTest::currentDataTag());
}

// Counter A cancels an export, B signs in and leaves, A creates a card, B creates one and leaves,
// A leaves: both cards are in the file and the file is whole.
void TestLocks::secondCounterComingAndGoingLosesNothing()
{
    TempDatabase database;
    {
        Registry counter;
        signIn(counter);
        exportMemberList(counter, database.folder());
        runSecondCounter(database.folder(), Visit);
        QVERIFY(createCard(counter, QStringLiteral("00010005")));
        runSecondCounter(database.folder(), QStringLiteral("00020003"));
        verifyLocksHeld(database.file(), "the second counter left");
    }
    QCOMPARE(database.scalar("select group_concat(User_Card, ',') from (select User_Card from User_Info "
                             "order by User_Card)"),
             QStringLiteral("00010005,00020003"));
    QCOMPARE(database.scalar("pragma integrity_check"), QStringLiteral("ok"));
}

// The second counter's process runs as a test program of its own, so that its screens behave as
// in every test; the folder and the job come in the environment.
class SecondCounter : public QObject {
    Q_OBJECT

private slots:
    void work()
    {
        const QStringList job = qEnvironmentVariable(CounterVariable).split(u'|');
        QCOMPARE(job.size(), 2);
        attachToDatabase(Engine::File, job.at(0));
        Registry counter;
        signIn(counter);
        if (job.at(1) != Visit)
            QVERIFY(createCard(counter, job.at(1)));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    SecondCounter counter;
    TestLocks test;
    return execTestOrCounter(argc, argv, CounterVariable, test, counter);
}

#include "tst_locks.moc"
