#include "tools/Admin.h"
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"
#include "platform/db/TDatabase.h"
#include "platform/report/LayoutFolder.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>

#include "ShippedLayouts.inc"

namespace {

const char* const kUsage =
    "usage: kogpos-admin [--server NAME] COMMAND\n"
    "  create-server               make the server (a data folder for the embedded engine)\n"
    "  create-config [--demo]      create the configuration database KOG_CONFIG\n"
    "  create-company NAME [--demo] create a company database\n"
    "  demo                        create server, configuration and company DEMO with demo data,\n"
    "                              and install the shipped report layouts into the layout folder\n"
    "  list                        list the server's databases\n"
    "  upgrade NAME                bring a database's schema up to date\n"
    "The server name comes from --server, else the first line of Server.Dat, else KOG.\n";

QString serverFromFile()
{
    QFile f("Server.Dat");
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

bool isConfigName(const QString& name)
{
    return name.compare("KOG_CONFIG", Qt::CaseInsensitive) == 0
           || name.compare("KOG_CONFIG_FIP", Qt::CaseInsensitive) == 0;
}

// Writes the shipped report layouts into the layout folder; a file already
// there is kept, so a shop's own changes survive. Returns the files written.
QStringList installLayouts(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw KogError(QString("The layout folder %1 cannot be created.").arg(folder));
    QStringList written;
    for (const auto& l : kShippedLayouts) {
        QFile f(QDir(folder).filePath(QString::fromUtf8(l.name)));
        if (f.exists())
            continue;
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(l.data), qint64(l.size)) != qint64(l.size))
            throw KogError(QString("The layout %1 cannot be written: %2").arg(f.fileName(), f.errorString()));
        written << QString::fromUtf8(l.name);
    }
    return written;
}

class Admin {
public:
    explicit Admin(const QString& server)
    {
        m_target.server = server;
        m_target.user = Settings::get().dbUser;
        m_target.password = Settings::get().dbPassword;
    }

    const DbEngine& engine() const { return DbEngine::current(); }

    void requireServer() const
    {
        if (!engine().serverExists(m_target))
            throw KogError(QString("Server \"%1\" not found; run create-server first.").arg(m_target.server));
    }

    void createServer() const { engine().createServer(m_target); }

    // Creates the database and its schema (and demo rows); a failure removes
    // what this run created, so nothing half-made stays behind.
    void createDatabase(const QString& name, Schema::Kind kind, bool demo) const
    {
        DbEngine::checkPlainName(name);
        requireServer();
        for (const QString& n : engine().databaseNames(m_target))
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                throw KogError(QString("Database \"%1\" already exists on server \"%2\"; nothing was changed.")
                                   .arg(name, m_target.server));
        engine().createDatabase(m_target, name);
        try {
            TDatabase db("ADMIN");
            db.Params = {"DATABASE NAME=" + name, "SERVER NAME=" + m_target.server};
            Schema::Apply(db, kind);
            if (demo)
                Schema::LoadDemo(db, kind);
            db.Close();
        } catch (...) {
            engine().dropDatabase(m_target, name);
            throw;
        }
    }

    void upgrade(const QString& name) const
    {
        DbEngine::checkPlainName(name);
        requireServer();
        TDatabase db("ADMIN");
        db.Params = {"DATABASE NAME=" + name, "SERVER NAME=" + m_target.server};
        Schema::Apply(db, isConfigName(name) ? Schema::Kind::Config : Schema::Kind::Company);
    }

    QStringList list() const
    {
        requireServer();
        return engine().databaseNames(m_target);
    }

private:
    DbTarget m_target;
};

} // namespace

int AdminMain(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    QStringList args = argsIn.mid(1);
    QString server;
    const int s = args.indexOf("--server");
    if (s >= 0) {
        if (s + 1 >= args.size()) {
            err << kUsage;
            return 2;
        }
        server = args.at(s + 1);
        args.remove(s, 2);
    }
    if (server.isEmpty())
        server = serverFromFile();
    if (server.isEmpty())
        server = "KOG";
    const bool demo = args.removeAll("--demo") > 0;
    if (args.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString cmd = args.takeFirst();
    try {
        Schema::RegisterProcedures();
        Admin admin(server);
        if (cmd == "create-server" && args.isEmpty()) {
            admin.createServer();
            out << "Server \"" << server << "\" is ready.\n";
        } else if (cmd == "create-config" && args.isEmpty()) {
            admin.createDatabase("KOG_CONFIG", Schema::Kind::Config, demo);
            out << "Created KOG_CONFIG" << (demo ? " with demo data" : "") << ".\n";
        } else if (cmd == "create-company" && args.size() == 1) {
            if (isConfigName(args.first()))
                throw KogError(QString("\"%1\" is the configuration database's name.").arg(args.first()));
            admin.createDatabase(args.first(), Schema::Kind::Company, demo);
            out << "Created " << args.first() << (demo ? " with demo data" : "") << ".\n";
        } else if (cmd == "demo" && args.isEmpty()) {
            admin.createServer();
            admin.createDatabase("KOG_CONFIG", Schema::Kind::Config, true);
            admin.createDatabase("DEMO", Schema::Kind::Company, true);
            out << "Created KOG_CONFIG and DEMO with demo data on server \"" << server << "\".\n";
            const QString folder = LayoutFolder();
            const QStringList layouts = installLayouts(folder);
            out << "Installed " << layouts.size() << " report layouts into " << folder << ".\n";
        } else if (cmd == "list" && args.isEmpty()) {
            for (const QString& n : admin.list())
                out << n << "\n";
        } else if (cmd == "upgrade" && args.size() == 1) {
            admin.upgrade(args.first());
            out << args.first() << " is up to date.\n";
        } else {
            err << kUsage;
            return 2;
        }
    } catch (const KogError& e) {
        err << "kogpos-admin: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
