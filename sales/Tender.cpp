/*
 * The payment dialogs' shared amount handling: a Tender holds the due, cash, stored-value,
 * received and change edits and the OK button. start() resets them for a new amount due. filterKey
 * and dropBlanks keep keyed or pasted text to money characters, and partChanged recomputes
 * received as cash plus card, and change as received minus due, after either part changes. When OK
 * is pressed, refused() checks every amount again in a fixed order before anything is posted.
 * MemberTotals::of reads a member row's stored value, points and spending into one value.
 */
#include "sales/Tender.h"

#include "core/Amounts.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace sales {

const QString ShortPaymentOnCash = QStringLiteral("收款方式中实收金额必须要大于等于应收金额!");
const QString ShortPayment = QStringLiteral("收款方式中实收金额必须大于等于应收金额!");
const QString PaidButNotShown = QStringLiteral("收款结帐已经成功，但刷新清单时出错：");
const QString PaidButNotPrinted = QStringLiteral("收款结帐已经成功，但打印小票时出错：");

namespace {

// The system colours the dialogs were drawn with.
const QColor ScrollBarColour(200, 200, 200);
// Background of the card edit while it takes no stored value, set by allowCard.
const QColor GrayTextColour(128, 128, 128);

// Sets only the text and base colours, keeping the rest of the edit's palette.
void paint(QLineEdit *edit, const QColor &text, const QColor &background)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    edit->setPalette(palette);
}

// The active base colour of the application palette, given to the edits the operator types into;
// the computed edits get ScrollBarColour instead.
QColor windowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

// Only a text the money keys could have produced: digits with at most one point, no sign, and
// an amount in cents that the sale's columns keep exactly. Empty when the part is taken.
QString partRefusal(const QString &text, const QString &amount)
{
    // A plain amount is accepted exactly when typedMoneyRefusal returns an empty text; anything
    // else gets one of two messages built here.
    if (rtl::isPlainAmount(text))
        return amounts::typedMoneyRefusal(text, amount);
    // Only a leading minus followed by a plain amount counts as negative: "-5" gets the negative
    // message, while "--5" or "5a" get the not-a-valid-amount one.
    const bool negative = text.startsWith(u'-') && rtl::isPlainAmount(text.mid(1));
    return amount + u'[' + text
           + (negative ? QStringLiteral("]不能为负数，请重新输入!") : QStringLiteral("]不是有效的金额，请重新输入!"));
}

} // namespace

MemberTotals MemberTotals::of(const db::DataSet &member)
{
    // The three columns fill balance, points and spent in the struct's member order.
    return {member.fieldByName("User_ChuZhi").asCurrency(), member.fieldByName("User_Num").asInteger(),
            member.fieldByName("User_MoneyAll").asCurrency()};
}

Tender::Tender(const TenderEdits &edits) : m_edits(edits)
{
    // Every edit, the read-only due edit included, gets the 32-pixel font.
    for (QLineEdit *edit : {edits.cash, edits.card, edits.received, edits.change, edits.due}) {
        QFont font = edit->font();
        font.setPixelSize(32);
        edit->setFont(font);
    }
}

void Tender::start(const QString &due)
{
    m_edits.due->setText(due);
    m_edits.due->setReadOnly(true);
    const QList<QLineEdit *> parts = {m_edits.cash, m_edits.card, m_edits.received, m_edits.change};
    for (QLineEdit *edit : parts)
        edit->setText(QStringLiteral("0"));
    // Received is made read-only here; due is made read-only above, and change is left as it was.
    m_edits.received->setReadOnly(true);
    for (QLineEdit *edit : parts)
        edit->setText(QStringLiteral("0"));
    for (QLineEdit *edit : parts)
        edit->selectAll();
    m_edits.cash->setFocus();
    paint(m_edits.cash, QColor(0x00, 0x80, 0x00), windowColour());
    paint(m_edits.card, QColor(0x00, 0x00, 0xFF), windowColour());
    paint(m_edits.received, QColor(0x80, 0x00, 0x80), ScrollBarColour);
    paint(m_edits.change, QColor(0xFF, 0x00, 0xFF), ScrollBarColour);
    paint(m_edits.due, QColor(0xFF, 0x00, 0x00), ScrollBarColour);
}

void Tender::allowCard(bool allowed)
{
    // The disabled card edit also gets the gray base, so it stands out from the cash edit.
    m_edits.card->setEnabled(allowed);
    QPalette palette = m_edits.card->palette();
    palette.setColor(QPalette::Base, allowed ? windowColour() : GrayTextColour);
    m_edits.card->setPalette(palette);
}

void Tender::filterKey(const QLineEdit *part, QChar &key)
{
    if (key.isSpace() && ui::keyTrialRunning())
        return;
    // Every key that is not let through above is filtered here, and filterMoneyKey may change it.
    ui::filterMoneyKey(part, key);
}

bool Tender::dropBlanks(QLineEdit *part)
{
    QString text = part->text();
    // Every whitespace character goes, in the middle of the text as well as at its ends.
    text.removeIf([](QChar character) { return character.isSpace(); });
    // With no blank found the text is not set again, so the part's change handler does not run a
    // second time.
    if (text == part->text())
        return false;
    part->setText(text);
    return true;
}

double Tender::amount(const QLineEdit *edit) const { return rtl::strToCurr(rtl::trim(edit->text())); }

// Both sides are read from the edits as shown, so received must already have been refreshed by
// showReceived.
bool Tender::paidInFull() const { return amount(m_edits.received) >= amount(m_edits.due); }

void Tender::showReceived()
{
    const double received = rtl::toCurrency(amount(m_edits.cash) + amount(m_edits.card));
    m_edits.received->setText(rtl::floatToStr(received));
}

void Tender::showChange()
{
    // Negative while the payment is short: with 50 due and 30 received, change shows -20.
    const double change = rtl::toCurrency(amount(m_edits.received) - amount(m_edits.due));
    m_edits.change->setText(rtl::floatToStr(change));
}

bool Tender::partChanged(QLineEdit *part)
{
    // Text of blanks only counts as empty, since it is trimmed first.
    if (rtl::trim(part->text()).isEmpty()) {
        for (QLineEdit *edit : {part, m_edits.received, m_edits.change})
            edit->setText(QStringLiteral("0"));
        return false;
    }
    showReceived();
    showChange();
    return true;
}

void Tender::allowOk()
{
    m_edits.ok->setEnabled(true);
    m_edits.ok->setFocus();
}

void Tender::focusCash()
{
    m_edits.cash->selectAll();
    m_edits.cash->setFocus();
}

void Tender::showCardLimitMessage(const QString &storedValue)
{
    ui::showMessage(QStringLiteral("收付款方式中所输入的储值金额[") + m_edits.card->text()
                    + QStringLiteral("]不能大于卡面金额[") + storedValue + QStringLiteral(" ]和应付金额[")
                    + rtl::trim(m_edits.due->text()) + QStringLiteral("]!"));
    m_edits.card->selectAll();
    m_edits.card->setFocus();
}

// Every amount is checked as the number it must be at the moment OK is pressed: the edits
// may have changed (or been pasted into) after their own checks ran.
bool Tender::refused(const QString &storedValue)
{
    // Cash is checked before card, and the first refusal stops the checks, with the focus left on
    // that edit.
    if (!amountAccepted(m_edits.cash, QStringLiteral("现金")) || !amountAccepted(m_edits.card, QStringLiteral("储值卡")))
        return true;
    // This is a text comparison, so only the exact text "0" in both parts is caught here; "0.00"
    // goes on to the shortfall check.
    if (rtl::trim(m_edits.cash->text()) == QLatin1String("0") && rtl::trim(m_edits.card->text()) == QLatin1String("0")) {
        ui::showMessage(QStringLiteral("现金和储值卡金额不能同时为空，请重新输入现金或储值卡金额!"));
        return true;
    }
    const double due = amount(m_edits.due);
    // Card above the due amount is refused even when the total covers it: with 50 due, a card part
    // of 60 gets the card message.
    if (amount(m_edits.card) > due) {
        showCardLimitMessage(storedValue);
        return true;
    }
    // The sum is brought to currency precision before the comparison, so float drift in cash plus
    // card cannot refuse an exact payment.
    if (rtl::toCurrency(amount(m_edits.cash) + amount(m_edits.card)) < due) {
        ui::showMessage(ShortPayment);
        focusCash();
        return true;
    }
    return false;
}

bool Tender::amountAccepted(QLineEdit *edit, const QString &part)
{
    // The part's label followed by the amount word begins any refusal text.
    const QString refusal = partRefusal(rtl::trim(edit->text()), part + QStringLiteral("金额"));
    if (refusal.isEmpty())
        return true;
    ui::showMessage(refusal);
    edit->selectAll();
    edit->setFocus();
    return false;
}

QString Tender::missingStore(const QString &store)
{
    return QStringLiteral("没有找到唯一的店名[") + store + QStringLiteral("]，不能收款结帐！");
}

} // namespace sales
