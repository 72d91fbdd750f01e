#pragma once
#include "platform/db/DbEngine.h"

// The shared server: the server name is "host" or "host:port"; database names are
// folded to lower case, so they compare case-insensitively as on the embedded engine.
class PostgresEngine : public DbEngine {
public:
    QString name() const override { return "postgresql"; }
    // Our own driver (PgDriver), whose every call has a deadline.
    QString qtDriver() const override;
    void configure(QSqlDatabase& db, const DbTarget& t) const override;
    void afterOpen(QSqlDatabase& db) const override;
    QStringList databaseNames(const DbTarget& server) const override;
    void createDatabase(const DbTarget& server, const QString& name) const override;
    void copyDatabase(const DbTarget& server, const QString& From, const QString& Name) const override;
    void dropDatabase(const DbTarget& server, const QString& name) const override;
    void createServer(const DbTarget&) const override {}
    bool serverExists(const DbTarget& server) const override;
    void checkServer(const DbTarget& server) const override;
    bool tableExists(QSqlDatabase& db, const QString& table) const override;
    bool columnExists(QSqlDatabase& db, const QString& table, const QString& column) const override;
    qint64 lastInsertId(QSqlDatabase& db) const override;
    QString beginStatement() const override { return "BEGIN"; }
    // Names hashed to the second of two 32-bit keys of advisory locks (two
    // names may share one); exact keys are the single 64-bit form, a key
    // space of the server's apart from the two-key one.
    QString namedLockStatement() const override { return "SELECT pg_advisory_xact_lock(1, hashtext(:LockName))"; }
    QString keyedLockStatement() const override { return "SELECT pg_advisory_xact_lock(CAST(:LockKey AS BIGINT))"; }
    void setDeadline(QSqlDatabase& db, std::optional<std::chrono::steady_clock::time_point> until) const override;
    void checkOneStatement(QSqlDatabase& db, const QString& sql) const override;
    QStringList readOnlyBegin(bool nested) const override;
    QStringList readOnlyEnd(bool nested) const override;
    bool readOnlyIsTransaction() const override { return true; }
    QDateTime serverTime(QSqlDatabase& db) const override;
    QString identityType() const override { return "SERIAL PRIMARY KEY"; }
    QString blobType() const override { return "BYTEA"; }
    QString reseedStatement(const QString& table) const override;
    // Its forward-only mode streams rows that the next statement on the connection drops.
    bool streamsBesideOtherStatements() const override { return false; }
    void declareCursor(QSqlDatabase& db, const QString& name, const QString& sql, const QVariantList& values,
                       bool forAllRows) const override;
    QString scrubError(const QString& text, const DbTarget& t) const override;

private:
    // Runs f on a short-lived connection to the server's maintenance database.
    template <typename F> auto withMaintenance(const DbTarget& server, F f) const;

protected:
    QVariant engineValue(const QVariant& v) const override;
};
