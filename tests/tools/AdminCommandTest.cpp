/*
 * Tests the admin command against a TestServer, both in process through AdminMain and as the built
 * binaries run as processes. Each test starts and ends with the fixed database names dropped. run
 * and admin fill out and err, which the checks then read. The tests cover the demo setup, repeat
 * runs that must leave row counts unchanged, name rules, refusal of the server's own databases,
 * listing a company so the program starts on it, and errors from settings files and connections.
 */
#include "TestServer.h"
#include "platform/db/TQuery.h"
#include "platform/report/LayoutFolder.h"
#include "tools/Admin.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The admin command against a throwaway server; KOG_CONFIG and DEMO are fixed
// names, so they are cleared before and after.
class AdminCommand : public ::testing::Test {
protected:
    // Dropping before each test, as well as after it, clears names left by a run that did not
    // reach TearDown.
    void SetUp() override { dropFixed(); }
    void TearDown() override { dropFixed(); }

    void dropFixed()
    {
        // No database is named in the target. USER and ABC1 are the names that
        // DatabaseNamesFollowOneRuleOnBothEngines creates.
        DbTarget t{server.serverName(), QString(), server.settings().dbUser, server.settings().dbPassword};
        for (const char* n : {"KOG_CONFIG", "DEMO", "SHOP_B", "SHOP_C", "USER", "ABC1"})
            DbEngine::current().dropDatabase(t, n);
    }

    int run(QStringList args, const QString& serverName = QString())
    {
        out.clear();
        err.clear();
        // Prepending in reverse order gives kogpos-admin --server NAME followed by the arguments,
        // with the program name first.
        args.prepend(serverName.isEmpty() ? server.serverName() : serverName);
        args.prepend("--server");
        args.prepend("kogpos-admin");
        QTextStream o(&out), e(&err);
        return AdminMain(args, o, e);
    }

    // The installation's settings of this test's server, for the processes.
    QProcessEnvironment processEnvironment(const QString& user = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KOGPOS_MODAL_ECHO", "1");
        env.insert("KOGPOS_ENGINE", server.settings().engine);
        env.insert("KOGPOS_DATA_DIR", server.settings().dataDir);
        // Only the database user can be overridden; the password stays the test's, so an unknown
        // role is refused as a role.
        env.insert("KOGPOS_DB_USER", user.isEmpty() ? server.settings().dbUser : user);
        env.insert("KOGPOS_DB_PASSWORD", server.settings().dbPassword);
        return env;
    }

    // Runs a program as a process in the work folder; its output goes to out and err.
    int runProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
        out = QString::fromUtf8(p.readAllStandardOutput());
        err = QString::fromUtf8(p.readAllStandardError());
        // A crashed or killed process gives -1, which no expected exit code matches.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The admin command as the installer runs it, on this test's server.
    int admin(const QStringList& args, const QString& user = QString(), const QString& serverName = QString())
    {
        return runProcess(KOGPOS_ADMIN_BINARY,
                          QStringList{"--server", serverName.isEmpty() ? server.serverName() : serverName} + args,
                          processEnvironment(user));
    }

    bool hasTable(const QString& database, const QString& table)
    {
        TDatabase db("ADMINCHECK");
        db.Params = server.paramsFor(database);
        return db.Engine().tableExists(db.Sql(), table);
    }

    int count(const QString& database, const QString& table)
    {
        TDatabase db("ADMINCHECK");
        db.Params = server.paramsFor(database);
        // The query finds db through the alias ADMINCHECK, so db must still exist when Open runs.
        TQuery q("ADMINCHECK", {"SELECT COUNT(*) AS N FROM " + table});
        q.Open();
        return q.FieldByName("N").AsInteger();
    }

    // Row counts that an unwanted second run would change.
    QList<int> snapshot()
    {
        return {count("KOG_CONFIG", "COMPANY"), count("KOG_CONFIG", "MenuRight"), count("KOG_CONFIG", "username"),
                count("DEMO", "DocumentNo"), count("DEMO", "NullTable"), count("DEMO", "UserLog")};
    }

    TestServer server;
    QTemporaryDir work;
    QString out, err;
};

TEST_F(AdminCommand, DemoFromScratchThenSecondRunRefusedWithNothingChanged)
{
    ASSERT_EQ(run({"demo"}), 0) << err.toStdString();
    EXPECT_GT(count("KOG_CONFIG", "COMPANY"), 0);
    EXPECT_GT(count("DEMO", "DocumentNo"), 0);
    EXPECT_EQ(count("DEMO", "NullTable"), 1);

    TDatabase demo("ADMINDEMO");
    demo.Params = server.paramsFor("DEMO");
    // An extra UserLog row makes any rebuild of DEMO to fresh demo data show in the snapshot.
    demo.ExecSQL("INSERT INTO UserLog (Remark) VALUES ('kept')");
    const QList<int> before = snapshot();
    EXPECT_EQ(run({"demo"}), 1);
    EXPECT_TRUE(err.contains("already exists")) << err.toStdString();
    EXPECT_EQ(snapshot(), before);
    // "demo" is refused because it names the existing DEMO.
    EXPECT_EQ(run({"create-company", "demo"}), 1) << "names compare case-insensitively";
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    const QStringList names = out.split('\n', Qt::SkipEmptyParts);
    // The listing has one name per line; master is expected on both engines.
    EXPECT_TRUE(names.contains("KOG_CONFIG") && names.contains("DEMO") && names.contains("master"))
        << out.toStdString();
}

TEST_F(AdminCommand, DemoInstallsALayoutForEveryDemoFormAndKeepsAShopsOwn)
{
    const QDir folder(LayoutFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // A layout the shop already has is written first and must still read "mine" after demo.
    QFile own(folder.filePath("Form_GLAuto.frf"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();

    ASSERT_EQ(run({"demo"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("report layouts into " + folder.path())) << out.toStdString();
    TDatabase db("ADMINCHECK");
    db.Params = server.paramsFor("DEMO");
    TQuery forms("ADMINCHECK", {"SELECT DISTINCT FrfName FROM SystemForm"});
    forms.Open();
    // Every layout named in SystemForm must exist as a file; at least five names are expected.
    ASSERT_GE(forms.RecordCount(), 5);
    for (forms.First(); !forms.Eof(); forms.Next()) {
        const QString name = forms.FieldByName("FrfName").AsString();
        EXPECT_TRUE(QFile::exists(LayoutFilePath(name))) << name.toStdString();
    }
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "mine");
}

TEST_F(AdminCommand, UpgradeTwiceChangesNothing)
{
    ASSERT_EQ(run({"demo"}), 0) << err.toStdString();
    const QList<int> before = snapshot();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(run({"upgrade", "DEMO"}), 0) << err.toStdString();
        EXPECT_EQ(run({"upgrade", "kog_config"}), 0) << err.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// An older company holding two valid bills with one number still upgrades: the
// unique number index is left out and the command says so; the save token of
// the bills is added.
TEST_F(AdminCommand, UpgradeOfBillsSharingANumberLeavesTheUniqueIndexOut)
{
    ASSERT_EQ(run({"demo"}), 0) << err.toStdString();
    {
        TDatabase db("ADMINCHECK");
        db.Params = server.paramsFor("DEMO");
        // Dropping both indexes and the column, and giving bill PP26000002 the number PP26000001,
        // leaves a company with two valid bills sharing a number.
        db.ExecSQL("DROP INDEX UX_PosHd_ValidBillNo");
        db.ExecSQL("DROP INDEX UX_PosHd_SaveToken");
        db.ExecSQL("ALTER TABLE PosHd DROP COLUMN SaveToken");
        db.ExecSQL("UPDATE PosHd SET PosNo = 'PP26000001' WHERE PosNo = 'PP26000002'");
    }
    EXPECT_EQ(run({"upgrade", "DEMO"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Index UX_PosHd_ValidBillNo was not made: stored rows share its key.")) << out.toStdString();
    EXPECT_TRUE(out.contains("DEMO is up to date.")) << out.toStdString();
    TDatabase db("ADMINCHECK");
    db.Params = server.paramsFor("DEMO");
    EXPECT_TRUE(db.ColumnExists("PosHd", "SaveToken"));
}

TEST_F(AdminCommand, BadNamesAndMissingPlacesAreRefusedAndCreateNothing)
{
    struct Case {
        QStringList args;
        QString server;
    };
    // The names are refused for a space, a semicolon, a path, Thai letters and the configuration
    // database's name; the upgrade is refused for a missing database.
    std::vector<Case> cases = {
        {{"create-company", "A B"}, {}},
        {{"create-company", "x;DROP"}, {}},
        {{"create-company", "../etc"}, {}},
        {{"create-company", QString::fromUtf8("ร้าน")}, {}},
        {{"create-company", "KOG_CONFIG"}, {}},
        {{"upgrade", "NOSUCHDB"}, {}},
    };
    // On SQLite a server is a folder under the data folder, so a missing one is also tried.
    if (!server.isPostgres())
        cases.push_back({{"create-company", "SHOP_B"}, "NOSUCH_FOLDER"});
    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    const QString before = out;
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args, c.server), 1) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    // An unchanged listing shows that no refused command made a database.
    EXPECT_EQ(out, before);
}

// The server's own databases are never a company's: a schema written into
// "template1" would be copied into every database made after it.
TEST_F(AdminCommand, TheServersOwnDatabasesAreRefused)
{
    ASSERT_EQ(admin({"demo"}), 0) << err.toStdString();
    ASSERT_EQ(admin({"list"}), 0) << err.toStdString();
    const QString before = out;
    // The check ignores case: MASTER and Template1 are refused too.
    const QStringList cases[] = {
        {"upgrade", "master"}, {"upgrade", "MASTER"},  {"upgrade", "postgres"},      {"upgrade", "template1"},
        {"upgrade", "template0"}, {"create-company", "postgres"}, {"create-company", "Template1"},
    };
    for (const QStringList& c : cases) {
        SCOPED_TRACE(c.join(' ').toStdString());
        EXPECT_EQ(admin(c), 1);
        EXPECT_TRUE(err.contains("the database server's own databases")) << err.toStdString();
    }
    // This name is refused with a message about the configuration database instead.
    EXPECT_EQ(admin({"create-company", "KOG_CONFIG_FIP"}), 1);
    EXPECT_TRUE(err.contains("configuration database")) << err.toStdString();
    ASSERT_EQ(admin({"list"}), 0) << err.toStdString();
    EXPECT_EQ(out, before);
    if (server.isPostgres())
        for (const char* own : {"postgres", "template1"})
            EXPECT_FALSE(hasTable(own, "Config")) << own;
}

// One rule for both engines: a letter first, at most 63 letters, digits and
// underscores; a word the server reserves is a name like any other.
TEST_F(AdminCommand, DatabaseNamesFollowOneRuleOnBothEngines)
{
    ASSERT_EQ(admin({"demo"}), 0) << err.toStdString();
    struct Case {
        QString name;
        int exitCode;
    } cases[] = {
        {"1abc", 1},
        {"_abc", 1},
        {"KOG2\n", 1},
        {QString(64, u'A'), 1},
        {"USER", 0},
        {"abc1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(admin({"create-company", c.name}), c.exitCode) << err.toStdString();
        if (c.exitCode != 0)
            EXPECT_TRUE(err.contains("Invalid database name")) << err.toStdString();
    }
    ASSERT_EQ(admin({"list"}), 0) << err.toStdString();
    const QStringList names = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains("USER") && names.contains("ABC1")) << out.toStdString();
    EXPECT_EQ(names.filter("KOG2").size(), 0) << out.toStdString();
    // On SQLite, no file starting with KOG2 appeared in the server folder.
    if (!server.isPostgres())
        EXPECT_EQ(QDir(server.settings().dataDir + "/" + server.serverName()).entryList({"KOG2*"}).size(), 0);
    // upgrade finds USER when given user in lower case.
    EXPECT_EQ(admin({"upgrade", "user"}), 0) << err.toStdString();
}

// A company made by the admin command is listed in the configuration database
// under its names, so the program starts on it.
TEST_F(AdminCommand, CreatedCompanyIsListedAndTheProgramStartsOnIt)
{
    // No KOG_CONFIG exists before demo, so the error points to create-config.
    EXPECT_EQ(admin({"create-company", "SHOP_C"}, {}, {}), 1) << "no configuration database yet";
    EXPECT_TRUE(err.contains("create-config")) << err.toStdString();
    ASSERT_EQ(admin({"demo"}), 0) << err.toStdString();
    ASSERT_EQ(admin({"create-company", "SHOP_C", "--thai-name", QString::fromUtf8("ร้านซี"), "--english-name",
                     "Shop C"}),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.contains("listed it in KOG_CONFIG")) << out.toStdString();
    {
        TDatabase cfg("ADMINCHECK");
        cfg.Params = server.paramsFor("KOG_CONFIG");
        // One row is expected, linking SHOP_C through DatabaseList to its COMPANY and
        // CompanyConfig rows.
        TQuery q("ADMINCHECK", {"SELECT c.NameThai, c.NameEng, cc.POS1_PriceType FROM DatabaseList d",
                                "JOIN COMPANY c ON c.Id = d.Company JOIN CompanyConfig cc ON cc.Company = c.Id",
                                "WHERE d.DatabaseName = 'SHOP_C'"});
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName("NameThai").AsString(), QString::fromUtf8("ร้านซี"));
        EXPECT_EQ(q.FieldByName("NameEng").AsString(), "Shop C");
    }

    // Mode 9 opens no form, so the started program ends by itself once it has
    // checked the rights and found the company.
    QFile dat(work.filePath("Server.Dat"));
    ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
    // The program reads the server name from Server.Dat in its working folder, which runProcess
    // sets to work; the line ends in CRLF.
    dat.write(server.serverName().toUtf8() + "\r\n");
    dat.close();
    // The second name differs in case and has a trailing space; both must find SHOP_C.
    for (const char* name : {"SHOP_C", "shop_c "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(runProcess(KOGPOS_BINARY, {"7", "12", name, "x", "9", "14/12/2026"}, processEnvironment()), 0);
        EXPECT_FALSE(err.contains("Not Found Database")) << err.toStdString();
    }
    // A company missing from the list ends with exit code 1 and is named in the error.
    EXPECT_EQ(runProcess(KOGPOS_BINARY, {"7", "12", "SHOP_D", "x", "9", "14/12/2026"}, processEnvironment()), 1);
    EXPECT_TRUE(err.contains("Not Found Database : SHOP_D")) << err.toStdString();
}

// A settings file that is there but cannot be read stops the program and the
// admin command with its name and the reason before they touch anything: on
// the defaults a shop set up elsewhere would get a server folder and databases
// in the default data folder.
TEST_F(AdminCommand, UnreadableSettingsFileStopsBeforeAnythingIsMade)
{
    // rwx for the owner and r-x for everyone else, so uid 65534 can enter the home and work
    // folders.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                      | QFileDevice::ExeOther;
    QTemporaryDir home;
    ASSERT_TRUE(QFile::setPermissions(home.path(), open));
    ASSERT_TRUE(QFile::setPermissions(work.path(), open));
    const QString folder = home.filePath(".config/kogpos");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString conf = folder + "/kogpos.conf";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // KOGPOS_ and XDG_ variables are removed, so the programs look for settings only under the new
    // HOME.
    for (const QString& key : env.keys())
        if (key.startsWith("KOGPOS_") || key.startsWith("XDG_"))
            env.remove(key);
    env.insert("HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KOGPOS_MODAL_ECHO", "1");
    const QString defaultData = home.filePath(".local/share/kogpos");

    // Root reads any file: the unreadable one is tried as another user.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    // Root can read a file of mode 0, so root writes a 0600 file instead and runs the programs as
    // uid 65534, which cannot read it.
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
        bool asOtherUser;
    } cases[] = {
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(home.filePath("moved.conf"), conf)); },
         "which does not exist", false},
        {"not readable by the user",
         [&] {
             QFile f(conf);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("engine=sqlite\ndata_dir=/srv/kog\n");
             f.close();
             ASSERT_TRUE(QFile::setPermissions(conf, root ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          : QFileDevice::Permissions()));
         },
         "Permission denied", root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file or link first; otherwise QFile::link would find the
        // name taken.
        QFile::remove(conf);
        c.make();
        // A missing setpriv fails the case instead of skipping it.
        if (c.asOtherUser && setpriv.isEmpty()) {
            ADD_FAILURE() << "setpriv is needed to read the file as another user";
            continue;
        }
        const struct {
            QString program;
            QStringList args;
        } runs[] = {{KOGPOS_ADMIN_BINARY, {"create-server"}},
                    {KOGPOS_BINARY, {"7", "12", "DEMO", "x", "1", "14/12/2026"}}};
        for (const auto& r : runs) {
            SCOPED_TRACE(r.program.toStdString());
            // setpriv runs the program as uid and gid 65534 with no supplementary groups.
            const int rc = c.asOtherUser
                               ? runProcess(setpriv, QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                                                 "--", r.program} + r.args, env)
                               : runProcess(r.program, r.args, env);
            EXPECT_EQ(rc, 1);
            EXPECT_TRUE(err.contains("The settings file " + conf + " cannot be read")) << err.toStdString();
            EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
            // The data folder the defaults would use under this HOME must not appear.
            EXPECT_FALSE(QFileInfo::exists(defaultData)) << "nothing is made on the defaults";
        }
    }
}

// A setting whose key is mistyped is named in a warning, and the command goes on.
TEST_F(AdminCommand, AnUnknownSettingIsNamedAndTheCommandGoesOn)
{
    QTemporaryDir home;
    const QString folder = home.filePath(".config/kogpos");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile conf(folder + "/kogpos.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The key db_pasword is not a known setting, so the warning must name it with the file.
    conf.write("db_pasword=x\n");
    conf.close();
    ASSERT_TRUE(QFile::setPermissions(conf.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    const int rc = runProcess(KOGPOS_ADMIN_BINARY, {"--help"}, env);
    EXPECT_TRUE(err.contains("warning: These settings are not known and were not used")) << err.toStdString();
    EXPECT_TRUE(err.contains("db_pasword in " + conf.fileName())) << err.toStdString();
    // Only a normal exit is required; the exit code of --help is not checked.
    EXPECT_NE(rc, -1);
}

// A server that cannot be used says why, as the program does, instead of
// sending the installer to make a server that is there.
TEST_F(AdminCommand, UnusableServerShowsTheRealCause)
{
    if (!server.isPostgres()) {
        // On SQLite the only unusable server tried is a missing folder, and the error points to
        // create-server.
        EXPECT_EQ(admin({"list"}, {}, "NOSUCH_FOLDER"), 1);
        EXPECT_TRUE(err.contains("not found; run create-server first")) << err.toStdString();
        return;
    }
    // Nothing listens on port 1 of the test server's host, so the connection is refused.
    const QString host = server.serverName().section(':', 0, 0);
    struct Case {
        QString server, user, cause;
    } cases[] = {
        {host + ":1", {}, "refused"},                         // nobody listens
        {server.serverName(), "nosuch_user_x", "does not exist"}, // unknown role
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        EXPECT_EQ(admin({"list"}, c.user, c.server), 1);
        EXPECT_TRUE(err.contains("Cannot connect to server")) << err.toStdString();
        EXPECT_TRUE(err.contains(c.cause)) << err.toStdString();
        // The error must name the real cause and must not send the installer to create-server.
        EXPECT_FALSE(err.contains("create-server")) << err.toStdString();
    }
}

} // namespace
