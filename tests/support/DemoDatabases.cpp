#include "DemoDatabases.h"
#include "schema/Schema.h"

#include "platform/KogError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
void build(TestServer& server, const QString& name, Schema::Kind kind, bool demo)
{
    DbEngine::current().createDatabase(server.target(), name);
    TDatabase db("FIXTURE");
    db.Params = server.paramsFor(name);
    Schema::Apply(db, kind);
    if (demo)
        Schema::LoadDemo(db, kind);
}

// On a cluster of the suite's own (KOGPOS_TEST_PG_TEMPLATES), the first
// fixture of each kind builds it once as a template that the later ones copy:
// building the schema is most of a test's work on the shared server.
bool copyOfTemplate(TestServer& server, const QString& name, Schema::Kind kind, bool demo)
{
    if (!server.isPostgres() || qEnvironmentVariable("KOGPOS_TEST_PG_TEMPLATES") != "1")
        return false;
    const QByteArray text = (Schema::DdlText(kind) + (demo ? Schema::DemoText(kind) : QString())).toUtf8();
    const QString tpl = QString("kogt_%1%2_%3")
                            .arg(kind == Schema::Kind::Config ? "config" : "company", demo ? "_demo" : "")
                            .arg(QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(12)));
    const QString connection = "FIXTURE_TEMPLATE";
    bool copied = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
        const DbTarget t = server.target();
        db.setHostName(t.server.section(u':', 0, 0));
        db.setPort(t.server.section(u':', 1, 1).toInt());
        db.setUserName(t.user);
        db.setPassword(t.password);
        db.setDatabaseName("postgres");
        if (!db.open())
            throw KogError("template: " + db.lastError().text());
        QSqlQuery q(db);
        q.prepare("SELECT 1 FROM pg_database WHERE datname = ?");
        q.addBindValue(tpl);
        if (!q.exec())
            throw KogError("template: " + q.lastError().text());
        if (!q.next())
            build(server, tpl, kind, demo);
        copied = q.exec(QString("CREATE DATABASE \"%1\" TEMPLATE \"%2\" STRATEGY FILE_COPY").arg(name.toLower(), tpl));
        if (!copied)
            throw KogError("template: " + q.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return copied;
}

void make(TestServer& server, const QString& name, Schema::Kind kind, bool demo)
{
    // Names are fixed here, so an earlier run's leftovers go first.
    DbEngine::current().dropDatabase(server.target(), name);
    if (!copyOfTemplate(server, name, kind, demo))
        build(server, name, kind, demo);
}
} // namespace

DemoDatabases::DemoDatabases(bool withCompanyDemo)
{
    Schema::RegisterProcedures();
    make(server, "KOG_CONFIG", Schema::Kind::Config, true);
    make(server, "DEMO", Schema::Kind::Company, withCompanyDemo);
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    writeServerDat(server.serverName().toUtf8() + "\r\n");
}

DemoDatabases::~DemoDatabases()
{
    QDir::setCurrent(m_oldCwd);
    const DbTarget t = server.target();
    for (const char* n : {"KOG_CONFIG", "DEMO", "KOG_CONFIG_FIP"})
        DbEngine::current().dropDatabase(t, n);
}

void DemoDatabases::writeServerDat(const QByteArray& content)
{
    QFile f(QDir(m_dir.path()).filePath("Server.Dat"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
}

void DemoDatabases::removeServerDat()
{
    QFile::remove(QDir(m_dir.path()).filePath("Server.Dat"));
}
