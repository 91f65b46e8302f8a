// A posting that has committed is booked once, whatever fails after it: every posting screen moves
// on as after a success (entry cleared, the success message where it has one) before it reloads
// its lists, and a reload that fails says the posting was saved. A count-card posting whose first
// reading fails says in Chinese that nothing was saved, and posts once the disk is back. Faults
// come from a disk layer under SQLite whose reads fail from the posting's commit on, or at once.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/OptionForm.h"
#include "countcards/AddCardCount.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CountCardSale.h"
#include "countcards/ServiceInfo.h"
#include "members/AddMoneyForm.h"
#include "members/CashForm.h"
#include "members/MemberForm.h"
#include "members/ModiMemberInfo.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmRetailInputBill.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_CashForm.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmCardCountReturn.h"
#include "ui_FrmCountCardSale.h"
#include "ui_FrmModiServiceInfo.h"
#include "ui_FrmRetailInputBill.h"
#include "ui_FrmServiceInfo.h"
#include "ui_LoginForm.h"
#include "ui_MemberForm.h"
#include "ui_ModiMemberInfo.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace countcardsteps;

namespace {

using Fault = FaultyDisk::Fault;
using Press = std::function<void()>;
// Brings a screen to the point of its posting and gives back the press that posts.
using Setup = std::function<Press(ProgramFixture &)>;

// Brings each posting screen to the moment just before it posts, through a Setup that returns the
// press, then has FaultyDisk make reads fail either from the posting's commit on or from the
// start. The first test checks that the booked count ends at exactly one after the faulted press
// and any later ones, and that the shown messages are the screen's success texts in order followed
// by one error whose text starts with Saved. The second covers only the count-card screens, where
// nothing is booked under the fault and the same press books once afterwards.
const QString Saved = QStringLiteral("本次操作已经保存，请勿重复录入；刷新列表时出错：\n");

// Sets the text, then sends character 13 (a carriage return) to the edit, so the screen gets the
// card or code as if typed and confirmed with Enter.
void typeEnter(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    ui::typeKey(edit, QChar(13));
}

// A member with counts of one service item.
void memberWithCounts(ProgramFixture &f)
{
    // addMember gives back the new member's id, which addBalance takes together with the id
    // addService returns for S01.
    const int member = f.database().addMember(QStringLiteral("C001"));
    addBalance(f.database(), member, addService(f.database(), "S01", QStringLiteral("洗衣")), 5, 5);
}

// Every setup fills the database before signIn and shows its screen after it; the returned lambda
// captures only the screen pointer, so it can be called again for each later press.
Press countTopUp(ProgramFixture &f)
{
    f.database().addMember(QStringLiteral("C001"));
    addService(f.database(), "S01", QStringLiteral("洗衣"));
    f.signIn();
    TFrmAddCardCount *screen = screens().FrmAddCardCount;
    screen->show();
    typeEnter(screen->ui->edtUserCard, QStringLiteral("C001"));
    screen->ui->cbServiceName->setCurrentIndex(0);
    screen->ui->edtAddCount->setText(QStringLiteral("3"));
    screen->ui->edtPayMoney->setText(QStringLiteral("30"));
    return [screen] { screen->ui->btnOk->click(); };
}

// The count-use screen with the member and the item taken.
TFrmCountCardSale *countUseReady(ProgramFixture &f)
{
    memberWithCounts(f);
    f.signIn();
    TFrmCountCardSale *screen = screens().FrmCountCardSale;
    screen->show();
    typeEnter(screen->ui->edtUserCard, QStringLiteral("C001"));
    typeEnter(screen->ui->edtServiceCard, QStringLiteral("S01"));
    screen->ui->cbSalePerson->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    // Returns the ready screen rather than a press, so countReturn can post a sale with it before
    // any fault is injected.
    return screen;
}

Press countUse(ProgramFixture &f)
{
    TFrmCountCardSale *screen = countUseReady(f);
    return [screen] { screen->ui->btnSale->click(); };
}

// A use posted on its screen, then its bill chosen on the return screen.
Press countReturn(ProgramFixture &f)
{
    // This sale posts during setup with the disk still sound, so the return screen has a bill; row
    // 0 of DBGrid2 is then selected as that bill.
    countUseReady(f)->ui->btnSale->click();
    TFrmCardCountReturn *screen = screens().FrmCardCountReturn;
    screen->show();
    typeEnter(screen->ui->edtUserInfo, QStringLiteral("C001"));
    selectRow(screen->ui->DBGrid2, 0);
    screen->ui->cbDaoGou->setCurrentIndex(0);
    screen->ui->cbStore->setCurrentIndex(0);
    return [screen] { screen->ui->btnReturn->click(); };
}

Press serviceItem(ProgramFixture &f)
{
    f.signIn();
    TFrmServiceInfo *screen = screens().FrmServiceInfo;
    screen->show();
    screen->ui->edt_ServiceCard->setText(QStringLiteral("S09"));
    screen->ui->edt_ServiceName->setText(QStringLiteral("护理"));
    return [screen] { screen->ui->btnOk->click(); };
}

Press serviceItemEdit(ProgramFixture &f)
{
    addService(f.database(), "S01", QStringLiteral("洗衣"));
    f.signIn();
    // The service list is shown first, and the edit dialog's code field is set to S01 before the
    // dialog is shown; only the name is typed after show().
    screens().FrmServiceInfo->show();
    TFrmModiServiceInfo *dialog = screens().FrmModiServiceInfo;
    dialog->ui->edt_ServiceCode->setText(QStringLiteral("S01"));
    dialog->show();
    dialog->ui->edt_ServiceName->setText(QStringLiteral("熨烫"));
    return [dialog] { dialog->ui->btnOk->click(); };
}

Press memberEdit(ProgramFixture &f)
{
    const int member = f.database().addMember(
        QStringLiteral("C001"), {{"User_Sex", "女"}, {"User_Brithday", "1988-1-1"}, {"User_Date", "2999-01-01"}});
    f.signIn();
    // The new member's id goes into the login form's MyUserID field before the editor is shown.
    screens().LoginForm->ui->MyUserID->setText(QString::number(member));
    TModiMemberInfo *editor = screens().ModiMemberInfo;
    editor->show();
    editor->ui->Edit2->setText(QStringLiteral("新名"));
    return [editor] { editor->ui->BtnOk->click(); };
}

Press memberDelete(ProgramFixture &f)
{
    // With two members, one deletion leaves User_Info with 1 row, the count the test expects.
    f.database().addMember(QStringLiteral("C001"));
    f.database().addMember(QStringLiteral("C002"));
    f.signIn();
    TMemberForm *list = screens().MemberForm;
    list->show();
    return [list] { list->ui->BtnDelete->click(); };
}

Press topUp(ProgramFixture &f)
{
    f.database().addMember(QStringLiteral("C001"));
    f.signIn();
    TAddMoney_Frm *screen = screens().AddMoney_Frm;
    screen->show();
    typeEnter(screen->ui->edt_CardNo, QStringLiteral("C001"));
    screen->ui->edt_AddMoney->setText(QStringLiteral("10"));
    return [screen] { screen->ui->BtnOk->click(); };
}

Press pointsRedemption(ProgramFixture &f)
{
    f.database().addMember(QStringLiteral("C001"), {{"User_Num", 500}});
    f.signIn();
    TCashForm *screen = screens().CashForm;
    screen->show();
    screen->ui->Edit1->setText(QStringLiteral("C001"));
    // BtnMember is clicked once the card number is set and before the remaining four fields are
    // filled.
    screen->ui->BtnMember->click();
    screen->ui->Edit2->setText(QStringLiteral("围巾"));
    screen->ui->Edit3->setText(QStringLiteral("100"));
    screen->ui->Edit4->setText(QStringLiteral("60"));
    screen->ui->Edit5->setText(QStringLiteral("40"));
    return [screen] { screen->ui->BtnOk->click(); };
}

Press retailLine(ProgramFixture &f)
{
    loadSampleGoods(f.database());
    f.database().addMember(QStringLiteral("C001"), {{"User_Date", "2999-01-01"}});
    f.signIn();
    TFrmRetailInputBill *screen = screens().FrmRetailInputBill;
    screen->show();
    typeEnter(screen->ui->edt_CardNo, QStringLiteral("C001"));
    typeEnter(screen->ui->edt_ProdTiao, QStringLiteral("6920000000011"));
    return [screen] { screen->ui->btnJoinIn->click(); };
}

// A new row of a master list of the settings screen, typed and ready to post.
Press masterListRow(ProgramFixture &f, int list)
{
    f.signIn();
    TOptionForm *screen = screens().OptionForm;
    screen->show();
    // list selects the matching pair by name suffix: 3 gives DBNavigator3 and DBGrid3, which
    // newStore checks against SL_Store; 4 gives the pair checked against SL_Brand.
    auto *navigator = screen->findChild<ui::DbNavigator *>(QString("DBNavigator%1").arg(list));
    auto *grid = screen->findChild<QTableView *>(QString("DBGrid%1").arg(list));
    // nbInsert opens a new row, and the grid's current cell then holds a QLineEdit editor that
    // receives the name.
    navigator->findChild<QToolButton *>("nbInsert")->click();
    qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()))->setText(QStringLiteral("二店"));
    return [navigator] { navigator->findChild<QToolButton *>("nbPost")->click(); };
}

Press newStore(ProgramFixture &f) { return masterListRow(f, 3); }
Press newBrand(ProgramFixture &f) { return masterListRow(f, 4); }

} // namespace

// Registers Setup with Qt's metatype system so QTest::addColumn and QFETCH can carry it inside a
// QVariant.
Q_DECLARE_METATYPE(Setup)

class TestAfterCommit : public QObject {
    Q_OBJECT

private slots:
    void postingIsBookedOnceWhenItsListsFailToReload_data();
    void postingIsBookedOnceWhenItsListsFailToReload();
    void countCardPostingOnAnUnreadableDisk_data();
    void countCardPostingOnAnUnreadableDisk();
};

void TestAfterCommit::postingIsBookedOnceWhenItsListsFailToReload_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("booked");
    QTest::addColumn<QStringList>("success");
    // A deletion is no booking: pressing again deletes the row then current, as it should.
    QTest::addColumn<int>("pressedAgain");
    // Each row gives the setup, a count query that must give 1 at the end, the messages expected
    // before the final error in order, and how many presses follow with the disk back.
    QTest::newRow("count top-up") << Setup(countTopUp) << "select count(*) from TblAddCardCountHistory"
                                  << QStringList() << 2;
    QTest::newRow("count use") << Setup(countUse) << "select count(*) from TblCardCountSale"
                               << QStringList{QStringLiteral("结算成功,是否继续消费？")} << 2;
    QTest::newRow("count return") << Setup(countReturn) << "select count(*) from TblCardCountReturn"
                                  << QStringList{QStringLiteral("确实需要退次吗?"), QStringLiteral("退次操作成功!")} << 2;
    QTest::newRow("service item") << Setup(serviceItem) << "select count(*) from TblServiceInfo where FServiceCard = 'S09'"
                                  << QStringList() << 2;
    QTest::newRow("service item edit") << Setup(serviceItemEdit)
                                       << "select count(*) from TblServiceInfo where FServiceName = '熨烫'"
                                       << QStringList() << 2;
    QTest::newRow("member edit") << Setup(memberEdit) << "select count(*) from User_Info where User_Name = '新名'"
                                 << QStringList{QStringLiteral("修改成功！")} << 2;
    QTest::newRow("member delete") << Setup(memberDelete) << "select count(*) from User_Info"
                                   << QStringList{QStringLiteral("真的要删除该用户吗？"), QStringLiteral("删除成功！")} << 0;
    QTest::newRow("top-up") << Setup(topUp) << "select count(*) from TblAddMoney"
                            << QStringList{QStringLiteral("充值成功!")} << 2;
    QTest::newRow("points redemption") << Setup(pointsRedemption) << "select count(*) from User_Cash"
                                       << QStringList{QStringLiteral("兑分成功！")} << 2;
    QTest::newRow("new store") << Setup(newStore) << "select count(*) from SL_Store where StoreName = '二店'"
                               << QStringList() << 2;
    QTest::newRow("new brand") << Setup(newBrand) << "select count(*) from SL_Brand where BrandName = '二店'"
                               << QStringList() << 2;
    QTest::newRow("retail bill line") << Setup(retailLine) << "select count(*) from S_Order" << QStringList() << 2;
}

// The first press posts and its lists fail to reload: the success comes first, then a message that
// says the posting was saved. Pressing again with the disk back books nothing more.
void TestAfterCommit::postingIsBookedOnceWhenItsListsFailToReload()
{
    QFETCH(Setup, setup);
    QFETCH(QString, booked);
    QFETCH(QStringList, success);
    QFETCH(int, pressedAgain);
    FaultyDisk disk;
    ProgramFixture f;
    ui::MessageScript messages;
    // Setup runs before clear(), so messages it causes take no part in the checks.
    const Press post = setup(f);
    messages.clear();
    // The fault holds only around the first press; the presses after it run with the disk back.
    disk.inject(Fault::UnreadableAfterCommit);
    post();
    disk.inject(Fault::None);
    // The list is copied before the extra presses, so only messages from the faulted press are
    // checked.
    const QList<ui::ShownMessage> shown = messages.shown();
    for (int press = 0; press < pressedAgain; ++press)
        post();

    // One booking after 1 + pressedAgain presses; for member delete, two members minus one
    // deletion also gives 1.
    QCOMPARE(f.database().count(booked), 1);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.last().kind, QStringLiteral("error"));
    QVERIFY2(shown.last().text.startsWith(Saved) && shown.last().text.contains(QStringLiteral("disk I/O error")),
             qPrintable(shown.last().text));
    // Every message before the error must equal success exactly and in order; with an empty
    // success list the error is the only message.
    QStringList before;
    for (const ui::ShownMessage &message : shown.mid(0, shown.size() - 1))
        before << message.text;
    QCOMPARE(before, success);
}

void TestAfterCommit::countCardPostingOnAnUnreadableDisk_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("booked");
    QTest::addColumn<QStringList>("before");   // what is said before the posting begins
    QTest::addColumn<QStringList>("success");
    QTest::newRow("count top-up") << Setup(countTopUp) << "select count(*) from TblAddCardCountHistory"
                                  << QStringList() << QStringList();
    QTest::newRow("count use") << Setup(countUse) << "select count(*) from TblCardCountSale" << QStringList()
                               << QStringList{QStringLiteral("结算成功,是否继续消费？")};
    QTest::newRow("count return") << Setup(countReturn) << "select count(*) from TblCardCountReturn"
                                  << QStringList{QStringLiteral("确实需要退次吗?")}
                                  << QStringList{QStringLiteral("确实需要退次吗?"), QStringLiteral("退次操作成功!")};
}

// The disk cannot be read as the posting begins: one message says what happened and that nothing
// was saved (no word of a rollback), nothing is booked, and the same press posts once the disk is
// back.
void TestAfterCommit::countCardPostingOnAnUnreadableDisk()
{
    QFETCH(Setup, setup);
    QFETCH(QString, booked);
    QFETCH(QStringList, before);
    QFETCH(QStringList, success);
    FaultyDisk disk;
    ProgramFixture f;
    ui::MessageScript messages;
    const Press post = setup(f);
    // Counted after setup, so the check compares with whatever the setup itself booked.
    const int bookedBefore = f.database().count(booked);
    messages.clear();
    // A write that changes no data, made through the test's database handle just before the fault,
    // so the program's next read goes to the file, where the read fault lands.
    f.database().exec(QStringLiteral("update DataSeting set Biaoti = Biaoti"));
    disk.inject(Fault::Unreadable);
    post();
    disk.inject(Fault::None);

    const QStringList shown = messages.texts();
    // For count return the confirmation question comes before the posting, so it precedes the
    // error; the other rows expect the error alone.
    QCOMPARE(shown.mid(0, shown.size() - 1), before);
    QVERIFY2(shown.last().contains(QStringLiteral("读写数据库时磁盘出错。本次操作没有保存。"))
                 && shown.last().contains(QStringLiteral("disk I/O error")) && !shown.last().contains("rollback"),
             qPrintable(shown.last()));
    // The faulted press adds no row.
    QCOMPARE(f.database().count(booked), bookedBefore);
    messages.clear();
    // With the fault off, the same press shows the full success list and books exactly one more
    // row.
    post();
    QCOMPARE(messages.texts(), success);
    QCOMPARE(f.database().count(booked), bookedBefore + 1);
}

QTEST_MAIN(TestAfterCommit)
#include "tst_aftercommit.moc"
