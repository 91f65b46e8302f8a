/*
 * Implements the handlers that all payment dialogs share. wireHandlers stores the tender and
 * connects its edits and the OK and cancel buttons, so the pure virtual handlers reach the
 * concrete dialog. On show, the tender starts from the subclass's due text and the card amount is
 * checked; after that, the key, change and exit handlers keep OK enabled only while the tender
 * reports payment in full. Each handler dereferences the stored tender pointer, so wireHandlers
 * must run before the dialog is shown or any edit fires.
 */
#include "sales/PaymentDialog.h"

#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"

#include <QLineEdit>
#include <QPushButton>

namespace sales {

void PaymentDialog::wireHandlers(Tender &tender, QPushButton *cancel)
{
    // The tender is kept by address rather than copied, so the caller's tender must live as long
    // as these handlers can fire.
    m_tender = &tender;
    const TenderEdits &edits = tender.edits();
    setOnShow([this] { FormShow(); });
    ui::onKeyPress(edits.due, [this](QChar &key) { edt_PayMoneyKeyPress(key); });
    ui::onKeyPress(edits.cash, [this](QChar &key) { edt_CashKeyPress(key); });
    ui::onKeyPress(edits.card, [this](QChar &key) { edt_CardKeyPress(key); });
    ui::onKeyPress(edits.received, [this](QChar &key) { edt_RealMoneyKeyPress(key); });
    ui::onKeyPress(edits.change, [this](QChar &key) { edt_PayZeroKeyPress(key); });
    handle(edits.cash, &QLineEdit::textChanged, [this] { edt_CashChange(); });
    handle(edits.card, &QLineEdit::textChanged, [this] { edt_CardChange(); });
    handle(edits.ok, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(cancel, &QPushButton::clicked, [this] { btnCancelClick(); });
    onExit(edits.card, [this] { edt_CardExit(); });
    onExit(edits.received, [this] { edt_RealMoneyExit(); });
}

// --- show ---

void PaymentDialog::FormShow()
{
    // start runs first so that CheckCardMoney sees the started tender.
    m_tender->start(dueText());
    CheckCardMoney();
    // OK is disabled last, so the dialog always opens with OK off, whatever CheckCardMoney did to
    // it.
    m_tender->edits().ok->setEnabled(false);
}

// --- keys ---

// Enter does all its work in the key handlers; it must not go on to press the button that
// has just taken the focus.
void PaymentDialog::edt_PayMoneyKeyPress(QChar &Key)
{
    if (ui::takeEnter(Key))
        m_tender->edits().cash->setFocus();
}

bool PaymentDialog::onEnterWhenPaid(QChar &key, const QString &shortMessage, bool disableOk)
{
    if (!ui::takeEnter(key))
        return false;
    // With full payment, Enter enables OK and is consumed. Otherwise the short message shows and
    // the focus goes back to cash.
    if (m_tender->paidInFull()) {
        m_tender->allowOk();
        return true;
    }
    ui::showMessage(shortMessage);
    if (disableOk)
        m_tender->edits().ok->setEnabled(false);
    m_tender->focusCash();
    return true;
}

// A short received amount also turns OK off, which a caller passing false would not do.
void PaymentDialog::edt_RealMoneyKeyPress(QChar &Key) { onEnterWhenPaid(Key, ShortPayment, true); }

void PaymentDialog::edt_PayZeroKeyPress(QChar &Key)
{
    // Enter in the change edit presses OK only while it is enabled, so it cannot post a payment
    // the other handlers have not allowed.
    if (ui::takeEnter(Key) && m_tender->edits().ok->isEnabled())
        m_tender->edits().ok->click();
}

// --- changes and exits ---

void PaymentDialog::edt_CashChange()
{
    QLineEdit *cash = m_tender->edits().cash;
    // When dropBlanks reports that it acted, the handler stops without recomputing OK.
    if (Tender::dropBlanks(cash))
        return;
    // When partChanged reports no change, the cash text is selected so the next keystroke replaces
    // it, and OK keeps its state.
    if (!m_tender->partChanged(cash)) {
        cash->selectAll();
        return;
    }
    m_tender->edits().ok->setEnabled(m_tender->paidInFull());
}

void PaymentDialog::edt_RealMoneyExit()
{
    // The change is worked out only once something other than blanks has been received.
    if (!rtl::trim(m_tender->edits().received->text()).isEmpty())
        m_tender->showChange();
}

void PaymentDialog::btnCancelClick() { close(); }

} // namespace sales
