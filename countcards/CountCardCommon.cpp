/*
 * Helpers shared by the count-card screens: the store list limited to the login store, refusing a
 * list entry with focus, a digit-only key filter, member labels filled or cleared from a User_Info
 * row through a fixed name table, and the custom caption labels. Labels are found by object name,
 * so each screen must contain the names used here.
 */
#include "countcards/CountCardCommon.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/Screens.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>

namespace countcards {

QString shownStoresSql()
{
    const QString store = rtl::trim(screens().LoginForm->ui->MyDianMianID->text());
    QString stores = QStringLiteral("Select * From SL_Store where StoreShow = '1'");
    // A login store of "0" keeps every shown store; any other value restricts the list to that one
    // store. The text passes through strToInt, so only a number reaches the SQL.
    if (store != QLatin1String("0"))
        stores += " and StoreID = " + QString::number(rtl::strToInt(store));   // a whole number, spliced
    return stores;
}

void refuseList(const QString &message, QComboBox *list)
{
    ui::showMessage(message);
    list->setFocus();
    if (list->lineEdit())
        list->lineEdit()->selectAll();
}

void installNumberKeys(QLineEdit *edit, const QString &extra)
{
    ui::onKeyPress(edit, [extra](QChar &key) {
        // isDigit also accepts digits of other scripts, so the code point must be below 128 as
        // well.
        const bool digit = key.isDigit() && key.unicode() < 128;
        // Backspace (8) and any character in extra pass; every other key is blanked.
        if (!digit && key != QChar(8) && !extra.contains(key))
            key = QChar();
    });
}

namespace {

// One member label and the User_Info column it shows.
struct MemberLabel {
    const char *label;
    const char *column;
    bool trimmed;
};

// Only the three custom fields are trimmed before display.
const MemberLabel MemberLabels[] = {
    {"lbl_CardNo", "User_Card", false},       {"lbl_Name", "User_Name", false},
    {"lbl_Gender", "User_Sex", false},        {"lbl_JiFen", "User_Num", false},
    {"lbl_SalePrice", "User_MoneyAll", false}, {"lbl_ChuZhiJinE", "User_ChuZhi", false},
    {"lbl_Job", "User_Work", false},          {"lbl_Mobi", "User_Mobi", false},
    {"lbl_Tel", "User_Tel", false},           {"lbl_Address", "User_Address", false},
    {"lbl_Memo", "User_Other", false},        {"lblLikeColorValue", "User_LikeColor", true},
    {"lblYaoWeiValue", "User_YaoWei", true},  {"lblSizeValue", "User_Size", true},
};

QLabel *labelOf(QWidget *screen, const char *name) { return screen->findChild<QLabel *>(QLatin1String(name)); }

// The screen's labels by name, found in one walk of its widgets: a screen with grids holds many,
// and finding each member label by name would walk them all again, on every posting.
QHash<QString, QLabel *> labelsOf(QWidget *screen)
{
    QHash<QString, QLabel *> labels;
    for (QLabel *label : screen->findChildren<QLabel *>())
        labels.insert(label->objectName(), label);
    return labels;
}

} // namespace

void showMemberLabels(QWidget *screen, const db::DataSet &member)
{
    const QHash<QString, QLabel *> labels = labelsOf(screen);
    for (const MemberLabel &label : MemberLabels) {
        const QString text = member.fieldByName(label.column).asString();
        // Each label in the table is looked up by name in the single hash built above, not
        // searched for again.
        labels.value(QLatin1String(label.label))->setText(label.trimmed ? rtl::trim(text) : text);
    }
}

void clearMemberLabels(QWidget *screen)
{
    const QHash<QString, QLabel *> labels = labelsOf(screen);
    for (const MemberLabel &label : MemberLabels)
        labels.value(QLatin1String(label.label))->clear();
}

void setCustomCaptions(QWidget *screen, const QString &suffix)
{
    labelOf(screen, "lblLikeColor")->setText(rtl::trim(CaptionLikeColor) + suffix);
    labelOf(screen, "lblYaoWei")->setText(rtl::trim(CaptionYaowei) + suffix);
    labelOf(screen, "lblSize")->setText(rtl::trim(CaptionSize) + suffix);
}

} // namespace countcards
