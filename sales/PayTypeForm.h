#pragma once
#include "platform/db/Db.h"
#include "sales/PaymentDialog.h"
#include "sales/Receipt.h"

#include <memory>
#include <optional>

namespace Ui {
class TPayType_Frm;
}
class QAbstractItemModel;
class QLineEdit;

// Keys of the last payment, kept between payments for the whole process.
extern int PayUserID;
extern int PayStoreID;
extern int PaySaleID;

// The payment dialog of the member sale screens: takes cash and stored value for the basket
// of the member shown on the calling screen, posts the sale, prints the receipts and resets
// the caller for the next customer. The caller is the coded-goods sale screen while its
// lbl_flag reads "1", otherwise the free-entry sale screen.
class TPayType_Frm : public sales::PaymentDialog {
    Q_OBJECT
public:
    explicit TPayType_Frm(QWidget *parent = nullptr);
    ~TPayType_Frm() override;

    void CheckCardMoney() override;
    void edt_CashKeyPress(QChar &Key) override;
    void edt_CardKeyPress(QChar &Key) override;
    void edt_CardChange() override;
    void edt_CardExit() override;
    void BtnOkClick() override;

    // The member the caller accepted, while the card shown is still that member's; false when
    // there is none, and the key of the previous payment stays as it was.
    bool LookupUserID();
    // Blanks the member, the item entry and the totals on the calling screen.
    void ClearStatus();

    void print58(int SaleID);
    void print80(int SaleID);

    std::unique_ptr<Ui::TPayType_Frm> ui;
    db::DataSet ADOQuery1;  // lookups, the sale's rows and the receipts
    db::DataSet ADOQuery2;  // the basket walked line by line
    db::DataSet ADOQuery3;  // the sale's lines
    sales::Tender tender;

private:
    QWidget *caller() const;
    template <class T>
    T *callerPart(const char *name) const;
    QString callerText(const char *name) const;

    sales::TenderEdits setUpLayout();
    QString dueText() const override;
    double storedValue() const;
    QString acceptedCard() const;

    std::optional<qint64> post();
    QString postingRefusal(sales::MemberTotals &member, qint64 &earned);
    void openBasket();
    bool basketAsShown();
    static QList<qint64> shownKeys(QAbstractItemModel *model);
    // The basket's points, each line counted by the one rule for points.
    qint64 basketPoints();
    std::optional<qint64> insertSale(qint64 points);
    void insertSaleLines(qint64 saleId);
    void updateMember(const sales::MemberTotals &member, qint64 earned);
    void emptyBasket();
    void printReceipts();
    void printReceipt(int SaleID, receipt::Paper paper);
    receipt::Input paidReceipt() const;
    void finishPayment();
    void resetCallers();

    receipt::Input m_receipt;   // the last paid basket as its receipts show it
};
