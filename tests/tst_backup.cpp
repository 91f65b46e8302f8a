// The database backup screen: proposed name, folder choice, the copy of the connected file.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/FrmBackupDatabase.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "tests/support/DialogSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmBackupDatabase.h"
#include "ui_Main.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <pwd.h>
#include <unistd.h>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

// Tests the backup screen opened from the main window, both for the local SQLite file and for a
// server database dumped through pg_dump. Helpers script the folder chooser, read a copy through a
// separate SQLite connection, place obstacles in the target folder and put executable scripts
// named pg_dump first on PATH; ThrowawayServer starts a real PostgreSQL cluster for the one test
// that restores a dump. Tests change the current folder, PATH and the effective user, and put each
// back after the backup runs. nameAt builds the name the screen is expected to propose for a
// moment.
QString nameAt(const QDateTime &moment)
{
    const QDate day = moment.date();
    // Year, month and day are joined without zero padding, and the time as hhmmss: 5 March 2008 at
    // 09:07:02 gives 2008, 3, 5 and then 090702, that is 200835090702.
    return QString("%1%2%3").arg(day.year()).arg(day.month()).arg(day.day()) + moment.toString("hhmmss");
}

// Opens the screen from the main window's button, as the operator does.
TFrmBackupDatabase *openBackup(ProgramFixture &f)
{
    f.registry().Main->ui->btnBackup->click();
    return f.registry().FrmBackupDatabase;
}

// Chooses `folder` through the folder chooser and starts the backup.
void backUpInto(TFrmBackupDatabase *screen, const QString &folder)
{
    // The script lives until the function returns, so it covers the Browse click; the backup then
    // starts from whatever the path field holds.
    shell::FolderScript chooser;
    chooser.answer(folder);
    screen->ui->BtnBrowse->click();
    screen->ui->btnOk->click();
}

// Rows of a query on a database file opened on its own (not through the program).
int countIn(const QString &file, const QString &sql)
{
    // A fresh UUID as connection name keeps this connection apart from the program's own.
    const QString name = QUuid::createUuid().toString();
    // Stays -1 when the file cannot be opened or the query yields no row.
    int result = -1;
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", name);
        copy.setDatabaseName(file);
        if (copy.open()) {
            QSqlQuery query(copy);
            if (query.exec(sql) && query.next())
                result = query.value(0).toInt();
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Writes through the program's own connection, so the row sits in the write-ahead journal.
void writeThroughProgram(const QString &sql)
{
    db::DataSet statement;
    statement.prepare(sharedConnection(), sql);
    statement.execute();
}

QStringList filesIn(const QString &folder)
{
    // Lists plain files and folders but not hidden ones, so a -wal or -shm file beside a copy
    // would show up, while . and .. do not.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// A PostgreSQL cluster of its own in a temporary folder, on a free local port, with the
// program's server login trusted; stopped and removed with the object.
class ThrowawayServer {
public:
    ThrowawayServer()
    {
        // Of the version folders, sorted by name, the last one that holds initdb supplies the
        // binaries.
        const QStringList found = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &version : found) {
            if (QFileInfo::exists("/usr/lib/postgresql/" + version + "/bin/initdb"))
                m_bin = "/usr/lib/postgresql/" + version + "/bin/";
        }
        // Without server binaries or a pg_dump on PATH, the constructor stops early and skipReason
        // tells the test to skip.
        if (m_bin.isEmpty() || QStandardPaths::findExecutable("pg_dump").isEmpty()) {
            m_skipReason = "the PostgreSQL server programs (Debian package postgresql) are not installed";
            return;
        }
        // The server refuses to run as root; it then runs as the postgres user.
        if (geteuid() == 0) {
            // As root, server programs run through runuser as postgres, so the temporary folder is
            // first handed to that user; chown itself runs as root.
            m_asUser = {"runuser", "-u", "postgres", "--"};
            run("chown", {"postgres:", m_dir.path()}, false);
        }
        // A random port from 40000 to 59999.
        m_port = QString::number(QRandomGenerator::global()->bounded(40000, 60000));
        const QString data = m_dir.filePath("data");
        // initdb makes User the superuser with trust authentication, so clients log in as User
        // without a password.
        if (!runAsServer("initdb", {"-D", data, "-U", User, "--auth=trust", "-E", "UTF8"})) {
            m_skipReason = "initdb failed: " + m_lastError;
            return;
        }
        // -w waits until the server accepts connections; -k puts its socket in the temporary
        // folder, and listen_addresses limits TCP to localhost.
        if (!runAsServer("pg_ctl", {"-D", data, "-l", m_dir.filePath("log"), "-w", "-o",
                                    "-p " + m_port + " -k " + m_dir.path() + " -c listen_addresses=localhost",
                                    "start"})) {
            m_skipReason = "the throwaway server did not start: " + m_lastError;
            return;
        }
        // m_started lets the destructor stop only a server that did start; PGPORT makes libpq
        // clients started later from this process without -p reach this port.
        m_started = true;
        qputenv("PGPORT", m_port.toLatin1());
    }

    ~ThrowawayServer()
    {
        // Immediate mode stops the server without waiting for clients; PGPORT is cleared even when
        // the start failed.
        if (m_started)
            runAsServer("pg_ctl", {"-D", m_dir.filePath("data"), "-m", "immediate", "stop"});
        qunsetenv("PGPORT");
    }

    QString skipReason() const { return m_skipReason; }
    QString lastError() const { return m_lastError; }

    // Runs a client program of the server's version against it as the program's login.
    bool client(const QString &program, QStringList arguments, QString *output = nullptr)
    {
        // -h, -p and -U come before the caller's arguments; clients run as the current user, never
        // through runuser.
        arguments = QStringList{"-h", "localhost", "-p", m_port, "-U", User} + arguments;
        return run(m_bin + program, arguments, false, output);
    }

    static inline const QString User = QStringLiteral("davuredadedoru");

private:
    bool runAsServer(const QString &program, const QStringList &arguments)
    {
        return run(m_bin + program, arguments, true);
    }

    bool run(const QString &program, const QStringList &arguments, bool asServer, QString *output = nullptr)
    {
        // When asServer is set and the test runs as root, the command starts with runuser -u
        // postgres --, so takeFirst yields runuser and the rest become its arguments; otherwise it
        // yields the program itself.
        QStringList command = (asServer ? m_asUser : QStringList()) << program << arguments;
        QProcess process;
        process.start(command.takeFirst(), command);
        // Success needs the process to end within 120 seconds, normally and with exit code 0; a
        // timeout or a crash counts as failure.
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        // Standard error is kept after every call, success or not, and is what lastError returns.
        m_lastError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return ok;
    }

    // The cluster's data, log and socket live here and are removed with the object.
    QTemporaryDir m_dir;
    QString m_bin;
    QString m_port;
    QStringList m_asUser;
    QString m_skipReason;
    QString m_lastError;
    bool m_started = false;
};

// What stands in the way of a backup into a folder.
enum class Obstacle { MissingFolder, NameTakenByFolder, FileInPath, NoRight, DiskFull };

// Prepares the obstacle inside `parent` for a backup named `name`; returns the folder to choose.
QString placeObstacle(Obstacle obstacle, const QString &parent, const QString &name)
{
    QDir folder(parent);
    switch (obstacle) {
    case Obstacle::MissingFolder:
        return folder.filePath("missing");
    case Obstacle::NameTakenByFolder:
        // A folder is made under the backup's own name, so the copy cannot be written where that
        // folder stands.
        folder.mkdir(name);
        return parent;
    case Obstacle::FileInPath: {
        // A regular file named a-file is created, and the returned path runs through it, as in
        // <parent>/a-file/inside.
        QFile file(folder.filePath("a-file"));
        file.open(QIODevice::WriteOnly);
        return file.fileName() + "/inside";
    }
    case Obstacle::NoRight:
        folder.mkdir("locked");
        // locked gets read and search rights for its owner and others, but no write right.
        QFile::setPermissions(folder.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                             | QFileDevice::ReadOther | QFileDevice::ExeOther);
        return folder.filePath("locked");
    case Obstacle::DiskFull:
        // The plain parent is chosen; the full disk comes from the FaultyDisk fault the test
        // injects.
        return parent;
    }
    return parent;
}

// Runs `action` without the right to write into folders one does not own: tests may run as root,
// who may write anywhere, so root acts as the user nobody meanwhile. False when that cannot be.
template <class Action>
bool withoutRootRights(Action action)
{
    // A user other than root already lacks the right, so the action just runs.
    if (geteuid() != 0) {
        action();
        return true;
    }
    const passwd *nobody = getpwnam("nobody");
    // Without a nobody entry, or when the switch fails, the action is not run and false comes
    // back.
    if (!nobody || seteuid(nobody->pw_uid) != 0)
        return false;
    action();
    // The result tells whether root rights came back, which the tests that follow depend on.
    return seteuid(0) == 0;
}

// A stand-in for pg_dump: a shell script running `commands`.
QString dumpScript(const QString &commands)
{
    return "#!/bin/sh\n" + commands + "\n";
}

// A stand-in for pg_dump that writes `errorText` as pg_dump's error output and fails.
QString failingDump(const QString &errorText)
{
    // The quoted END delimiter keeps the shell from expanding $, quotes or backticks in errorText,
    // so it reaches standard error word for word before exit 1.
    return dumpScript("cat >&2 <<'END'\n" + errorText + "\nEND\nexit 1");
}

// Points the program's connection at the throwaway server's catalog, as the server dialect does.
void connectToServer(ProgramFixture &f, const QString &catalog)
{
    Settings &values = settings();
    // Kind 2 is the setting under which the backup goes through pg_dump, as
    // serverBackupWithoutDumpProgram shows.
    values.DatabaseKind = 2;
    values.DatabaseCatalog = catalog;
    // The connection string carries the catalog and ThrowawayServer::User, the login initdb
    // created.
    f.registry().LoginForm->ADOConnection1.setConnectionString(
        "Provider=SQLOLEDB.1;Password=" + values.DatabasePassword + ";Persist Security Info=True;User ID="
        + ThrowawayServer::User + ";Initial Catalog=" + catalog + ";Data Source=(local)");
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void showProposesFolderAndName();
    void copyHoldsRowsStillInTheJournal();
    void copiesTheConnectedFileFromAnotherFolder();
    void refusesAnEmptyFolder();
    void cancelledChooserKeepsTheFolder();
    void folderChooserCannotRemoveAFolder();
    void folderChooserOpensAtTheShownFolder_data();
    void folderChooserOpensAtTheShownFolder();
    void failedCopyLeavesNoFile_data();
    void failedCopyLeavesNoFile();
    void twoBackupsInOneSecondReplaceTheFirst();
    void serverBackupWithoutDumpProgram();
    void dumpFailureSaysWhy_data();
    void dumpFailureSaysWhy();
    void unknownDatabaseKindDoesNothing();
    void serverBackupIsARestorableDump();
};

void TestBackup::showProposesFolderAndName()
{
    ProgramFixture f;
    f.signIn();
    // The time is taken before and after opening, so the proposed name matches one of the two even
    // when a second passes in between.
    const QDateTime before = QDateTime::currentDateTime();
    TFrmBackupDatabase *screen = openBackup(f);
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(screen->isVisible());
    QVERIFY(!screen->isModal());
    QCOMPARE(screen->windowTitle(), QString("备份数据库"));
    QCOMPARE(screen->ui->edt_BackupPath->text(), QDir::currentPath());
    QVERIFY(QStringList({nameAt(before), nameAt(after)}).contains(screen->ui->edt_BackupDBName->text()));
    QVERIFY(screen->ui->edt_BackupPath->isReadOnly());
    QVERIFY(screen->ui->edt_BackupDBName->isReadOnly());
    QCOMPARE(focusedName(screen), QString("BtnBrowse"));
    QCOMPARE(nameAt(QDateTime(QDate(2008, 3, 5), QTime(9, 7, 2))), QString("20083509" "0702"));
}

void TestBackup::copyHoldsRowsStillInTheJournal()
{
    ProgramFixture f;
    f.signIn();
    writeThroughProgram("insert into SL_Brand (BrandName) values ('日志里的品牌')");
    // The write-ahead journal must hold data before the backup, so the copy is shown to include
    // rows not yet in the main file.
    QVERIFY(QFileInfo(f.database().file() + "-wal").size() > 0);
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    backUpInto(screen, target.path());

    QCOMPARE(messages.texts(), QStringList{"备份成功!"});
    // Only the named file lies in the target, with no -wal or -shm file beside it.
    QCOMPARE(filesIn(target.path()), QStringList{name});
    const QString copy = target.filePath(name);
    QCOMPARE(countIn(copy, "select count(*) from SL_Brand where BrandName = '日志里的品牌'"), 1);
    QCOMPARE(countIn(copy, "select count(*) from Admin"), f.database().count("select count(*) from Admin"));
    QCOMPARE(countIn(copy, "select count(*) from pragma_integrity_check where integrity_check = 'ok'"), 1);
    // The fields are proposed afresh for the next backup.
    QCOMPARE(screen->ui->edt_BackupPath->text(), QDir::currentPath());
    QCOMPARE(focusedName(screen), QString("BtnBrowse"));
}

void TestBackup::copiesTheConnectedFileFromAnotherFolder()
{
    ProgramFixture f;
    f.signIn();
    writeThroughProgram("insert into SL_Brand (BrandName) values ('连接的文件')");
    // Another folder with a database file of the same name becomes the current folder.
    QTemporaryDir elsewhere;
    db::createDatabaseFile(elsewhere.filePath("RGU_Wycfdm.byd"));
    const QString started = QDir::currentPath();
    // The current folder changes before the screen opens, so that folder is the proposed path; the
    // backup then starts with OK, without Browse.
    QDir::setCurrent(elsewhere.path());
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    QCOMPARE(screen->ui->edt_BackupPath->text(), elsewhere.path());
    const QString name = screen->ui->edt_BackupDBName->text();
    screen->ui->btnOk->click();
    // The starting folder is restored before the message and row checks.
    QDir::setCurrent(started);

    QCOMPARE(messages.texts(), QStringList{"备份成功!"});
    // The copy holds the connected database's row, not the content of the same-named file in the
    // current folder.
    QCOMPARE(countIn(elsewhere.filePath(name), "select count(*) from SL_Brand where BrandName = '连接的文件'"), 1);
}

void TestBackup::refusesAnEmptyFolder()
{
    ProgramFixture f;
    f.signIn();
    TFrmBackupDatabase *screen = openBackup(f);
    const QStringList before = filesIn(f.database().folder());
    ui::MessageScript messages;
    // An item without a file-system path empties the folder field.
    backUpInto(screen, QString(""));
    QCOMPARE(messages.texts(), QStringList{"请指定备份路径!"});
    QVERIFY(screen->ui->edt_BackupPath->text().isEmpty());
    // No file appears in the database folder.
    QCOMPARE(filesIn(f.database().folder()), before);
}

void TestBackup::cancelledChooserKeepsTheFolder()
{
    ProgramFixture f;
    f.signIn();
    TFrmBackupDatabase *screen = openBackup(f);
    // The script gets no answer; the check takes the prompt it recorded, and the path field must
    // keep the proposed folder.
    shell::FolderScript chooser;
    screen->ui->BtnBrowse->click();
    QCOMPARE(chooser.prompts(), QStringList{"请指定备份文件要存到的文件夹:"});
    QCOMPARE(screen->ui->edt_BackupPath->text(), QDir::currentPath());
}

// The folder chooser lists the folders beside the database; none of them can be deleted or
// renamed from it.
void TestBackup::folderChooserCannotRemoveAFolder()
{
    ProgramFixture f;
    f.signIn();
    // A subfolder beside the database gives the chooser an entry to try.
    QVERIFY(QDir(f.database().folder()).mkdir("备份"));
    TFrmBackupDatabase *screen = openBackup(f);
    // inspectFileDialog runs the Browse click and hands the open dialog to the check.
    QVERIFY(inspectFileDialog([screen] { screen->ui->BtnBrowse->click(); }, [&f](QFileDialog *dialog) {
        verifyEntryCannotBeRemoved(dialog, f.database().folder(), "备份");
    }));
    QVERIFY(QFileInfo(QDir(f.database().folder()).filePath("备份")).isDir());
}

// The chooser opens at the folder the path field shows, ready to choose it; a folder that is
// missing (a desktop that was never made) gives way to the home folder, or the current one.
void TestBackup::folderChooserOpensAtTheShownFolder_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("shown folder") << false;
    QTest::newRow("missing folder") << true;
}

void TestBackup::folderChooserOpensAtTheShownFolder()
{
    QFETCH(bool, missing);
    ProgramFixture f;
    f.signIn();
    QVERIFY(QDir(f.database().folder()).mkdir("备份"));
    TFrmBackupDatabase *screen = openBackup(f);
    const QString shown = QDir(f.database().folder()).filePath(missing ? "Desktop" : "备份");
    screen->ui->edt_BackupPath->setText(shown);
    // The home folder is expected only when it exists, otherwise the current one.
    const QString home = QFileInfo(QDir::homePath()).isDir() ? QDir::homePath() : QDir::currentPath();
    // canonicalFilePath resolves links on both sides; it is empty for a missing folder, which is
    // why the missing row expects the home folder.
    const QString expected = QFileInfo(missing ? home : shown).canonicalFilePath();
    QString opened;
    bool choosable = false;
    QVERIFY(inspectFileDialog([screen] { screen->ui->BtnBrowse->click(); }, [&](QFileDialog *dialog) {
        opened = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        const auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // choosable takes the enabled state of the button with AcceptRole, so the shown folder
        // must be choosable at once.
        for (const QAbstractButton *button : buttons->buttons()) {
            if (buttons->buttonRole(const_cast<QAbstractButton *>(button)) == QDialogButtonBox::AcceptRole)
                choosable = button->isEnabled();
        }
    }));
    QCOMPARE(opened, expected);
    QVERIFY(choosable);
    QCOMPARE(screen->ui->edt_BackupPath->text(), shown);
}

void TestBackup::failedCopyLeavesNoFile_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QString>("reason");    // %1: the chosen folder
    QTest::newRow("folder does not exist") << Obstacle::MissingFolder << "文件夹 %1 不存在。";
    QTest::newRow("name taken by a folder") << Obstacle::NameTakenByFolder
                                            << "文件夹 %1 中已有同名的文件夹，请换一个备份文件名。";
    QTest::newRow("a file in the folder's path") << Obstacle::FileInPath << "%1 不是文件夹：路径中有一部分是文件。";
    QTest::newRow("no right to write") << Obstacle::NoRight << "没有在文件夹 %1 中写入文件的权限。";
    QTest::newRow("disk full") << Obstacle::DiskFull << "磁盘空间不足，写不下备份文件。";
}

// Whatever language the system speaks, the operator reads why in the program's own words.
void TestBackup::failedCopyLeavesNoFile()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QString, reason);
    ProgramFixture f;
    f.signIn();
    QTemporaryDir target;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    // The proposed name is read first, since the name-taken row makes a folder of that name.
    const QString folder = placeObstacle(obstacle, target.path(), name);
    ui::MessageScript messages;
    FaultyDisk disk;
    // Only the DiskFull row injects a fault, and only the NoRight row drops root rights around the
    // backup.
    if (obstacle == Obstacle::DiskFull)
        disk.inject(FaultyDisk::Fault::DiskFull);
    if (obstacle == Obstacle::NoRight)
        QVERIFY(withoutRootRights([&] { backUpInto(screen, folder); }));
    else
        backUpInto(screen, folder);

    // %1 becomes the chosen folder, such as <target>/a-file/inside for the file-in-path row;
    // exactly one message, the failure prefix followed by the reason.
    QCOMPARE(messages.texts(), QStringList{"备份失败!\n" + reason.arg(folder)});
    // Hidden files are listed too, so no partial or temporary file may remain; a missing folder
    // lists nothing.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The folder that took the backup's name stays a folder.
    QVERIFY(obstacle != Obstacle::NameTakenByFolder || QFileInfo(target.filePath(name)).isDir());
    // After a failure the path field goes back to the current folder.
    QCOMPARE(screen->ui->edt_BackupPath->text(), QDir::currentPath());
}

void TestBackup::twoBackupsInOneSecondReplaceTheFirst()
{
    ProgramFixture f;
    f.signIn();
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    backUpInto(screen, target.path());
    writeThroughProgram("insert into SL_Brand (BrandName) values ('第二次')");
    // The name field is set back to the first name, so both backups go to the same file.
    screen->ui->edt_BackupDBName->setText(name);
    backUpInto(screen, target.path());

    QCOMPARE(messages.texts(), (QStringList{"备份成功!", "备份成功!"}));
    QCOMPARE(filesIn(target.path()), QStringList{name});
    // The row written between the two backups is in the file, so the second copy replaced the
    // first.
    QCOMPARE(countIn(target.filePath(name), "select count(*) from SL_Brand where BrandName = '第二次'"), 1);
}

void TestBackup::serverBackupWithoutDumpProgram()
{
    ProgramFixture f;
    f.signIn();
    settings().DatabaseKind = 2;
    QTemporaryDir target;
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // PATH holds only an empty folder, so no pg_dump can be found; it is restored right after the
    // backup.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    backUpInto(screen, target.path());
    qputenv("PATH", path);

    // Exactly one message, naming both pg_dump and the postgresql-client package.
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.last().startsWith("备份失败!\n"));
    QVERIFY(messages.last().contains("pg_dump"));
    QVERIFY(messages.last().contains("postgresql-client"));
    QVERIFY(filesIn(target.path()).isEmpty());
}

void TestBackup::dumpFailureSaysWhy_data()
{
    QTest::addColumn<QString>("script");    // the stand-in for pg_dump
    QTest::addColumn<QString>("reason");    // %1: the stand-in's path
    // Two different connection errors lead to this same text.
    const QString connectionFailed = "连不上数据库服务器：服务器没有运行，或地址、端口不对。";
    QTest::newRow("server refuses the connection")
        << failingDump("pg_dump: error: connection to server at \"localhost\" (127.0.0.1), port 5432 failed: "
                       "Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?")
        << connectionFailed;
    QTest::newRow("no server socket, whose system error is not the folder's")
        << failingDump("pg_dump: error: connection to server on socket \"/var/run/postgresql/.s.PGSQL.5432\" "
                       "failed: No such file or directory")
        << connectionFailed;
    QTest::newRow("no such catalog")
        << failingDump("pg_dump: error: connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  "
                       "database \"Shop\" does not exist")
        << "数据库服务器上没有名为 Shop 的数据库。";
    QTest::newRow("wrong password")
        << failingDump("pg_dump: error: connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  "
                       "password authentication failed for user \"shop\"")
        << "数据库服务器拒绝了登录：用户名或密码不对。";
    QTest::newRow("login may not read a table")
        << failingDump("pg_dump: error: query failed: ERROR:  permission denied for table user_info")
        << "登录用户没有读取整个数据库的权限。";
    QTest::newRow("older pg_dump than the server")
        << failingDump("pg_dump: error: aborting because of server version mismatch\npg_dump: detail: server "
                       "version: 16.2; pg_dump version: 15.6")
        << "本机的 pg_dump 比数据库服务器的版本旧，请安装与服务器同版本的 postgresql-client。";
    QTest::newRow("disk full")
        << failingDump("pg_dump: error: could not write to output file: No space left on device")
        << "磁盘空间不足，写不下备份文件。";
    QTest::newRow("anything else, in pg_dump's words as the last resort")
        << failingDump("pg_dump: error: something unforeseen")
        << "pg_dump 报告的错误：\npg_dump: error: something unforeseen";
    // exit 3 writes nothing to standard error; kill -9 $$ kills the shell itself, so the process
    // ends by signal.
    QTest::newRow("failed without a word") << dumpScript("exit 3") << "pg_dump 没有完成备份（退出代码 3）。";
    QTest::newRow("killed") << dumpScript("kill -9 $$") << "备份程序 pg_dump 意外中止，没有完成备份。";
    // A missing interpreter means the script cannot be started at all.
    QTest::newRow("cannot be run") << QString("#!/no/such/interpreter\n")
                                   << "无法运行备份程序 %1（没有执行权限，或程序已损坏）。";
}

void TestBackup::dumpFailureSaysWhy()
{
    QFETCH(QString, script);
    QFETCH(QString, reason);
    ProgramFixture f;
    f.signIn();
    settings().DatabaseKind = 2;
    QTemporaryDir tools;
    QFile dump(tools.filePath("pg_dump"));
    QVERIFY(dump.open(QIODevice::WriteOnly));
    dump.write(script.toUtf8());
    dump.close();
    // The script is written as pg_dump and made executable for its owner only.
    QVERIFY(dump.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The tools folder comes first on PATH, so its pg_dump is found before any installed one.
    qputenv("PATH", tools.path().toLocal8Bit() + ":" + path);
    // The guard restores PATH even when a check returns early.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    backUpInto(screen, target.path());

    // Only the cannot-be-run reason has %1, filled with the script's full path.
    const QString shown = reason.contains("%1") ? reason.arg(dump.fileName()) : reason;
    QCOMPARE(messages.texts(), QStringList{"备份失败!\n" + shown});
    QVERIFY(filesIn(target.path()).isEmpty());
}

void TestBackup::unknownDatabaseKindDoesNothing()
{
    ProgramFixture f;
    f.signIn();
    // With kind 3 the backup produces no message and no file.
    settings().DatabaseKind = 3;
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    backUpInto(screen, target.path());
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(filesIn(target.path()).isEmpty());
    // Here the path field keeps the chosen folder, unlike after a failure.
    QCOMPARE(screen->ui->edt_BackupPath->text(), target.path());
}

void TestBackup::serverBackupIsARestorableDump()
{
    ThrowawayServer server;
    // Without server programs the test is skipped with the reason the server gave.
    if (!server.skipReason().isEmpty())
        QSKIP(qPrintable(server.skipReason()));
    QVERIFY2(server.client("createdb", {"MoquanZhou_JXC"}), qPrintable(server.lastError()));
    // 'O''Neil' stores O'Neil, so the dump must carry a quote inside a value.
    QVERIFY2(server.client("psql", {"-d", "MoquanZhou_JXC", "-c",
                                    "create table SL_Brand (BrandID serial primary key, BrandName text);"
                                    "insert into SL_Brand (BrandName) values ('墨泉舟'), ('O''Neil')"}),
             qPrintable(server.lastError()));
    ProgramFixture f;
    f.signIn();
    connectToServer(f, "MoquanZhou_JXC");
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    backUpInto(screen, target.path());
    QCOMPARE(messages.texts(), QStringList{"备份成功!"});
    // The server backup adds .bak to the proposed name.
    QCOMPARE(filesIn(target.path()), QStringList{name + ".bak"});

    // The archive restores into a fresh catalog with every row.
    QVERIFY2(server.client("createdb", {"restored"}), qPrintable(server.lastError()));
    // pg_restore reads only archive formats, so its success shows the .bak is an archive and not a
    // plain SQL script.
    QVERIFY2(server.client("pg_restore", {"-d", "restored", target.filePath(name + ".bak")}),
             qPrintable(server.lastError()));
    QString rows;
    // string_agg ordered by BrandID joins the rows with commas in insert order.
    QVERIFY(server.client("psql", {"-d", "restored", "-tAc", "select string_agg(BrandName, ',' order by BrandID) from SL_Brand"}, &rows));
    QCOMPARE(rows, QString("墨泉舟,O'Neil"));

    // A dump the server refuses shows its own text and leaves nothing behind.
    connectToServer(f, "NoSuchCatalog");
    QTemporaryDir second;
    // clear() drops the first backup's message, so only the second backup's messages are checked.
    messages.clear();
    backUpInto(screen, second.path());
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.last(), QString("备份失败!\n数据库服务器上没有名为 NoSuchCatalog 的数据库。"));
    QVERIFY(filesIn(second.path()).isEmpty());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
