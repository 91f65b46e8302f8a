#pragma once
// What only the count-card screens share: the balance list, the bill of counts, the stores
// and number keys of their entries and the member labels they show.
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace db {
class DataSet;
}

namespace countcards {

// The server's select list of a member's balances, up to its condition. The balance key rides
// along, not shown, so a picked row names its own member and item.
inline const QString ServerBalanceSelect = QStringLiteral(
    "Select UI.User_Name 会员名称, TSI.FServiceName 计次项目, TACC.FEnabledCount 可用次数, TACC.FCount 总次数, "
    "TACC.FMemo 备注, TACC.FID 序号 From TblAddCardCount TACC Left Join User_Info UI On TACC.FUserID = UI.User_ID "
    "Left Join TblServiceInfo TSI On TACC.FServiceID = TSI.FID  where ");

// A bill of counts used or given back: its number, the member, the service item, the count,
// the guide, the store and the memo.
struct CountBill {
    QString bill;
    int member = 0;
    int service = 0;
    int count = 0;
    int guide = 0;
    int store = 0;
    QString memo;
};

// The shown stores the signed-in operator may work for: all of them, or the operator's own.
QString shownStoresSql();
void refuseList(const QString &message, QComboBox *list);

// Keys of a number edit: digits and backspace pass, and the characters in extra; the rest drop.
void installNumberKeys(QLineEdit *edit, const QString &extra = {});

// The member labels of a screen (lbl_CardNo ... lbl_Memo and the three custom fields' value
// labels): filled from the current User_Info row of the dataset, or blanked.
void showMemberLabels(QWidget *screen, const db::DataSet &member);
void clearMemberLabels(QWidget *screen);
// The captions of the three custom member fields (lblLikeColor, lblYaoWei, lblSize), trimmed,
// each followed by the suffix.
void setCustomCaptions(QWidget *screen, const QString &suffix);

} // namespace countcards
