#include "core/StoredForms.h"

#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"

#include <QMultiHash>
#include <QSet>

namespace core {

namespace {

// Where a stored text keeps its apostrophes: the member screens, sign-in and goods store "’"
// for "'", the shop's lists and the service items keep what was typed.
enum class Apostrophe { Turned, Kept };

struct StoredText {
    QString table;
    QString key;
    QString column;
    bool unique;
    Apostrophe apostrophe;
};

const QList<StoredText> &storedTexts()
{
    static const QList<StoredText> texts = {
        {"User_Info", "User_ID", "User_Card", true, Apostrophe::Turned},
        {"User_Info", "User_ID", "User_Name", false, Apostrophe::Turned},
        {"Pro2", "Pro2ID", "Pro2Card", true, Apostrophe::Turned},
        {"Pro2", "Pro2ID", "Pro2Name", false, Apostrophe::Turned},
        {"TblServiceInfo", "FID", "FServiceCard", true, Apostrophe::Kept},
        {"TblServiceInfo", "FID", "FServiceName", false, Apostrophe::Kept},
        {"Admin", "Admin_ID", "Admin_Name", true, Apostrophe::Turned},
        {"SL_DaoGou", "DaoGouID", "DaoGouName", true, Apostrophe::Kept},
        {"SL_Store", "StoreID", "StoreName", true, Apostrophe::Kept},
        {"SL_Brand", "BrandID", "BrandName", true, Apostrophe::Kept},
        {"SL_ProSort", "ProSortID", "ProSortName", true, Apostrophe::Kept},
    };
    return texts;
}

const StoredText &memberCards() { return storedTexts().first(); }

// The one form of a stored text; a text holding a control character has none.
QString oneFormOf(const QString &stored, Apostrophe apostrophe)
{
    if (rtl::holdsControl(stored))
        return stored;
    return apostrophe == Apostrophe::Turned ? typedName(stored) : plainName(stored);
}

// The rows that may be stored in another form: those holding anything but printable ASCII and the
// common Chinese characters, or an apostrophe where the one form turns it. Most rows are neither,
// and the engine passes them over without handing them to the program.
Statement otherFormsOf(const StoredText &text)
{
    const bool server = sharedConnection()->dialect() == db::Dialect::Server;
    const QString column = server ? text.column + "::text" : text.column;
    QString condition = server ? column + QStringLiteral(" ~ '[^!-~一-鿿]'")
                               : column + QStringLiteral(" GLOB '*[^!-~一-鿿]*'");
    if (text.apostrophe == Apostrophe::Turned)
        condition += server ? " or strpos(" + column + ", '''') > 0" : " or " + column + " GLOB '*''*'";
    return {"select " + text.key + ", " + text.column + " from " + text.table + " where " + condition};
}

struct OtherForm {
    int key;
    QString form;
};

QList<OtherForm> rowsInOtherForms(const StoredText &text)
{
    db::DataSet rows;
    openQuery(rows, otherFormsOf(text));
    QList<OtherForm> found;
    for (; !rows.eof(); rows.next()) {
        const QString stored = rows.fieldByName(text.column).asString();
        const QString form = oneFormOf(stored, text.apostrophe);
        if (form != stored && !form.isEmpty())
            found.append({rows.fieldByName(text.key).asInteger(), form});
    }
    return found;
}

// Both engines compare the program's texts without regard to case.
QString compared(const QString &card) { return card.toLower(); }

// The members whose card an earlier version stored in another form, by that card's one form. Read
// once for each opening of the database: the program stores no card in another form, so the list
// only ever shrinks, and each entry is read again before it counts.
QList<int> membersWithCardInOtherForm(const QString &card)
{
    static quint64 readFor = 0;
    static QMultiHash<QString, int> members;
    const quint64 opening = sharedConnection()->opening();
    if (readFor != opening || opening == 0) {
        QMultiHash<QString, int> found;
        for (const OtherForm &row : rowsInOtherForms(memberCards()))
            found.insert(compared(row.form), row.key);
        members = found;
        readFor = sharedConnection()->opening();
    }
    return members.values(compared(card));
}

CardHolder holderIn(const db::DataSet &row)
{
    return {row.fieldByName("User_ID").asInteger(), row.fieldByName("User_Name").asString(),
            row.fieldByName("User_Card").asString()};
}

const QString HolderColumns = QStringLiteral("select User_ID, User_Name, User_Card from User_Info where ");

// Reads the row again and keeps it only when its card still comes to the same one form.
void addWhenStillHeld(QList<CardHolder> &holders, int member, const QString &card)
{
    db::DataSet row;
    openQuery(row, {HolderColumns + "User_ID = ?", {member}});
    if (row.eof())
        return;
    const CardHolder holder = holderIn(row);
    if (compared(oneFormOf(holder.storedCard, Apostrophe::Turned)) == compared(card))
        holders.append(holder);
}

// Writes the one form over a row's stored text unless, for a unique text, another row holds it.
void bringToOneForm(const StoredText &text, const OtherForm &row)
{
    db::DataSet dataSet;
    if (text.unique) {
        openQuery(dataSet, {"select " + text.key + " from " + text.table + " where " + text.column + " = ? and "
                                + text.key + " <> ?",
                            {row.form, row.key}});
        if (!dataSet.eof())
            return;
    }
    openQuery(dataSet, {"select " + text.column + " from " + text.table + " where " + text.key + " = ?", {row.key}});
    // Mended at another counter since it was read: what it holds now is the one form already.
    if (dataSet.eof() || oneFormOf(dataSet.fieldByName(text.column).asString(), text.apostrophe) != row.form)
        return;
    dataSet.prepare(sharedConnection(), "update " + text.table + " set " + text.column + " = ? where " + text.key
                                             + " = ?");
    dataSet.setParameters({row.form, row.key});
    dataSet.execute();
}

} // namespace

QList<CardHolder> cardHolders(const QString &card)
{
    QList<CardHolder> holders;
    db::DataSet rows;
    openQuery(rows, {HolderColumns + "User_Card = ?", {card}});
    for (; !rows.eof(); rows.next())
        holders.append(holderIn(rows));
    for (const int member : membersWithCardInOtherForm(card)) {
        const bool listed = std::any_of(holders.begin(), holders.end(),
                                        [member](const CardHolder &holder) { return holder.member == member; });
        if (!listed)
            addWhenStillHeld(holders, member, card);
    }
    return holders;
}

bool cardMayBeStoredInOtherForm(const QString &card) { return !membersWithCardInOtherForm(card).isEmpty(); }

bool sameCard(const QString &stored, const QString &shown)
{
    return stored == shown
           || compared(oneFormOf(stored, Apostrophe::Turned)) == compared(oneFormOf(shown, Apostrophe::Turned));
}

QString cardShared(const QString &card, const QList<CardHolder> &holders)
{
    QStringList members;
    for (const CardHolder &holder : holders)
        members << QStringLiteral("“") + holder.name + QStringLiteral("”（序号") + QString::number(holder.member)
                       + QStringLiteral("，存的卡号为“") + holder.storedCard + QStringLiteral("”）");
    return QStringLiteral("卡号“") + card + QStringLiteral("”同时属于会员") + members.join(QStringLiteral("和"))
           + QStringLiteral("，无法确定是哪一位会员，本次操作没有进行。请先在会员管理中修改其中一位会员的卡号！");
}

void bringStoredTextsToOneForm()
{
    try {
        QList<std::pair<const StoredText *, OtherForm>> changes;
        for (const StoredText &text : storedTexts()) {
            for (const OtherForm &row : rowsInOtherForms(text))
                changes.append({&text, row});
        }
        if (changes.isEmpty())
            return;
        db::Connection &connection = *sharedConnection();
        db::Transaction transaction(connection);
        QSet<QString> locked;
        for (const auto &[text, row] : changes) {
            if (!locked.contains(text->table)) {
                connection.lockTableAgainstWriters(text->table);
                locked.insert(text->table);
            }
            bringToOneForm(*text, row);
        }
        transaction.commit();
    } catch (const db::DbError &) {
        // Left for the next sign-in: meanwhile the lookups refuse what they cannot tell apart.
    }
}

} // namespace core
