/*
 * Helpers shared by every screen, built around the shared connection. A Statement is prepared and
 * bound through bind, then either opened (openQuery, showRows, fillKeyedList) or executed as one
 * step of a posting (runStep). A failed step goes to refusePosting, which rolls back before
 * showing its box. A member's card is brought to its stored form by typedName and memberCard
 * before any lookup, and memberHoldsCard leaves its row open for cardNotHeld to read. Control
 * characters are looked for in each screen's entries, which are found once per screen and cached
 * until it is destroyed.
 */
#include "core/ScreenCommon.h"

#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/StoredForms.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>

namespace core {

// DatabaseKind 2 is the server; the unloaded 0 and the file kind 1 both answer false.
bool serverDialect() { return settings().DatabaseKind == 2; }

// Asked of the connection, not of the settings: only the server's engine knows the clause.
QString rowLock()
{
    return sharedConnection()->dialect() == db::Dialect::Server ? QStringLiteral(" FOR UPDATE") : QString();
}

namespace {

// Writes a bound value into shown text: a string between quotes with its escapeSql result inside,
// a double through rtl::floatToStr, anything else as QVariant's own text, so an integer 5 gives 5.
QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return u'\'' + escapeSql(value.toString()) + u'\'';
    if (value.typeId() == QMetaType::Double)
        return rtl::floatToStr(value.toDouble());
    return value.toString();
}

// Values are bound in order to the ? marks; openQuery and runStep both prepare through here.
void bind(db::DataSet &dataSet, const Statement &statement)
{
    dataSet.prepare(sharedConnection(), statement.text);
    dataSet.setParameters(statement.values);
}

} // namespace

// Example: text "where A = ? and B = 'x?'" with values {5} gives "where A = 5 and B = 'x?'": the
// mark inside quotes is copied as it stands.
QString Statement::shown() const
{
    QString result;
    int next = 0;
    bool quoted = false;
    for (const QChar character : text) {
        // A doubled quote toggles twice, so the scan stays inside the literal.
        if (character == u'\'')
            quoted = !quoted;
        // Marks beyond the number of values stay as "?".
        if (character == u'?' && !quoted && next < values.size())
            result += literal(values.at(next++));
        else
            result += character;
    }
    return result;
}

void openQuery(db::DataSet &dataSet, const Statement &statement)
{
    bind(dataSet, statement);
    dataSet.open();
}

namespace {

ui::DataSetModel *modelOf(const QTableView *grid) { return qobject_cast<ui::DataSetModel *>(grid->model()); }

int columnOf(const QTableView *grid, const QString &title)
{
    const ui::DataSetModel *model = modelOf(grid);
    // -1 when the grid's model is not a DataSetModel or no column has that title.
    return model ? model->titles().indexOf(title) : -1;
}

} // namespace

void showRows(db::DataSet &dataSet, QTableView *grid, const Statement &statement, const QString &hiddenKey)
{
    openQuery(dataSet, statement);
    ui::DataSetModel *model = modelOf(grid);
    model->load(dataSet);
    // Only a column whose state changes is shown or hidden: each change lays the grid out again.
    const QStringList titles = model->titles();
    for (int column = 0; column < titles.size(); ++column) {
        const bool hidden = titles.at(column) == hiddenKey;
        if (grid->isColumnHidden(column) != hidden)
            grid->setColumnHidden(column, hidden);
    }
    // With no rows returned, no current row is set.
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}

QString typedName(const QString &text) { return TMyFunctionForm::SafeSql(plainName(text)); }

namespace {

// A screen's entries, found once: walking every child of a screen at each posting would cost
// more than looking at their texts. An entry made and deleted later (a grid's cell editor) is
// dropped from view as it goes; the list goes with its screen.
template <class Entry>
const QList<QPointer<Entry>> &entriesOf(const QWidget *screen)
{
    // Keyed by the screen's address; the destroyed handler removes it, so a later screen at the
    // same address is walked afresh.
    static QHash<const QWidget *, QList<QPointer<Entry>>> found;
    auto known = found.constFind(screen);
    if (known != found.constEnd())
        return *known;
    QObject::connect(screen, &QObject::destroyed, [screen] { found.remove(screen); });
    QList<QPointer<Entry>> entries;
    // Only entries present at the first call are listed; one created afterwards is never checked
    // on that screen.
    for (Entry *entry : screen->findChildren<Entry *>())
        entries.append(entry);
    return *found.insert(screen, entries);
}

template <class Entry, class Text>
bool refusedIn(const QWidget *screen, Text text, bool lineBreaksAllowed, const std::function<void(Entry *)> &select)
{
    for (Entry *entry : entriesOf<Entry>(screen)) {
        // A deleted entry reads as null and is skipped, as are read-only entries; the first entry
        // holding a control character ends the walk.
        if (!entry || entry->isReadOnly() || !rtl::holdsControl(text(entry), lineBreaksAllowed))
            continue;
        ui::showMessage(rtl::controlCharacterMessage());
        entry->setFocus();
        select(entry);
        return true;
    }
    return false;
}

} // namespace

bool refusedControlCharacter(const QWidget *screen)
{
    // Line edits are checked before memos and only one message is shown; a memo's line breaks
    // pass.
    return refusedIn<QLineEdit>(screen, [](const QLineEdit *line) { return line->text(); }, false,
                                [](QLineEdit *line) { line->selectAll(); })
           || refusedIn<QPlainTextEdit>(screen, [](const QPlainTextEdit *memo) { return memo->toPlainText(); }, true,
                                        [](QPlainTextEdit *memo) { memo->selectAll(); });
}

QString plainName(const QString &text) { return rtl::oneForm(rtl::withoutControl(text)); }

QString memberCard(const QString &typed)
{
    const QString card = typedName(typed);
    // Where no member's card was stored in another form, the caller's own lookup decides.
    if (card.isEmpty() || !cardMayBeStoredInOtherForm(card))
        return card;
    // Zero holders keep the typed form, one holder gives that member's stored card through
    // SafeSql, and two or more throw the conversion error naming them.
    const QList<CardHolder> holders = cardHolders(card);
    if (holders.size() > 1)
        throw rtl::ConvertError(cardShared(card, holders));
    return holders.isEmpty() ? card : TMyFunctionForm::SafeSql(holders.first().storedCard);
}

QString nameListed(const QString &title, const QString &name)
{
    return title + QStringLiteral("[") + name + QStringLiteral("]已经存在，不能重复！");
}

int memberByCard(db::DataSet &dataSet, const QString &card, const QString &lock)
{
    // The lock text is appended to the statement text; only the card is bound.
    openQuery(dataSet, {QStringLiteral("Select * From User_Info where User_Card = ?") + lock, {memberCard(card)}});
    return dataSet.eof() ? 0 : dataSet.fieldByName("User_ID").asInteger();
}

bool memberHoldsCard(db::DataSet &dataSet, int member, const QString &card)
{
    openQuery(dataSet, {QStringLiteral("Select * From User_Info where User_ID = ?") + rowLock(), {member}});
    // The query runs even for a key of 0 or below, so the data set is open for cardNotHeld, but
    // such a key always answers false.
    return member > 0 && !dataSet.eof() && sameCard(dataSet.fieldByName("User_Card").asString(), card);
}

QString cardNotHeld(const db::DataSet &member, const QString &card)
{
    // Open and empty means no row has that key, so the member was deleted; a row that came back
    // means its card differs.
    return member.isOpen() && member.eof() ? memberGone(card) : cardChangedHands(card);
}

QString cardChangedHands(const QString &card)
{
    return QStringLiteral("卡号“") + rtl::trim(card)
           + QStringLiteral("”已不属于本窗口读取的会员（该卡已被换卡或补发），本次操作没有保存，请重新刷卡！");
}

QString memberGone(const QString &card)
{
    return QStringLiteral("卡号“") + rtl::trim(card)
           + QStringLiteral("”的会员已不存在（已在另一台收银机上被删除），本次操作没有保存！");
}

bool postingMemberHoldsCard(db::DataSet &dataSet, int member, const QString &card)
{
    if (memberHoldsCard(dataSet, member, card))
        return true;
    refusePosting(cardNotHeld(dataSet, card));
    return false;
}

void fillKeyedList(QComboBox *list, db::DataSet &dataSet, const QString &sql, const QString &nameColumn,
                   const QString &keyColumn)
{
    list->clear();
    openQuery(dataSet, sql);
    for (; !dataSet.eof(); dataSet.next())
        list->addItem(rtl::trim(dataSet.fieldByName(nameColumn).asString()),
                      dataSet.fieldByName(keyColumn).asInteger());
}

int selectedKey(const QComboBox *list)
{
    // Entries added by fillKeyedList carry their key, read back here as an int.
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

namespace {

[[noreturn]] void notAnInteger(const QString &text)
{
    throw rtl::ConvertError(rtl::notAnIntegerMessage(text));
}

// Example: "  -12 " trims to "-12", which wholeNumber accepts as -12 and unsignedCount refuses
// with the conversion error.
int convertedInteger(const QString &text, const QRegularExpression &keys)
{
    const QString trimmed = rtl::trim(text);
    if (!keys.match(trimmed).hasMatch())
        notAnInteger(trimmed);
    return rtl::strToInt(trimmed);
}

} // namespace

int wholeNumber(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral(R"(^-?\d+$)"));
    return convertedInteger(text, keys);
}

int unsignedCount(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral(R"(^\d+$)"));
    return convertedInteger(text, keys);
}

double payment(const QString &text) { return rtl::strToCurr(rtl::trim(text)); }

bool runStep(db::DataSet &dataSet, const Statement &statement, const QString &message, bool withStatement,
             int expectedRows)
{
    QString reason;
    try {
        bind(dataSet, statement);
        const int rows = dataSet.execute();
        // A negative expectedRows accepts any count. With expectedRows 1 and 0 rows changed,
        // control falls through to the refusal with no engine reason added.
        if (expectedRows < 0 || rows == expectedRows)
            return true;
    } catch (const db::DbError &error) {
        // A busy database is rethrown before any rollback here, for the posting's own handler.
        if (db::isBusy(error))
            throw;
        // What the engine said, which also says that nothing of the posting was kept.
        reason = QStringLiteral("\n") + error.message();
    }
    refusePosting((withStatement ? message + statement.shown() : message) + reason);
    return false;
}

void refusePosting(const QString &message)
{
    db::Connection &connection = *sharedConnection();
    // Rolls back only when a transaction is open, so a refusal before the first write is just the
    // message.
    if (connection.inTransaction())
        connection.rollbackTrans();
    ui::showMessage(message);
}

bool afterPosting(const QString &notDone, const std::function<void()> &step) { return ui::guard(step, notDone); }

bool afterCommit(const std::function<void()> &step, const QString &what)
{
    return afterPosting(QStringLiteral("本次操作已经保存，请勿重复录入；") + what + QStringLiteral("时出错：\n"), step);
}

void enterClicks(QLineEdit *edit, QAbstractButton *button)
{
    ui::onKeyPress(edit, [button](QChar &key) { ui::clickOnEnter(key, button); });
}

// Read from the sign-in screen's ID field at each call.
int operatorId() { return rtl::strToInt(rtl::trim(screens().LoginForm->ui->MyAdminID->text())); }

QString nowText() { return rtl::dateTimeToStr(QDateTime::currentDateTime()); }

void formatGrid(QTableView *grid, const QList<int> &widths)
{
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui::setColumnWidths(grid, widths);
}

QString currentText(const QTableView *grid, const QString &title)
{
    const int column = columnOf(grid, title);
    const QModelIndex current = grid->currentIndex();
    // Empty when the title is not found or the grid has no current row.
    if (column < 0 || !current.isValid())
        return {};
    return rtl::trim(grid->model()->index(current.row(), column).data().toString());
}

} // namespace core
