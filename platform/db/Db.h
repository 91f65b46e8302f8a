#pragma once
// Database access in the shape the screens were written for: a connection taking the
// program's connection strings, datasets read forward by field name, insert/edit/post,
// executed statements with a rows-affected count, and scoped transactions.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QSqlError;

namespace db {

namespace internal {
class PreparedStatement;
class StatementCache;
}

// A database failure; what() is the engine's message. statement() is the text the screen built.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &statement = {}, const QString &code = {});
    QString message() const;
    QString statement() const;
    // The engine's own code of a failed statement (SQLite's extended result code, the server's
    // SQLSTATE); empty for the data layer's own errors.
    QString code() const;
private:
    QString m_statement;
    QString m_code;
};

// Whether the error is another counter's lock outlasting the busy wait, or the server giving up
// this statement's transaction to end a deadlock: nothing of the transaction is saved, and the
// same operation can simply be tried again.
bool isBusy(const DbError &error);
// Whether a statement was refused because a unique key already holds its value (another counter
// stored the same card meanwhile): nothing of it was written.
bool isDuplicateKey(const DbError &error);

enum class Dialect { Jet, Server };

// Parsed form of the two connection strings the program builds.
struct ConnectionSettings {
    Dialect dialect = Dialect::Jet;
    QString dataSource;     // Jet: the database file; server: the host ("(local)" = this machine)
    QString catalog;        // server: Initial Catalog
    QString user;           // server: User ID
    QString password;       // server: Password
};
// Throws DbError for a string naming neither provider.
ConnectionSettings parseConnectionString(const QString &text);

// How long a connection opened afterwards waits for another counter's write lock before it
// reports the database busy (several seconds unless changed).
void setBusyTimeout(int milliseconds);
int busyTimeout();

// A server database named the PostgreSQL way: "host=H port=P dbname=D user=U password=W"
// (any of them may be left out; a value may stand in single quotes).
struct ServerInfo {
    QString host;           // a host name or a socket folder; empty: this machine
    int port = -1;          // -1: the server's default
    QString database;
    QString user;
    QString password;
};
// Throws DbError for a part it does not know.
ServerInfo parseServerInfo(const QString &text);
// Opens a QPSQL connection registered under `name`, with numbers read as numbers.
QSqlDatabase openServerDatabase(const QString &name, const ServerInfo &server);

// Test seam: where the connection string's "(local)" server is (host or socket folder and
// port) and, when `database` is set, the database that stands in for its catalog, so that
// tests run the server dialect on a throwaway server. The program never sets it.
void setLocalServer(const ServerInfo &server);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionString(const QString &text);  // closes an open connection first
    QString connectionString() const;
    Dialect dialect() const;
    // Opens on first use. A missing database file is an error: opening never creates one.
    QSqlDatabase database();
    bool isOpen() const;
    void close();

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;
    // Inside a transaction: no other connection writes to the table until it ends (on the file the
    // transaction's write lock does that already). For a check that no row has a value yet, made
    // before the row is inserted: a row another counter has inserted but not committed is waited for.
    void lockTableAgainstWriters(const QString &table);

    // Tells this opening of the database from every other opening in the process (0 while closed),
    // so that what was learned of the rows of one opening is never taken for another's.
    quint64 opening() const;

    // Statements the data layer has run on this connection, for measurements.
    qint64 statementsRun() const;
    // The data layer's reusable state of the open connection (opening it on first use):
    // prepared statements, rewritten texts, table keys and the result still being read.
    internal::StatementCache &statements();

    // Called once a result has been opened here and its first rows read. A result still unfinished
    // then (a grid reads only what it shows) outside a transaction keeps the database handle it is
    // read on: that handle goes to a reader of this connection, and this connection goes on with a
    // free reader's handle to the same database. Such a result pins only its own handle's snapshot:
    // it never holds back this connection's commits, never hides other counters' writes from this
    // connection's later statements, and no statement waits for its rows. Every other result is
    // read here, on the handle whose page cache holds what its own postings read and wrote (SQLite
    // empties a handle's cache whenever another handle commits). Inside a transaction the result
    // stays here, since it must see the transaction's writes.
    void handOverUnfinishedResult();

private:
    void open();
    void closeHandle();
    Connection *freeReader();
    void swapHandles(Connection &other);
    [[noreturn]] void failedCommit(QSqlDatabase &db, const QSqlError &error);
    QString m_connectionString;
    ConnectionSettings m_settings;
    QString m_name;
    QString m_openedFile;   // the database file as found when the connection opened
    bool m_inTransaction = false;
    quint64 m_opening = 0;
    std::unique_ptr<internal::StatementCache> m_statements;
    std::vector<std::unique_ptr<Connection>> m_readers;
};

// True while a connection of the process has a transaction open: then no message box or dialog
// may wait for a person, since every other counter's posting waits for the lock with it.
bool anyTransactionOpen();

// Closes every open connection of the process, so the database file alone holds every
// committed row (the journal is checkpointed into it); run before the process ends.
void closeAllConnections();

// Rolls back unless commit() was called; only one may be active on a connection.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // Ends it at once, before a refusal is shown: no box may wait while the lock is held.
    void rollback();
private:
    Connection &m_connection;
    bool m_done = false;
};

// One column of the current row.
class Field {
public:
    Field(const QString &name, const QVariant &value);
    QString name() const { return m_name; }
    QVariant value() const { return m_value; }
    bool isNull() const;
    QString asString() const;       // as the runtime printed it (rtl::valueToText)
    int asInteger() const;          // NULL is 0; text is converted (ConvertError when not a number)
    double asFloat() const;         // NULL is 0
    double asCurrency() const;      // asFloat rounded to 4 decimals
    QDateTime asDateTime() const;   // NULL is invalid; text in the locale forms is parsed
private:
    QString m_name;
    QVariant m_value;
};

// The rows of one result, read from the engine as they are needed: a grid over a large result
// reads only what it shows, whoever needs every row reads them all. A dataset and the grids that
// show it share one Rows, so no cell is copied. While rows remain to be read the result holds its
// connection's one cursor in flight; any other statement on that connection first reads the rest.
// A dataset outside a transaction whose rows are not all read when it opens goes on reading on a
// handle of its own (Connection::handOverUnfinishedResult), so its unread rows hold up no other
// statement; stopReading lets them go. A result whose reading failed part way is never taken for
// a shorter whole: every later read of it raises the failure again.
class Rows {
public:
    Rows(std::shared_ptr<internal::PreparedStatement> cursor, const QString &statement,
         internal::StatementCache &owner);
    ~Rows();
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    const QStringList &fieldNames() const { return m_fields; }
    int countRead() const { return int(m_rows.size()); }
    bool complete() const { return !m_cursor; }
    // Reads until `row` is there or the result ends; true when the row exists.
    bool readThrough(int row);
    void readAll();
    // Gives up the cursor: rows not read by now are left out.
    void stopReading();

    const QVector<QVariant> &at(int row) const { return m_rows.at(row); }
    QVector<QVariant> &at(int row) { return m_rows[row]; }
    void append(const QVector<QVariant> &row) { m_rows.append(row); }

private:
    bool readOne();
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    std::shared_ptr<internal::PreparedStatement> m_cursor;
    QString m_statement;
    internal::StatementCache *m_owner = nullptr;
    std::optional<DbError> m_failure;
};

// A statement with its result rows, walked forward. Rows are read as they are reached; the
// record count, a move to a row and the forward walk read as far as they need.
class DataSet {
public:
    DataSet();
    explicit DataSet(Connection *connection);
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    void setConnection(Connection *connection);
    Connection *connection() const { return m_connection; }
    void setCommandText(const QString &sql);
    // Binds to the connection, closes and sets the text: the steps before every statement.
    void prepare(Connection *connection, const QString &sql);
    // Values for the text's "?" placeholders, in order, bound by the next open or execute;
    // setting a new text forgets them.
    void setParameters(const QVector<QVariant> &values) { m_parameters = values; }
    QString commandText() const { return m_sql; }

    void open();            // runs the statement and reads the first rows; cursor on the first
    void openTable(const QString &table);   // the whole table, for appending rows to it
    void close();
    bool isOpen() const { return m_open; }
    int execute();          // runs a statement that returns no rows; the rows affected

    bool eof() const;
    bool isEmpty() const;
    void first();
    void next();
    int recordCount() const;    // reads every row
    int recNo() const { return m_current; }
    void moveTo(int row);

    QStringList fieldNames() const;
    // The result's rows, shared with whoever shows them; null while the dataset is closed.
    std::shared_ptr<Rows> rows() const { return m_rows; }
    Field fieldByName(const QString &name) const;       // DbError when there is no such column
    Field fieldAt(int row, int column) const;
    bool hasField(const QString &name) const;

    // Editing one table's rows. insert() starts a new row, edit() the current one; setField
    // assigns; post() writes one INSERT or one UPDATE by the table's key and returns the key.
    void insert();
    void edit();
    void setField(const QString &name, const QVariant &value);
    qint64 post();
    void cancel();

private:
    QString tableName() const;
    int columnIndex(const QString &name) const;
    int requireColumn(const QString &name) const;
    void requireOpen() const;
    Connection &requireConnection() const;
    QVariant currentValue(int column) const;
    bool hasRow(int row) const;
    QStringList pendingNames() const;
    QVector<QVariant> pendingValues() const;
    QVariant insertRow(const QString &table, const QString &key);
    QVariant updateRow(const QString &table, const QString &key);
    QVariant writeRow(const QString &sql, const QVector<QVariant> &values, const QString &key);
    void storeRow(const internal::PreparedStatement &written, bool returned);

    Connection *m_connection = nullptr;
    QString m_sql;
    QVector<QVariant> m_parameters;
    bool m_open = false;
    std::shared_ptr<Rows> m_rows;
    int m_current = 0;
    enum class EditState { Browse, Insert, Edit } m_state = EditState::Browse;
    QVector<QPair<QString, QVariant>> m_pending;
};

// The columns of a select over one table that names them by aliases ("Admin_Name as 操作员"),
// for grids that edit the table's rows: a posted row writes the base columns.
struct AliasedColumns {
    QString table;
    QString key;                                 // the table's one-column key; empty when none
    QVector<QPair<QString, QString>> columns;    // (alias, base column) in select order; the base
                                                 // is empty for a computed column
    QString baseOf(const QString &alias) const;
    bool isKey(const QString &alias) const;
};
AliasedColumns describeAliasedSelect(Connection &connection, const QString &sql);
// Whether writing `value` into the alias's column of the row with `key` (null: a new row) would
// give it a value that another row holds, compared as the column compares (text columns without
// case). A row that holds the value already does not duplicate it anew, so rows stored alike
// before are left as they are.
bool duplicatesAnotherRow(Connection &connection, const AliasedColumns &select, const QString &alias,
                          const QVariant &value, const QVariant &key);
// Writes one row of such a select: one INSERT when key is null, else one UPDATE of that row;
// values are given by alias, the key and computed columns are never written. Returns the key.
QVariant postAliasedRow(Connection &connection, const AliasedColumns &select, const QVariant &key,
                        const QVector<QPair<QString, QVariant>> &values);

// Rewrites a statement written for the Jet engine into SQLite's dialect: TOP n, #date#,
// "&" concatenation, True/False, dotted view-column names, and Left(...)/Right(...) (join
// keywords to SQLite) as calls of JetLeft/JetRight.
QString jetToSqlite(const QString &sql);
// Rewrites a statement of the server dialect into PostgreSQL's: TOP n, bracketed names, getdate(),
// "+" beside a text, and an empty escape for every like without one of its own, so that "\" is
// an ordinary character there as it is on the file.
QString serverToPostgres(const QString &sql);

// Registers the Jet functions the statements use (Now, Date, Year, Month, Day, IIf, Nz,
// Val, Len, Mid, Format, JetLeft, JetRight, Int, CStr, CInt, CDbl, UCase, LCase) on an open
// SQLite database.
void registerJetFunctions(QSqlDatabase &database);

// Copies the open SQLite database of the connection (committed rows still in the journal
// included) to the file `target` through SQLite's online backup API. The copy is written
// beside the target and renamed onto it when complete; an existing file of that name is
// replaced. Throws DbError on failure, leaving no file under the target's name.
void backupDatabaseFile(Connection &connection, const QString &target);
// Writes a pg_dump archive (custom format, for pg_restore) of the server database `catalog`,
// reached with the connection's host, user and password, to `target` the same way.
void dumpServerDatabase(Connection &connection, const QString &catalog, const QString &target);

// Writes a fresh database file from the schema and seed shipped with the program.
// Throws DbError when the file exists or cannot be written.
void createDatabaseFile(const QString &path);
// Creates the schema and seed rows shipped with the program on an empty server database
// (named as parseServerInfo reads it). Throws DbError when it holds tables already or fails.
void createServerDatabase(const QString &serverInfo);
// Adds the sample goods shipped with the program (a few barcode goods of the stock-keeping
// tables and of the external catalogue, for trying sale modes 2 and 3) to an existing database
// file or server database, in one transaction; goods already there are not added again.
void addSampleGoods(const QString &path);
void addServerSampleGoods(const QString &serverInfo);

} // namespace db
