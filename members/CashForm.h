#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>
#include <optional>

namespace Ui {
class TCashForm;
}
namespace ui {
class DataSetModel;
}
class QLabel;
class QLineEdit;

// Points redemption: a member with enough points exchanges them, plus added cash, for an item.
// Each booking appends a redemption record and takes the points off the member.
class TCashForm : public ui::Form {
    Q_OBJECT
public:
    explicit TCashForm(QWidget *parent = nullptr);
    ~TCashForm() override;

    void SashFormOnshow();
    void BtnMemberClick();
    void Edit1OnEnter();
    void Edit2OnEnter();
    void Edit5Enter();
    void BtnOkClick();
    void btnCloseClick();
    void FormClose();
    void btnExcelClick();

    static bool IsNumeric(const QString &text);
    static bool IsInteger(const QString &text);
    void ClearMemberLabels();
    void ResetMemberLabels();
    void ShowCashGrid(int userId);

    std::unique_ptr<Ui::TCashForm> ui;
    db::DataSet ADODataSet1;   // the redemption list
    db::DataSet ADOQuery1;     // member lookups and the booking
    ui::DataSetModel *DataSource1;

private:
    // The five entries, trimmed and made safe for a statement.
    struct Entries {
        QString item, value, points, cash, remarks;
    };
    Entries entries() const;
    QList<QLineEdit *> entryEdits() const;
    QList<QPair<QLabel *, QString>> memberLabels() const;
    void enableEntries(bool enabled);
    void setClothingCaptions();
    void setDefaultButton(bool lookUp);
    bool passwordConfirmed(const db::DataSet &member);
    void acceptMember(const db::DataSet &member);
    void dropMember();
    bool pointsAndValueRefused(const Entries &entered, double currentPoints);
    static double addedCash(const Entries &entered);
    bool bookingRefused(const Entries &entered);
    std::optional<int> currentPoints();
    std::optional<double> post(const Entries &entered);
    void openMember();

    // The member whose card was accepted, as read then: a booking acts on this member.
    int m_userId = 0;
    QString m_userCard;
};
