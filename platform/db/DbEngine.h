#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <optional>
#include <memory>
#include <vector>

// Where a connection goes: taken from its NAME=VALUE parameter list.
struct DbTarget {
    QString server;
    QString database;
    QString user;
    QString password;
};

// The few things that differ between database engines; everything else in the
// data layer is written once.
class DbEngine {
public:
    virtual ~DbEngine() = default;
    virtual QString name() const = 0;
    virtual QString qtDriver() const = 0;

    // Prepares a Qt connection for the target; "master" is the server's catalogue.
    virtual void configure(QSqlDatabase& db, const DbTarget& t) const = 0;
    virtual void afterOpen(QSqlDatabase& db) const = 0;

    virtual QStringList databaseNames(const DbTarget& server) const = 0;
    virtual void createDatabase(const DbTarget& server, const QString& name) const = 0;
    // A new database Name holding what From holds; nothing may be connected to From.
    virtual void copyDatabase(const DbTarget& server, const QString& From, const QString& Name) const = 0;
    virtual void dropDatabase(const DbTarget& server, const QString& name) const = 0;
    // Makes the server itself (a folder for the embedded engine); no-op where it exists by itself.
    virtual void createServer(const DbTarget& server) const = 0;
    virtual bool serverExists(const DbTarget& server) const = 0;
    // Throws KogError saying why when the server cannot be used: not made yet,
    // or (a shared server) not reachable, with the engine's own cause.
    virtual void checkServer(const DbTarget& server) const;

    virtual bool tableExists(QSqlDatabase& db, const QString& table) const = 0;
    virtual bool columnExists(QSqlDatabase& db, const QString& table, const QString& column) const = 0;
    virtual qint64 lastInsertId(QSqlDatabase& db) const = 0;
    // The identity of the row the insert just run by q made, where the driver
    // holds it already (read before q is finished); invalid otherwise.
    virtual QVariant insertedId(const QSqlQuery&) const { return QVariant(); }
    virtual QString beginStatement() const = 0;
    // True where the statements that begin and end a transaction may be
    // prepared once and run again.
    virtual bool keepsTransactionStatements() const { return false; }
    // A statement, with the text parameter :LockName, that holds a lock of that
    // name until the transaction ends: transactions taking one name take turns.
    // Empty where a write transaction keeps every other writer out from its
    // start (the embedded engine's BEGIN IMMEDIATE).
    virtual QString namedLockStatement() const { return QString(); }
    // The same for an exact 64-bit key, :LockKey, in a key space apart from the names'.
    virtual QString keyedLockStatement() const { return QString(); }
    // Every call on db until the span ends (nullopt) is held to Until: one
    // still running then is stopped and fails (a layout's datasets together).
    virtual void setDeadline(QSqlDatabase&, std::optional<std::chrono::steady_clock::time_point>) const {}
    // Refuses (KogError) a statement text holding more than one statement,
    // as the server itself parses it: for statements of outside origin (a
    // layout's datasets). Sql has "?" marks. The embedded engine's driver
    // refuses a second statement when it prepares one.
    virtual void checkOneStatement(QSqlDatabase&, const QString&) const {}
    // Statements that make the session refuse every change, and that end that
    // again: the embedded engine's query-only mode, a shared server's read-only
    // transaction. Inside the caller's transaction (nested) the end leaves
    // that transaction as it was.
    virtual QStringList readOnlyBegin(bool nested) const = 0;
    virtual QStringList readOnlyEnd(bool nested) const = 0;
    // The engine itself holds the session to reading while on (an embedded
    // engine's authorizer); nothing where the statements above do it.
    virtual void holdToReading(QSqlDatabase&, bool /*on*/) const {}
    // The role a shared server's read-only session reads under: it may read
    // the company's tables and nothing else.
    static constexpr const char* ReadingRole = "kogpos_report";
    // True when readOnlyBegin, outside a transaction, opens one.
    virtual bool readOnlyIsTransaction() const = 0;
    // The server's current local date and time, to the second.
    virtual QDateTime serverTime(QSqlDatabase& db) const = 0;

    // DDL placeholders: {IDENTITY}, {BLOB}; and "{RESEED Table}" statements.
    virtual QString identityType() const = 0;
    virtual QString blobType() const = 0;
    virtual QString reseedStatement(const QString& table) const = 0;

    // True when a forward-only result may be read in parts while other statements
    // run on the same connection. Otherwise a list read in parts is a cursor on
    // a connection of its own (declareCursor), as the driver reads a result whole.
    virtual bool streamsBesideOtherStatements() const = 0;
    // Declares the cursor name over sql, whose parameters are marked $1, $2, ...
    // and bound to values, in the transaction open on db; planned for reading
    // every row when forAllRows, else for its first rows. Throws KogError with
    // the engine's text.
    virtual void declareCursor(QSqlDatabase& db, const QString& name, const QString& sql,
                               const QVariantList& values, bool forAllRows) const;

    // Values on their way into the engine, for every path a value is bound on:
    // a null of any kind (no value, a null text, bytes or date, an invalid
    // instant) goes in as a null of its type, never as an empty value.
    QVariant toEngine(const QVariant& v) const;
    // Marks, per result column of q, from what its statement declares:
    // dates[i] for a column declared as a date whose values the driver hands
    // over as text (the embedded engine keeps dates as text), runTyped[i] for
    // a column declaring no type, which the driver types by each run's first
    // value. Both hold one entry per column, unmarked. Text in any other
    // column stays text, whatever it looks like.
    virtual void describeColumns(const QSqlQuery&, std::vector<char>& /*dates*/, std::vector<char>& /*runTyped*/) const {}
    // Counts the times the engine itself prepared q's statement anew (after a
    // change of the schema), which may change its columns; 0 where a statement
    // keeps its columns (a shared server refuses to run one whose columns changed).
    virtual quint64 preparation(const QSqlQuery&) const { return 0; }

    // Connection details (host, user, file paths, a connection string's password)
    // removed from an engine's error text.
    virtual QString scrubError(const QString& text, const DbTarget& t) const;

    // A name that can be a database on every engine: a letter, then letters,
    // digits and underscores, 63 characters at most.
    static bool isPlainName(const QString& name);
    static void checkPlainName(const QString& name);
    // The servers' own databases ("master", "postgres", "template0", "template1"),
    // in any case: never a company's or the configuration's.
    static bool isReservedName(const QString& name);
    // The engine the installation's settings name.
    static const DbEngine& current();
    static const DbEngine& byName(const QString& name);

protected:
    // A value that is not null, as the engine takes it.
    virtual QVariant engineValue(const QVariant& v) const = 0;
};
