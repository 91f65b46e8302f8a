#pragma once
// Internal to platform/db: a small SQL tokenizer shared by the dialect rewrite and the
// dataset (which needs the table a statement reads), and the date-text reader shared by
// the #date# rewrite and the Jet date functions.
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db::sqltext {

// How dates are stored and spliced: always with the time (midnight too), so they sort as text.
inline const QString kStoredDateTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
inline const QString kStoredDate = QStringLiteral("yyyy-MM-dd");

enum class TokenKind { Space, Word, Number, String, Bracketed, Quoted, DateLiteral, Symbol };

struct Token {
    TokenKind kind;
    QString text;
};
using Tokens = QVector<Token>;

// Splits a statement into tokens; joining their texts gives the statement back unchanged.
Tokens tokenize(const QString &sql);
QString join(const Tokens &tokens);

bool isWord(const Token &token, const char *word);        // case-insensitive keyword test
bool isSymbol(const Token &token, const char *symbol);
// Index of the next (previous) token that is not white space, or -1.
int nextSignificant(const Tokens &tokens, int from);
int previousSignificant(const Tokens &tokens, int from);

// A name as the engine sees it: brackets removed, lower case (names compare case-insensitively).
QString normalizedName(const Token &token);
// The tables and aliases a statement names after FROM, JOIN, UPDATE and INTO (normalized).
QSet<QString> tableNamesAndAliases(const Tokens &tokens);
// The first table a statement names after FROM (as written, brackets removed), or empty.
QString firstTableName(const QString &sql);

// A SELECT whose comparisons of a name with a literal ("User_Card = 'M1'", "User_ID = 12") after
// WHERE get a "?" instead of the literal, its value appended to `values` in order, so that every
// value of a statement the screens splice shares one prepared statement; the engine compares a
// bound value exactly as the literal (neither has an affinity of its own). Any other statement,
// or one with placeholders or comments of its own, comes back unchanged with no values.
QString parameterizeLiterals(const QString &sql, QVector<QVariant> *values);

// Reads "2026-1-5", "2026/01/05", "12/31/2026" with an optional "h:m[:s]" time (and AM/PM).
// Returns an invalid value when the text is no such date; *hasTime tells whether a time was given.
QDateTime readDateText(const QString &text, bool *hasTime = nullptr);

} // namespace db::sqltext
