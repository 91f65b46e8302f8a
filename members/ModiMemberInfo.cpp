#include "members/ModiMemberInfo.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/StoredForms.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "members/MemberCommon.h"
#include "members/MemberForm.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_ModiMemberInfo.h"

#include <QLineEdit>
#include <algorithm>

namespace {

QString memberKeyText() { return rtl::trim(screens().LoginForm->ui->MyUserID->text()); }

// The key is spliced into statements, so it goes in as a number.
int memberKey() { return rtl::strToInt(memberKeyText()); }

// Fills an editable box from a pick list and shows the birthday part (no leading zero), or
// nothing when the member has no birthday.
void fillPart(QComboBox *box, const QStringList &items, int part)
{
    box->clear();
    box->addItems(items);
    const QString text = part > 0 ? QString::number(part) : QString();
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

// A birthday year is one of the years the list spans (any real year when the list holds none):
// a typed "-1" or "0" is no year to store.
bool yearInListRange(const QComboBox *years, int year)
{
    int first = 1;
    int last = 9999;
    bool listed = false;
    for (int index = 0; index < years->count(); ++index) {
        bool isNumber = false;
        const int listedYear = rtl::trim(years->itemText(index)).toInt(&isNumber);
        if (!isNumber)
            continue;
        first = listed ? std::min(first, listedYear) : listedYear;
        last = listed ? std::max(last, listedYear) : listedYear;
        listed = true;
    }
    return year >= first && year <= last;
}

} // namespace

TModiMemberInfo::TModiMemberInfo(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TModiMemberInfo>())
{
    ui->setupUi(this);
    setDialogFrame();
    ui::setTypingLimit(ui->ComboBox2, 4);
    ui::setTypingLimit(ui->ComboBox3, 2);
    ui::setTypingLimit(ui->ComboBox4, 2);
    ui::setTypingLimit(ui->Memo1, 150);
    setOnShow([this] { ModiMemberInfoOnShow(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnCancel, &QPushButton::clicked, [this] { BtnCancelClick(); });
}

TModiMemberInfo::~TModiMemberInfo() = default;

void TModiMemberInfo::ModiMemberInfoOnShow()
{
    ui->Label5->setText(CaptionLikeColor + "：");
    ui->Label2->setText(CaptionSize + "：");
    ui->Label6->setText(CaptionYaowei + "：");
    // Nothing of the member shown before stays: a member that cannot be read shows empty fields.
    m_key = 0;
    ADODataSet1.close();
    showMember();
    showPasswords();
    for (QComboBox *box : {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4})
        box->clear();
    if (memberKeyText().isEmpty())
        return;
    const int key = memberKey();
    m_member.open(this, [this, key] { loadMember(key); });
}

// The member and the pick lists, read as one step: the fields are shown from what it read.
void TModiMemberInfo::loadMember(int key)
{
    ADODataSet1.prepare(sharedConnection(), "Select * from User_Info where User_ID=" + QString::number(key));
    ADODataSet1.open();
    showMember();
    // An empty or unreadable birthday leaves the three boxes empty instead of failing the load.
    QDate birthday;
    rtl::tryStrToDate(rtl::trim(memberText("User_Brithday")), &birthday);
    showPasswords();
    fillSexList();
    fillBirthdayLists(birthday);
    m_key = key;
}

// A column of the loaded member; empty when the member is gone, so nothing of the
// previously shown member stays on the page.
QString TModiMemberInfo::memberText(const QString &column) const { return rtl::trim(storedText(column)); }

QString TModiMemberInfo::storedText(const QString &column) const
{
    return !ADODataSet1.isOpen() || ADODataSet1.eof() ? QString() : ADODataSet1.fieldByName(column).asString();
}

void TModiMemberInfo::showMember()
{
    m_storedCard = storedText("User_Card");
    ui->Edit1->setText(memberText("User_Card"));
    ui->Edit2->setText(memberText("User_Name"));
    ui->Edit3->setText(memberText("User_Work"));
    ui->Edit4->setText(memberText("User_Wenhua"));
    ui->Edit5->setText(memberText("User_LikeColor"));
    ui->Edit6->setText(memberText("User_Size"));
    ui->Edit7->setText(memberText("User_Yaowei"));
    ui->Edit8->setText(memberText("User_Tel"));
    ui->Edit9->setText(memberText("User_Mobi"));
    ui->Edit10->setText(memberText("User_Address"));
    ui->Memo1->setPlainText(memberText("User_Other"));
    ui->dtp_CardDate->setDate(memberExpiry());
    ui->chk_UserCardStop->setChecked(memberText("User_Stop") == QLatin1String("1"));
}

// A member without an expiry shows the earliest date the picker holds: the save then asks for
// an expiry instead of silently taking the previously shown member's.
QDate TModiMemberInfo::memberExpiry() const
{
    const QDate expiry = memberText("User_Date").isEmpty() ? QDate()
                                                           : ADODataSet1.fieldByName("User_Date").asDateTime().date();
    return expiry.isValid() ? expiry : ui->dtp_CardDate->minimumDate();
}

void TModiMemberInfo::showPasswords()
{
    const int enabled = settings().FEnabledCard;
    if (enabled != 0 && enabled != 1)
        return;
    for (QLineEdit *edit : {ui->edt_FirstPwd, ui->edt_SecondPwd, ui->edt_ConfirmPwd})
        edit->setEnabled(enabled == 1);
    if (enabled == 1)
        ui->edt_FirstPwd->setText(memberText("User_CardPWD"));
}

// The member's sex is found by its text, whatever keys the sex list carries.
void TModiMemberInfo::fillSexList()
{
    const QString sex = memberText("User_Sex");
    const QStringList names = members::trimmedAll(
        members::columnTexts(ADODataSet2, QStringLiteral("Select * from User_Sex Order by SexID"), "SexName"));
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(names);
    ui->ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : qMax(0, names.indexOf(sex)));
}

void TModiMemberInfo::fillBirthdayLists(const QDate &birthday)
{
    const auto list = [this](const char *sql, const char *column) {
        return members::trimmedAll(members::columnTexts(ADODataSet2, sql, column));
    };
    const bool known = birthday.isValid();
    fillPart(ui->ComboBox2, members::birthYears(list("Select * from Date_Year Order by YearID", "YearName")),
             known ? birthday.year() : 0);
    fillPart(ui->ComboBox3, list("Select * from Date_Month Order by MonthID", "MonthName"), known ? birthday.month() : 0);
    fillPart(ui->ComboBox4, list("Select * from Date_Day Order by DayID", "DayName"), known ? birthday.day() : 0);
}

void TModiMemberInfo::BtnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    if (!m_member.seen(QStringLiteral("会员资料刚刚读出，请核对后再点确定！")))
        return;
    if (m_key == 0)
        return;
    Entries entries = collectEntries();
    if (!entriesAccepted(entries) || !saveMember(entries))
        return;
    ui::showMessage(QStringLiteral("修改成功！"));
    close();
    if (screens().MemberForm)
        core::afterCommit([] { screens().MemberForm->ShowMemberGrid(); });
}

// The card is checked free in the transaction that writes it: on the file no other counter writes
// in between, and on the server the card's unique key refuses the one stored second.
bool TModiMemberInfo::saveMember(Entries &entries)
{
    db::Transaction transaction(*sharedConnection());
    int rows = 0;
    const auto update = [&] {
        ADOQuery1.prepare(sharedConnection(), updateStatement(entries, m_key));
        rows = ADOQuery1.execute();
    };
    if (!members::cardWritten(
            transaction, [&] { return cardIsFree(entries, m_key); }, update, [this] { refuseTakenCard(); }))
        return false;
    if (rows == 0) {
        // The member was deleted while the editor was open: nothing was saved.
        core::refusePosting(QStringLiteral("该会员已不存在，修改没有保存！"));
        return false;
    }
    transaction.commit();
    return true;
}

TModiMemberInfo::Entries TModiMemberInfo::collectEntries() const
{
    Entries entries;
    entries.card = core::typedName(ui->Edit1->text());
    entries.name = core::typedName(ui->Edit2->text());
    entries.work = members::typedText(ui->Edit3->text());
    entries.wenhua = members::typedText(ui->Edit4->text());
    entries.likeColor = members::typedText(ui->Edit5->text());
    entries.size = members::typedText(ui->Edit6->text());
    entries.yaowei = members::typedText(ui->Edit7->text());
    entries.tel = members::typedText(ui->Edit8->text());
    entries.mobi = members::typedText(ui->Edit9->text());
    entries.sex = members::typedText(ui->ComboBox1->currentText());
    entries.year = members::typedText(ui->ComboBox2->currentText());
    entries.month = members::typedText(ui->ComboBox3->currentText());
    entries.day = members::typedText(ui->ComboBox4->currentText());
    entries.address = members::typedText(ui->Edit10->text());
    entries.other = members::typedMemo(ui->Memo1->toPlainText());
    return entries;
}

// The checks run in this order; the first that fails is reported and nothing is written.
bool TModiMemberInfo::entriesAccepted(Entries &entries)
{
    if (!requiredPresent(entries) || !passwordsAccepted(entries))
        return false;
    entries.birthday = members::birthdayOf(entries.year, entries.month, entries.day);
    if (!entries.birthday.isValid() || !yearInListRange(ui->ComboBox2, entries.birthday.year()))
        return members::refuse(QStringLiteral("出生日期的格式不对，请重试"), ui->ComboBox2);
    if (members::expiresBeforeNow(ui->dtp_CardDate->date()))
        return members::refuse(QStringLiteral("所修改卡有效日期不能小于当前日期!"), ui->dtp_CardDate);
    return true;
}

bool TModiMemberInfo::requiredPresent(const Entries &entries)
{
    if (entries.card.isEmpty())
        return members::refuse(QStringLiteral("卡号不能为空！"), ui->Edit1);
    if (entries.name.isEmpty())
        return members::refuse(QStringLiteral("姓名不能为空！"), ui->Edit2);
    if (entries.sex.isEmpty())
        return members::refuse(QStringLiteral("请选择性别！"), ui->ComboBox1);
    const QString noBirthday = QStringLiteral("请选择出生日期！");
    if (entries.year.isEmpty())
        return members::refuse(noBirthday, ui->ComboBox2);
    if (entries.month.isEmpty())
        return members::refuse(noBirthday, ui->ComboBox3);
    if (entries.day.isEmpty())
        return members::refuse(noBirthday, ui->ComboBox4);
    return true;
}

bool TModiMemberInfo::passwordsAccepted(Entries &entries)
{
    if (settings().FEnabledCard != 1)
        return true;
    const QString second = rtl::trim(ui->edt_SecondPwd->text());
    const QString confirm = rtl::trim(ui->edt_ConfirmPwd->text());
    if (second.isEmpty())
        return members::refuseSelected(QStringLiteral("修改密码不能为空!"), ui->edt_SecondPwd);
    if (confirm.isEmpty())
        return members::refuseSelected(QStringLiteral("确认密码不能为空!"), ui->edt_ConfirmPwd);
    if (second != confirm)
        return members::refuseSelected(QStringLiteral("修改后的密码与确认密码不一致!"), ui->edt_SecondPwd);
    entries.newPwd = confirm;
    return true;
}

// Free when no other member holds the card in its one form. A card left as shown stays the
// member's even where an earlier version stored another member's card in a form that comes to
// the same: it is then kept as stored, so that the member's other fields can still be saved.
bool TModiMemberInfo::cardIsFree(Entries &entries, int key)
{
    const QList<core::CardHolder> holders = core::cardHolders(entries.card);
    const bool heldByAnother = std::any_of(holders.begin(), holders.end(),
                                           [key](const core::CardHolder &holder) { return holder.member != key; });
    if (!heldByAnother)
        return true;
    if (ui->Edit1->text() != rtl::trim(m_storedCard))
        return false;
    entries.card = escapeSql(m_storedCard);
    return true;
}

void TModiMemberInfo::refuseTakenCard()
{
    ui::showMessage(QStringLiteral("已经卡号已经存在，不能重复，请换一个！"));
    ui->Edit1->clear();
    ui->Edit1->setFocus();
}

QString TModiMemberInfo::updateStatement(const Entries &entries, int key) const
{
    // The password is stored exactly as typed, so its apostrophes are doubled, not replaced.
    const QString password = settings().FEnabledCard == 1
                                 ? "', User_CardPWD = '" + escapeSql(entries.newPwd)
                                 : QString();
    const QString lockFlag = ui->chk_UserCardStop->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return "update User_Info set User_Card='" + entries.card + "',User_Name='" + entries.name
           + "', User_Stop = " + lockFlag + ", User_Work='" + entries.work + "',User_Wenhua='" + entries.wenhua
           + "',User_LikeColor='" + entries.likeColor + "',User_Size='" + entries.size + "', User_Date = '"
           + rtl::dateToStr(ui->dtp_CardDate->date()) + password + "',User_Yaowei='" + entries.yaowei
           + "',User_Tel='" + entries.tel + "',User_Mobi='" + entries.mobi + "',User_Sex='" + entries.sex
           + "',User_Brithday='" + rtl::dateToStr(entries.birthday) + "',User_Address='" + entries.address
           + "',User_Other='" + entries.other + "' where User_id=" + QString::number(key);
}

void TModiMemberInfo::BtnCancelClick()
{
    close();
    if (QWidget *main = screens().byName(QStringLiteral("Main")))
        main->setEnabled(true);
}
