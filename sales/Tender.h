#pragma once
// What the payment dialogs share: the amount due, the cash and stored-value parts, the amount
// received and the change, shown in their edits, and the OK button that may post them.
#include <QString>

class QLineEdit;
class QPushButton;
namespace db {
class DataSet;
}

namespace sales {

// A member's stored value, points and spending, as a posting reads them under its lock.
struct MemberTotals {
    double balance = 0;
    qint64 points = 0;
    double spent = 0;
    // From the current User_Info row of the dataset.
    static MemberTotals of(const db::DataSet &member);
};

struct TenderEdits {
    QLineEdit *due = nullptr;
    QLineEdit *cash = nullptr;
    QLineEdit *card = nullptr;
    QLineEdit *received = nullptr;
    QLineEdit *change = nullptr;
    QPushButton *ok = nullptr;
};

class Tender {
public:
    // Gives the edits the dialogs' large amount font.
    explicit Tender(const TenderEdits &edits);

    const TenderEdits &edits() const { return m_edits; }

    // A fresh payment of the amount due: every part "0", received read-only, the cash focused,
    // the edits in their colours and OK disabled.
    void start(const QString &due);
    // The card part takes stored value only while there is some to take.
    void allowCard(bool allowed);

    // The money keys of a part: digits, BackSpace and one point. A blank that comes with a paste
    // or an input method's commit (which may end its text with one) is let in, for the part's
    // change handler drops it (dropBlanks); a blank key is dropped as any other key is.
    static void filterKey(const QLineEdit *part, QChar &key);
    // A blank is no part of an amount: drops every blank from the part's text. True when there
    // was one; the text set then has run the part's change handler already.
    static bool dropBlanks(QLineEdit *part);

    // The trimmed text of an amount edit as currency; a conversion error when it is no number.
    double amount(const QLineEdit *edit) const;
    bool paidInFull() const;
    void showReceived();
    void showChange();
    // Received and change recomputed after a part changed; the part left empty becomes "0"
    // with received and change. False when the part was empty.
    bool partChanged(QLineEdit *part);
    void allowOk();
    void focusCash();

    // Checks of the amounts as they stand when OK is pressed, before anything is written; each
    // refusal shows its message. storedValue is the limit the card part was offered.
    bool refused(const QString &storedValue);
    void showCardLimitMessage(const QString &storedValue);

    // The refusal of a payment whose store is not found as exactly one row.
    static QString missingStore(const QString &store);

private:
    bool amountAccepted(QLineEdit *edit, const QString &part);
    TenderEdits m_edits;
};

extern const QString ShortPaymentOnCash;
extern const QString ShortPayment;
// What a payment says, after its success, of a step that failed once the sale was committed.
extern const QString PaidButNotShown;
extern const QString PaidButNotPrinted;

} // namespace sales
