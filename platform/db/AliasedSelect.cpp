/*
 * Works out which table a single-table select reads, that table's key column, and each select-list
 * alias with the plain column it names. It then uses that description to check a value for
 * duplicates and to save one row's aliased values back to the table. describeAliasedSelect builds
 * the AliasedColumns that duplicatesAnotherRow and postAliasedRow take; both throw when the table
 * has no key.
 */
#include "platform/db/Db.h"
#include "platform/db/Internal.h"
#include "platform/db/SqlText.h"

namespace db {

namespace {

using sqltext::Token;
using sqltext::TokenKind;
using sqltext::Tokens;

bool isPlainName(const Token &token)
{
    return token.kind == TokenKind::Word || token.kind == TokenKind::Bracketed || token.kind == TokenKind::Quoted;
}

QString bareName(const Token &token)
{
    return token.kind == TokenKind::Word ? token.text : token.text.mid(1, token.text.size() - 2);
}

// The significant tokens of each item of the select list, split at commas outside brackets.
QVector<Tokens> selectItems(const Tokens &tokens)
{
    QVector<Tokens> items;
    // Only text whose first significant token is "select" yields items; anything else gives an
    // empty list.
    int start = sqltext::nextSignificant(tokens, 0);
    if (start < 0 || !sqltext::isWord(tokens.at(start), "select"))
        return items;
    Tokens item;
    int depth = 0;
    for (int at = start + 1; at < tokens.size(); ++at) {
        const Token &token = tokens.at(at);
        // The check runs before the depth update, so commas inside parentheses, as in a function's
        // arguments, stay in the item. An item is stored only when a top-level comma or "from"
        // ends it.
        if (depth == 0 && (sqltext::isWord(token, "from") || sqltext::isSymbol(token, ","))) {
            items << item;
            item.clear();
            if (sqltext::isWord(token, "from"))
                break;
            continue;
        }
        depth += sqltext::isSymbol(token, "(") ? 1 : sqltext::isSymbol(token, ")") ? -1 : 0;
        if (token.kind != TokenKind::Space)
            item << token;
    }
    return items;
}

// "Base as Alias", "Base Alias" or "Base": the pair (alias, base); base is empty for an expression.
QPair<QString, QString> aliasAndBase(const Tokens &item)
{
    if (item.isEmpty())
        return {};
    const Token &last = item.last();
    const bool aliased = item.size() >= 2 && isPlainName(last);
    // For [User_Name, as, Name] the last token is a plain name, so two tokens are dropped and
    // baseLength is 1. For [count, (, *, ), n] baseLength is 4.
    const qsizetype baseLength = !aliased ? item.size() : item.size() - (sqltext::isWord(item.at(item.size() - 2), "as") ? 2 : 1);
    const QString alias = bareName(aliased ? last : item.first());
    const bool plainBase = baseLength == 1 && isPlainName(item.first());
    // The first case gives (Name, User_Name); the second gives (n, empty), because its base is an
    // expression.
    return {alias, plainBase ? bareName(item.first()) : QString()};
}

} // namespace

QString AliasedColumns::baseOf(const QString &alias) const
{
    // Aliases are compared case-insensitively and the first match wins; an unknown alias gives an
    // empty base.
    for (const auto &[name, base] : columns) {
        if (name.compare(alias, Qt::CaseInsensitive) == 0)
            return base;
    }
    return {};
}

bool AliasedColumns::isKey(const QString &alias) const
{
    return !key.isEmpty() && baseOf(alias).compare(key, Qt::CaseInsensitive) == 0;
}

AliasedColumns describeAliasedSelect(Connection &connection, const QString &sql)
{
    AliasedColumns select;
    select.table = sqltext::firstTableName(sql);
    if (select.table.isEmpty())
        throw DbError("无法从语句中确定要修改的表", sql);
    // The key may be empty; describing still succeeds, and only the checks and writes throw,
    // through requireKey.
    select.key = connection.statements().keyColumn(select.table);
    for (const Tokens &item : selectItems(sqltext::tokenize(sql)))
        select.columns << aliasAndBase(item);
    return select;
}

namespace {

void requireKey(const AliasedColumns &select)
{
    if (select.key.isEmpty())
        throw DbError(QString("表 '%1' 没有单列主键，不能修改").arg(select.table));
}

} // namespace

bool duplicatesAnotherRow(Connection &connection, const AliasedColumns &select, const QString &alias,
                          const QVariant &value, const QVariant &key)
{
    requireKey(select);
    const QString column = select.baseOf(alias);
    DataSet rows(&connection);
    // When the row with this key already holds the value, the not-exists fails for every row and
    // no duplicate is reported. A null key never equals anything, so then any row holding the
    // value counts.
    rows.setCommandText("select " + select.key + " from " + select.table + " where " + column
                        + " = ? and not exists (select " + select.key + " from " + select.table + " where "
                        + select.key + " = ? and " + column + " = ?)");
    rows.setParameters({value, key, value});
    rows.open();
    return !rows.eof();
}

QVariant postAliasedRow(Connection &connection, const AliasedColumns &select, const QVariant &key,
                        const QVector<QPair<QString, QVariant>> &values)
{
    requireKey(select);
    const bool inserting = key.isNull();
    DataSet row(&connection);
    // With a null key, rows whose key is null are selected, which gives the insert the table's
    // columns.
    row.setCommandText("select * from " + select.table + " where " + select.key + (inserting ? " is null" : " = ?"));
    if (!inserting)
        row.setParameters({key});
    row.open();
    if (inserting)
        row.insert();
    else
        row.edit();
    for (const auto &[alias, value] : values) {
        const QString base = select.baseOf(alias);
        // Expression columns have no base and are skipped, as is the key, so these writes never
        // change the key.
        if (!base.isEmpty() && !select.isKey(alias))
            row.setField(base, value);
    }
    return row.post();
}

} // namespace db
