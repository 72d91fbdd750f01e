/*
 * Exercises the database engine layer on the test server, which is either the shared PostgreSQL
 * server or the embedded SQLite engine. Each fixture test creates a fresh database from a
 * mixed-case name and gives it an Item table. The tests then check case-insensitive lookup of
 * databases, tables and columns, copying and dropping a database, the last inserted id, and
 * date-times that keep their wall-clock value. They also check that connection errors name no
 * host, user, password or data folder. EngineScrub calls scrubError directly on both engines with
 * no connection at all, and the tests that depend on one engine skip themselves on the other.
 */
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test gets its own database, connected under the alias DMDATA that the TQuery objects name.
// The Item DDL goes through PrepareDdl, which handles the {IDENTITY} placeholder, before it runs.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbName = server.createDatabase("Eng_Mixed");
        db = server.connect("DMDATA", dbName);
        db->ExecSQL(db->PrepareDdl("CREATE TABLE Item (Id {IDENTITY}, Code VARCHAR(20), Stamp TIMESTAMP)"));
    }

    TestServer server;
    QString dbName;
    std::unique_ptr<TDatabase> db;
};

TEST_F(Engine, MasterAnswersWhichDatabasesExistWhateverTheCase)
{
    // master is opened on the server's master database. DatabaseExists must match the test
    // database under either letter case, and must report absent a name that was never created.
    TDatabase master("DBMASTER");
    master.Params = server.paramsFor("master");
    master.Open();
    EXPECT_TRUE(master.DatabaseExists(dbName.toLower()));
    EXPECT_TRUE(master.DatabaseExists(dbName.toUpper()));
    EXPECT_FALSE(master.DatabaseExists("KOG_Config_FIP"));
    EXPECT_TRUE(master.DatabaseNames().contains("master"));
    master.Close();

    // The database is named in lower case, and so are the table and column (item, n), so the query
    // finds the mixed-case objects only if lookup ignores case. The query reaches the database
    // through the OTHERCASE alias.
    TDatabase other("OTHERCASE");
    other.Params = server.paramsFor(dbName.toLower());
    TQuery q("OTHERCASE", {"SELECT COUNT(*) AS N FROM item"});
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
}

// A copy holds what its source held, and the source goes on apart from it.
TEST_F(Engine, ACopiedDatabaseHoldsWhatItsSourceHeld)
{
    // The source gets one row and is closed before copying. The copy is then read through an alias
    // of its own.
    db->ExecSQL("INSERT INTO Item (Code) VALUES ('A')");
    db->Close();
    const QString copy = dbName + "_COPY";
    DbEngine::current().copyDatabase(server.target(), dbName, copy);
    TDatabase copied("COPIED");
    copied.Params = server.paramsFor(copy);
    TQuery q("COPIED", {"SELECT Code FROM Item"});
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields(0).AsString(), "A");
    q.Close();
    copied.Close();
    // Copying onto a name that now exists must throw. The copy is then dropped so its name does
    // not outlive the test.
    EXPECT_THROW(DbEngine::current().copyDatabase(server.target(), dbName, copy), KogError) << "it exists";
    DbEngine::current().dropDatabase(server.target(), copy);
}

TEST_F(Engine, LastInsertIdIsTheNewRowsAndHarmlessBeforeAnyInsert)
{
    db->StartTransaction();
    // Asked before any insert on this connection, LastInsertId gives 0 rather than failing.
    EXPECT_EQ(db->LastInsertId(), 0);
    // The probe must not spoil the transaction it ran in.
    TQuery ins("DMDATA", {"INSERT INTO Item (Code) VALUES (:Code)"});
    // Two rows are inserted, so the id read afterwards must be B's, the later row, not A's.
    for (const char* c : {"A", "B"}) {
        ins.ParamByName("Code").setAsString(c);
        ins.ExecSQL();
    }
    const qint64 id = db->LastInsertId();
    db->Commit();
    TQuery q("DMDATA", {"SELECT Id FROM Item WHERE Code = 'B'"});
    q.Open();
    EXPECT_EQ(q.FieldByName("Id").AsLargeInt(), id);
}

// Times are stored as the terminal's wall-clock time, whatever zone the server's sessions default to.
TEST_F(Engine, DateTimesKeepTheirWallClockTime)
{
    // On PostgreSQL the database's default zone is set to a zone far from local time. ALTER
    // DATABASE ... SET affects only new sessions, so the connection is closed before it is used
    // again. The name is lowered because PostgreSQL folds unquoted identifiers to lower case.
    if (server.isPostgres()) {
        db->ExecSQL("ALTER DATABASE " + dbName.toLower() + " SET timezone TO 'Pacific/Kiritimati'");
        db->Close();
    }
    const QDateTime when(QDate(2025, 12, 31), QTime(23, 30, 5));
    TQuery ins("DMDATA", {"INSERT INTO Item (Code, Stamp) VALUES ('T', :Stamp)"});
    ins.ParamByName("Stamp").setAsDateTime(when);
    ins.ExecSQL();
    TQuery q("DMDATA", {"SELECT Stamp FROM Item WHERE Stamp >= :Day AND Code = 'T'"});
    // The filter compares a parameter with a stored value, so it finds the row only if both travel
    // with the same wall-clock convention.
    q.ParamByName("Day").setAsDateTime(QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.FieldByName("Stamp").AsDateTime(), when);
    // serverTime must agree with the local clock within 300 seconds, whatever zone the session
    // defaults to.
    EXPECT_LT(std::abs(db->Engine().serverTime(db->Sql()).secsTo(QDateTime::currentDateTime())), 300);
}

TEST_F(Engine, ConnectionErrorsNameNoHostUserOrPassword)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "connection details exist only on a shared server";
    // host is the part of the server name before ':'. Each case varies the port or the user so
    // that connecting fails in a different way.
    const QString host = server.serverName().section(':', 0, 0);
    struct Case {
        QString server, user;
    } cases[] = {
        {host + ":1", server.settings().dbUser},                // nobody listens
        {server.serverName(), "nosuch_user_x"},                  // unknown role
        {host + ":notaport", server.settings().dbUser},         // bad server name
        {"localhost:" + server.serverName().section(':', 1), "nosuch_user_x"}, // a name that resolves
    };
    for (const Case& c : cases) {
        TDatabase bad("BADCONN");
        // The password is a marker text that must never appear in the message.
        bad.Params = {"DATABASE NAME=" + dbName, "SERVER NAME=" + c.server, "USER NAME=" + c.user,
                      "PASSWORD=pw_S3cret"};
        try {
            bad.Open();
            ADD_FAILURE() << "connected to " << c.server.toStdString();
        } catch (const KogError& e) {
            const QString m = e.message();
            // The message must not name the host under any of its spellings, nor the user, nor the
            // password.
            EXPECT_FALSE(m.contains(host) || m.contains("localhost") || m.contains("127.0.0.1")) << m.toStdString();
            EXPECT_FALSE(m.contains(c.user)) << m.toStdString();
            EXPECT_FALSE(m.contains("pw_S3cret")) << m.toStdString();
        }
    }
}

// Only a connection string's password value is scrubbed: ordinary words stay
// whole, whatever the password, so the text neither lies nor gives it away.
TEST(EngineScrub, OnlyTheConnectionStringsPasswordGoes)
{
    struct Case {
        // Each case gives the password, the driver's message, text that must survive and text that
        // must vanish. An empty gone means nothing may be masked, so no *** may appear. In the
        // first case the password 'a' occurs inside ordinary words such as 'password' and
        // 'failed', which must stay whole. In the second the role name appears, yet no mask is
        // inserted.
        QString password, message, kept, gone;
    } cases[] = {
        {"a", "connection to server failed: FATAL: password authentication failed", "password authentication failed", ""},
        {"kog", "FATAL: role \"kog\" does not exist", "does not exist", ""},
        {"a", "missing \"=\" after \"x\" in connection info string host=h password=a dbname=d", "password=*** dbname=d",
         "password=a"},
        {"it's", "invalid connection option: host='h' password='it\\'s secret' port=1", "password=*** port=1",
         "secret"},
        {"pw", "bad PASSWORD = pw", "PASSWORD = ***", " pw"},
    };
    for (const char* engine : {"sqlite", "postgresql"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((QString(engine) + ": " + c.message).toStdString());
            // The same target and messages go through both engines' scrubError. Only the password,
            // the target's last field, varies from case to case.
            const DbTarget t{"dbhost", "D", "kog", c.password};
            const QString s = DbEngine::byName(engine).scrubError(c.message, t);
            EXPECT_TRUE(s.contains(c.kept)) << s.toStdString();
            if (!c.gone.isEmpty())
                EXPECT_FALSE(s.contains(c.gone)) << s.toStdString();
            else
                EXPECT_FALSE(s.contains("***")) << s.toStdString();
        }
    }
}

// The embedded engine fails too (no server folder, a database file that cannot
// be opened or is not a database): the message says what failed, and names
// neither the data folder nor the password.
TEST_F(Engine, EmbeddedConnectionErrorsSayWhatFailedAndNameNoFolder)
{
    if (server.isPostgres())
        GTEST_SKIP() << "the shared server's failures are the case above";
    // The server's folder is dataDir/serverName. FOLDERDB.sqlite is made a directory so it cannot
    // be opened as a database file.
    const QString folder = server.settings().dataDir + "/" + server.serverName();
    ASSERT_TRUE(QDir().mkpath(folder + "/FOLDERDB.sqlite"));
    QFile garbage(folder + "/GARBAGEDB.sqlite");
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' give a file that exists but is not a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    struct Case {
        QString server, database, says;
    } cases[] = {
        {"NOSUCHSERVER", dbName, "not found"},
        {server.serverName(), "FOLDERDB", "unable to open database file"},
        {server.serverName(), "GARBAGEDB", "file is not a database"},
    };
    // NOSUCHSERVER names a server folder that does not exist. The other two cases reach the folder
    // but fail on the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database.toStdString());
        TDatabase bad("BADCONN");
        bad.Params = {"DATABASE NAME=" + c.database, "SERVER NAME=" + c.server, "PASSWORD=pw_S3cret"};
        try {
            bad.Open();
            ADD_FAILURE() << "connected";
        } catch (const KogError& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(c.says, Qt::CaseInsensitive)) << m.toStdString();
            // The data folder's path must not leak into the message.
            EXPECT_FALSE(m.contains(server.settings().dataDir)) << m.toStdString();
            EXPECT_FALSE(m.contains("pw_S3cret")) << m.toStdString();
        }
    }
}

} // namespace
