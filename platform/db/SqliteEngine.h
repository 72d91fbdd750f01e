/*
 * Declares the SQLite DbEngine: a server is a folder and each database is a file in it. Most
 * answers are short enough to give inline, and the rest live in SqliteEngine.cpp.
 */
#pragma once
#include "platform/db/DbEngine.h"

// The embedded engine: a server is a folder below the data folder holding one
// file per database, named in upper case so that names compare case-insensitively.
class SqliteEngine : public DbEngine {
public:
    QString name() const override { return "sqlite"; }
    QString qtDriver() const override { return "QSQLITE"; }
    void configure(QSqlDatabase& db, const DbTarget& t) const override;
    void afterOpen(QSqlDatabase& db) const override;
    QStringList databaseNames(const DbTarget& server) const override;
    void createDatabase(const DbTarget& server, const QString& name) const override;
    void copyDatabase(const DbTarget& server, const QString& From, const QString& Name) const override;
    void dropDatabase(const DbTarget& server, const QString& name) const override;
    void createServer(const DbTarget& server) const override;
    bool serverExists(const DbTarget& server) const override;
    bool tableExists(QSqlDatabase& db, const QString& table) const override;
    bool columnExists(QSqlDatabase& db, const QString& table, const QString& column) const override;
    qint64 lastInsertId(QSqlDatabase& db) const override;
    QVariant insertedId(const QSqlQuery& q) const override;
    bool keepsTransactionStatements() const override { return true; }
    // IMMEDIATE takes the write lock when the transaction begins, so waiting for a busy database
    // happens there rather than at a later write.
    QString beginStatement() const override { return "BEGIN IMMEDIATE"; }
    QStringList readOnlyBegin(bool) const override { return {"PRAGMA query_only = ON"}; }
    QStringList readOnlyEnd(bool) const override { return {"PRAGMA query_only = OFF"}; }
    bool readOnlyIsTransaction() const override { return false; }
    void holdToReading(QSqlDatabase& db, bool on) const override;
    QDateTime serverTime(QSqlDatabase& db) const override;
    void setDeadline(QSqlDatabase& db, std::optional<std::chrono::steady_clock::time_point> until) const override;
    // AUTOINCREMENT keeps SQLite from reusing the ids of deleted rows.
    QString identityType() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }
    QString blobType() const override { return "BLOB"; }
    // An empty string means there is no reseed statement.
    QString reseedStatement(const QString&) const override { return QString(); }
    bool streamsBesideOtherStatements() const override { return true; }
    void describeColumns(const QSqlQuery& q, std::vector<char>& dates, std::vector<char>& runTyped) const override;
    quint64 preparation(const QSqlQuery& q) const override;
    QString scrubError(const QString& text, const DbTarget& t) const override;

    // serverFolder and databaseFile are public beyond the DbEngine interface and validate the
    // names they are given.
    QString serverFolder(const DbTarget& server) const;
    QString databaseFile(const DbTarget& server, const QString& name) const;

protected:
    QVariant engineValue(const QVariant& v) const override;
};
