#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

#include <gtest/gtest.h>

// Queries reopened with new values reuse the connection's prepared statement;
// what they return must not depend on that.
class DbPrepared : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = server.connect("DMDATA", server.createDatabase("PREP"));
        db->ExecScript("CREATE TABLE Item (Id {IDENTITY}, Code VARCHAR(20), Price NUMERIC(18,4))\n/\n"
                       "INSERT INTO Item (Code, Price) VALUES ('A', 1)\n/\n"
                       "INSERT INTO Item (Code, Price) VALUES ('B', 2)\n/\n");
    }
    TestServer server;
    std::unique_ptr<TDatabase> db;
};

TEST_F(DbPrepared, ReopenedWithNewValuesAcrossReconnectAndSchemaChange)
{
    TQuery a("DMDATA", {"SELECT * FROM Item WHERE Code = :Code"});
    TQuery b("DMDATA", {"SELECT * FROM Item WHERE Code = :Code"}); // same text, own rows
    for (const char* code : {"A", "B", "A", "none"}) {
        a.Close();
        a.ParamByName("Code").setAsString(code);
        a.Open();
        EXPECT_EQ(a.IsEmpty() ? QString() : a.FieldByName("Code").AsString(), QString(code) == "none" ? "" : code);
    }
    b.ParamByName("Code").setAsString("B");
    b.Open();
    EXPECT_EQ(b.FieldByName("Price").AsFloat(), 2.0);
    EXPECT_TRUE(a.IsEmpty());

    db->Close();
    a.Close();
    a.ParamByName("Code").setAsString("A");
    a.Open();
    EXPECT_EQ(a.FieldByName("Price").AsFloat(), 1.0);

    // A line replaced between opens makes another statement.
    a.Close();
    a.SQL[0] = "SELECT Code, Price * 10 AS Price FROM Item WHERE Code = :Code";
    a.Open();
    EXPECT_EQ(a.FieldByName("Price").AsFloat(), 10.0);
    a.Close();
    a.SQL[0] = "SELECT * FROM Item WHERE Code = :Code";
    a.Open();
    EXPECT_EQ(a.FieldByName("Price").AsFloat(), 1.0);

    db->ExecSQL("ALTER TABLE Item ADD Extra INTEGER");
    a.Close();
    a.Open();
    EXPECT_NE(a.FindField("Extra"), nullptr);

    // A failing statement inside a transaction stays an error and leaves the connection usable.
    TQuery bad("DMDATA", {"SELECT NoSuchColumn FROM Item"});
    db->StartTransaction();
    EXPECT_THROW(bad.Open(), KogError);
    db->Rollback();
    a.Close();
    a.Open();
    EXPECT_EQ(a.RecordCount(), 1);
}
