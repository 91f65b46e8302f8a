#pragma once
// Cards, codes and names that an earlier version stored in another form than the one the screens
// store and look up now (a full-width blank before a card, full-width digits, a mark that shows
// nothing): brought to the one form where no other row holds it, and never taken for another row
// where one does.
#include <QList>
#include <QString>

namespace core {

// A member whose card, in its one form, is the card looked up.
struct CardHolder {
    int member = 0;
    QString name;
    QString storedCard;
};

// Every member whose card is the given one-form card: the one stored so, and those whose card an
// earlier version stored in another form that comes to the same. The rows are read now, so a
// card mended or a member deleted at another counter meanwhile counts as it stands.
QList<CardHolder> cardHolders(const QString &card);

// Whether an earlier version may have stored some member's card in another form that comes to
// this one-form card. Told from what was learned once for this opening of the database, so the
// common answer (no) costs no statement.
bool cardMayBeStoredInOtherForm(const QString &card);

// Whether a member's stored card is the card a screen shows for it, both in their one form.
bool sameCard(const QString &stored, const QString &shown);

// The refusal of a lookup that two members answer: it names them, so that one can be mended in
// the member list.
QString cardShared(const QString &card, const QList<CardHolder> &holders);

// Brings the stored cards, codes and names of the program's tables to the one form, in one
// transaction; a card, code or list name whose one form another row holds already stays as it is
// (and its lookups refuse). Run at sign-in; a busy or unreadable database leaves it for the next.
void bringStoredTextsToOneForm();

} // namespace core
