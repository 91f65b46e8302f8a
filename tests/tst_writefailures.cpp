// What the operator reads when the disk fails under a screen: a sentence in Chinese saying what
// happened leads the engine's own text; "nothing was saved" is said only where that is certain (a
// failure inside the posting's transaction), and a commit the disk failed says the record may be
// in the database and must be checked before it is entered again. Faults come from a disk layer
// under SQLite that fails reads, journal writes or journal syncs on demand.
#include "app/Registry.h"
#include "members/AddMoneyForm.h"
#include "members/CreateCard.h"
#include "members/MemberForm.h"
#include "platform/ui/Ui.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_CreateCard.h"

#include <QTest>
#include <functional>

namespace {

using Fault = FaultyDisk::Fault;
// Brings the screen to the point of its action, injects the fault and acts.
using Action = std::function<void(ProgramFixture &, FaultyDisk &)>;

const QString DiskError = QStringLiteral("读写数据库时磁盘出错。");
const QString DiskFull = QStringLiteral("数据库所在的磁盘已满，数据写不进去。");
const QString NotSaved = QStringLiteral("本次操作没有保存。");
const QString MaybeSaved = QStringLiteral("这笔记录可能已经保存，也可能没有保存：请先查询核对这笔记录，确认没有保存后再重新录入。");

// Another counter writes, so the program's next transaction reads the database afresh.
void anotherCounterWrites(ProgramFixture &f) { f.database().exec("update DataSeting set Biaoti = Biaoti"); }

Action topUp(Fault fault)
{
    return [fault](ProgramFixture &f, FaultyDisk &disk) {
        f.database().addMember("C001", {{"User_ChuZhi", 100}});
        f.signIn();
        TAddMoney_Frm *screen = f.registry().AddMoney_Frm;
        screen->show();
        screen->ui->edt_CardNo->setText("C001");
        screen->ui->BtnCard->click();
        screen->ui->edt_AddMoney->setText("10");
        anotherCounterWrites(f);
        disk.inject(fault);
        screen->ui->BtnOk->click();
    };
}

Action createCard(Fault fault)
{
    return [fault](ProgramFixture &f, FaultyDisk &disk) {
        f.signIn();
        TCreateCard *screen = f.registry().CreateCard;
        screen->show();
        screen->ui->UserCard->setText("A100");
        screen->ui->UserName->setText(QStringLiteral("张三"));
        screen->ui->dtp_CardDate->setDate(QDate::currentDate().addDays(1));
        disk.inject(fault);
        screen->ui->BtnOk->click();
    };
}

Action showMemberList(Fault fault)
{
    return [fault](ProgramFixture &f, FaultyDisk &disk) {
        f.signIn();
        anotherCounterWrites(f);
        disk.inject(fault);
        f.registry().MemberForm->show();
    };
}

} // namespace

class TestWriteFailures : public QObject {
    Q_OBJECT

private slots:
    void diskFailures_data();
    void diskFailures();
    void postingWorksOnceTheDiskRecovers_data();
    void postingWorksOnceTheDiskRecovers();
};

void TestWriteFailures::diskFailures_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("engineText");
    QTest::newRow("top-up, journal not synced")
        << topUp(Fault::JournalNotSynced) << DiskError << MaybeSaved << QStringLiteral("disk I/O error");
    QTest::newRow("top-up, disk full")
        << topUp(Fault::JournalFull) << DiskFull << MaybeSaved << QStringLiteral("database or disk is full");
    QTest::newRow("top-up, unreadable disk")
        << topUp(Fault::Unreadable) << DiskError << NotSaved << QStringLiteral("disk I/O error");
    QTest::newRow("card on its own, journal not synced")
        << createCard(Fault::JournalNotSynced) << DiskError << MaybeSaved << QStringLiteral("disk I/O error");
    QTest::newRow("list read, unreadable disk")
        << showMemberList(Fault::Unreadable) << DiskError << QString() << QStringLiteral("disk I/O error");
}

void TestWriteFailures::diskFailures()
{
    QFETCH(Action, action);
    QFETCH(QString, lead);
    QFETCH(QString, outcome);
    QFETCH(QString, engineText);
    FaultyDisk disk;
    ProgramFixture f;
    ui::MessageScript messages;
    action(f, disk);
    disk.inject(Fault::None);

    verifyOneError(messages, engineText);
    const QString text = messages.last();
    QVERIFY2(text.startsWith(lead + outcome + "\n"), qPrintable(text));
    // Nothing is promised where it is not certain.
    if (outcome != NotSaved)
        QVERIFY2(!text.contains(NotSaved), qPrintable(text));
}

void TestWriteFailures::postingWorksOnceTheDiskRecovers_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("journal not synced") << Fault::JournalNotSynced;
    QTest::newRow("disk full") << Fault::JournalFull;
    QTest::newRow("unreadable disk") << Fault::Unreadable;
}

// The failed top-up leaves the connection usable: once the disk is back the same top-up posts,
// and the balance matches the rows in the file.
void TestWriteFailures::postingWorksOnceTheDiskRecovers()
{
    QFETCH(Fault, fault);
    FaultyDisk disk;
    ProgramFixture f;
    {
        ui::MessageScript messages;
        topUp(fault)(f, disk);
        QCOMPARE(messages.shown().size(), 1);
    }
    disk.inject(Fault::None);
    ui::MessageScript messages;
    f.registry().AddMoney_Frm->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("充值成功!")});
    const int topUps = f.database().count("select count(*) from TblAddMoney");
    QVERIFY(topUps >= 1);
    QCOMPARE(f.database().scalar("select User_ChuZhi from User_Info"), QString::number(100 + 10 * topUps));
    QCOMPARE(f.database().scalar("pragma integrity_check"), QStringLiteral("ok"));
}

QTEST_MAIN(TestWriteFailures)
#include "tst_writefailures.moc"
