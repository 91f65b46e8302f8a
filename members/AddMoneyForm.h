#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <memory>

namespace Ui {
class TAddMoney_Frm;
}
namespace ui {
class DataSetModel;
}
class QLineEdit;

// Stored-value top-up: a card is looked up, an amount and a store are entered and each
// confirmation writes one top-up row and moves the member's stored value by the amount
// (a negative amount is a withdrawal). The lower half lists the top-ups.
class TAddMoney_Frm : public ui::Form {
    Q_OBJECT
public:
    explicit TAddMoney_Frm(QWidget *parent = nullptr);
    ~TAddMoney_Frm() override;

    void FormShow();
    void BtnCardClick();
    void edt_CardNoKeyPress(QChar &Key);
    void edt_AddMoneyKeyPress(QChar &Key);
    void edt_AddMoneyExit();
    void BtnOkClick();
    void BtnCancelClick();
    void btnExcelClick();

    void ClearStatus();
    void ShowGrid();
    void ShowAllTopUps();
    // Takes the next free bill number and shows it.
    void NewBillNo();
    void FillStoreCombo();
    static bool IsAmountText(const QString &text);
    // Year, month and day run together, then the number of top-ups so far plus one.
    static QString billNumber(const QDate &day, int topUpsSoFar);
    static QString dayPrefix(const QDate &day);

    std::unique_ptr<Ui::TAddMoney_Frm> ui;
    db::DataSet ADODataSet1;   // the top-up list
    db::DataSet ADOQuery1;     // lookups
    db::DataSet ADOQuery2;     // the booking's statements
    ui::DataSetModel *DataSource1;

private:
    QString listSelect() const;
    QString listOrder() const;
    void showTopUps(const QString &where);
    // The reset without the list: the member and the entry emptied, the card edit waiting.
    void clearEntry();
    // The typed card as the statements compare it with the stored cards.
    QList<QLineEdit *> memberEdits() const;
    void showMember(const db::DataSet &member);
    void refuseCard();
    void acceptCard(const db::DataSet &member);
    bool bookingRefused(double *amount);
    bool post(double amount);
    // The next free bill number, taken but not shown: a booking takes it with the top-up. `held` is
    // the screen's own number, kept when it comes up again unused (none after a booking).
    QString takeBillNo(const QString &held);
    QString m_nextBillNo;
    // The member whose card was accepted, as read then: a booking acts on this member.
    int m_memberKey = 0;
    QString m_memberCard;
};
