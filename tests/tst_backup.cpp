// The database backup screen: proposed name, folder choice, the copy of the connected file.
#include "app/LoginForm.h"
#include "app/Main.h"
#include "app/Registry.h"
#include "core/FrmBackupDatabase.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmBackupDatabase.h"
#include "ui_Main.h"

#include <QDateTime>
#include <QDir>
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

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void showProposesFolderAndName();
    void copyHoldsRowsStillInTheJournal();
    void copiesTheConnectedFileFromAnotherFolder();
    void refusesAnEmptyFolder();
    void cancelledChooserKeepsTheFolder();
    void failedCopyLeavesNoFile_data();
    void failedCopyLeavesNoFile();
    void twoBackupsInOneSecondReplaceTheFirst();
    void serverBackupWithoutDumpProgram();
    void unknownDatabaseKindDoesNothing();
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

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
