#include "DemoDatabases.h"
#include "schema/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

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
    const DbEngine& engine = DbEngine::current();
    if (!engine.databaseNames(server.target()).contains(tpl.toUpper()))
        build(server, tpl, kind, demo);
    engine.copyDatabase(server.target(), tpl, name);
    return true;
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
