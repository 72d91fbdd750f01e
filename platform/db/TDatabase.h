#pragma once
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"
#include "platform/db/TStatementCache.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class TListConnection;

// A connection named by an alias that queries use as their database name. Its
// parameter list ("NAME=VALUE" lines) is usually rebuilt by BeforeConnect; it is
// connected on first use. Outside an explicit transaction every statement commits
// on its own.
//
// When the server ends the session (a restart, an administrator), the statement
// that finds out fails with a ConnectionLost error and the next use connects
// anew. A transaction open at that moment is gone with the session: until it is
// rolled back every use fails, so its remaining statements never run outside it.
class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(const QString& alias, QObject* parent = nullptr);
    ~TDatabase() override;

    QString AliasName;
    QStringList Params;
    std::function<void(TDatabase&)> BeforeConnect;
    std::function<void(TDatabase&)> AfterConnect;

    bool Connected() const { return m_connected; }
    void Open();
    void Close();
    void EnsureConnected();

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // Between these the connection refuses every change (for statements of
    // outside origin, such as a layout's datasets), and every call on it
    // answers within layout_wait_seconds of the begin, together; inside a
    // transaction the end leaves it as it was. A session that cannot be made writable again is
    // closed (outside a transaction), so the next use connects anew.
    // TReadOnlyScope (TDbTransaction.h) is the guard.
    void BeginReadOnly();
    void EndReadOnly();
    bool ReadOnly() const { return m_readOnly; }

    // Identity of the last row inserted on this connection.
    qint64 LastInsertId();
    // The server's local date and time, to the second.
    QDateTime ServerTime();
    bool DatabaseExists(const QString& name);
    QStringList DatabaseNames();
    bool TableExists(const QString& table);
    bool ColumnExists(const QString& table, const QString& column);
    // Runs the statements of a script separated by lines holding only "/", each on its own.
    void ExecScript(const QString& script);
    static QStringList SplitScript(const QString& script);
    // Runs an upgrade script (ExecScript) unless this session ran it already
    // since it connected or last changed the schema: an upgrade only adds what
    // an older database lacks.
    void ExecScriptOnce(const QString& script);
    // Runs a statement of the program's own text (no typed input in it),
    // prepared for the one run. A schema change drops the kept statements and
    // may take SchemaChangeLimit.
    void ExecSQL(const QString& sql);
    static constexpr std::chrono::minutes SchemaChangeLimit{10};
    // Holds, until this connection's transaction ends, the turn named Name:
    // another session taking the same turn waits for it. Nothing where a
    // write transaction keeps every other writer out from its start.
    // Turns of one name may share their lock with another name's (a hash):
    // a transaction takes at most one named turn, or it takes keyed ones.
    void TakeTurn(const QString& Name);
    // The turn of an exact Key, of a key space of its own apart from the named
    // turns': a transaction taking several takes them in the order of the keys,
    // so two transactions wait for each other only over a key both take.
    void TakeTurn(qint64 Key);
    // Runs sql (with "?" marks) with valueAt(i) bound at each position i below
    // count, on the statement of that text the connection keeps prepared
    // (TStatementCache), so no value is left over from its last user; the lease
    // holds it until the caller has read the result. Every query's open,
    // execute and row write runs here. A statement that fails is not used
    // again. One whose rows are read (readsRows), reused from an earlier run,
    // is tried once more freshly prepared outside a transaction, unless the
    // connection was lost: another session may have changed the columns it
    // describes. A write is not tried again, so a wait for a lock is never
    // doubled. A schema change runs on a statement of its own and drops the
    // kept ones.
    TStatementCache::Lease RunPrepared(const QString& sql, int count, const std::function<QVariant(int)>& valueAt,
                                       bool readsRows = false);
    // The kept statements, kept until a schema change, a lost session or Close.
    const TStatementCache& Statements() const { return m_statements; }

    // The value of a NAME=VALUE line, "" when missing.
    QString ParamValue(const QString& name) const;
    DbTarget Target() const;
    const DbEngine& Engine() const;
    QSqlDatabase& Sql();
    // Engine text with connection details removed.
    QString ScrubError(const QString& text) const;
    // The error of a statement that failed here, from the engine's text; statement,
    // when given, follows an ordinary error. A failure that left the connection
    // closed is a ConnectionLost error, and the connection is marked lost.
    KogError StatementError(const QString& engineText, const QString& statement = QString());
    // True when the server ended this connection's session (found by a failed statement).
    bool ConnectionLost() { return FoundLost(); }
    // A connection of its own for a list read in parts (TListCursor), taken
    // until the list ends; null when no more can be opened. Kept for the next
    // list, and closed with this one.
    std::shared_ptr<TListConnection> TakeListConnection();
    // The error of a list connection, worded as StatementError words it; lost:
    // that connection is gone. This connection is left as it is.
    KogError ListError(const QString& engineText, bool lost) const;
    // Replaces {IDENTITY} and {BLOB}; turns "{RESEED T}" into the engine's statement.
    QString PrepareDdl(const QString& statement) const;

    static TDatabase* FindByAlias(const QString& alias);
    static TDatabase& ByAlias(const QString& alias);

private:
    void ExecTransactionStatement(const QString& sql);
    // Holds the turn Lock (an engine's lock statement of one value) takes on Value.
    void TakeTurnBy(const QString& Lock, const QVariant& Value);
    void ExecReadOnlyStatements(const QStringList& statements);
    bool FoundLost();
    KogError LostError(const QString& engineText) const;
    // A statement run as it is, not prepared.
    void ExecUnprepared(const QString& sql);
    TStatementCache::Lease Statement(const QString& sql);
    void SchemaChanged();
    QString m_connName;
    QSqlDatabase m_db;
    bool m_connected = false;
    bool m_inTransaction = false;
    bool m_lost = false; // the server ended the session; connect anew on the next use
    bool m_readOnly = false;
    bool m_readOnlyNested = false; // made read-only inside a transaction
    DbTarget m_target;
    TStatementCache m_statements;
    QSet<QString> m_scriptsRun; // by ExecScriptOnce, since the connect or the last schema change
    std::vector<std::shared_ptr<TListConnection>> m_lists;
    bool m_listRefusalLogged = false; // until a list connection is had again
};
