// The dialect step: each statement is tokenized (string literals and bracketed names stay
// whole, so their content is never touched) and passed through the rules of its dialect.
#include "platform/db/Db.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>
#include <functional>

namespace db {

using namespace sqltext;

namespace {

using Rule = std::function<void(Tokens &)>;

QString applyRules(const QString &sql, const QVector<Rule> &rules)
{
    Tokens tokens = tokenize(sql);
    for (const Rule &rule : rules)
        rule(tokens);
    return join(tokens);
}

// The place after the last significant token before the first token after `from` that `stops`
// outside parentheses (or before the statement's end): blanks before that token stay after it.
template <class Stop>
int endBefore(const Tokens &tokens, int from, Stop stops)
{
    int depth = 0;
    int at = from + 1;
    for (; at < tokens.size(); ++at) {
        const Token &token = tokens.at(at);
        if (depth == 0 && stops(token))
            break;
        if (isSymbol(token, "("))
            ++depth;
        else if (isSymbol(token, ")"))
            --depth;
    }
    return previousSignificant(tokens, at - 1) + 1;
}

void insertTokens(Tokens &tokens, int at, const Tokens &inserted)
{
    for (int i = 0; i < inserted.size(); ++i)
        tokens.insert(at + i, inserted.at(i));
}

// Where the query that starts at `select` ends: before the ')' closing its parentheses, before
// a ';', or at the end of the statement.
int queryEnd(const Tokens &tokens, int select)
{
    return endBefore(tokens, select,
                     [](const Token &token) { return isSymbol(token, ")") || isSymbol(token, ";"); });
}

void insertLimit(Tokens &tokens, int select, const QString &limit)
{
    insertTokens(tokens, queryEnd(tokens, select),
                 {{TokenKind::Space, " "}, {TokenKind::Word, "LIMIT"}, {TokenKind::Space, " "},
                  {TokenKind::Number, limit}});
}

// The "select" of a "top" at `at` ("select top" or "select distinct top"), or -1.
int selectOfTop(const Tokens &tokens, int at)
{
    const int before = previousSignificant(tokens, at - 1);
    if (before >= 0 && isWord(tokens.at(before), "distinct")) {
        const int select = previousSignificant(tokens, before - 1);
        return select >= 0 && isWord(tokens.at(select), "select") ? select : -1;
    }
    return before >= 0 && isWord(tokens.at(before), "select") ? before : -1;
}

// "select [distinct] top N ..." → "select [distinct] ... LIMIT N", for every query of the statement.
void moveTopToLimit(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        if (!isWord(tokens.at(at), "top"))
            continue;
        const int count = nextSignificant(tokens, at + 1);
        const int select = selectOfTop(tokens, at);
        if (select < 0 || count < 0 || tokens.at(count).kind != TokenKind::Number)
            continue;
        const QString limit = tokens.at(count).text;
        const bool blankFollows = count + 1 < tokens.size() && tokens.at(count + 1).kind == TokenKind::Space;
        tokens.remove(at, count + (blankFollows ? 2 : 1) - at);
        insertLimit(tokens, select, limit);
    }
}

// #2026-1-5# → '2026-01-05', #12/12/2026 10:00# → '2026-12-12 10:00:00': the stored form, so
// ranges compare as text.
void quoteDateLiterals(Tokens &tokens)
{
    for (Token &token : tokens) {
        if (token.kind != TokenKind::DateLiteral)
            continue;
        bool hasTime = false;
        const QDateTime value = readDateText(token.text.mid(1, token.text.size() - 2), &hasTime);
        const QString text = value.toString(hasTime ? kStoredDateTime : kStoredDate);
        token = Token{TokenKind::String, "'" + text + "'"};
    }
}

void replaceSymbol(Tokens &tokens, const char *symbol, const QString &replacement)
{
    for (Token &token : tokens) {
        if (isSymbol(token, symbol))
            token.text = replacement;
    }
}

void concatenateWithBars(Tokens &tokens) { replaceSymbol(tokens, "&", "||"); }

bool isFunctionCall(const Tokens &tokens, int at, const char *name)
{
    const int open = nextSignificant(tokens, at + 1);
    return isWord(tokens.at(at), name) && open >= 0 && isSymbol(tokens.at(open), "(");
}

bool isDotAt(const Tokens &tokens, int at)
{
    return at >= 0 && at < tokens.size() && isSymbol(tokens.at(at), ".");
}

// True/False as a value (not a column such as T.True) → 1/0.
void booleansToNumbers(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        Token &token = tokens[at];
        const bool isTrue = isWord(token, "true");
        if ((!isTrue && !isWord(token, "false")) || isDotAt(tokens, at - 1) || isDotAt(tokens, at + 1))
            continue;
        token = Token{TokenKind::Number, isTrue ? "1" : "0"};
    }
}

// Saved queries expose the columns of their tables under "Table.Column"; a dotted name whose
// left part is no table or alias of the statement is such a column: bracket it whole.
void bracketViewColumns(Tokens &tokens)
{
    const QSet<QString> names = tableNamesAndAliases(tokens);
    for (int at = 0; at + 2 < tokens.size(); ++at) {
        const Token &left = tokens.at(at);
        const Token &right = tokens.at(at + 2);
        if (left.kind != TokenKind::Word || !isDotAt(tokens, at + 1) || right.kind != TokenKind::Word
            || isDotAt(tokens, at - 1) || names.contains(normalizedName(left)))
            continue;
        const Token bracketed{TokenKind::Bracketed, "[" + left.text + "." + right.text + "]"};
        tokens.remove(at, 3);
        tokens.insert(at, bracketed);
    }
}

// LEFT and RIGHT are join keywords to SQLite, so Left(...) and Right(...) cannot be called by
// those names: they call the Jet functions registered as JetLeft and JetRight.
void renameKeywordFunctions(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        if (isFunctionCall(tokens, at, "left") || isFunctionCall(tokens, at, "right"))
            tokens[at].text.prepend("Jet");
    }
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// [name] for PostgreSQL: a plain name goes bare, so it folds to lower case like every other
// name; a view's dotted column is quoted in lower case, as the server's views name it; any
// other name (an alias in Chinese, a name with blanks) is quoted as written.
void bracketsToServerNames(Tokens &tokens)
{
    for (Token &token : tokens) {
        if (token.kind != TokenKind::Bracketed)
            continue;
        const QString name = token.text.mid(1, token.text.size() - 2);
        if (isPlainName(name))
            token = Token{TokenKind::Word, name};
        else
            token = Token{TokenKind::Quoted, "\"" + (name.contains(u'.') ? name.toLower() : name) + "\""};
    }
}

// getdate() → LOCALTIMESTAMP: the server's local date and time, without a time zone.
void getdateToLocalTimestamp(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        if (!isFunctionCall(tokens, at, "getdate"))
            continue;
        const int open = nextSignificant(tokens, at + 1);
        const int close = nextSignificant(tokens, open + 1);
        if (close < 0 || !isSymbol(tokens.at(close), ")"))
            continue;
        tokens.remove(at + 1, close - at);
        tokens[at] = Token{TokenKind::Word, "LOCALTIMESTAMP"};
    }
}

bool isStringAt(const Tokens &tokens, int at)
{
    return at >= 0 && tokens.at(at).kind == TokenKind::String;
}

// 'a' + b → 'a' || b: a "+" beside a text literal joins texts, which PostgreSQL writes "||".
void plusBesideTextToBars(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        if (isSymbol(tokens.at(at), "+")
            && (isStringAt(tokens, previousSignificant(tokens, at - 1)) || isStringAt(tokens, nextSignificant(tokens, at + 1))))
            tokens[at].text = "||";
    }
}

// Where the pattern of the "like" at `like` ends: before the first "and", "or", "as", clause
// word, ')', ',' or ';' outside parentheses, or at the end of the statement.
int patternEnd(const Tokens &tokens, int like)
{
    static const QSet<QString> endWords = {
        "and",  "or",    "escape", "as",     "from",   "where",     "on",   "join", "inner", "cross",
        "full", "order", "group",  "having", "limit",  "offset",    "union", "except", "intersect",
        "then", "when",  "else",   "end"};
    return endBefore(tokens, like, [](const Token &token) {
        return isSymbol(token, ")") || isSymbol(token, ",") || isSymbol(token, ";")
            || (token.kind == TokenKind::Word && endWords.contains(token.text.toLower()));
    });
}

// PostgreSQL's like takes "\" as its escape character unless told otherwise, so a typed "\"
// changes the meaning of the character after it and the search misses; the file's like has no
// escape character. Every like without an escape of its own gets an empty one, so "\" is an
// ordinary character on both engines.
void likeWithoutEscape(Tokens &tokens)
{
    for (int at = 0; at < tokens.size(); ++at) {
        if (!isWord(tokens.at(at), "like") || isDotAt(tokens, at - 1) || isDotAt(tokens, at + 1))
            continue;
        const int end = patternEnd(tokens, at);
        const int following = nextSignificant(tokens, end);
        if (following >= 0 && isWord(tokens.at(following), "escape"))
            continue;
        insertTokens(tokens, end, {{TokenKind::Space, " "}, {TokenKind::Word, "escape"},
                                   {TokenKind::Space, " "}, {TokenKind::String, "''"}});
    }
}

} // namespace

QString jetToSqlite(const QString &sql)
{
    static const QVector<Rule> rules = {
        moveTopToLimit, quoteDateLiterals, concatenateWithBars, booleansToNumbers, bracketViewColumns,
        renameKeywordFunctions};
    return applyRules(sql, rules);
}

QString serverToPostgres(const QString &sql)
{
    // Quoted 'yyyy-mm-dd' dates and Case forms need no rule: the server's date columns are
    // timestamps, which take the quoted text, and Case is the server's own.
    static const QVector<Rule> rules = {
        moveTopToLimit, bracketViewColumns, bracketsToServerNames, getdateToLocalTimestamp, plusBesideTextToBars,
        likeWithoutEscape};
    return applyRules(sql, rules);
}

} // namespace db
