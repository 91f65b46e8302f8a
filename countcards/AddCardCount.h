#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmAddCardCount;
}
namespace ui {
class DataSetModel;
}

// Adds counts of one service item to a member against a payment, and shows the member's
// balances and top-ups.
class TFrmAddCardCount : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmAddCardCount(QWidget *parent = nullptr);
    ~TFrmAddCardCount() override;

    void FormShow();
    void FormClose();
    void btnScanClick();
    void btnQueryClick();
    void cbServiceNameChange();
    void DBGrid2CellClick();
    void btnOkClick();
    void btnCancelClick();
    void ClearEntry();
    void FormatHistoryGrid();

    std::unique_ptr<Ui::TFrmAddCardCount> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;    // history grid
    db::DataSet ADODataSet2;    // balance grid
    ui::DataSetModel *DataSource1;
    ui::DataSetModel *DataSource2;

private:
    struct TopUp {
        int member = 0;
        QString card;
        int service = 0;
        int count = 0;
        double pay = 0;
        int points = 0;
        int guide = 0;
        int store = 0;
        QString memo;
    };
    void fillLists();
    bool entryAccepted();
    int memberByCard(const QString &card);
    int memberOnScreen();
    bool post(const TopUp &topUp);
    // Refuses the posting in progress: the usable count read in it is too small for the count.
    void refuseBelowZero(int usable, int count);
    // The values of a balance or history row, in the column order both tables are written in;
    // before and after are the counts around the top-up.
    static QVector<QVariant> topUpValues(const TopUp &topUp, int before, int after, const QString &now);
    bool insertBalance(const TopUp &topUp, const QString &now);
    bool insertHistory(const TopUp &topUp, const QString &now, int before);
    bool raiseBalance(const TopUp &topUp);
    void showBalances(const QString &memberCondition, int member);
    void showHistory(const QString &condition, const QVector<QVariant> &values);
    void showMemberHistory(int member);
    void cbServiceNameKeyPress(QChar &key);

    // Set while the member found has top-ups: typing in the item list drops it down.
    bool m_dropListOnTyping = false;
    // The member whose card 刷卡 accepted, and that card: a top-up of it goes to this member.
    int m_member = 0;
    QString m_card;
};
