#include "DemoDatabases.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>

namespace {
void make(TestServer& server, const QString& name, Schema::Kind kind, bool demo)
{
    const DbTarget t = server.target();
    // Names are fixed here, so an earlier run's leftovers go first.
    DbEngine::current().dropDatabase(t, name);
    DbEngine::current().createDatabase(t, name);
    TDatabase db("FIXTURE");
    db.Params = server.paramsFor(name);
    Schema::Apply(db, kind);
    if (demo)
        Schema::LoadDemo(db, kind);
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
