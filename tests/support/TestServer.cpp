/*
 * Sets up the database engine for one test. The data and layout folders point into a temporary
 * folder. The engine is SQLite under server name KOG, or PostgreSQL when KOGPOS_TEST_PG or a
 * cluster lent by ctest names one. The settings are made global before the server is created. Each
 * database made by createDatabase is recorded, and the destructor drops it.
 */
#include "TestServer.h"

#include "platform/KogError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TestServer::TestServer()
{
    m_settings = Settings::defaults();
    m_settings.dataDir = m_dir.path();
    // Layouts a test installs or writes stay in its own folder.
    m_settings.layoutDir = m_dir.filePath("layouts");
    QString pg = qEnvironmentVariable("KOGPOS_TEST_PG");
    // A cluster ctest lent this test: "id:PORT,slots:1", on this machine.
    const QString lent = qEnvironmentVariable("CTEST_RESOURCE_GROUP_0_PGCLUSTER");
    if (pg.isEmpty() && lent.startsWith("id:"))
        pg = "127.0.0.1:" + lent.mid(3).section(u',', 0, 0);
    if (!pg.isEmpty()) {
        m_settings.engine = "postgresql";
        m_server = pg;
        m_settings.dbUser = qEnvironmentVariable("KOGPOS_TEST_PG_USER", "kog");
        m_settings.dbPassword = qEnvironmentVariable("KOGPOS_TEST_PG_PASSWORD");
    } else {
        m_settings.engine = "sqlite";
        m_server = "KOG";
    }
    Settings::set(m_settings);
    DbEngine::current().createServer(target());
}

DbTarget TestServer::target() const
{
    DbTarget t;
    t.server = m_server;
    t.user = m_settings.dbUser;
    t.password = m_settings.dbPassword;
    return t;
}

TestServer::~TestServer()
{
    // Iterates over a copy because dropDatabase removes the name from m_created. Errors are
    // swallowed, so one failed drop neither stops the rest nor throws from the destructor.
    const QStringList created = m_created;
    for (const QString& n : created) {
        try {
            dropDatabase(n);
        } catch (...) {
        }
    }
}

QString TestServer::createDatabase(const QString& base)
{
    QString name = base;
    // On PostgreSQL the name gets 12 upper-case hex digits of a new UUID, e.g.
    // TESTDB_3F2A9C01B7D4; SQLite keeps the base name.
    if (isPostgres())
        name += "_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toUpper();
    DbEngine::current().createDatabase(target(), name);
    m_created << name;
    return name;
}

void TestServer::dropDatabase(const QString& name)
{
    DbEngine::current().dropDatabase(target(), name);
    m_created.removeAll(name);
}

QStringList TestServer::paramsFor(const QString& database) const
{
    return {"DATABASE NAME=" + database, "SERVER NAME=" + m_server};
}

std::unique_ptr<TDatabase> TestServer::connect(const QString& alias, const QString& database) const
{
    auto db = std::make_unique<TDatabase>(alias);
    db->Params = paramsFor(database);
    return db;
}

int TestServer::endOtherSessions() const
{
    if (!isPostgres())
        return 0;
    // The connection has a unique name and lives in the inner block, so db and q are gone before
    // removeDatabase runs.
    const QString conn = "kog_test_end_" + QUuid::createUuid().toString(QUuid::Id128);
    int ended = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", conn);
        DbTarget t = target();
        t.database = "master";
        DbEngine::current().configure(db, t);
        if (!db.open())
            throw KogError(db.lastError().text());
        QSqlQuery q(db);
        // The 10000 ms timeout makes each call wait for its session to end; each true row counts
        // one ended session. Only client backends other than this connection are ended.
        if (!q.exec("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity"
                    " WHERE pid <> pg_backend_pid() AND backend_type = 'client backend'"))
            throw KogError(q.lastError().text());
        while (q.next())
            ended += q.value(0).toBool() ? 1 : 0;
    }
    QSqlDatabase::removeDatabase(conn);
    return ended;
}
