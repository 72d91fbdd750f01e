#pragma once
#include "platform/db/TDatabase.h"
#include "platform/settings/Settings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A throwaway database server for one test: a temporary data folder for the
// embedded engine, or a PostgreSQL server named by KOGPOS_TEST_PG (host:port),
// or lent by ctest as the resource "pgcluster" (its id the port on this
// machine), when the suite runs against it. Databases made through it are dropped at the end.
class TestServer {
public:
    TestServer();
    ~TestServer();

    QString serverName() const { return m_server; }
    const Settings& settings() const { return m_settings; }
    bool isPostgres() const { return m_settings.engine == "postgresql"; }

    // A new empty database with a name unique to this test; returns its name.
    QString createDatabase(const QString& base = "TESTDB");
    void dropDatabase(const QString& name);
    // A connection with the given alias to a database of this server.
    std::unique_ptr<TDatabase> connect(const QString& alias, const QString& database) const;
    QStringList paramsFor(const QString& database) const;
    // The server with this test's user and password, for the engine's own calls.
    DbTarget target() const;
    // PostgreSQL: ends every other client session on the server, as a restart
    // does, and waits until they are gone; the number ended.
    int endOtherSessions() const;

private:
    QTemporaryDir m_dir;
    Settings m_settings;
    QString m_server;
    QStringList m_created;
};
