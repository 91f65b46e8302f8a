#pragma once
#include "platform/db/Db.h"
#include "sales/PaymentDialog.h"
#include "sales/SaleMode.h"

#include <memory>
#include <optional>

namespace Ui {
class TFrmPayType;
}
class TFrmRetailInputBill;

// The payment of a retail bill: cash and, for a member, stored value up to the balance; OK posts
// the bill's lines as one sale with the goods' stock counters and the member's account, all in
// one transaction, then gives the bill screen a new number and resets it.
class TFrmPayType : public sales::PaymentDialog {
    Q_OBJECT
public:
    explicit TFrmPayType(QWidget *parent = nullptr);
    ~TFrmPayType() override;

    void CheckCardMoney() override;
    void edt_CashKeyPress(QChar &Key) override;
    void edt_CardKeyPress(QChar &Key) override;
    void edt_CardChange() override;
    void edt_CardExit() override;
    void BtnOkClick() override;

    // The member whose card the bill screen accepted, while that member still holds the card
    // shown, or the walk-in number's (0 when none); and the store shown (exactly one row); false
    // when not found.
    bool LookupUserID();
    bool LookupStoreID();
    // Blanks the member, the item entry and the totals on the bill screen.
    void ClearStatus();

    std::unique_ptr<Ui::TFrmPayType> ui;
    db::DataSet ADOQuery1;  // lookups and single writes
    db::DataSet ADOQuery2;  // the bill's lines
    sales::Tender tender;
    // Keys of the last payment.
    int UserID = 0;
    int StoreID = 0;
    qint64 SaleID = 0;

protected:
    // What the bill payments tell apart: the sale mode their lines are sold in (only the retail
    // bill's goods have stock counters, which follow the sale), and the refusal of a card part
    // above the balance.
    struct Variant {
        sales::SaleMode mode = sales::SaleMode::RetailBill;
        QString shortBalance;
    };
    TFrmPayType(const Variant &variant, QWidget *parent);

    // What a receipt shows of the paid bill, kept before the bill screen is cleared.
    struct PaidBill {
        QString card;
        QString total;
    };

    // The bill screen this dialog charges.
    virtual TFrmRetailInputBill *bill() const;
    QString dueText() const override;
    // Runs once the sale is committed and the bill screen has moved on to the next customer.
    virtual void printReceipts();
    const PaidBill &paidBill() const { return m_paid; }

private:
    Variant m_variant;
    QString m_nextBillNo;   // taken with the last sale, shown once it is committed
    sales::MemberTotals m_member;   // as the posting's member lookup read it under the lock
    PaidBill m_paid;
    sales::TenderEdits setUpLayout();
    bool memberMode() const;
    QString storedValue() const;
    std::optional<qint64> post();
    QString postingRefusal(qint64 *points);
    bool balanceCovers();
    bool linesAsShown(qint64 *points);
    qint64 insertSale(qint64 points);
    void postLines(qint64 saleId);
    void updateMember(qint64 points);
    void finishPayment();
};
