// Every call on a database answers within its limit: a server whose process
// stopped at any kind of call is given up on within db_wait_seconds and a
// grace, as a lost connection, and the next use connects anew; a span of
// calls (a layout's datasets) has its own limit together, past which what
// runs is stopped and nothing it held stays held.
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/DbWait.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

class Deadline : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings s = server.settings();
        s.dbWaitSeconds = 1;
        s.layoutWaitSeconds = 3;
        Settings::set(s);
        db = server.connect("WAITDB", server.createDatabase("WAIT"));
        db->ExecSQL("CREATE TABLE T (Id INTEGER, Name VARCHAR(10))");
        for (int i = 1; i <= 40; ++i)
            db->ExecSQL(QString("INSERT INTO T (Id, Name) VALUES (%1, 'n%1')").arg(i));
        Schema::GrantReading(*db);
    }
    void TearDown() override { Settings::set(server.settings()); }

    int count()
    {
        TQuery q("WAITDB", {"SELECT COUNT(*) FROM T"});
        q.Open();
        return q.Fields(0).AsInteger();
    }
    qint64 backendOf(const QString& sql)
    {
        TQuery q("WAITDB", {sql});
        q.Open();
        return q.Fields(0).AsLargeInt();
    }

    TestServer server;
    std::unique_ptr<TDatabase> db;
};

// The kind of error fn raised (-1: none) and the time it took.
std::pair<int, qint64> timed(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    int kind = -1;
    try {
        fn();
    } catch (const KogError& e) {
        kind = e.kind();
        if (kind != KogError::ConnectionLost)
            std::fprintf(stderr, "refused: %s\n", qUtf8Printable(e.message()));
    }
    return {kind, t.elapsed()};
}

TEST_F(Deadline, AServerStoppedAtAnyKindOfCallIsGivenUpOnWithinTheWait)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine answers from this process";
    TQuery kept("WAITDB", {"SELECT Name FROM T WHERE Id = :Id"});
    kept.ParamByName("Id").setAsInteger(1);
    int fresh = 0;
    const auto none = [] {};
    struct Case {
        const char* what;
        std::function<void()> before; // runs with the server answering
        std::function<void()> call;   // runs with its process stopped
        bool throws = true;
        bool span = false; // inside a read-only span: its limit, then a grace for the cancel
    } const cases[] = {
        {"the prepare of a statement not kept yet", none,
         [&] { TQuery q("WAITDB", {QString("SELECT Id FROM T WHERE Id > %1").arg(++fresh)}); q.Open(); }},
        {"the run of a kept statement", [&] { kept.Close(); kept.Open(); }, [&] { kept.Close(); kept.Open(); }},
        {"a statement of the program's own", none, [&] { db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 1"); }},
        {"the last insert's identity", none, [&] { db->LastInsertId(); }},
        {"the server's time", none, [&] { db->ServerTime(); }},
        {"the begin of a transaction", none, [&] { db->StartTransaction(); }},
        {"the commit", [&] { db->StartTransaction(); db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 2"); },
         [&] { db->Commit(); }},
        {"a savepoint (the identity inside a transaction)", [&] { db->StartTransaction(); },
         [&] { db->LastInsertId(); }},
        {"the rollback", [&] { db->StartTransaction(); }, [&] { db->Rollback(); }, false},
        {"the read-only begin", none, [&] { db->BeginReadOnly(); }, true, true},
        {"the read-only end", [&] { db->BeginReadOnly(); }, [&] { db->EndReadOnly(); }, false},
        {"the one-statement check", [&] { db->BeginReadOnly(); },
         [&] { TQuery q("WAITDB", {QString("SELECT Id FROM T WHERE Id < %1").arg(++fresh)}); q.Open(); },
         true, true},
        {"the table check", none, [&] { db->TableExists("T"); }},
        {"the column check", none, [&] { db->ColumnExists("T", "Name"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->Close();
        const qint64 pid = backendOf("SELECT pg_backend_pid()");
        c.before();
        ::kill(pid_t(pid), SIGSTOP);
        const auto [kind, ms] = timed(c.call);
        ::kill(pid_t(pid), SIGCONT);
        if (c.throws)
            EXPECT_EQ(kind, KogError::ConnectionLost);
        // Within the limit (1 + 5 s), or the span's and a grace after it.
        EXPECT_LT(ms, c.span ? 3000 + 6000 + 1500 : 6000 + 1500);
        if (db->ReadOnly())
            db->EndReadOnly();
        if (db->InTransaction())
            db->Rollback();
        EXPECT_EQ(count(), 40) << "the till goes on, connected anew";
    }
}

TEST_F(Deadline, AListWhoseServerStoppedIsGivenUpOnAndTheNextListIsRead)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine reads its lists beside other statements";
    TQuery list("WAITDB", {"SELECT Id FROM T ORDER BY Id"});
    list.PacketRecords = 5;
    list.Open();
    ASSERT_FALSE(list.FetchComplete());
    const qint64 pid = backendOf("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGSTOP);
    const auto [kind, ms] = timed([&] { list.FetchMore(-1); });
    ::kill(pid_t(pid), SIGCONT);
    EXPECT_EQ(kind, KogError::ConnectionLost);
    EXPECT_LT(ms, 7500);
    list.Close();
    list.Open();
    list.FetchMore(-1);
    EXPECT_EQ(list.RecordCount(), 40);
}

// What runs read-only (a layout's datasets) has layout_wait_seconds together,
// longer or shorter than an ordinary call's limit: within it a slow statement
// completes; past it the statement is stopped, the session stays, and no lock
// it took outlives the span.
TEST_F(Deadline, ASpanOfCallsHasItsOwnLimitAndLeavesNothingHeld)
{
    Settings s = Settings::get();
    s.layoutWaitSeconds = server.isPostgres() ? 10 : 2;
    Settings::set(s);
    if (server.isPostgres()) {
        // Longer than an ordinary call may take (1 + 5 s), within the span.
        TReadOnlyScope slow(*db);
        TQuery q("WAITDB", {"SELECT pg_sleep(7) IS NULL AS Done"});
        const auto [kind, ms] = timed([&] { q.Open(); });
        EXPECT_EQ(kind, -1);
        EXPECT_GE(ms, 7000);
        slow.End();
        s.layoutWaitSeconds = 2;
        Settings::set(s);
    }
    const QString endless = server.isPostgres()
        ? "SELECT pg_advisory_xact_lock(42) IS NULL, pg_sleep(60) IS NULL"
        : "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT COUNT(*) FROM r";
    {
        TReadOnlyScope scope(*db);
        TQuery q("WAITDB", {endless});
        const auto [kind, ms] = timed([&] { q.Open(); });
        EXPECT_NE(kind, -1) << "stopped";
        EXPECT_NE(kind, KogError::ConnectionLost) << "the session stays";
        EXPECT_LT(ms, 2000 + 1500);
        EXPECT_GE(ms, 1900);
    }
    EXPECT_FALSE(db->ReadOnly());
    EXPECT_EQ(count(), 40);
    if (server.isPostgres()) {
        auto other = server.connect("WAITDB2", db->ParamValue("DATABASE NAME"));
        TQuery q("WAITDB2", {"SELECT pg_try_advisory_lock(42) AS Free"});
        q.Open();
        EXPECT_TRUE(q.Fields(0).AsBoolean()) << "the lock went with the span";
    }
    // An ordinary call after the span has its ordinary limit again.
    db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 3");
}

// The embedded engine waits db_wait_seconds for a database another
// connection writes, then refuses the statement as busy.
TEST_F(Deadline, TheEmbeddedEngineRefusesAHeldDatabaseAsBusyWithinTheWait)
{
    if (server.isPostgres())
        GTEST_SKIP() << "the shared server's lock waits are its own";
    auto holder = server.connect("HOLDER", db->ParamValue("DATABASE NAME"));
    holder->ExecSQL("BEGIN EXCLUSIVE");
    // While it waits the windows repaint; a statement asked for meanwhile is
    // refused, never run inside the waiting one.
    int ticks = 0;
    int refusedInTick = -1;
    DbWait::SetTick([&] {
        ++ticks;
        try {
            db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 2");
        } catch (const KogError& e) {
            refusedInTick = e.kind();
        }
    });
    const auto [kind, ms] = timed([&] { db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 1"); });
    DbWait::SetTick({});
    holder->ExecSQL("ROLLBACK");
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(refusedInTick, KogError::Busy);
    EXPECT_EQ(kind, KogError::Busy);
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 2500);
    db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 1");
}

} // namespace
