// Member card creation driven through the real screen on a fresh database file.
#include "app/Registry.h"
#include "core/Settings.h"
#include "members/CreateCard.h"
#include "platform/ui/Ui.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_CreateCard.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// U+2019, the right single quotation mark, into which the screen turns a typed apostrophe before
// storing.
const QString Apostrophe = QString(QChar(0x2019));

// The screen shown after sign-in, its entries filled with a profile that passes every check.
TCreateCard *showFilled(ProgramFixture &f)
{
    // The expiry is set to tomorrow because today's date is refused. The profile passes every
    // check, and tests overwrite only the entry they examine.
    TCreateCard *screen = f.registry().CreateCard;
    screen->show();
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText("A100");
    ui.UserName->setText("张三");
    ui.UserSex->setCurrentIndex(ui.UserSex->findText("女"));
    ui.UserYear->setCurrentIndex(ui.UserYear->findText("1988"));
    ui.UserMonth->setCurrentIndex(ui.UserMonth->findText("6"));
    ui.UserDay->setCurrentIndex(ui.UserDay->findText("15"));
    ui.dtp_CardDate->setDate(QDate::currentDate().addDays(1));
    ui.edt_FirstPwd->setText("pw1");
    ui.edt_ConfirmPwd->setText("pw1");
    return screen;
}

// An empty text clears the selection to -1. A text not in the list also yields -1 from findText.
void choose(QComboBox *box, const QString &text) { box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text)); }

int memberCount(ProgramFixture &f) { return f.database().count("select count(*) from User_Info"); }

// Reads one column of the newest member, the highest User_ID.
QString column(ProgramFixture &f, const QString &name)
{
    return f.database().scalar("select " + name + " from User_Info order by User_ID desc limit 1");
}

} // namespace

// Each private slot is one QtTest case, fed by the rows of its _data slot where one exists.
class TestCreateCard : public QObject {
    Q_OBJECT

private slots:
    void showFillsPickListsOnce();
    void refusedEntries_data();
    void refusedEntries();
    void differingPasswordsLeaveThePasswordSelected();
    void birthdayThatIsNotANumberIsAConversionError();
    void createsCard_data();
    void createsCard();
    void committedTextIsCutToTheLimit_data();
    void committedTextIsCutToTheLimit();
    void storesPasswordOnlyWhenEnabled_data();
    void storesPasswordOnlyWhenEnabled();
    void apostrophesAreStoredAsQuotes();
    void noBirthdayIsAccepted();
    void failedInsertKeepsEntries();
    void sexMustBeChosenAgainAfterCreation();
    void cancelEmptiesSomeEntriesAndCloses();
    void cardStoredMeanwhileIsRefused_data();
    void cardStoredMeanwhileIsRefused();
    void inputMethodBlanksAreNotStored_data();
    void inputMethodBlanksAreNotStored();
    void unreadableListsAreReadAtTheNextAction_data();
    void unreadableListsAreReadAtTheNextAction();
    void birthYearsRunToThisYear();
};

// The screen is shown, hidden and shown again. The pick lists must not grow on the second showing,
// while defaults, expiry and note are reset each time. The 2020 expiry set in between comes back
// as 2999-01-01.
void TestCreateCard::showFillsPickListsOnce()
{
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = f.registry().CreateCard;
    screen->ui->UserOther->setPlainText("旧备注");
    screen->show();
    screen->hide();
    screen->ui->dtp_CardDate->setDate(QDate(2020, 1, 1));
    screen->show();

    Ui::TCreateCard &ui = *screen->ui;
    QCOMPARE(ui.UserSex->count(), 2);
    // The birth years run from 1950 to the year the database was made.
    QCOMPARE(ui.UserYear->count(), QDate::currentDate().year() - 1949);
    QCOMPARE(ui.UserYear->itemText(ui.UserYear->count() - 1), QString::number(QDate::currentDate().year()));
    QCOMPARE(ui.UserMonth->count(), 12);
    QCOMPARE(ui.UserDay->count(), 31);
    QCOMPARE(ui.UserSex->currentText(), QString("男"));
    QCOMPARE(ui.UserYear->currentText(), QString("1970"));
    QCOMPARE(ui.UserMonth->currentText(), QString("1"));
    QCOMPARE(ui.UserDay->currentText(), QString("1"));
    QCOMPARE(ui.dtp_CardDate->date(), QDate(2999, 1, 1));
    QVERIFY(ui.UserOther->toPlainText().isEmpty());
    QCOMPARE(ui.Label5->text(), QString("爱好颜色："));
    QCOMPARE(ui.Label14->text(), QString("码号："));
    QCOMPARE(ui.Label16->text(), QString("腰围："));
    QCOMPARE(focusedName(screen), QString("UserCard"));
    QVERIFY(!ui.edt_FirstPwd->isEnabled());
    QVERIFY(!ui.edt_ConfirmPwd->isEnabled());
}

// The "before" rows fix the check order: card, name, sex, password, confirmation, birthday,
// expiry, password match, duplicate card. A half-filled birthday points focus at the year. An
// impossible day points it at the day, and an expiry of today or earlier is refused.
void TestCreateCard::refusedEntries_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("expiryDays");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString badBirthday = "出生日期的格式不对，请重试";
    const QString expired = "有效日期不能小于建卡当前日期!";
    const QString differ = "两次输入的卡密码不一致!";
    QTest::newRow("empty card") << "" << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "卡号不能为空！" << "UserCard";
    QTest::newRow("blank card") << "   " << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "卡号不能为空！" << "UserCard";
    QTest::newRow("card before name") << "" << "" << "" << "1988" << "" << "" << 0 << "" << "" << "卡号不能为空！" << "UserCard";
    QTest::newRow("empty name") << "A1" << " " << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "姓名不能为空！" << "UserName";
    QTest::newRow("name before sex") << "A1" << "" << "" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "姓名不能为空！" << "UserName";
    QTest::newRow("no sex") << "A1" << "张三" << "" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "请选择性别！" << "UserSex";
    QTest::newRow("sex before password") << "A1" << "张三" << "" << "1988" << "6" << "15" << 1 << "" << "" << "请选择性别！" << "UserSex";
    QTest::newRow("no password") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 1 << " " << "pw" << "卡密码不能为空!" << "edt_FirstPwd";
    QTest::newRow("password before birthday") << "A1" << "张三" << "女" << "1988" << "" << "" << 1 << "" << "pw" << "卡密码不能为空!" << "edt_FirstPwd";
    QTest::newRow("no confirmation") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "" << "确认密码不能为空!" << "edt_ConfirmPwd";
    QTest::newRow("year alone") << "A1" << "张三" << "女" << "1988" << "" << "" << 1 << "pw" << "pw" << badBirthday << "UserYear";
    QTest::newRow("day alone") << "A1" << "张三" << "女" << "" << "" << "3" << 1 << "pw" << "pw" << badBirthday << "UserYear";
    QTest::newRow("30 February") << "A1" << "张三" << "女" << "1988" << "2" << "30" << 1 << "pw" << "pw" << badBirthday << "UserDay";
    QTest::newRow("29 February 2001") << "A1" << "张三" << "女" << "2001" << "2" << "29" << 1 << "pw" << "pw" << badBirthday << "UserDay";
    QTest::newRow("31 April") << "A1" << "张三" << "女" << "1990" << "4" << "31" << 1 << "pw" << "pw" << badBirthday << "UserDay";
    QTest::newRow("birthday before expiry") << "A1" << "张三" << "女" << "1988" << "2" << "30" << -5 << "pw" << "pw" << badBirthday << "UserDay";
    QTest::newRow("expiry today") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 0 << "pw" << "pw" << expired << "dtp_CardDate";
    QTest::newRow("expiry yesterday") << "A1" << "张三" << "女" << "1988" << "6" << "15" << -1 << "pw" << "pw" << expired << "dtp_CardDate";
    QTest::newRow("expiry before mismatch") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 0 << "pw" << "xx" << expired << "dtp_CardDate";
    QTest::newRow("passwords differ") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw2" << differ << "edt_ConfirmPwd";
    // Passwords are compared with case, so "abc" and "ABC" differ.
    QTest::newRow("passwords differ in case") << "A1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "abc" << "ABC" << differ << "edt_ConfirmPwd";
    QTest::newRow("mismatch before duplicate") << "OLD1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "abc" << "abd" << differ << "edt_ConfirmPwd";
    QTest::newRow("duplicate card") << "OLD1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "此卡号已存在！" << "UserCard";
    QTest::newRow("duplicate card with blanks") << "  OLD1 " << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "此卡号已存在！" << "UserCard";
    // Duplicates are found after trimming, ignoring case and dropping ideographic and no-break
    // blanks. An entry of such blanks alone counts as empty.
    QTest::newRow("duplicate card in other case") << "old1" << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "此卡号已存在！" << "UserCard";
    QTest::newRow("duplicate card in input-method blanks") << u"\u3000OLD1\u00A0"_s << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "此卡号已存在！" << "UserCard";
    QTest::newRow("card of full-width blanks") << u"\u3000\u3000"_s << "张三" << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "卡号不能为空！" << "UserCard";
    QTest::newRow("name of full-width blanks") << "A1" << u"\u3000"_s << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "姓名不能为空！" << "UserName";
    QTest::newRow("name of no-break and full-width blanks") << "A1" << u"\u00A0 \u3000"_s << "女" << "1988" << "6" << "15" << 1 << "pw" << "pw" << "姓名不能为空！" << "UserName";
}

void TestCreateCard::refusedEntries()
{
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(int, expiryDays);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    // One stored member, OLD1, for the duplicate rows; memberCount stays 1 on every refusal.
    f.database().exec("insert into User_Info (User_Card, User_Name) values ('OLD1', '老会员')");
    f.signIn();
    // Set after sign-in so the password entries are checked.
    settings().FEnabledCard = 1;
    TCreateCard *screen = showFilled(f);
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText(card);
    ui.UserName->setText(name);
    choose(ui.UserSex, sex);
    choose(ui.UserYear, year);
    choose(ui.UserMonth, month);
    choose(ui.UserDay, day);
    ui.dtp_CardDate->setDate(QDate::currentDate().addDays(expiryDays));
    ui.edt_FirstPwd->setText(password);
    ui.edt_ConfirmPwd->setText(confirmation);

    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(screen), focus);
    QCOMPARE(memberCount(f), 1);
    // A refused confirmation keeps every entry as the operator typed it.
    QCOMPARE(ui.UserCard->text(), card);
    QCOMPARE(ui.UserName->text(), name);
    QCOMPARE(ui.edt_ConfirmPwd->text(), confirmation);
}

void TestCreateCard::differingPasswordsLeaveThePasswordSelected()
{
    ProgramFixture f;
    f.signIn();
    settings().FEnabledCard = 1;
    TCreateCard *screen = showFilled(f);
    screen->ui->edt_FirstPwd->setText("abc");
    screen->ui->edt_ConfirmPwd->setText("abd");

    ui::MessageScript messages;
    screen->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"两次输入的卡密码不一致!"});
    // On a mismatch the first password is left selected for retyping while focus is in the
    // confirmation.
    QCOMPARE(screen->ui->edt_FirstPwd->selectedText(), QString("abc"));
    QCOMPARE(focusedName(screen), QString("edt_ConfirmPwd"));
}

void TestCreateCard::birthdayThatIsNotANumberIsAConversionError()
{
    ProgramFixture f;
    // Renames one year entry to text that is not a number.
    f.database().exec("update Date_Year set YearName = '八八' where YearID = 21");
    f.signIn();
    TCreateCard *screen = showFilled(f);
    choose(screen->ui->UserYear, "八八");

    ui::MessageScript messages;
    screen->ui->BtnOk->click();

    // The renamed year fails conversion: one error naming the text, and no member stored.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QVERIFY(messages.last().contains("八八"));
    QCOMPARE(memberCount(f), 0);
}

void TestCreateCard::createsCard_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("storedCard");
    QTest::addColumn<QString>("birthday");

    // A leap-day birthday is accepted. Birthdays are stored without zero padding, as in
    // "2000-2-29".
    QTest::newRow("29 February of a leap year") << "A100" << "2000" << "2" << "29" << false << "A100" << "2000-2-29";
    QTest::newRow("card with blanks, locked") << "  B7 " << "1988" << "12" << "31" << true << "B7" << "1988-12-31";
}

void TestCreateCard::createsCard()
{
    QFETCH(QString, card);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, locked);
    QFETCH(QString, storedCard);
    QFETCH(QString, birthday);
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = showFilled(f);
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText(card);
    choose(ui.UserYear, year);
    choose(ui.UserMonth, month);
    choose(ui.UserDay, day);
    // The second row also stores a locked card, as User_Stop 1.
    ui.chk_CardStop->setChecked(locked);
    ui.UserWenhua->setText(" 大学 ");
    ui.UserWork->setText("教师");
    ui.UserLikeColor->setText("红");
    ui.UserSize->setText("L");
    ui.UserYaowei->setText("2尺");
    ui.UserTel->setText("0571-1");
    ui.UserMobi->setText("139");
    ui.UserAddress->setText("杭州");
    ui.UserOther->setPlainText("常客");
    const QDate expiry = QDate::currentDate().addDays(1);

    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(memberCount(f), 1);
    QCOMPARE(column(f, "User_Card"), storedCard);
    QCOMPARE(column(f, "User_Name"), QString("张三"));
    QCOMPARE(column(f, "User_Sex"), QString("女"));
    QCOMPARE(column(f, "User_Brithday"), birthday);
    // The padded " 大学 " is stored trimmed.
    QCOMPARE(column(f, "User_Wenhua"), QString("大学"));
    QCOMPARE(column(f, "User_Work"), QString("教师"));
    QCOMPARE(column(f, "User_LikeColor"), QString("红"));
    QCOMPARE(column(f, "User_Size"), QString("L"));
    QCOMPARE(column(f, "User_Yaowei"), QString("2尺"));
    QCOMPARE(column(f, "User_Tel"), QString("0571-1"));
    QCOMPARE(column(f, "User_Mobi"), QString("139"));
    QCOMPARE(column(f, "User_Address"), QString("杭州"));
    QCOMPARE(column(f, "User_Other"), QString("常客"));
    // The expiry is stored as yyyy-MM-dd, unlike the birthday.
    QCOMPARE(column(f, "User_Date"), expiry.toString("yyyy-MM-dd"));
    QCOMPARE(column(f, "User_Stop"), QString(locked ? "1" : "0"));
    // Every new member starts with User_Xiaofei "y" and User_Num 0, and gets an input date.
    QCOMPARE(column(f, "User_Xiaofei"), QString("y"));
    QCOMPARE(column(f, "User_Num"), QString("0"));
    QVERIFY(!column(f, "User_InputDate").isEmpty());

    // Ready for the next card: the profile is emptied, birthday, expiry and lock stay.
    QCOMPARE(focusedName(screen), QString("UserCard"));
    // After success the screen stays open with the profile emptied, sex unselected, and year,
    // expiry and lock kept for the next card.
    for (const QLineEdit *edit : {ui.UserCard, ui.UserName, ui.UserTel, ui.UserMobi, ui.UserAddress, ui.UserWork,
                                  ui.UserLikeColor, ui.UserWenhua, ui.UserSize, ui.UserYaowei})
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    QVERIFY(ui.UserOther->toPlainText().isEmpty());
    QCOMPARE(ui.UserSex->currentIndex(), -1);
    QCOMPARE(ui.UserYear->currentText(), year);
    QCOMPARE(ui.dtp_CardDate->date(), expiry);
    QCOMPARE(ui.chk_CardStop->isChecked(), locked);
    QVERIFY(screen->isVisible());
}

// Text an input method commits (a Chinese one hands over Latin text the same way) is cut to
// the entry's limit as typing would be, and the card is created with what the entry shows.
void TestCreateCard::committedTextIsCutToTheLimit_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("storedIn");
    QTest::addColumn<QString>("stored");
    // The limits are 18 characters for the card, 20 for the name and 150 for the note. For
    // example, 30 digits are stored as their first 18.
    const QString digits = QStringLiteral("123456789012345678901234567890");
    const QString name = QString(QStringLiteral("欧阳")).repeated(20);
    const QString note = QString(QStringLiteral("常客")).repeated(100);
    QTest::newRow("a card of thirty characters") << "UserCard" << digits << "User_Card" << digits.left(18);
    QTest::newRow("a name of forty characters") << "UserName" << name << "User_Name" << name.left(20);
    QTest::newRow("a note of two hundred characters") << "UserOther" << note << "User_Other" << note.left(150);
}

void TestCreateCard::committedTextIsCutToTheLimit()
{
    QFETCH(QString, entry);
    QFETCH(QString, committed);
    QFETCH(QString, storedIn);
    QFETCH(QString, stored);
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = showFilled(f);
    // The entry is found by object name. The note is a plain-text edit rather than a line edit, so
    // it is cleared through its own member.
    auto *target = screen->findChild<QWidget *>(entry);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->clear();
    else
        screen->ui->UserOther->clear();
    ui::MessageScript messages;

    commitWithInputMethod(target, committed);
    screen->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, storedIn), stored);
}

void TestCreateCard::storesPasswordOnlyWhenEnabled_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("nullPassword");

    // With passwords on, " pw1 " is stored trimmed. With them off the column stays NULL.
    QTest::newRow("passwords on, trimmed") << 1 << "pw1" << false;
    QTest::newRow("passwords off") << 0 << "" << true;
}

void TestCreateCard::storesPasswordOnlyWhenEnabled()
{
    QFETCH(int, enabled);
    QFETCH(QString, stored);
    QFETCH(bool, nullPassword);
    ProgramFixture f;
    // Changed in the database before sign-in, so sign-in reads the setting, unlike the tests that
    // set it after sign-in.
    f.database().exec(QString("update DataSeting set FEnabledCard = %1").arg(enabled));
    f.signIn();
    TCreateCard *screen = showFilled(f);
    QCOMPARE(screen->ui->edt_FirstPwd->isEnabled(), enabled == 1);
    QCOMPARE(screen->ui->edt_ConfirmPwd->isEnabled(), enabled == 1);
    screen->ui->edt_FirstPwd->setText(" pw1 ");
    // With passwords off nothing is checked: a differing confirmation does not matter.
    screen->ui->edt_ConfirmPwd->setText(enabled == 1 ? "pw1  " : "other");

    ui::MessageScript messages;
    screen->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, "User_CardPWD"), stored);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_CardPWD is null"), nullPassword ? 1 : 0);
}

void TestCreateCard::apostrophesAreStoredAsQuotes()
{
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = showFilled(f);
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->setText("K'1");
    ui.UserName->setText("O'Neil");
    // Text shaped like SQL is stored with each apostrophe turned into U+2019.
    ui.UserAddress->setText("1' or '1'='1");
    ui.UserOther->setPlainText("it's");

    ui::MessageScript messages;
    ui.BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, "User_Card"), "K" + Apostrophe + "1");
    QCOMPARE(column(f, "User_Name"), "O" + Apostrophe + "Neil");
    QCOMPARE(column(f, "User_Address"), "1" + Apostrophe + " or " + Apostrophe + "1" + Apostrophe + "=" + Apostrophe + "1");
    QCOMPARE(column(f, "User_Other"), "it" + Apostrophe + "s");

    // The same card typed again is found in its stored form.
    ui.UserCard->setText("K'1");
    ui.UserName->setText("O'Neil");
    // Sex is chosen again because a successful creation clears it.
    choose(ui.UserSex, "男");
    messages.clear();
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"此卡号已存在！"});
    QCOMPARE(memberCount(f), 1);
}

void TestCreateCard::noBirthdayIsAccepted()
{
    ProgramFixture f;
    // With all three birthday lists empty the year shows no selection, the card is accepted, and
    // the birthday is stored empty.
    f.database().exec("delete from Date_Year");
    f.database().exec("delete from Date_Month");
    f.database().exec("delete from Date_Day");
    f.signIn();
    TCreateCard *screen = showFilled(f);
    QCOMPARE(screen->ui->UserYear->currentIndex(), -1);

    ui::MessageScript messages;
    screen->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, "User_Brithday"), QString());
}

void TestCreateCard::failedInsertKeepsEntries()
{
    ProgramFixture f;
    // Every member insert aborts with the trigger's text.
    f.database().exec("create trigger refuse_member before insert on User_Info "
                      "begin select raise(abort, 'disk full'); end");
    f.signIn();
    TCreateCard *screen = showFilled(f);

    ui::MessageScript messages;
    screen->ui->BtnOk->click();

    // The failure shows one error carrying the database's text, and all entries, including sex and
    // the confirmation, are kept.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QVERIFY(messages.last().contains("disk full"));
    QCOMPARE(memberCount(f), 0);
    QCOMPARE(screen->ui->UserCard->text(), QString("A100"));
    QCOMPARE(screen->ui->UserSex->currentText(), QString("女"));
    QCOMPARE(screen->ui->edt_ConfirmPwd->text(), QString("pw1"));
}

// After a creation, sex must be chosen again even when the card and name are new.
void TestCreateCard::sexMustBeChosenAgainAfterCreation()
{
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = showFilled(f);
    ui::MessageScript messages;
    screen->ui->BtnOk->click();
    screen->ui->UserCard->setText("A101");
    screen->ui->UserName->setText("李四");
    messages.clear();
    screen->ui->BtnOk->click();

    QCOMPARE(messages.texts(), QStringList{"请选择性别！"});
    QCOMPARE(focusedName(screen), QString("UserSex"));
    QCOMPARE(memberCount(f), 1);
}

// Cancel closes the screen and empties only some entries: card, name and address go, while work,
// size and sex stay.
void TestCreateCard::cancelEmptiesSomeEntriesAndCloses()
{
    ProgramFixture f;
    f.signIn();
    TCreateCard *screen = showFilled(f);
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserWork->setText("教师");
    ui.UserSize->setText("L");
    ui.UserAddress->setText("杭州");

    ui.BtnCancel->click();

    QVERIFY(!screen->isVisible());
    QVERIFY(ui.UserCard->text().isEmpty());
    QVERIFY(ui.UserName->text().isEmpty());
    QVERIFY(ui.UserAddress->text().isEmpty());
    QCOMPARE(ui.UserWork->text(), QString("教师"));
    QCOMPARE(ui.UserSize->text(), QString("L"));
    QCOMPARE(ui.UserSex->currentText(), QString("女"));
    QCOMPARE(memberCount(f), 0);
}

void TestCreateCard::cardStoredMeanwhileIsRefused_data()
{
    addEngineColumn();
    addEngineRows("another counter stores the card");
}

// Another counter stores the same card while this one checks and inserts it: the screen's own
// message, nothing written, the other counter's member kept.
void TestCreateCard::cardStoredMeanwhileIsRefused()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.signIn();
    TCreateCard *screen = showFilled(f);
    ui::MessageScript messages;
    {
        // The other counter inserts the same card as the filled profile and holds it uncommitted
        // while OK is handled.
        HeldChange other(f.database(), {"insert into User_Info (User_Card, User_Name) values ('A100', '他人')"}, 1500);
        screen->ui->BtnOk->click();
        QCOMPARE(other.finish(), QString());
    }

    QCOMPARE(messages.texts(), QStringList{"此卡号已存在！"});
    // A duplicate found this way gives the ordinary duplicate message, not an error, and the other
    // counter's member is the one kept.
    QCOMPARE(messages.shown().first().kind, QString("message"));
    QCOMPARE(focusedName(screen), QString("UserCard"));
    QCOMPARE(memberCount(f), 1);
    QCOMPARE(f.database().scalar("select User_Name from User_Info"), QString("他人"));
    QCOMPARE(screen->ui->UserName->text(), QString("张三"));
}

void TestCreateCard::inputMethodBlanksAreNotStored_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("secondCard");
    // Every second card reduces to T1004 once blanks, full-width forms and invisible marks are
    // removed, so each must be found as a duplicate.
    addEngineRows("the same card again", u"T1004"_s);
    addEngineRows("the same card with a full-width blank", u"T1004\u3000"_s);
    addEngineRows("the same card in full-width letters and digits", u"\uFF34\uFF11\uFF10\uFF10\uFF14"_s);
    addEngineRows("the same card in small full-width letters", u"\uFF54\uFF11\uFF10\uFF10\uFF14"_s);
    addEngineRows("the same card with marks that show nothing", u"T10\u200D04\u200B\uFEFF"_s);
}

// A Chinese input method in full-width mode types U+3000 as its blank: the card and name are
// stored without it, so the card typed plainly afterwards is the same card.
void TestCreateCard::inputMethodBlanksAreNotStored()
{
    QFETCH(Engine, engine);
    QFETCH(QString, secondCard);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.signIn();
    TCreateCard *screen = showFilled(f);
    Ui::TCreateCard &ui = *screen->ui;
    ui.UserCard->clear();
    ui.UserName->clear();
    // Card and name arrive wrapped in ideographic and no-break blanks, and are expected back
    // without them.
    commitWithInputMethod(ui.UserCard, u"\u3000T1004\u3000"_s);
    commitWithInputMethod(ui.UserName, u"\u3000赵六\u00A0"_s);

    ui::MessageScript messages;
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, "User_Card"), QString("T1004"));
    QCOMPARE(column(f, "User_Name"), QString("赵六"));

    messages.clear();
    commitWithInputMethod(ui.UserCard, secondCard);
    commitWithInputMethod(ui.UserName, u"钱七"_s);
    // Sex is chosen again because the first creation cleared it.
    choose(ui.UserSex, "男");
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"此卡号已存在！"});
    QCOMPARE(focusedName(screen), QString("UserCard"));
    QCOMPARE(memberCount(f), 1);
}

void TestCreateCard::unreadableListsAreReadAtTheNextAction_data()
{
    addEngineColumn();
    addEngineRows("lists unreadable at the opening");
}

// The opening could not read the pick lists: once the database reads again the next confirmation
// fills them and asks the operator to check them; the one after creates the card.
void TestCreateCard::unreadableListsAreReadAtTheNextAction()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    f.signIn();
    TCreateCard *screen = f.registry().CreateCard;
    Ui::TCreateCard &ui = *screen->ui;
    ui::MessageScript messages;
    // Only the sex list is made unreadable while the screen opens. The opening reports one error,
    // the list stays empty, and the expiry default is still set.
    unreadable.during(f.database(), "User_Sex", [&] { screen->show(); });
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(ui.UserSex->count(), 0);
    QCOMPARE(ui.dtp_CardDate->date(), QDate(2999, 1, 1));

    messages.clear();
    ui.UserCard->setText("A100");
    ui.UserName->setText("张三");
    // This confirmation reads the lists, asks for a check and stores nothing.
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"性别和出生日期的选择列表刚刚读出，请核对后再点确定！"});
    QCOMPARE(listEntries(ui.UserSex), QStringList({"男", "女"}));
    QCOMPARE(ui.UserYear->currentText(), QString("1970"));
    QCOMPARE(memberCount(f), 0);

    messages.clear();
    choose(ui.UserSex, "女");
    // With sex chosen the card is created, and the birthday defaults stored as "1970-1-1".
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    QCOMPARE(column(f, "User_Sex || '|' || User_Brithday"), QString("女|1970-1-1"));
}

// A database made last year lists birth years up to last year; this year is offered all the same.
void TestCreateCard::birthYearsRunToThisYear()
{
    ProgramFixture f;
    const QString thisYear = QString::number(QDate::currentDate().year());
    // This year's row is removed, yet the year list still ends at this year and the table gains no
    // row back.
    f.database().exec("delete from Date_Year where YearName = '" + thisYear + "'");
    f.signIn();
    f.registry().CreateCard->show();
    Ui::TCreateCard &ui = *f.registry().CreateCard->ui;
    QCOMPARE(ui.UserYear->count(), QDate::currentDate().year() - 1949);
    QCOMPARE(ui.UserYear->currentText(), QString("1970"));
    QCOMPARE(f.database().count("select count(*) from Date_Year where YearName = '" + thisYear + "'"), 0);

    // Fills the profile on the already shown screen, so only the year below differs from the valid
    // profile.
    showFilled(f);

    choose(ui.UserYear, thisYear);
    ui::MessageScript messages;
    ui.BtnOk->click();
    QCOMPARE(messages.texts(), QStringList{"建卡成功！"});
    // The stored birthday is this year followed by the month and day that showFilled chooses.
    QCOMPARE(column(f, "User_Brithday"), thisYear + "-6-15");
}

QTEST_MAIN(TestCreateCard)
#include "tst_createcard.moc"
