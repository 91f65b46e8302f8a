// The member list and the member editor driven through the real screens on a fresh database file.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "members/MemberForm.h"
#include "members/ModiMemberInfo.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"
#include "ui_MemberForm.h"
#include "ui_ModiMemberInfo.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The editor stores U+2019 in place of an ASCII apostrophe typed into its text fields.
const QString Apostrophe = QString(QChar(0x2019));

// Adds a member with an expiry in 2999, so the card never counts as expired, and card password
// "old". The birthday defaults to the unpadded "1988-1-1" form.
void addMember(ProgramFixture &f, const QString &card, const QString &name, double moneyAll = 0,
               const QString &birthday = "1988-1-1", const QString &sex = "女")
{
    f.database().addMember(card, {{"User_Name", name}, {"User_Sex", sex}, {"User_Brithday", birthday},
                                  {"User_Date", "2999-01-01"}, {"User_MoneyAll", moneyAll},
                                  {"User_Work", "教师"}, {"User_CardPWD", "old"}});
}

// Looks up the member's User_ID by exact card text. The other helpers address rows through this
// key, so a changed card must be looked up under its new value.
QString keyOf(ProgramFixture &f, const QString &card)
{
    return f.database().scalar("select User_ID from User_Info where User_Card = '" + card + "'");
}

// Reads one column, or any SQL expression given as column, from the member with this card.
QString columnOf(ProgramFixture &f, const QString &card, const QString &column)
{
    return f.database().scalar("select " + column + " from User_Info where User_ID = " + keyOf(f, card));
}

// Returns one column's texts from the list's model, in the order the grid shows them.
QStringList gridColumn(const TMemberForm *list, int column) { return columnTexts(list->DataSource1, column); }

// Signs in and shows the member list.
TMemberForm *openList(ProgramFixture &f)
{
    // signIn() with no arguments gives an operator who sees the administrator-only delete button,
    // as listsNewestFirstWithChineseTitles checks.
    f.signIn();
    TMemberForm *list = f.registry().MemberForm;
    list->show();
    return list;
}

// The editor shown on a member, as the list and the inquiry open it.
TModiMemberInfo *openEditor(ProgramFixture &f, const QString &card)
{
    // The editor loads the member whose key is in the login window's MyUserID field. Hiding first
    // makes the following show() happen even on an editor already open, so each call reloads for
    // the new key.
    f.registry().LoginForm->ui->MyUserID->setText(keyOf(f, card));
    TModiMemberInfo *editor = f.registry().ModiMemberInfo;
    editor->hide();
    editor->show();
    return editor;
}

} // namespace

// Each slot builds its own ProgramFixture with its own members. Slots that take an engine column
// run once per engine row from the support helpers.
class TestMemberList : public QObject {
    Q_OBJECT

private slots:
    void listsNewestFirstWithChineseTitles();
    void sortsBySpending();
    void listQueryFollowsKindAndSort_data();
    void listQueryFollowsKindAndSort();
    void deleteAsAdministrator_data();
    void deleteAsAdministrator();
    void clerkCannotDelete();
    void emptyListModifiesAndDeletesNothing();
    void modifyOpensEditorOnCurrentMember();
    void navigatorReachesMembersNotShownYet();

    void editorLoadsMember();
    void birthdayFormsLoad_data();
    void birthdayFormsLoad();
    void memberWithoutBirthdayOpensCleanly();
    void memberWithoutExpiryMustGetOne();
    void sexIsFoundByText();
    void editKeepsOwnCardNumber();
    void editRefusesAnotherMembersCard();
    void editorRefusals_data();
    void editorRefusals();
    void editorStoresNewPasswordAsTyped();
    void editorTakesBirthYearsUpToThisYear_data();
    void editorTakesBirthYearsUpToThisYear();
    void updateStatementText_data();
    void updateStatementText();
    void cancelClosesAndEnablesMainWindow();
    void editorStoresApostrophesAsQuotes();
    void memberDeletedMeanwhileIsNotReportedSaved();
    void failedWritesAreNotReportedDone_data();
    void failedWritesAreNotReportedDone();
    void editorThatCouldNotReadSavesNothingShownBefore_data();
    void editorThatCouldNotReadSavesNothingShownBefore();
    void editorCardTakenMeanwhileIsRefused_data();
    void editorCardTakenMeanwhileIsRefused();
    void editorStoresCardAndNameWithoutInputMethodBlanks_data();
    void editorStoresCardAndNameWithoutInputMethodBlanks();
    void editorKeepsACardSharedFromBefore_data();
    void editorKeepsACardSharedFromBefore();
    void listThatCouldNotBeReadIsShownBeforeUse_data();
    void listThatCouldNotBeReadIsShownBeforeUse();
};

void TestMemberList::listsNewestFirstWithChineseTitles()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    addMember(f, "A3", "丙");
    TMemberForm *list = openList(f);

    // Column titles are the Chinese aliases from the list query. Members come newest first by
    // User_ID, so A3, A2, A1.
    QCOMPARE(list->DataSource1->titles(),
             QStringList({"序号", "卡号", "姓名", "性别", "积分", "消费金额", "储值金额", "出生日期", "有效期", "锁定",
                          "职业", "文化程度", "爱好颜色", "码号", "腰围", "电话", "手机", "时间"}));
    QCOMPARE(gridColumn(list, 1), QStringList({"A3", "A2", "A1"}));
    QCOMPARE(list->ui->DBGrid1->columnWidth(0), 50);
    QCOMPARE(list->ui->DBGrid1->columnWidth(14), 90);
    QVERIFY(list->ui->BtnDelete->isVisible());
}

// Checking CheckBox1 sorts by User_MoneyAll descending, so A2 with 300 comes first. A3 and A1 tie
// at 100 and fall back to the newest-first order, putting A3 before A1.
void TestMemberList::sortsBySpending()
{
    ProgramFixture f;
    addMember(f, "A1", "甲", 100);
    addMember(f, "A2", "乙", 300);
    addMember(f, "A3", "丙", 100);
    TMemberForm *list = openList(f);

    list->ui->CheckBox1->setChecked(true);
    QCOMPARE(gridColumn(list, 1), QStringList({"A2", "A3", "A1"}));
    list->ui->CheckBox1->setChecked(false);
    // Unchecking returns to plain newest-first order.
    QCOMPARE(gridColumn(list, 1), QStringList({"A3", "A2", "A1"}));
}

void TestMemberList::listQueryFollowsKindAndSort_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bySpending");
    QTest::addColumn<QString>("lockColumn");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("locks");

    const QString flag = " User_Stop as 锁定,";
    const QString words = " Case User_Stop when 0 then '启用' when 1 then '锁定' end as 锁定,";
    const QString newest = " Order by User_ID DESC";
    const QString spending = " Order by User_MoneyAll DESC,User_ID DESC";
    // A1 spent 500 and is locked, while A2 spent 10. Newest first gives lock values A2 then A1,
    // "0","1". By spending gives A1 then A2, "1","0".
    QTest::newRow("file database, newest first") << 1 << false << flag << newest << QStringList{"0", "1"};
    QTest::newRow("file database, by spending") << 1 << true << flag << spending << QStringList{"1", "0"};
    // Database kind 2 shows the lock as the words 启用/锁定 through a CASE, where kind 1 shows the raw
    // 0/1 flag.
    QTest::newRow("database server shows words") << 2 << false << words << newest << QStringList{"启用", "锁定"};
    QTest::newRow("database server, by spending") << 2 << true << words << spending << QStringList{"锁定", "启用"};
}

void TestMemberList::listQueryFollowsKindAndSort()
{
    QFETCH(int, kind);
    QFETCH(bool, bySpending);
    QFETCH(QString, lockColumn);
    QFETCH(QString, order);
    QFETCH(QStringList, locks);
    ProgramFixture f;
    addMember(f, "A1", "甲", 500);
    addMember(f, "A2", "乙", 10);
    f.database().exec("update User_Info set User_Stop = 1 where User_Card = 'A1'");
    f.signIn();
    // The kind is set after sign-in, which resets it to 1. The query is built when the list is
    // shown, so it sees this value.
    settings().DatabaseKind = kind;
    TMemberForm *list = f.registry().MemberForm;
    list->ui->CheckBox1->setChecked(bySpending);
    list->show();

    // The whole command text is compared, including the two blanks before "from".
    QCOMPARE(list->ADODataSet1.commandText(),
             "select User_ID as 序号,User_Card as 卡号,User_Name as 姓名,User_Sex as 性别, User_Num as 积分,"
             "User_MoneyAll as 消费金额, User_ChuZhi as 储值金额, User_Brithday as 出生日期,User_Date as 有效期,"
                 + lockColumn
                 + " User_Work as 职业,User_Wenhua as 文化程度,User_LikeColor as 爱好颜色,User_Size as 码号,"
                   "User_Yaowei as 腰围,User_Tel as 电话,User_Mobi as 手机,User_InputDate as 时间  from User_Info "
                 + order);
    QCOMPARE(gridColumn(list, 9), locks);
}

void TestMemberList::deleteAsAdministrator_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QStringList>("texts");

    // The first row of the list is current, which is A2 as the newest. Answering Yes removes A2
    // and leaves A1.
    QTest::newRow("yes deletes the current member") << int(ui::Yes) << QStringList{"A1"}
                                                   << QStringList{"真的要删除该用户吗？", "删除成功！"};
    QTest::newRow("no keeps it") << int(ui::No) << QStringList{"A2", "A1"} << QStringList{"真的要删除该用户吗？"};
}

void TestMemberList::deleteAsAdministrator()
{
    QFETCH(int, answer);
    QFETCH(QStringList, remaining);
    QFETCH(QStringList, texts);
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    // A2 gets a top-up row so the test can show that deleting the member leaves that row in place.
    f.database().exec("insert into TblAddMoney (UserID, FAddMoney) select User_ID, 50 from User_Info where User_Card = 'A2'");
    TMemberForm *list = openList(f);

    ui::MessageScript messages;
    // The scripted answer is given to the Yes/No confirmation the delete button asks.
    messages.answer(answer);
    list->ui->BtnDelete->click();

    QCOMPARE(messages.texts(), texts);
    QCOMPARE(messages.shown().first().caption, QString("信息"));
    // The confirmation uses the caption "信息" with Yes and No buttons.
    QCOMPARE(messages.shown().first().buttons, ui::Buttons::YesNo);
    QCOMPARE(gridColumn(list, 1), remaining);
    QCOMPARE(f.database().count("select count(*) from User_Info"), remaining.size());
    // After a delete the lock and education columns are laid out anew.
    QCOMPARE(list->ui->DBGrid1->columnWidth(9),
             ui::fittedColumnWidth(list->ui->DBGrid1, 9, answer == ui::Yes ? 70 : 60));
    QCOMPARE(list->ui->DBGrid1->columnWidth(11),
             ui::fittedColumnWidth(list->ui->DBGrid1, 11, answer == ui::Yes ? 40 : 50));
    // Only the member row goes; the member's top-ups stay.
    QCOMPARE(f.database().count("select count(*) from TblAddMoney"), 1);
}

void TestMemberList::clerkCannotDelete()
{
    ProgramFixture f;
    f.database().exec("insert into Admin (Admin_Name, Admin_Pwd, Admin_Group) values ('clerk', 'pw', '1')");
    addMember(f, "A1", "甲");
    f.signIn("clerk", "pw");
    TMemberForm *list = f.registry().MemberForm;
    list->show();
    // The delete button is hidden for a clerk, and calling its slot directly is refused too. The
    // rights check runs inside the slot as well.
    QVERIFY(!list->ui->BtnDelete->isVisible());

    ui::MessageScript messages;
    list->BtnDeleteClick();

    QCOMPARE(messages.texts(), QStringList{"你不是管理员，无此权限！"});
    QCOMPARE(f.database().count("select count(*) from User_Info"), 1);
}

void TestMemberList::emptyListModifiesAndDeletesNothing()
{
    ProgramFixture f;
    TMemberForm *list = openList(f);
    ui::MessageScript messages;
    ui::ModalScript modal;

    // With no rows, modify opens no editor and delete still asks for confirmation, but no
    // "deleted" box follows. MyUserID stays empty.
    list->ui->BtnModify->click();
    list->ui->BtnDelete->click();

    QVERIFY(modal.opened().isEmpty());
    QCOMPARE(messages.texts(), QStringList{"真的要删除该用户吗？"});
    QVERIFY(f.registry().LoginForm->ui->MyUserID->text().isEmpty());
}

void TestMemberList::modifyOpensEditorOnCurrentMember()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    TMemberForm *list = openList(f);
    // NavNext moves from A2, the first row, to A1.
    list->ui->NavNext->click();

    QString loadedName;
    // The callback runs while the editor is shown modally, so loadedName captures what the editor
    // loaded for the key it was given.
    ui::ModalScript modal([&](QWidget *) { loadedName = f.registry().ModiMemberInfo->ui->Edit2->text(); });
    list->ui->BtnModify->click();

    QCOMPARE(modal.opened(), QStringList{"ModiMemberInfo"});
    QCOMPARE(f.registry().LoginForm->ui->MyUserID->text(), keyOf(f, "A1"));
    QCOMPARE(loadedName, QString("甲"));
}

// The grid reads a long list as it is scrolled; the navigator still walks and ends on the real last member.
void TestMemberList::navigatorReachesMembersNotShownYet()
{
    ProgramFixture f;
    // 700 members are more than the list shows after opening, as the check after openList
    // requires.
    const int members = 700;
    // The recursive query gives card L1 the lowest ID and L700 the highest. Newest first, row r
    // therefore holds L(700 - r), so row 0 is L700 and row 699 is L1.
    f.database().exec(QString("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                              "insert into User_Info (User_Card, User_Name) select 'L' || i, '会员' || i from n")
                          .arg(members));
    TMemberForm *list = openList(f);
    QVERIFY(list->DataSource1->rowCount() < members);

    // Moving past the last row shown makes the list take in more members. If 300 rows were shown,
    // lastShown is 299 and the next row holds L400, which is 700 - 299 - 1.
    const int lastShown = list->DataSource1->rowCount() - 1;
    list->ui->DBGrid1->setCurrentIndex(list->DataSource1->index(lastShown, 0));
    list->ui->NavNext->click();
    QCOMPARE(list->ui->DBGrid1->currentIndex().row(), lastShown + 1);
    QCOMPARE(list->DataSource1->text(lastShown + 1, 1), QString("L%1").arg(members - lastShown - 1));

    // NavLast brings in all 700 members and lands on row 699, card L1.
    list->ui->NavLast->click();
    QCOMPARE(list->DataSource1->rowCount(), members);
    QCOMPARE(list->ui->DBGrid1->currentIndex().row(), members - 1);
    QCOMPARE(list->DataSource1->text(members - 1, 1), QString("L1"));
    // NavFirst goes back to row 0, card L700.
    list->ui->NavFirst->click();
    QCOMPARE(list->DataSource1->text(list->ui->DBGrid1->currentIndex().row(), 1), QString("L%1").arg(members));
}

void TestMemberList::editorLoadsMember()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    f.database().exec("update User_Info set User_Stop = 1, User_Other = ' 常客 ', User_Date = '2030-05-06' "
                      "where User_Card = 'A1'");
    f.signIn();
    // Card passwords are switched on after sign-in, which loads settings from the database. This
    // makes the second password field enabled.
    settings().FEnabledCard = 1;
    TModiMemberInfo *editor = openEditor(f, "A1");
    Ui::TModiMemberInfo &ui = *editor->ui;

    QCOMPARE(ui.Edit1->text(), QString("A1"));
    QCOMPARE(ui.Edit2->text(), QString("甲"));
    QCOMPARE(ui.Edit3->text(), QString("教师"));
    // The memo is stored as " 常客 " and loaded trimmed to "常客".
    QCOMPARE(ui.Memo1->toPlainText(), QString("常客"));
    QCOMPARE(ui.dtp_CardDate->date(), QDate(2030, 5, 6));
    QVERIFY(ui.chk_UserCardStop->isChecked());
    QCOMPARE(ui.edt_FirstPwd->text(), QString("old"));
    QVERIFY(ui.edt_SecondPwd->isEnabled());
    QCOMPARE(ui.ComboBox1->currentText(), QString("女"));
    // The year list runs from 1950 to the current year, so for a current year Y it holds Y − 1949
    // entries. 1948 and Y+1 fall outside it, as the refusal rows use.
    QCOMPARE(ui.ComboBox2->count(), QDate::currentDate().year() - 1949);
    QCOMPARE(ui.Label5->text(), QString("爱好颜色："));
}

void TestMemberList::birthdayFormsLoad_data()
{
    QTest::addColumn<QString>("stored");
    // Card creation stores "1988-1-1", while the editor writes "1988-01-01". Both must fill the
    // year, month and day lists without a message.
    QTest::newRow("as card creation writes it") << "1988-1-1";
    QTest::newRow("as the editor writes it") << "1988-01-01";
}

void TestMemberList::birthdayFormsLoad()
{
    QFETCH(QString, stored);
    ProgramFixture f;
    addMember(f, "A1", "甲", 0, stored);
    f.signIn();
    ui::MessageScript messages;
    TModiMemberInfo *editor = openEditor(f, "A1");

    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(editor->ui->ComboBox2->currentText(), QString("1988"));
    QCOMPARE(editor->ui->ComboBox3->currentText(), QString("1"));
    QCOMPARE(editor->ui->ComboBox4->currentText(), QString("1"));
}

void TestMemberList::memberWithoutBirthdayOpensCleanly()
{
    ProgramFixture f;
    addMember(f, "A1", "甲", 0, "1975-3-9");
    addMember(f, "B2", "乙", 0, "");
    f.signIn();
    ui::MessageScript messages;
    // A1 is opened first so its birthday of 1975/3/9 would show if the empty birthday of B2 did
    // not clear the lists.
    openEditor(f, "A1");
    TModiMemberInfo *editor = openEditor(f, "B2");

    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(editor->ui->Edit1->text(), QString("B2"));
    QCOMPARE(editor->ui->Edit2->text(), QString("乙"));
    QVERIFY(editor->ui->ComboBox2->currentText().isEmpty());
    QVERIFY(editor->ui->ComboBox3->currentText().isEmpty());
    QVERIFY(editor->ui->ComboBox4->currentText().isEmpty());

    // Saving then asks for the birthday this screen requires.
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"请选择出生日期！"});
    QCOMPARE(focusedName(editor), QString("ComboBox2"));
}

void TestMemberList::memberWithoutExpiryMustGetOne()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "B2", "乙");
    f.database().exec("update User_Info set User_Date = null where User_Card = 'B2'");
    f.signIn();
    openEditor(f, "A1");
    TModiMemberInfo *editor = openEditor(f, "B2");

    // The expiry of the member shown before must not be taken over.
    QVERIFY(editor->ui->dtp_CardDate->date() < QDate::currentDate());
    ui::MessageScript messages;
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"所修改卡有效日期不能小于当前日期!"});
    // The refused save leaves User_Date NULL.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_Date is null"), 1);
}

void TestMemberList::sexIsFoundByText()
{
    ProgramFixture f;
    // The sex list is filled from User_Sex in stored order, with trimmed texts, so ' 女 ' becomes
    // item 0 as "女".
    f.database().exec("delete from User_Sex");
    f.database().exec("insert into User_Sex (SexID, SexName) values (5, ' 女 '), (9, '男')");
    addMember(f, "A1", "甲", 0, "1988-1-1", "男");
    addMember(f, "A2", "乙", 0, "1988-1-1", "未知");
    f.signIn();

    TModiMemberInfo *editor = openEditor(f, "A1");
    // The member's sex is found by its text, not by SexID.
    QCOMPARE(editor->ui->ComboBox1->currentText(), QString("男"));
    QCOMPARE(editor->ui->ComboBox1->itemText(0), QString("女"));
    editor = openEditor(f, "A2");
    // A sex text missing from the list, such as "未知", leaves item 0 selected.
    QCOMPARE(editor->ui->ComboBox1->currentIndex(), 0);
}

void TestMemberList::editKeepsOwnCardNumber()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    f.signIn();
    TMemberForm *list = f.registry().MemberForm;
    TModiMemberInfo *editor = openEditor(f, "A1");
    // The address is saved trimmed. Month 2, day 29, year 2000 forms a valid leap day and is
    // stored as "2000-02-29".
    editor->ui->Edit10->setText(" 杭州 ");
    editor->ui->ComboBox3->setEditText("2");
    editor->ui->ComboBox4->setEditText("29");
    editor->ui->ComboBox2->setEditText("2000");
    editor->ui->chk_UserCardStop->setChecked(true);
    editor->ui->dtp_CardDate->setDate(QDate::currentDate().addDays(1));

    ui::MessageScript messages;
    // The card still reads "A1", the member's own card, so it does not count as a duplicate.
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QVERIFY(!editor->isVisible());
    QCOMPARE(columnOf(f, "A1", "User_Address"), QString("杭州"));
    QCOMPARE(columnOf(f, "A1", "User_Brithday"), QString("2000-02-29"));
    QCOMPARE(columnOf(f, "A1", "User_Stop"), QString("1"));
    QCOMPARE(columnOf(f, "A1", "User_Date"), QDate::currentDate().addDays(1).toString("yyyy-MM-dd"));
    // The password fields were left alone, so the stored card password stays "old".
    QCOMPARE(columnOf(f, "A1", "User_CardPWD"), QString("old"));
    // The list is refreshed even though it was not open.
    QCOMPARE(gridColumn(list, 1), QStringList({"A2", "A1"}));
}

void TestMemberList::editRefusesAnotherMembersCard()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    // " a2 " is trimmed and matched regardless of case against A2's card, so the save is refused.
    editor->ui->Edit1->setText(" a2 ");
    editor->ui->Edit2->setText("改名");

    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"已经卡号已经存在，不能重复，请换一个！"});
    // The card field is emptied and takes focus, and nothing is written, so A1 keeps its name.
    QVERIFY(editor->ui->Edit1->text().isEmpty());
    QCOMPARE(focusedName(editor), QString("Edit1"));
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));
}

void TestMemberList::editorRefusals_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expiryDays");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The member was born 2000-2-29, and each row changes one field from a state that would save.
    // A single ASCII blank counts as empty for the card, the day and the confirmation.
    QTest::newRow("empty card") << "Edit1" << " " << 1 << "卡号不能为空！" << "Edit1";
    QTest::newRow("empty name") << "Edit2" << "" << 1 << "姓名不能为空！" << "Edit2";
    // A card of U+3000 and U+00A0 and a name of U+3000 blanks also count as empty.
    QTest::newRow("card of full-width blanks") << "Edit1" << u"\u3000\u00A0"_s << 1 << "卡号不能为空！" << "Edit1";
    QTest::newRow("name of full-width blanks") << "Edit2" << u"\u3000 \u3000"_s << 1 << "姓名不能为空！" << "Edit2";
    QTest::newRow("empty year") << "ComboBox2" << "" << 1 << "请选择出生日期！" << "ComboBox2";
    QTest::newRow("empty month") << "ComboBox3" << "" << 1 << "请选择出生日期！" << "ComboBox3";
    QTest::newRow("empty day") << "ComboBox4" << " " << 1 << "请选择出生日期！" << "ComboBox4";
    // Day 30, year 2001, day 0 or day 99 each make an impossible date from the remaining parts.
    // Focus then goes to the year list, whichever part was changed.
    QTest::newRow("30 February") << "ComboBox4" << "30" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    QTest::newRow("29 February 2001") << "ComboBox2" << "2001" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    QTest::newRow("day 0") << "ComboBox4" << "0" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    // expiryDays 0 puts the expiry on today, which is refused: the date must lie after today.
    QTest::newRow("expiry today") << "Edit10" << "杭州" << 0 << "所修改卡有效日期不能小于当前日期!" << "dtp_CardDate";
    QTest::newRow("no new password") << "edt_SecondPwd" << "" << 1 << "修改密码不能为空!" << "edt_SecondPwd";
    QTest::newRow("no confirmation") << "edt_ConfirmPwd" << " " << 1 << "确认密码不能为空!" << "edt_ConfirmPwd";
    // With "new" typed and confirmation "other", the refusal puts focus on the new password, not
    // on the confirmation.
    QTest::newRow("passwords differ") << "edt_ConfirmPwd" << "other" << 1 << "修改后的密码与确认密码不一致!" << "edt_SecondPwd";
    QTest::newRow("day 99") << "ComboBox4" << "99" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    // The birthday stays 29 February: only the year decides, and it must lie in the year list.
    QTest::newRow("year -1") << "ComboBox2" << "-1" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    // 1948 and next year lie outside the 1950-to-this-year list and are refused as a bad birthday.
    QTest::newRow("year before the list") << "ComboBox2" << "1948" << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
    QTest::newRow("year after the list") << "ComboBox2" << QString::number(QDate::currentDate().year() + 1) << 1 << "出生日期的格式不对，请重试" << "ComboBox2";
}

void TestMemberList::editorRefusals()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(int, expiryDays);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    addMember(f, "A1", "甲", 0, "2000-2-29");
    f.signIn();
    // Card passwords must be on here, or the rows about the password fields could not be refused.
    settings().FEnabledCard = 1;
    TModiMemberInfo *editor = openEditor(f, "A1");
    editor->ui->edt_SecondPwd->setText("new");
    editor->ui->edt_ConfirmPwd->setText("new");
    editor->ui->dtp_CardDate->setDate(QDate::currentDate().addDays(expiryDays));
    // The combo boxes are editable, so their text is set through setEditText. Every other named
    // widget is a QLineEdit.
    if (widget.startsWith("ComboBox"))
        editor->findChild<QComboBox *>(widget)->setEditText(text);
    else
        editor->findChild<QLineEdit *>(widget)->setText(text);

    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(editor), focus);
    // A refusal writes nothing and leaves the editor open.
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));
    QCOMPARE(columnOf(f, "A1", "User_CardPWD"), QString("old"));
    QVERIFY(editor->isVisible());
}

void TestMemberList::editorStoresNewPasswordAsTyped()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    f.signIn();
    settings().FEnabledCard = 1;
    TModiMemberInfo *editor = openEditor(f, "A1");
    // The new password loses its blanks and matches the confirmation "a'b". It is stored with the
    // ASCII apostrophe, unlike the text fields that store U+2019.
    editor->ui->edt_SecondPwd->setText(" a'b ");
    editor->ui->edt_ConfirmPwd->setText("a'b");

    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(columnOf(f, "A1", "User_CardPWD"), QString("a'b"));
}

// Birth years are offered up to this year, also from a database made last year.
void TestMemberList::editorTakesBirthYearsUpToThisYear_data()
{
    const QString thisYear = QString::number(QDate::currentDate().year());
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("madeLastYear");
    QTest::newRow("2012") << "2012" << false;
    QTest::newRow("this year") << thisYear << false;
    QTest::newRow("this year, database made last year") << thisYear << true;
}

void TestMemberList::editorTakesBirthYearsUpToThisYear()
{
    QFETCH(QString, year);
    QFETCH(bool, madeLastYear);
    ProgramFixture f;
    addMember(f, "A1", "甲");
    // This year's row is removed from Date_Year, and the year is still offered, so the year list
    // does not depend on that table alone.
    if (madeLastYear)
        f.database().exec("delete from Date_Year where YearName = '" + year + "'");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    Ui::TModiMemberInfo &ui = *editor->ui;
    const int listed = ui.ComboBox2->findText(year);
    QVERIFY(listed >= 0);
    ui.ComboBox2->setCurrentIndex(listed);
    ui.ComboBox3->setCurrentIndex(ui.ComboBox3->findText("1"));
    ui.ComboBox4->setCurrentIndex(ui.ComboBox4->findText("2"));
    ui.dtp_CardDate->setDate(QDate::currentDate().addDays(1));

    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    // The chosen day 1/2 is stored zero-padded, as year-01-02.
    QCOMPARE(columnOf(f, "A1", "User_Brithday"), year + "-01-02");
}

void TestMemberList::updateStatementText_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QString>("passwordPiece");

    QTest::newRow("card passwords off") << 0 << "";
    // With card passwords on, the new password is spliced in right after the expiry date in the
    // statement. With them off, nothing is inserted there.
    QTest::newRow("card passwords on") << 1 << "', User_CardPWD = 'n2";
}

void TestMemberList::updateStatementText()
{
    QFETCH(int, enabled);
    QFETCH(QString, passwordPiece);
    ProgramFixture f;
    addMember(f, "A1", "甲", 0, "1975-3-9");
    f.signIn();
    settings().FEnabledCard = enabled;
    TModiMemberInfo *editor = openEditor(f, "A1");
    Ui::TModiMemberInfo &ui = *editor->ui;
    ui.Edit4->setText("大学");
    ui.Edit5->setText("红");
    ui.Edit6->setText("L");
    ui.Edit7->setText("2尺");
    ui.Edit8->setText("0571");
    ui.Edit9->setText("139");
    ui.Edit10->setText("杭州");
    ui.Memo1->setPlainText("常客");
    ui.edt_SecondPwd->setText("n2");
    // The confirmation with blanks around it still matches "n2".
    ui.edt_ConfirmPwd->setText(" n2 ");
    const QDate expiry = QDate::currentDate().addDays(3);
    ui.dtp_CardDate->setDate(expiry);

    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    // The statement shows the birthday padded to 1975-03-09, the lock as 0, and the key from keyOf
    // in its where part.
    QCOMPARE(editor->ADOQuery1.commandText(),
             "update User_Info set User_Card='A1',User_Name='甲', User_Stop = 0, User_Work='教师',User_Wenhua='大学',"
             "User_LikeColor='红',User_Size='L', User_Date = '" + expiry.toString("yyyy-MM-dd") + passwordPiece
                 + "',User_Yaowei='2尺',User_Tel='0571',User_Mobi='139',User_Sex='女',User_Brithday='1975-03-09',"
                   "User_Address='杭州',User_Other='常客' where User_id=" + keyOf(f, "A1"));
}

void TestMemberList::cancelClosesAndEnablesMainWindow()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    // The main window is disabled first to show that cancel turns it on again.
    f.registry().Main->setEnabled(false);

    editor->ui->BtnCancel->click();

    QVERIFY(!editor->isVisible());
    QVERIFY(f.registry().Main->isEnabled());
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));
}

void TestMemberList::editorStoresApostrophesAsQuotes()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    // The address text closes a quote and adds "User_Num = 999". Because its apostrophes are
    // stored as U+2019, it stays one value and User_Num remains 0.
    editor->ui->Edit2->setText("O'Neil");
    editor->ui->Edit10->setText("x', User_Num = 999, User_Other='");
    editor->ui->Memo1->setPlainText("it's");

    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(columnOf(f, "A1", "User_Name"), "O" + Apostrophe + "Neil");
    QCOMPARE(columnOf(f, "A1", "User_Num"), QString("0"));
    QCOMPARE(columnOf(f, "A1", "User_Other"), "it" + Apostrophe + "s");
}

void TestMemberList::memberDeletedMeanwhileIsNotReportedSaved()
{
    ProgramFixture f;
    addMember(f, "A1", "甲");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    // The member is deleted after the editor loaded it. Saving then reports that the member no
    // longer exists, and the update adds no row.
    f.database().exec("delete from User_Info");

    ui::MessageScript messages;
    editor->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"该会员已不存在，修改没有保存！"});
    QCOMPARE(f.database().count("select count(*) from User_Info"), 0);
}

void TestMemberList::failedWritesAreNotReportedDone_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("save") << "update";
    QTest::newRow("delete") << "delete";
}

void TestMemberList::failedWritesAreNotReportedDone()
{
    QFETCH(QString, event);
    ProgramFixture f;
    addMember(f, "A1", "甲");
    // The trigger aborts every update or delete on User_Info with its own text. The failure is
    // shown as an error box carrying that text.
    f.database().exec("create trigger refuse_write before " + event
                      + " on User_Info begin select raise(abort, 'locked by backup'); end");
    TMemberForm *list = openList(f);
    TModiMemberInfo *editor = openEditor(f, "A1");
    editor->ui->Edit2->setText("改名");

    ui::MessageScript messages;
    // The update row saves through the editor. The delete row deletes A1 from the list, where it
    // is the only and current member.
    if (event == "update")
        editor->ui->BtnOk->click();
    else
        list->ui->BtnDelete->click();

    QCOMPARE(messages.shown().last().kind, QString("error"));
    QVERIFY(messages.last().contains("locked by backup"));
    QVERIFY(!messages.texts().contains("修改成功！"));
    QVERIFY(!messages.texts().contains("删除成功！"));
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));
    // Neither path changes the data or the list.
    QCOMPARE(gridColumn(list, 1), QStringList{"A1"});
    // A failed save leaves the editor open with the changes as typed.
    QCOMPARE(editor->isVisible(), true);
    QCOMPARE(editor->ui->Edit2->text(), QString("改名"));
}

void TestMemberList::editorThatCouldNotReadSavesNothingShownBefore_data()
{
    // The rows come from the support helpers, each labelled with the situation given here.
    addEngineColumn();
    addEngineRows("member unreadable at the opening");
}

// The editor showed A001 and is opened on B001 while B001 cannot be read: it shows nothing of
// A001, reads B001 at the next confirmation and asks the operator to check it; nothing of A001 is
// ever saved onto B001.
void TestMemberList::editorThatCouldNotReadSavesNothingShownBefore()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    // The two members differ in name, phone and lock, so any value of A001 left in the editor
    // would show up on B001.
    f.database().addMember("A001", {{"User_Name", "甲"}, {"User_Tel", "111"}, {"User_Stop", 1},
                                    {"User_Sex", "女"}, {"User_Brithday", "1980-1-1"}, {"User_Date", "2999-01-01"}});
    f.database().addMember("B001", {{"User_Name", "乙"}, {"User_Tel", "222"}, {"User_Stop", 0},
                                    {"User_Sex", "男"}, {"User_Brithday", "1990-2-3"}, {"User_Date", "2999-01-01"}});
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A001");
    Ui::TModiMemberInfo &ui = *editor->ui;
    QCOMPARE(ui.Edit2->text(), QString("甲"));
    editor->close();

    ui::MessageScript messages;
    f.registry().LoginForm->ui->MyUserID->setText(keyOf(f, "B001"));
    // during() makes User_Info unreadable only while the lambda runs. The load on show therefore
    // fails with exactly one error box.
    unreadable.during(f.database(), "User_Info", [&] { editor->show(); });
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    // Card, name and phone are blank and the lock is unchecked, instead of A001's values.
    for (const QLineEdit *edit : {ui.Edit1, ui.Edit2, ui.Edit8})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->text()));
    QVERIFY(!ui.chk_UserCardStop->isChecked());

    messages.clear();
    // The first confirmation only reads B001 and asks the operator to check it. The second
    // confirmation saves.
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"会员资料刚刚读出，请核对后再点确定！"});
    QCOMPARE(ui.Edit2->text(), QString("乙"));
    QCOMPARE(ui.Edit8->text(), QString("222"));
    QVERIFY(editor->isVisible());

    messages.clear();
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    // B001 is saved with its own values and A001 is unchanged.
    QCOMPARE(columnOf(f, "B001", "User_Name || '|' || User_Tel || '|' || User_Stop"), QString("乙|222|0"));
    QCOMPARE(columnOf(f, "A001", "User_Name || '|' || User_Tel || '|' || User_Stop"), QString("甲|111|1"));
}

void TestMemberList::editorCardTakenMeanwhileIsRefused_data()
{
    addEngineColumn();
    addEngineRows("another counter takes the new card");
}

// The new card is checked free in the save's own transaction: another counter that gives it to
// another member meanwhile makes the save refuse it with the editor's message, nothing written.
void TestMemberList::editorCardTakenMeanwhileIsRefused()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "A1", "甲");
    addMember(f, "A2", "乙");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    editor->ui->Edit1->setText("A9");
    editor->ui->Edit2->setText("改名");

    ui::MessageScript messages;
    {
        // HeldChange gives A2 the card A9 in another change while the save runs. The check below
        // expects finish() to return an empty string.
        HeldChange other(f.database(), {"update User_Info set User_Card = 'A9' where User_Card = 'A2'"}, 1500);
        editor->ui->BtnOk->click();
        QCOMPARE(other.finish(), QString());
    }

    QCOMPARE(messages.texts(), QStringList{"已经卡号已经存在，不能重复，请换一个！"});
    // The conflict is reported as the editor's own duplicate-card message, not as a database error
    // box. The card field is emptied.
    QCOMPARE(messages.shown().first().kind, QString("message"));
    QVERIFY(editor->ui->Edit1->text().isEmpty());
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));
    // A1 keeps its name and card A9 now belongs to 乙.
    QCOMPARE(columnOf(f, "A9", "User_Name"), QString("乙"));
}

void TestMemberList::editorStoresCardAndNameWithoutInputMethodBlanks_data()
{
    addEngineColumn();
    // Each variant must be taken as the same card as T1004.
    QTest::addColumn<QString>("other");   // the other member's card T1004, as typed
    addEngineRows("full-width and no-break blanks", u"\u3000T1004\u3000"_s);
    // The full-width characters here spell T1004.
    addEngineRows("full-width letters and digits", u"\uFF34\uFF11\uFF10\uFF10\uFF14"_s);
    // Zero-width space before and word joiner after.
    addEngineRows("marks that show nothing", u"\u200BT1004\u2060"_s);
}

// Another member's card typed between full-width blanks, in full-width letters or with marks that
// show nothing is that member's card; the member's own new card and name are stored in the one form.
void TestMemberList::editorStoresCardAndNameWithoutInputMethodBlanks()
{
    QFETCH(Engine, engine);
    QFETCH(QString, other);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "A1", "甲");
    addMember(f, "T1004", "乙");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, "A1");
    editor->ui->Edit1->clear();
    // The whole text is committed into the card field the way an input method would commit it.
    commitWithInputMethod(editor->ui->Edit1, other);

    ui::MessageScript messages;
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"已经卡号已经存在，不能重复，请换一个！"});
    QCOMPARE(columnOf(f, "A1", "User_Name"), QString("甲"));

    messages.clear();
    // After the refusal, a card and a name with U+00A0 and U+3000 around them are stored as "A7"
    // and "赵六".
    commitWithInputMethod(editor->ui->Edit1, u"\u00A0A7\u3000"_s);
    editor->ui->Edit2->clear();
    commitWithInputMethod(editor->ui->Edit2, u"\u3000赵六\u00A0"_s);
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(columnOf(f, "A7", "User_Name"), QString("赵六"));
    // T1004 still belongs to just one member.
    QCOMPARE(f.database().count("select count(*) from User_Info where User_Card = 'T1004'"), 1);
}

void TestMemberList::editorKeepsACardSharedFromBefore_data()
{
    addEngineColumn();
    addEngineRows("full-width blank before the card");
}

// An earlier version stored 旧甲's card with a full-width blank before it beside 新乙's plain one:
// 旧甲's other fields are saved while the card is left as shown, and the card stays as stored;
// typed as the plain card it is 新乙's and refused; a card of its own mends it.
void TestMemberList::editorKeepsACardSharedFromBefore()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    const QString stored = u"\u3000C9"_s;
    addMember(f, stored, "旧甲");
    addMember(f, "C9", "新乙");
    f.signIn();
    TModiMemberInfo *editor = openEditor(f, stored);
    ui::MessageScript messages;

    // Only the work field changes. The card still shows its stored form with U+3000 and is saved
    // unchanged, so no duplicate is reported.
    editor->ui->Edit3->setText("厨师");
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(columnOf(f, stored, "User_Work"), QString("厨师"));

    messages.clear();
    // Reopening reloads the member for the next edit.
    editor = openEditor(f, stored);
    editor->ui->Edit1->setText("C9");
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"已经卡号已经存在，不能重复，请换一个！"});
    QCOMPARE(columnOf(f, stored, "User_Name"), QString("旧甲"));

    messages.clear();
    // A card of its own is accepted, so "C91" replaces the stored U+3000 form while 新乙 keeps "C9".
    editor->ui->Edit1->setText("C91");
    editor->ui->BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(columnOf(f, "C91", "User_Name"), QString("旧甲"));
    QCOMPARE(columnOf(f, "C9", "User_Name"), QString("新乙"));
}

void TestMemberList::listThatCouldNotBeReadIsShownBeforeUse_data()
{
    addEngineColumn();
    addEngineRows("list unreadable at the opening");
}

// The list could not be read when it opened: it shows no member of an earlier opening, reads the
// members at the next action and shows them instead of acting on a row the operator never saw.
void TestMemberList::listThatCouldNotBeReadIsShownBeforeUse()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    addMember(f, "A1", "甲");
    TMemberForm *list = openList(f);
    // A2 is added while the list is hidden. A list that silently kept its earlier rows would still
    // show only A1.
    list->hide();
    addMember(f, "A2", "乙");
    ui::MessageScript messages;
    // Reading fails only while the list is being shown. One error box appears and the list holds
    // no rows.
    unreadable.during(f.database(), "User_Info", [&] { list->show(); });
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(list->DataSource1->rowCount(), 0);

    messages.clear();
    ui::ModalScript modal;
    // The first action rereads the list, shows A2 and A1, and refuses to act on a member the
    // operator did not see.
    list->ui->BtnModify->click();
    QCOMPARE(messages.texts(), QStringList{"会员列表刚刚读出，请核对所选会员后再操作！"});
    QVERIFY(modal.opened().isEmpty());
    QCOMPARE(gridColumn(list, 1), QStringList({"A2", "A1"}));

    // Once the rows have been shown, modify opens the editor.
    list->ui->BtnModify->click();
    QCOMPARE(modal.opened(), QStringList{"ModiMemberInfo"});
}

QTEST_MAIN(TestMemberList)
#include "tst_memberlist.moc"
