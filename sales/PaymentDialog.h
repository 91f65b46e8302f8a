#pragma once
#include "platform/ui/Form.h"
#include "sales/Tender.h"

class QPushButton;

namespace sales {

// What the payment dialogs have in common: the handlers of their amount edits and buttons,
// wired in one place, and the ones that behave alike whichever sale is being paid.
class PaymentDialog : public ui::Form {
    Q_OBJECT
public:
    void FormShow();
    virtual void CheckCardMoney() = 0;
    void edt_PayMoneyKeyPress(QChar &Key);
    virtual void edt_CashKeyPress(QChar &Key) = 0;
    virtual void edt_CardKeyPress(QChar &Key) = 0;
    void edt_RealMoneyKeyPress(QChar &Key);
    void edt_PayZeroKeyPress(QChar &Key);
    void edt_CashChange();
    virtual void edt_CardChange() = 0;
    virtual void edt_CardExit() = 0;
    void edt_RealMoneyExit();
    virtual void BtnOkClick() = 0;
    void btnCancelClick();

protected:
    using ui::Form::Form;

    // Connects the show event, the edits and the buttons of the tender to the handlers; called
    // once the tender exists.
    void wireHandlers(Tender &tender, QPushButton *cancel);
    // The amount due as the paid screen shows it.
    virtual QString dueText() const = 0;
    // Enter in an amount: OK when paid in full, otherwise the short message and back to the cash.
    // False (and the key left alone) for any other key.
    bool onEnterWhenPaid(QChar &key, const QString &shortMessage, bool disableOk);

private:
    Tender *m_tender = nullptr;
};

} // namespace sales
