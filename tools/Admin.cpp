/*
 * Implements the admin command line. AdminMain strips the options, settles the server name, then
 * hands one command to an Admin object holding the connection target: the server plus the
 * settings' user and password. Admin runs each step against DbEngine::current() and writes company
 * listings into the configuration database. A database is created only after its name, the server
 * and its absence are checked, and it is dropped again if the schema, the demo rows or the
 * completion step throws. A KogError becomes exit status 1 and usage errors status 2.
 */
#include "tools/Admin.h"
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/LayoutFolder.h"
#include "platform/settings/ServerFile.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <QDir>
#include <QFile>
#include <optional>

#include "ShippedLayouts.inc"

namespace {

// Printed on err whenever the words match no command's shape; AdminMain then returns 2.
const char* const kUsage =
    "usage: kogpos-admin [--server NAME] COMMAND\n"
    "  create-server               make the server (a data folder for the embedded engine)\n"
    "  create-config [--demo]      create the configuration database KOG_CONFIG\n"
    "  create-company NAME [--thai-name TEXT] [--english-name TEXT] [--demo]\n"
    "                              create a company database and list it in the configuration\n"
    "                              database (its names default to NAME)\n"
    "  demo                        create server, configuration and company DEMO with demo data,\n"
    "                              and install the shipped report layouts into the layout folder\n"
    "  list                        list the server's databases\n"
    "  upgrade NAME                bring a database's schema up to date\n"
    "The server name comes from --server, else the first line of Server.Dat, else KOG.\n";

// Compared without case; upgrade uses it to pick the Config schema, and create-company uses it to
// refuse these names.
bool isConfigName(const QString& name)
{
    return name.compare("KOG_CONFIG", Qt::CaseInsensitive) == 0
           || name.compare("KOG_CONFIG_FIP", Qt::CaseInsensitive) == 0;
}

// A name the admin command may create or upgrade: plain, and none of the
// server's own databases (writing a schema there would reach every database
// made later from a template).
void checkDatabaseName(const QString& name)
{
    DbEngine::checkPlainName(name);
    if (DbEngine::isReservedName(name))
        throw KogError(QString("\"%1\" is one of the database server's own databases; nothing was changed.").arg(name));
}

// Takes "--option VALUE" out of the arguments; nullopt when absent; throws when the value is missing.
std::optional<QString> takeOption(QStringList& args, const QString& option)
{
    // Only the first occurrence is taken. A repeated option is left in args, where no command
    // accepts it, so it ends in the usage text.
    const int at = args.indexOf(option);
    if (at < 0)
        return std::nullopt;
    // For example, args {"--server"} alone gives at 0, and 0 + 1 >= 1, so it throws instead of
    // reading past the end.
    if (at + 1 >= args.size())
        throw KogError(QString("%1 needs a value.").arg(option));
    const QString value = args.at(at + 1);
    // Removing the option and its value together leaves only the command and its operands for
    // AdminMain to count.
    args.remove(at, 2);
    return value;
}

// Writes the shipped report layouts into the layout folder; a file already
// there is kept, so a shop's own changes survive. Returns the files written.
QStringList installLayouts(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw KogError(QString("The layout folder %1 cannot be created.").arg(folder));
    QStringList written;
    for (const auto& l : kShippedLayouts) {
        QFile f(QDir(folder).filePath(QString::fromUtf8(l.name)));
        if (f.exists())
            continue;
        // A failed open and a short write both throw, naming the file and Qt's error text.
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(l.data), qint64(l.size)) != qint64(l.size))
            throw KogError(QString("The layout %1 cannot be written: %2").arg(f.fileName(), f.errorString()));
        // Only files actually written are returned, so the count printed by demo leaves out kept
        // ones.
        written << QString::fromUtf8(l.name);
    }
    return written;
}

// Every database it opens uses the same server, user and password, set once at construction.
class Admin {
public:
    explicit Admin(const QString& server)
    {
        m_target.server = server;
        m_target.user = Settings::get().dbUser;
        m_target.password = Settings::get().dbPassword;
    }

    const DbEngine& engine() const { return DbEngine::current(); }

    void requireServer() const { engine().checkServer(m_target); }

    void createServer() const { engine().createServer(m_target); }

    // Asks the engine for the full list on each call and matches it without case.
    bool exists(const QString& name) const
    {
        for (const QString& n : engine().databaseNames(m_target))
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // The configuration database the program would open on this server.
    QString configName() const
    {
        // When both configuration databases exist, KOG_CONFIG_FIP wins.
        if (exists("KOG_CONFIG_FIP"))
            return "KOG_CONFIG_FIP";
        if (exists("KOG_CONFIG"))
            return "KOG_CONFIG";
        throw KogError(QString("Server \"%1\" has no configuration database; run create-config first.")
                           .arg(m_target.server));
    }

    // Creates the database and its schema (and demo rows), then runs whatever
    // completes it; a failure removes what this run created, so nothing
    // half-made stays behind.
    void createDatabase(const QString& name, Schema::Kind kind, bool demo,
                        const std::function<void()>& complete = {}) const
    {
        // The existence check comes before createDatabase, so the drop below only ever removes a
        // database this call made.
        checkDatabaseName(name);
        requireServer();
        if (exists(name))
            throw KogError(QString("Database \"%1\" already exists on server \"%2\"; nothing was changed.")
                               .arg(name, m_target.server));
        engine().createDatabase(m_target, name);
        try {
            {
                // The inner block closes the ADMIN connection before complete() or a drop runs, so
                // this process no longer holds the new database open.
                TDatabase db("ADMIN");
                db.Params = params(name);
                Schema::Apply(db, kind);
                if (demo)
                    Schema::LoadDemo(db, kind);
                db.Close();
            }
            if (complete)
                complete();
        } catch (...) {
            // Drops the new database and rethrows, so the caller still sees the original error.
            engine().dropDatabase(m_target, name);
            throw;
        }
    }

    // Lists the company in the configuration database (company record, database
    // list, company settings), so that the program starts on it. False when it
    // was listed already; that listing is kept.
    bool registerCompany(const QString& config, const QString& name, const QString& thaiName,
                         const QString& englishName) const
    {
        TDatabase db("ADMINCFG");
        db.Params = params(config);
        // Trimmed, upper-case comparison, so a request for "demo" matches a stored "DEMO ".
        TQuery listed("ADMINCFG", {"SELECT Id FROM DatabaseList WHERE UPPER(RTRIM(DatabaseName)) = UPPER(:Name)"});
        listed.ParamByName("Name").setAsString(name);
        listed.Open();
        // This check runs before the transaction; an existing listing is returned as false
        // untouched.
        if (!listed.IsEmpty())
            return false;
        // For example, "shop1" becomes "SHOP1", stored both as COMPANY.Code and in DatabaseList.
        const QString code = name.toUpper();
        db.StartTransaction();
        try {
            TQuery company("ADMINCFG", {"SELECT Id FROM COMPANY WHERE UPPER(Code) = :Code"});
            company.ParamByName("Code").setAsString(code);
            company.Open();
            // An existing company with the same code is reused. After an insert the query is
            // reopened to read the Id the new row received.
            if (company.IsEmpty()) {
                TQuery add("ADMINCFG", {"INSERT INTO COMPANY (Code, NameThai, NameEng) VALUES (:Code, :Thai, :Eng)"});
                add.ParamByName("Code").setAsString(code);
                add.ParamByName("Thai").setAsString(thaiName);
                add.ParamByName("Eng").setAsString(englishName);
                add.ExecSQL();
                company.Close();
                company.Open();
            }
            const int id = company.FieldByName("Id").AsInteger();
            TQuery list("ADMINCFG", {"INSERT INTO DatabaseList (Company, DatabaseName) VALUES (:Company, :Name)"});
            list.ParamByName("Company").setAsInteger(id);
            list.ParamByName("Name").setAsString(code);
            list.ExecSQL();
            TQuery settings("ADMINCFG", {"SELECT Id FROM CompanyConfig WHERE Company = :Company"});
            settings.ParamByName("Company").setAsInteger(id);
            settings.Open();
            // A settings row is added only when none exists, with POS1_PriceType set to 1.
            if (settings.IsEmpty()) {
                TQuery addSettings("ADMINCFG", {"INSERT INTO CompanyConfig (Company, POS1_PriceType) VALUES (:Company, 1)"});
                addSettings.ParamByName("Company").setAsInteger(id);
                addSettings.ExecSQL();
            }
            db.Commit();
        } catch (...) {
            // Rolls back so no company row is left without its listing.
            db.Rollback();
            throw;
        }
        return true;
    }

    // The unique indexes that the stored rows did not allow.
    QStringList upgrade(const QString& name) const
    {
        checkDatabaseName(name);
        requireServer();
        TDatabase db("ADMIN");
        db.Params = params(name);
        // Schema::Apply returns the unique indexes it could not create because stored rows share a
        // key.
        return Schema::Apply(db, isConfigName(name) ? Schema::Kind::Config : Schema::Kind::Company);
    }

    QStringList list() const
    {
        requireServer();
        return engine().databaseNames(m_target);
    }

private:
    QStringList params(const QString& database) const
    {
        return {"DATABASE NAME=" + database, "SERVER NAME=" + m_target.server};
    }

    DbTarget m_target;
};

} // namespace

int AdminMain(const QStringList& argsIn, QTextStream& out, QTextStream& err)
{
    // The first argument is the program's name.
    QStringList args = argsIn.mid(1);
    try {
        // Options are taken out before the command, so they may stand anywhere on the line.
        QString server = takeOption(args, "--server").value_or(QString());
        const std::optional<QString> thaiName = takeOption(args, "--thai-name");
        const std::optional<QString> englishName = takeOption(args, "--english-name");
        // --demo is accepted with any command. Only create-config and create-company read it; demo
        // always loads demo rows.
        const bool demo = args.removeAll("--demo") > 0;
        if (args.isEmpty()) {
            err << kUsage;
            return 2;
        }
        const QString cmd = args.takeFirst();
        // The name options belong only to create-company; with any other command they give the
        // usage text.
        if ((thaiName || englishName) && cmd != "create-company") {
            err << kUsage;
            return 2;
        }
        // Precedence: --server, then the first line of Server.Dat, then KOG.
        if (server.isEmpty())
            server = ReadServerFile("Server.Dat");
        if (server.isEmpty())
            server = "KOG";
        Schema::RegisterProcedures();
        Admin admin(server);
        if (cmd == "create-server" && args.isEmpty()) {
            admin.createServer();
            out << "Server \"" << server << "\" is ready.\n";
        } else if (cmd == "create-config" && args.isEmpty()) {
            admin.createDatabase("KOG_CONFIG", Schema::Kind::Config, demo);
            out << "Created KOG_CONFIG" << (demo ? " with demo data" : "") << ".\n";
        } else if (cmd == "create-company" && args.size() == 1) {
            const QString name = args.first();
            if (isConfigName(name))
                throw KogError(QString("\"%1\" is the configuration database's name.").arg(name));
            // Checking the name, the server and the configuration database first means a missing
            // configuration database stops the command before anything is created.
            checkDatabaseName(name);
            admin.requireServer();
            const QString config = admin.configName();
            bool listed = false;
            // Registration runs as the completion step, so if it throws, the new company database
            // is dropped again.
            admin.createDatabase(name, Schema::Kind::Company, demo, [&] {
                listed = admin.registerCompany(config, name, thaiName.value_or(name), englishName.value_or(name));
            });
            out << "Created " << name << (demo ? " with demo data" : "") << "; "
                << (listed ? "listed it in " : "it was listed already in ") << config << ".\n";
        } else if (cmd == "demo" && args.isEmpty()) {
            admin.createServer();
            admin.createDatabase("KOG_CONFIG", Schema::Kind::Config, true);
            admin.createDatabase("DEMO", Schema::Kind::Company, true);
            out << "Created KOG_CONFIG and DEMO with demo data on server \"" << server << "\".\n";
            // Layouts are installed only after both databases exist.
            const QString folder = LayoutFolder();
            const QStringList layouts = installLayouts(folder);
            out << "Installed " << layouts.size() << " report layouts into " << folder << ".\n";
        } else if (cmd == "list" && args.isEmpty()) {
            for (const QString& n : admin.list())
                out << n << "\n";
        } else if (cmd == "upgrade" && args.size() == 1) {
            const QStringList skipped = admin.upgrade(args.first());
            for (const QString& index : skipped)
                out << "Index " << index << " was not made: stored rows share its key.\n";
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
