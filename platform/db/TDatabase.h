#pragma once
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"

#include <QObject>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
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
    // outside origin, such as a layout's datasets); inside a transaction the
    // end leaves it as it was. A session that cannot be made writable again is
    // closed (outside a transaction), so the next use connects anew.
    // TReadOnlyScope (TDbTransaction.h) is the guard.
    void BeginReadOnly();
    void EndReadOnly();
    bool ReadOnly() const { return m_readOnly; }

    // Identity of the last row inserted on this connection.
    qint64 LastInsertId();
    bool DatabaseExists(const QString& name);
    QStringList DatabaseNames();
    bool TableExists(const QString& table);
    bool ColumnExists(const QString& table, const QString& column);
    // Runs the statements of a script separated by lines holding only "/", each on its own.
    void ExecScript(const QString& script);
    static QStringList SplitScript(const QString& script);
    // Runs a statement of the program's own text (no typed input in it).
    void ExecSQL(const QString& sql);
    // The statement with "?" placeholders, prepared once per connection and kept
    // until Close: repeated lookups skip the engine's parse and plan.
    QSqlQuery& PreparedQuery(const QString& positionalSql) { return *PreparedStatement(positionalSql); }
    // The same, shared: a holder may keep a weak reference, which expires when
    // the connection drops the statement.
    std::shared_ptr<QSqlQuery> PreparedStatement(const QString& positionalSql);
    void ForgetPrepared(const QString& positionalSql) { m_prepared.remove(positionalSql); }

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
    std::shared_ptr<TListConnection> FreeListConnection();
    // The error of a list connection, worded as StatementError words it; lost:
    // that connection is gone. This connection is left as it is.
    KogError ListError(const QString& engineText, bool lost) const;
    // Replaces {IDENTITY} and {BLOB}; turns "{RESEED T}" into the engine's statement.
    QString PrepareDdl(const QString& statement) const;

    static TDatabase* FindByAlias(const QString& alias);
    static TDatabase& ByAlias(const QString& alias);

private:
    void ExecTransactionStatement(const QString& sql);
    void ExecReadOnlyStatements(const QStringList& statements);
    bool FoundLost();
    KogError LostError(const QString& engineText) const;
    QString m_connName;
    QSqlDatabase m_db;
    bool m_connected = false;
    bool m_inTransaction = false;
    bool m_lost = false; // the server ended the session; connect anew on the next use
    bool m_readOnly = false;
    bool m_readOnlyNested = false; // made read-only inside a transaction
    DbTarget m_target;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    std::vector<std::shared_ptr<TListConnection>> m_lists;
};
