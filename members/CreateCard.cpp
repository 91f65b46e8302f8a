/*
 * Creates one member card from the typed profile. On each showing it resets the memo, captions and
 * expiry date and rereads the sex and birth date pick lists. On confirmation it collects and
 * cleans every entry into Entries, checks them in a fixed order, and inserts one User_Info row
 * inside a transaction that also checks the card number is unused. After a card is made the form
 * clears most entries and stays open for the next card.
 */
#include "members/CreateCard.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/StoredForms.h"
#include "core/Settings.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/Ui.h"
#include "ui_CreateCard.h"

namespace {

// The birth year list is preselected at this index; refill leaves the year unselected when the
// list has 20 or fewer items.
constexpr int PresetYearIndex = 20;

// An index past the end becomes -1: with 15 items and selected 20, nothing is selected.
void refill(QComboBox *box, const QStringList &items, int selected)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(selected < items.size() ? selected : -1);
}

} // namespace

TCreateCard::TCreateCard(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TCreateCard>())
{
    ui->setupUi(this);
    setDialogFrame();
    ui::setTypingLimit(ui->UserOther, 150);
    setOnShow([this] { FormShow(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnCancel, &QPushButton::clicked, [this] { BtnCancelClick(); });
}

TCreateCard::~TCreateCard() = default;

// This runs on every showing, so the expiry date returns to a far-future default each time. That
// default passes the expiry check unless the operator changes it.
void TCreateCard::FormShow()
{
    enablePasswords();
    ui->UserOther->clear();
    ui->Label5->setText(CaptionLikeColor + "：");
    ui->Label14->setText(CaptionSize + "：");
    ui->Label16->setText(CaptionYaowei + "：");
    ui->dtp_CardDate->setDate(rtl::strToDate(QStringLiteral("2999-01-01")));
    ui->UserCard->setFocus();
    m_pickLists.open(this, [this] { fillPickLists(); });
}

void TCreateCard::enablePasswords()
{
    // A value of 1 enables both password edits and 0 disables them; any other value leaves them as
    // designed.
    const int enabled = settings().FEnabledCard;
    if (enabled != 0 && enabled != 1)
        return;
    ui->edt_FirstPwd->setEnabled(enabled == 1);
    ui->edt_ConfirmPwd->setEnabled(enabled == 1);
}

void TCreateCard::fillPickLists()
{
    // Each list holds every row of one column, in the order read. birthYears extends the year list
    // up to the current year before the preset index is applied.
    const auto whole = [](db::DataSet &table, const char *name, const char *column) {
        return members::columnTexts(table, QStringLiteral("select * from ") + name, column);
    };
    refill(ui->UserSex, whole(ADOTableSex, "User_Sex", "SexName"), 0);
    refill(ui->UserYear, members::birthYears(whole(ADOTableYear, "Date_Year", "YearName")), PresetYearIndex);
    refill(ui->UserMonth, whole(ADOTableMonth, "Date_Month", "MonthName"), 0);
    refill(ui->UserDay, whole(ADOTableDay, "Date_Day", "DayName"), 0);
}

void TCreateCard::BtnOkClick()
{
    // Any refusal stops the click before anything is written. The form is cleared and success
    // reported only after the insert has committed.
    if (core::refusedControlCharacter(this))
        return;
    if (!m_pickLists.seen(QStringLiteral("性别和出生日期的选择列表刚刚读出，请核对后再点确定！")))
        return;
    Entries entries = collectEntries();
    if (!entriesAccepted(entries) || !insertMember(entries))
        return;
    clearAfterCreation();
    ui::showMessage(QStringLiteral("建卡成功！"));
    ui->UserCard->setFocus();
}

TCreateCard::Entries TCreateCard::collectEntries() const
{
    Entries entries;
    // The card and name go through core::typedName, and the memo through typedMemo. The passwords
    // are read only when FEnabledCard is 1 and otherwise stay empty, which the later checks rely
    // on.
    entries.card = core::typedName(ui->UserCard->text());
    entries.name = core::typedName(ui->UserName->text());
    entries.sex = members::typedText(ui->UserSex->currentText());
    entries.wenhua = members::typedText(ui->UserWenhua->text());
    entries.work = members::typedText(ui->UserWork->text());
    entries.year = members::typedText(ui->UserYear->currentText());
    entries.month = members::typedText(ui->UserMonth->currentText());
    entries.day = members::typedText(ui->UserDay->currentText());
    entries.likeColor = members::typedText(ui->UserLikeColor->text());
    entries.size = members::typedText(ui->UserSize->text());
    entries.yaowei = members::typedText(ui->UserYaowei->text());
    entries.tel = members::typedText(ui->UserTel->text());
    entries.mobi = members::typedText(ui->UserMobi->text());
    entries.address = members::typedText(ui->UserAddress->text());
    entries.other = members::typedMemo(ui->UserOther->toPlainText());
    if (settings().FEnabledCard == 1) {
        entries.firstPwd = rtl::trim(ui->edt_FirstPwd->text());
        entries.confirmPwd = rtl::trim(ui->edt_ConfirmPwd->text());
    }
    return entries;
}

// The checks run in this order; the first that fails is reported and nothing is written.
bool TCreateCard::entriesAccepted(Entries &entries)
{
    if (entries.card.isEmpty())
        return members::refuse(QStringLiteral("卡号不能为空！"), ui->UserCard);
    if (entries.name.isEmpty())
        return members::refuse(QStringLiteral("姓名不能为空！"), ui->UserName);
    if (entries.sex.isEmpty())
        return members::refuse(QStringLiteral("请选择性别！"), ui->UserSex);
    // birthdayAccepted also fills entries.birthday, which is why entries is not const.
    if (!passwordsPresent(entries) || !birthdayAccepted(entries))
        return false;
    // The expiry is compared with the start of its day: an expiry of today is refused, one of
    // tomorrow accepted.
    if (members::expiresBeforeNow(ui->dtp_CardDate->date()))
        return members::refuse(QStringLiteral("有效日期不能小于建卡当前日期!"), ui->dtp_CardDate);
    // Both passwords are known to be non-empty here, so only a mismatch remains. The first is
    // selected and focus goes to the confirmation.
    if (settings().FEnabledCard == 1 && entries.firstPwd != entries.confirmPwd)
        return members::refuseSelected(QStringLiteral("两次输入的卡密码不一致!"), ui->edt_FirstPwd,
                                       ui->edt_ConfirmPwd);
    return true;
}

bool TCreateCard::passwordsPresent(const Entries &entries)
{
    if (settings().FEnabledCard != 1)
        return true;
    if (entries.firstPwd.isEmpty())
        return members::refuseSelected(QStringLiteral("卡密码不能为空!"), ui->edt_FirstPwd);
    if (entries.confirmPwd.isEmpty())
        return members::refuseSelected(QStringLiteral("确认密码不能为空!"), ui->edt_ConfirmPwd);
    return true;
}

// A birthday is all three of year, month and day, or none of them.
bool TCreateCard::birthdayAccepted(Entries &entries)
{
    // This counts the chosen parts. Year and month with an empty day gives 2, which is refused
    // with focus on the year. All three with month 2 and day 30 gives 3, but birthdayOf returns an
    // invalid QDate, so focus goes to the day.
    const int chosen = int(!entries.year.isEmpty()) + int(!entries.month.isEmpty())
                       + int(!entries.day.isEmpty());
    if (chosen == 0)
        return true;
    const QString badBirthday = QStringLiteral("出生日期的格式不对，请重试");
    if (chosen < 3)
        return members::refuse(badBirthday, ui->UserYear);
    if (!members::birthdayOf(entries.year, entries.month, entries.day).isValid())
        return members::refuse(badBirthday, ui->UserDay);
    // The stored birthday is the three chosen texts joined by hyphens, not a reformatted QDate.
    entries.birthday = entries.year + "-" + entries.month + "-" + entries.day;
    return true;
}

bool TCreateCard::cardIsNew(const QString &card)
{
    return core::cardHolders(card).isEmpty();
}

void TCreateCard::refuseTakenCard()
{
    members::refuse(QStringLiteral("此卡号已存在！"), ui->UserCard);
}

// The card is checked new in the transaction that stores it: on the file no other counter writes
// in between, and on the server the card's unique key refuses the one stored second.
bool TCreateCard::insertMember(const Entries &entries)
{
    // The commit happens only when cardWritten reports the row written. For a taken card,
    // cardWritten has already rolled back and shown the refusal.
    db::Transaction transaction(*sharedConnection());
    if (!members::cardWritten(
            transaction, [&] { return cardIsNew(entries.card); }, [&] { appendMember(entries); },
            [this] { refuseTakenCard(); }))
        return false;
    transaction.commit();
    return true;
}

void TCreateCard::appendMember(const Entries &entries)
{
    // A query that matches no row: appending needs the columns, not the members already stored.
    ADOTableInput.prepare(sharedConnection(), QStringLiteral("select * from User_Info where User_ID=0"));
    ADOTableInput.open();
    ADOTableInput.insert();
    ADOTableInput.setField("User_Card", entries.card);
    ADOTableInput.setField("User_Name", entries.name);
    ADOTableInput.setField("User_Sex", entries.sex);
    ADOTableInput.setField("User_Brithday", entries.birthday);
    ADOTableInput.setField("User_Tel", entries.tel);
    ADOTableInput.setField("User_Mobi", entries.mobi);
    ADOTableInput.setField("User_Address", entries.address);
    ADOTableInput.setField("User_Work", entries.work);
    ADOTableInput.setField("User_likeColor", entries.likeColor);
    ADOTableInput.setField("User_Wenhua", entries.wenhua);
    ADOTableInput.setField("User_Size", entries.size);
    ADOTableInput.setField("User_Yaowei", entries.yaowei);
    ADOTableInput.setField("User_Other", entries.other);
    // The expiry is stored as text through rtl::dateToStr, and the stop box as 1 or 0.
    ADOTableInput.setField("User_Date", rtl::dateToStr(ui->dtp_CardDate->date()));
    ADOTableInput.setField("User_Stop", ui->chk_CardStop->isChecked() ? 1 : 0);
    // Once the checks pass, the confirmation equals the first password.
    if (settings().FEnabledCard == 1)
        ADOTableInput.setField("User_CardPWD", entries.confirmPwd);
    ADOTableInput.setField("User_Xiaofei", QStringLiteral("y"));
    ADOTableInput.post();
}

// The birth date choices, expiry date and stop box are kept for the next card.
void TCreateCard::clearAfterCreation()
{
    for (QLineEdit *edit : {ui->UserCard, ui->UserName, ui->UserTel, ui->UserMobi, ui->UserAddress,
                            ui->UserWork, ui->UserLikeColor, ui->UserWenhua, ui->UserSize, ui->UserYaowei,
                            ui->edt_FirstPwd, ui->edt_ConfirmPwd})
        edit->clear();
    ui->UserSex->setCurrentIndex(-1);
    ui->UserOther->clear();
}

void TCreateCard::BtnCancelClick()
{
    // The work, size and password edits and the pick lists are not cleared here.
    for (QLineEdit *edit : {ui->UserCard, ui->UserName, ui->UserWenhua, ui->UserLikeColor, ui->UserYaowei,
                            ui->UserTel, ui->UserMobi, ui->UserAddress})
        edit->clear();
    ui->UserOther->clear();
    close();
}
