/*
 * Tests TDbTransaction, TReadOnlyScope, and the error messages of TQuery and TStoredProc against a
 * fresh TestServer database. SetUp connects under the name DMDATA, creates an Item table and
 * grants the reading role. The insert and count helpers open queries on DMDATA, so they share
 * whatever transaction or read-only state db is in. Each test checks both the rows left behind and
 * db's state after a guard ends.
 */
#include "QtPrint.h"
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"
#include "platform/db/TStoredProc.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
struct Transactions : ::testing::Test {
    TestServer server;
    std::unique_ptr<TDatabase> db;
    void SetUp() override
    {
        db = server.connect("DMDATA", server.createDatabase("GUARD"));
        db->ExecScript("CREATE TABLE Item (Id {IDENTITY}, Code VARCHAR(20) NOT NULL)\n/\n");
        Schema::GrantReading(*db); // what runs read-only reads under the reading role
    }
    void insert(const QString& code)
    {
        TQuery q("DMDATA", {"INSERT INTO Item (Code) VALUES (:Code)"});
        q.ParamByName("Code").setAsString(code);
        q.ExecSQL();
    }
    int count()
    {
        TQuery q("DMDATA", {"SELECT COUNT(*) AS N FROM Item"});
        q.Open();
        return q.FieldByName("N").AsInteger();
    }
};
} // namespace

TEST_F(Transactions, GuardCommitsOnRequestAndRollsBackWhenLeftByAnError)
{
    {
        TDbTransaction tr(*db);
        insert("A");
        // The guard is destroyed right after Commit, so its destructor must keep a committed
        // insert in place.
        tr.Commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(db->InTransaction());

    try {
        // Leaving by the throw runs the destructor, which rolls back B, so the count stays at 1.
        TDbTransaction tr(*db);
        insert("B");
        throw KogError("stop");
    } catch (const KogError& e) {
        EXPECT_EQ(e.message(), "stop");
    }
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(db->InTransaction());
}

// While a read-only scope lasts the connection reads and refuses every change;
// afterwards, also when the block ends by an error, it writes again, and inside
// an open transaction that transaction goes on as it was.
TEST_F(Transactions, ReadOnlyScopeRefusesChangesAndLeavesTheConnectionWritable)
{
    insert("A");
    // Runs all four combinations: without or inside an open transaction, and with a normal or an
    // error exit from the read-only block.
    for (bool nested : {false, true}) {
        for (bool failing : {false, true}) {
            SCOPED_TRACE(QString("nested %1, failing %2").arg(nested).arg(failing).toStdString());
            std::optional<TDbTransaction> tr;
            if (nested) {
                tr.emplace(*db);
                insert("in the transaction");
            }
            try {
                TReadOnlyScope readOnly(*db);
                EXPECT_TRUE(db->ReadOnly());
                // Reads still work. Inside the transaction its own uncommitted row is visible, so
                // the count is 2.
                EXPECT_EQ(count(), nested ? 2 : 1);
                if (failing) {
                    EXPECT_THROW(insert("refused"), KogError);
                    throw KogError("the layout failed");
                }
                // End closes the scope on the normal path. On the failing path the destructor does
                // it, and both must make the connection writable again.
                readOnly.End();
            } catch (const KogError& e) {
                EXPECT_EQ(e.message(), "the layout failed");
            }
            EXPECT_FALSE(db->ReadOnly());
            // The read-only scope must neither commit nor end the transaction it was opened in.
            EXPECT_EQ(db->InTransaction(), nested);
            insert("after");
            if (tr)
                tr->Commit();
            TQuery q("DMDATA", {"SELECT Code FROM Item WHERE Code <> 'A' ORDER BY Code"});
            q.Open();
            QStringList codes;
            for (; !q.Eof(); q.Next())
                codes << q.FieldByName("Code").AsString();
            // "refused" never appears. With a transaction, "after" sorts before "in the
            // transaction".
            EXPECT_EQ(codes, nested ? QStringList({"after", "in the transaction"}) : QStringList{"after"});
            // Leaves only A, so each combination starts from the same single row.
            db->ExecSQL("DELETE FROM Item WHERE Code <> 'A'");
        }
    }
}

TEST_F(Transactions, NestedGuardTakesPartInTheOuterTransaction)
{
    {
        TDbTransaction outer(*db);
        {
            TDbTransaction inner(*db);
            // A guard opened while a transaction is already running does not own it, so its Commit
            // leaves the decision to the outer guard.
            EXPECT_FALSE(inner.Owner());
            insert("A");
            inner.Commit(); // the outer one decides
        }
        EXPECT_TRUE(db->InTransaction());
    } // outer not committed
    // The outer guard ends without Commit and rolls back, taking the inner insert with it.
    EXPECT_EQ(count(), 0);
}

TEST_F(Transactions, AFailingRollbackDoesNotHideTheFirstError)
{
    try {
        TDbTransaction tr(*db);
        insert("A");
        db->Sql().close(); // the connection is gone: the rollback will fail too
        throw KogError("first");
    } catch (const KogError& e) {
        // The rollback's own failure must not replace the original KogError.
        EXPECT_EQ(e.message(), "first");
    }
    // The connection counts as out of a transaction even though the rollback failed.
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(Transactions, ErrorsNameTheQueryOrProcedure)
{
    TQuery q("DMDATA", {"SELECT NoSuchColumn FROM Item"});
    // The Name is put in front of the database error text, as "QChkProduct: ".
    q.Name = "QChkProduct";
    try {
        q.Open();
        ADD_FAILURE() << "opened";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().startsWith("QChkProduct: ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("nosuchcolumn", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    TQuery ins("DMDATA", {"INSERT INTO Item (Code) VALUES (NULL)"});
    ins.Name = "QAddItem";
    try {
        ins.ExecSQL();
        ADD_FAILURE() << "inserted";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().startsWith("QAddItem: ")) << e.message().toStdString();
    }
    // Registers a procedure body under a name. A KogError thrown in it reaches the caller prefixed
    // with that name.
    TStoredProc::Register("FailingProc", {}, [](TDatabase&, TParams&) { throw KogError("no row"); });
    TStoredProc sp("DMDATA", "FailingProc");
    try {
        sp.ExecProc();
        ADD_FAILURE() << "ran";
    } catch (const KogError& e) {
        EXPECT_EQ(e.message(), "FailingProc: no row");
    }
}
