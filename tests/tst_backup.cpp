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
#include "tests/support/TestSupport.h"
#include "ui_FrmBackupDatabase.h"
#include "ui_Main.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <unistd.h>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {

QString nameAt(const QDateTime &moment)
{
    const QDate day = moment.date();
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
    shell::FolderScript chooser;
    chooser.answer(folder);
    screen->ui->BtnBrowse->click();
    screen->ui->btnOk->click();
}

// Rows of a query on a database file opened on its own (not through the program).
int countIn(const QString &file, const QString &sql)
{
    const QString name = QUuid::createUuid().toString();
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
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// A PostgreSQL cluster of its own in a temporary folder, on a free local port, with the
// program's server login trusted; stopped and removed with the object.
class ThrowawayServer {
public:
    ThrowawayServer()
    {
        const QStringList found = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &version : found) {
            if (QFileInfo::exists("/usr/lib/postgresql/" + version + "/bin/initdb"))
                m_bin = "/usr/lib/postgresql/" + version + "/bin/";
        }
        if (m_bin.isEmpty() || QStandardPaths::findExecutable("pg_dump").isEmpty()) {
            m_skipReason = "the PostgreSQL server programs (Debian package postgresql) are not installed";
            return;
        }
        // The server refuses to run as root; it then runs as the postgres user.
        if (geteuid() == 0) {
            m_asUser = {"runuser", "-u", "postgres", "--"};
            run("chown", {"postgres:", m_dir.path()}, false);
        }
        m_port = QString::number(QRandomGenerator::global()->bounded(40000, 60000));
        const QString data = m_dir.filePath("data");
        if (!runAsServer("initdb", {"-D", data, "-U", User, "--auth=trust", "-E", "UTF8"})) {
            m_skipReason = "initdb failed: " + m_lastError;
            return;
        }
        if (!runAsServer("pg_ctl", {"-D", data, "-l", m_dir.filePath("log"), "-w", "-o",
                                    "-p " + m_port + " -k " + m_dir.path() + " -c listen_addresses=localhost",
                                    "start"})) {
            m_skipReason = "the throwaway server did not start: " + m_lastError;
            return;
        }
        m_started = true;
        qputenv("PGPORT", m_port.toLatin1());
    }

    ~ThrowawayServer()
    {
        if (m_started)
            runAsServer("pg_ctl", {"-D", m_dir.filePath("data"), "-m", "immediate", "stop"});
        qunsetenv("PGPORT");
    }

    QString skipReason() const { return m_skipReason; }
    QString lastError() const { return m_lastError; }

    // Runs a client program of the server's version against it as the program's login.
    bool client(const QString &program, QStringList arguments, QString *output = nullptr)
    {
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
        QStringList command = (asServer ? m_asUser : QStringList()) << program << arguments;
        QProcess process;
        process.start(command.takeFirst(), command);
        const bool ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
                        && process.exitCode() == 0;
        m_lastError = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return ok;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_port;
    QStringList m_asUser;
    QString m_skipReason;
    QString m_lastError;
    bool m_started = false;
};

// Points the program's connection at the throwaway server's catalog, as the server dialect does.
void connectToServer(ProgramFixture &f, const QString &catalog)
{
    Settings &values = settings();
    values.DatabaseKind = 2;
    values.DatabaseCatalog = catalog;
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
    void failedCopyLeavesNoFile_data();
    void failedCopyLeavesNoFile();
    void twoBackupsInOneSecondReplaceTheFirst();
    void serverBackupWithoutDumpProgram();
    void unknownDatabaseKindDoesNothing();
    void serverBackupIsARestorableDump();
};

void TestBackup::showProposesFolderAndName()
{
    ProgramFixture f;
    f.signIn();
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
    QVERIFY(QFileInfo(f.database().file() + "-wal").size() > 0);
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    backUpInto(screen, target.path());

    QCOMPARE(messages.texts(), QStringList{"备份成功!"});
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
    QDir::setCurrent(elsewhere.path());
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    QCOMPARE(screen->ui->edt_BackupPath->text(), elsewhere.path());
    const QString name = screen->ui->edt_BackupDBName->text();
    screen->ui->btnOk->click();
    QDir::setCurrent(started);

    QCOMPARE(messages.texts(), QStringList{"备份成功!"});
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
    QCOMPARE(filesIn(f.database().folder()), before);
}

void TestBackup::cancelledChooserKeepsTheFolder()
{
    ProgramFixture f;
    f.signIn();
    TFrmBackupDatabase *screen = openBackup(f);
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
    QVERIFY(QDir(f.database().folder()).mkdir("备份"));
    TFrmBackupDatabase *screen = openBackup(f);
    QVERIFY(inspectFileDialog([screen] { screen->ui->BtnBrowse->click(); }, [&f](QFileDialog *dialog) {
        verifyEntryCannotBeRemoved(dialog, f.database().folder(), "备份");
    }));
    QVERIFY(QFileInfo(QDir(f.database().folder()).filePath("备份")).isDir());
}

void TestBackup::failedCopyLeavesNoFile_data()
{
    QTest::addColumn<bool>("missingFolder");
    QTest::newRow("folder does not exist") << true;
    QTest::newRow("name taken by a folder") << false;
}

void TestBackup::failedCopyLeavesNoFile()
{
    QFETCH(bool, missingFolder);
    ProgramFixture f;
    f.signIn();
    QTemporaryDir target;
    TFrmBackupDatabase *screen = openBackup(f);
    const QString name = screen->ui->edt_BackupDBName->text();
    if (!missingFolder)
        QVERIFY(QDir(target.path()).mkdir(name));
    const QString folder = missingFolder ? target.filePath("missing") : target.path();
    ui::MessageScript messages;
    backUpInto(screen, folder);

    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.last().startsWith("备份失败!\n"));
    QVERIFY(messages.last().size() > QString("备份失败!\n").size());
    QCOMPARE(filesIn(target.path()), missingFolder ? QStringList() : QStringList{name});
    QVERIFY(missingFolder || QFileInfo(target.filePath(name)).isDir());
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
    screen->ui->edt_BackupDBName->setText(name);
    backUpInto(screen, target.path());

    QCOMPARE(messages.texts(), (QStringList{"备份成功!", "备份成功!"}));
    QCOMPARE(filesIn(target.path()), QStringList{name});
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
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    backUpInto(screen, target.path());
    qputenv("PATH", path);

    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.last().startsWith("备份失败!\n"));
    QVERIFY(messages.last().contains("pg_dump"));
    QVERIFY(messages.last().contains("postgresql-client"));
    QVERIFY(filesIn(target.path()).isEmpty());
}

void TestBackup::unknownDatabaseKindDoesNothing()
{
    ProgramFixture f;
    f.signIn();
    settings().DatabaseKind = 3;
    QTemporaryDir target;
    ui::MessageScript messages;
    TFrmBackupDatabase *screen = openBackup(f);
    backUpInto(screen, target.path());
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(filesIn(target.path()).isEmpty());
    QCOMPARE(screen->ui->edt_BackupPath->text(), target.path());
}

void TestBackup::serverBackupIsARestorableDump()
{
    ThrowawayServer server;
    if (!server.skipReason().isEmpty())
        QSKIP(qPrintable(server.skipReason()));
    QVERIFY2(server.client("createdb", {"MoquanZhou_JXC"}), qPrintable(server.lastError()));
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
    QCOMPARE(filesIn(target.path()), QStringList{name + ".bak"});

    // The archive restores into a fresh catalog with every row.
    QVERIFY2(server.client("createdb", {"restored"}), qPrintable(server.lastError()));
    QVERIFY2(server.client("pg_restore", {"-d", "restored", target.filePath(name + ".bak")}),
             qPrintable(server.lastError()));
    QString rows;
    QVERIFY(server.client("psql", {"-d", "restored", "-tAc", "select string_agg(BrandName, ',' order by BrandID) from SL_Brand"}, &rows));
    QCOMPARE(rows, QString("墨泉舟,O'Neil"));

    // A dump the server refuses shows its own text and leaves nothing behind.
    connectToServer(f, "NoSuchCatalog");
    QTemporaryDir second;
    messages.clear();
    backUpInto(screen, second.path());
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(messages.last().startsWith("备份失败!\n"));
    QVERIFY2(messages.last().contains("NoSuchCatalog"), qPrintable(messages.last()));
    QVERIFY(filesIn(second.path()).isEmpty());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
