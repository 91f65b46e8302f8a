/*
 * Splits SQL text into typed tokens whose texts concatenate back to the input, and builds on them:
 * stepping over white space, finding the tables and aliases a statement names, and turning "name =
 * literal" comparisons after WHERE into "?" placeholders with their values collected. readDateText
 * recognises year-first and month-first date texts with an optional time; the tokenizer also uses
 * it to decide whether '#...#' is a date literal. The other functions work on the Tokens that
 * tokenize produced, so the indexes passed between them are positions in that vector.
 */
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <algorithm>

namespace db::sqltext {

namespace {

// isLetter accepts any Unicode letter, so names in other scripts tokenize as words.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// End (exclusive) of a run starting at `from` whose characters satisfy `part`.
template <typename Predicate>
int runEnd(const QString &sql, int from, Predicate part)
{
    int end = from;
    while (end < sql.size() && part(sql.at(end)))
        ++end;
    return end;
}

// End of a quoted run opened at `from`; a doubled closing character stays inside ('it''s').
int quotedEnd(const QString &sql, int from, QChar close, bool doubledEscapes)
{
    int at = from + 1;
    while (at < sql.size()) {
        if (sql.at(at) == close) {
            if (doubledEscapes && at + 1 < sql.size() && sql.at(at + 1) == close) {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    // An unclosed quote runs to the end of the text, so the token takes the rest of the statement.
    return sql.size();
}

int numberEnd(const QString &sql, int from)
{
    // Digits and points form one run, so '1.2.3' stays a single Number token. An 'e' joins the
    // token only when digits follow it, optionally after a sign: '2.5E-3' is one token, but in
    // '1e' the 'e' starts a Word.
    int end = runEnd(sql, from, [](QChar c) { return c.isDigit() || c == u'.'; });
    if (end < sql.size() && (sql.at(end) == u'e' || sql.at(end) == u'E')) {
        int exponent = end + 1;
        if (exponent < sql.size() && (sql.at(exponent) == u'+' || sql.at(exponent) == u'-'))
            ++exponent;
        if (exponent < sql.size() && sql.at(exponent).isDigit())
            end = runEnd(sql, exponent, [](QChar c) { return c.isDigit(); });
    }
    return end;
}

// A '#' opens a date literal only when a closing '#' follows and the text between is a date.
int dateLiteralEnd(const QString &sql, int from)
{
    // The nearest following '#' closes the literal; if the text between is no date, the caller
    // falls back to a one-character Symbol.
    const int close = sql.indexOf(u'#', from + 1);
    if (close < 0 || !readDateText(sql.mid(from + 1, close - from - 1)).isValid())
        return -1;
    return close + 1;
}

int symbolEnd(const QString &sql, int from)
{
    // Two-character operators stay one token, so comparesWithName never sees '<=' or '!=' as a
    // plain '='.
    static const QStringList pairs = {"<>", "<=", ">=", "||", "!=", "=="};
    for (const QString &pair : pairs) {
        if (QStringView(sql).mid(from, 2) == pair)
            return from + 2;
    }
    return from + 1;
}

// Every branch yields at least one character, which tokenize relies on to advance. The order of
// the tests matters: a leading letter or underscore makes a Word before digits are considered, so
// 'x1' is a Word, and a '#' that opens no date literal becomes a Symbol.
Token nextToken(const QString &sql, int from)
{
    const QChar c = sql.at(from);
    auto token = [&](TokenKind kind, int end) { return Token{kind, sql.mid(from, end - from)}; };
    if (c.isSpace())
        return token(TokenKind::Space, runEnd(sql, from, [](QChar x) { return x.isSpace(); }));
    if (isWordStart(c))
        return token(TokenKind::Word, runEnd(sql, from, isWordPart));
    if (c.isDigit())
        return token(TokenKind::Number, numberEnd(sql, from));
    if (c == u'\'')
        return token(TokenKind::String, quotedEnd(sql, from, u'\'', true));
    if (c == u'"')
        return token(TokenKind::Quoted, quotedEnd(sql, from, u'"', true));
    if (c == u'[')
        return token(TokenKind::Bracketed, quotedEnd(sql, from, u']', false));
    if (c == u'#') {
        const int end = dateLiteralEnd(sql, from);
        if (end > 0)
            return token(TokenKind::DateLiteral, end);
    }
    return token(TokenKind::Symbol, symbolEnd(sql, from));
}

bool isClauseKeyword(const Token &token)
{
    // Words that may follow a table name and so must not be read as an alias by readTableAndAlias;
    // isName also refuses them as the name in a comparison.
    static const QSet<QString> keywords = {
        "where", "on", "inner", "left", "right", "full", "outer", "cross", "join", "natural",
        "order", "group", "having", "union", "limit", "set", "values", "select", "using"};
    return token.kind == TokenKind::Word && keywords.contains(token.text.toLower());
}

bool isName(const Token &token)
{
    // Bracketed and double-quoted identifiers count as names whatever their text.
    return (token.kind == TokenKind::Word && !isClauseKeyword(token))
        || token.kind == TokenKind::Bracketed || token.kind == TokenKind::Quoted;
}

// The value of a literal a comparison may take as a parameter: a closed string, a whole or
// decimal number; an invalid value for anything else.
QVariant literalValue(const Token &token)
{
    // Whole numbers are limited to 18 digits so the value always fits qint64; longer numbers,
    // exponents and other literals stay in the text.
    static const QRegularExpression whole(R"(^\d{1,18}$)");
    static const QRegularExpression decimal(R"(^\d+\.\d*$)");
    // The quotes are stripped and doubled quotes undone, so 'it''s' gives it's.
    if (token.kind == TokenKind::String && token.text.size() >= 2 && token.text.endsWith(u'\''))
        return token.text.mid(1, token.text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    if (token.kind == TokenKind::Number && whole.match(token.text).hasMatch())
        return token.text.toLongLong();
    if (token.kind == TokenKind::Number && decimal.match(token.text).hasMatch())
        return token.text.toDouble();
    return {};
}

// True when the literal is directly preceded, white space aside, by '=', and that by a name: in
// "id = 12" the 12 qualifies, but in "12 = id" or "id <= 12" it does not.
bool comparesWithName(const Tokens &tokens, int literal)
{
    const int equals = previousSignificant(tokens, literal - 1);
    if (equals < 0 || !isSymbol(tokens.at(equals), "="))
        return false;
    const int name = previousSignificant(tokens, equals - 1);
    return name >= 0 && isName(tokens.at(name));
}

bool mayTakeParameters(const QString &sql, const Tokens &tokens)
{
    if (sql.contains(QLatin1String("--")) || sql.contains(QLatin1String("/*")))
        return false;
    const int first = nextSignificant(tokens, 0);
    if (first < 0 || !isWord(tokens.at(first), "select"))
        return false;
    // '?', ':' or '@' outside quotes marks placeholders of the statement's own; inside quotes
    // these characters belong to a String token and do not count.
    return std::none_of(tokens.cbegin(), tokens.cend(), [](const Token &token) {
        return token.kind == TokenKind::Symbol && (token.text == u'?' || token.text == u':' || token.text == u'@');
    });
}

bool introducesTable(const Token &token)
{
    return isWord(token, "from") || isWord(token, "join") || isWord(token, "update")
        || isWord(token, "into");
}

// Reads "name [[as] alias]" at `at`; returns the index after it.
int readTableAndAlias(const Tokens &tokens, int at, QSet<QString> *names)
{
    // Returns `at` unchanged when no name stands there, which ends the comma loop. In "from a x, b
    // as y where" the calls record a, x, b and y. In "from a where", the where is not taken as an
    // alias because isClauseKeyword excludes it.
    if (at < 0 || !isName(tokens.at(at)))
        return at;
    names->insert(normalizedName(tokens.at(at)));
    int next = nextSignificant(tokens, at + 1);
    if (next >= 0 && isWord(tokens.at(next), "as"))
        next = nextSignificant(tokens, next + 1);
    if (next >= 0 && isName(tokens.at(next))) {
        names->insert(normalizedName(tokens.at(next)));
        next = nextSignificant(tokens, next + 1);
    }
    return next;
}

// An empty capture (a missing minute, second or whole time) counts as 0, so a date with no time
// reads as midnight.
int toInt(const QString &digits) { return digits.isEmpty() ? 0 : digits.toInt(); }

QTime readTime(const QRegularExpressionMatch &match, bool *valid)
{
    // For 12-hour times, '1 PM' becomes 13, '12 AM' becomes 0 and '12 PM' stays 12; an hour
    // already 12 or more is left as it is. An out-of-range value makes QTime invalid, and the
    // whole text is then unreadable.
    int hour = toInt(match.captured("hour"));
    const QString half = match.captured("half").toUpper();
    if (half == "PM" && hour < 12)
        hour += 12;
    else if (half == "AM" && hour == 12)
        hour = 0;
    const QTime time(hour, toInt(match.captured("minute")), toInt(match.captured("second")));
    *valid = time.isValid();
    return time;
}

} // namespace

Tokens tokenize(const QString &sql)
{
    Tokens tokens;
    for (int at = 0; at < sql.size();) {
        tokens.append(nextToken(sql, at));
        // Advancing by each token's length keeps the tokens contiguous, so join gives back the
        // exact statement.
        at += tokens.constLast().text.size();
    }
    return tokens;
}

QString join(const Tokens &tokens)
{
    QString text;
    for (const Token &token : tokens)
        text += token.text;
    return text;
}

bool isWord(const Token &token, const char *word)
{
    return token.kind == TokenKind::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token &token, const char *symbol)
{
    return token.kind == TokenKind::Symbol && token.text == QLatin1String(symbol);
}

int nextSignificant(const Tokens &tokens, int from)
{
    for (int at = from; at < tokens.size(); ++at) {
        if (tokens.at(at).kind != TokenKind::Space)
            return at;
    }
    return -1;
}

int previousSignificant(const Tokens &tokens, int from)
{
    for (int at = from; at >= 0; --at) {
        if (tokens.at(at).kind != TokenKind::Space)
            return at;
    }
    return -1;
}

QString parameterizeLiterals(const QString &sql, QVector<QVariant> *values)
{
    Tokens tokens = tokenize(sql);
    if (!mayTakeParameters(sql, tokens))
        return sql;
    // afterWhere latches at the first WHERE and stays set for the rest of the text, so literals
    // before it, in the select list or in ON conditions, are left alone. For example, "select *
    // from t where id = 12 and name='x'" becomes "select * from t where id = ? and name=?", with
    // 12 and 'x' appended in that order.
    bool afterWhere = false;
    for (int at = 0; at < tokens.size(); ++at) {
        afterWhere = afterWhere || isWord(tokens.at(at), "where");
        const QVariant value = afterWhere ? literalValue(tokens.at(at)) : QVariant();
        if (!value.isValid() || !comparesWithName(tokens, at))
            continue;
        // Values are appended in token order and never cleared, so they match the order of the "?"
        // marks.
        tokens[at] = Token{TokenKind::Symbol, QStringLiteral("?")};
        values->append(value);
    }
    return join(tokens);
}

QString normalizedName(const Token &token)
{
    const bool enclosed = token.kind == TokenKind::Bracketed || token.kind == TokenKind::Quoted;
    // An enclosed name loses its first and last character, so '[My Table]' normalizes to 'my
    // table'.
    const QString name = enclosed ? token.text.mid(1, token.text.size() - 2) : token.text;
    return name.toLower();
}

QSet<QString> tableNamesAndAliases(const Tokens &tokens)
{
    QSet<QString> names;
    for (int at = 0; at < tokens.size(); ++at) {
        if (!introducesTable(tokens.at(at)))
            continue;
        // A comma after a table or alias continues the list, so "from a, b" records both.
        int next = readTableAndAlias(tokens, nextSignificant(tokens, at + 1), &names);
        while (next >= 0 && isSymbol(tokens.at(next), ","))
            next = readTableAndAlias(tokens, nextSignificant(tokens, next + 1), &names);
    }
    return names;
}

QString firstTableName(const QString &sql)
{
    const Tokens tokens = tokenize(sql);
    for (int at = 0; at < tokens.size(); ++at) {
        if (!isWord(tokens.at(at), "from"))
            continue;
        const int name = nextSignificant(tokens, at + 1);
        if (name >= 0 && isName(tokens.at(name))) {
            const Token &token = tokens.at(name);
            // Unlike normalizedName, this keeps the case as written.
            return token.kind == TokenKind::Word ? token.text : token.text.mid(1, token.text.size() - 2);
        }
    }
    return {};
}

QDateTime readDateText(const QString &text, bool *hasTime)
{
    // The time is optional and follows spaces or a 'T'. Fractional seconds are matched but
    // dropped, and AM/PM matches in either case through the option below.
    static const QString timePart =
        R"((?:[ T]+(?<hour>\d{1,2}):(?<minute>\d{1,2})(?::(?<second>\d{1,2})(?:\.\d+)?)?\s*(?<half>AM|PM)?)?)";
    static const QRegularExpression isoForm(
        R"(^\s*(?<year>\d{4})[-/](?<month>\d{1,2})[-/](?<day>\d{1,2}))" + timePart + R"(\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression usForm(
        R"(^\s*(?<month>\d{1,2})/(?<day>\d{1,2})/(?<year>\d{4}))" + timePart + R"(\s*$)",
        QRegularExpression::CaseInsensitiveOption);
    // The year-first form is tried first, and the month-first one only when it fails.
    QRegularExpressionMatch match = isoForm.match(text);
    if (!match.hasMatch())
        match = usForm.match(text);
    if (!match.hasMatch())
        return {};
    const QDate date(toInt(match.captured("year")), toInt(match.captured("month")), toInt(match.captured("day")));
    bool timeValid = false;
    const QTime time = readTime(match, &timeValid);
    // QDate rejects impossible values, such as month 13 or day 31 in a 30-day month, so those
    // texts return an invalid value.
    if (!date.isValid() || !timeValid)
        return {};
    // hasTime is written only on success, and is true only when an hour was present in the text.
    if (hasTime)
        *hasTime = match.capturedLength("hour") > 0;
    return QDateTime(date, time);
}

} // namespace db::sqltext
