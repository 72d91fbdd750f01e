// A connection whose session the server ended (a restart, an administrator):
// the statement that finds out fails as a lost connection, the next use
// connects anew, and a transaction open at that moment fails to its end
// without any of it being stored.
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The kind of the error fn raises; -1 when it raises none.
int kindOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const KogError& e) {
        return e.kind();
    }
    return -1;
}

class ConnectionLost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isPostgres())
            GTEST_SKIP() << "the embedded engine has no session a server could end";
        db = server.connect("LOSTDB", server.createDatabase("LOST"));
        db->AfterConnect = [this](TDatabase&) { ++connects; };
        db->ExecSQL("CREATE TABLE T (Id INTEGER)");
        db->ExecSQL("INSERT INTO T (Id) VALUES (1)");
    }
    QList<int> ids()
    {
        TQuery q("LOSTDB", {"SELECT Id FROM T ORDER BY Id"});
        q.Open();
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsInteger();
        return out;
    }

    TestServer server;
    std::unique_ptr<TDatabase> db;
    int connects = 0;
};

TEST_F(ConnectionLost, TheUseThatFindsOutFailsAndTheNextConnectsAnew)
{
    TQuery kept("LOSTDB", {"SELECT COUNT(*) FROM T WHERE Id > :Id"});
    kept.Name = "QCount";
    kept.ParamByName("Id").setAsInteger(0);
    TQuery insert("LOSTDB", {"INSERT INTO T (Id) VALUES (:Id)"});
    insert.ParamByName("Id").setAsInteger(2);
    const struct {
        const char* what;
        std::function<void()> use;
    } uses[] = {
        {"a query kept prepared", [&] { kept.Close(); kept.Open(); }},
        {"a statement with parameters", [&] { insert.ExecSQL(); }},
        {"a statement of the program's own", [&] { db->ExecSQL("UPDATE T SET Id = Id WHERE Id = 1"); }},
        {"the start of a transaction", [&] { TDbTransaction tr(*db); tr.Commit(); }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.what);
        u.use(); // prepared and kept on the session about to end
        const int before = connects;
        ASSERT_GT(server.endOtherSessions(), 0);
        EXPECT_EQ(kindOf(u.use), KogError::ConnectionLost);
        EXPECT_EQ(kindOf(u.use), -1) << "connected anew";
        EXPECT_EQ(connects, before + 1);
    }
    try {
        server.endOtherSessions();
        kept.Close();
        kept.Open();
        ADD_FAILURE() << "no error";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().startsWith("QCount: Connection to the database")) << e.message().toStdString();
    }
}

TEST_F(ConnectionLost, ATransactionOpenAtTheTimeFailsToItsEnd)
{
    {
        TDbTransaction tr(*db);
        TQuery insert("LOSTDB", {"INSERT INTO T (Id) VALUES (:Id)"});
        insert.ParamByName("Id").setAsInteger(2);
        insert.ExecSQL();
        ASSERT_GT(server.endOtherSessions(), 0);
        insert.ParamByName("Id").setAsInteger(3);
        EXPECT_EQ(kindOf([&] { insert.ExecSQL(); }), KogError::ConnectionLost);
        // Not on a new session: what follows would be stored without the rest.
        insert.ParamByName("Id").setAsInteger(4);
        EXPECT_EQ(kindOf([&] { insert.ExecSQL(); }), KogError::ConnectionLost);
        EXPECT_EQ(kindOf([&] { tr.Commit(); }), KogError::ConnectionLost);
        EXPECT_TRUE(db->InTransaction());
    } // rolled back: the server did it already
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(ids(), QList<int>{1});
}

TEST_F(ConnectionLost, AListBeingReadFailsAsLostAndTheNextListIsReadAnew)
{
    for (int id = 2; id <= 30; ++id)
        db->ExecSQL(QString("INSERT INTO T (Id) VALUES (%1)").arg(id));
    TQuery list("LOSTDB", {"SELECT Id FROM T ORDER BY Id"});
    list.Name = "QList";
    list.PacketRecords = 5;
    list.Open();
    ASSERT_FALSE(list.FetchComplete());
    ASSERT_GT(server.endOtherSessions(), 0);
    try {
        list.FetchMore(-1);
        ADD_FAILURE() << "no error";
    } catch (const KogError& e) {
        EXPECT_EQ(e.kind(), KogError::ConnectionLost);
        EXPECT_TRUE(e.message().startsWith("QList: Connection to the database")) << e.message().toStdString();
    }
    EXPECT_TRUE(list.FetchComplete());
    EXPECT_EQ(list.RecordCount(), 5);

    // The next list takes a connection anew, also where the one kept from the
    // last list lost its session while it waited.
    const auto readAll = [&] {
        list.Close();
        list.Open();
        list.FetchMore(-1);
        return list.RecordCount();
    };
    EXPECT_EQ(readAll(), 30);
    ASSERT_GT(server.endOtherSessions(), 0);
    EXPECT_EQ(readAll(), 30);
    // The database's own connection finds out for itself, as before.
    EXPECT_EQ(kindOf([&] { ids(); }), KogError::ConnectionLost);
    EXPECT_EQ(ids().size(), 30);

    // The database connects anew while a list is still being read in parts:
    // the list whose connection went with the old session fails as lost.
    list.Close();
    list.Open();
    ASSERT_FALSE(list.FetchComplete());
    ASSERT_GT(server.endOtherSessions(), 0);
    EXPECT_EQ(kindOf([&] { ids(); }), KogError::ConnectionLost); // finds the loss
    EXPECT_EQ(ids().size(), 30);                                  // connects anew
    EXPECT_EQ(kindOf([&] { list.FetchMore(-1); }), KogError::ConnectionLost);
    EXPECT_EQ(readAll(), 30);
}

} // namespace

// A server not there yet (restarting, not listening) refuses the connection:
// that is a lost connection, which trying again mends; a login the server
// refuses is not.
TEST_F(ConnectionLost, AServerThatIsNotThereIsALostConnectionAndABadLoginIsNot)
{
    TDatabase away("AWAYDB");
    away.Params = {"SERVER NAME=127.0.0.1:1", "DATABASE NAME=LOST"};
    EXPECT_EQ(kindOf([&] { away.Open(); }), KogError::ConnectionLost);
    TDatabase refused("REFUSEDDB");
    refused.Params = db->Params;
    refused.Params << "USER NAME=nobody_here";
    EXPECT_EQ(kindOf([&] { refused.Open(); }), KogError::General);
}
