#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

// Queries reopened with new values, or built afresh at every call, reuse the
// connection's prepared statement of their text; what they return must not
// depend on that.
class DbPrepared : public ::testing::Test {
protected:
    quint64 prepared() const { return db->Statements().Prepared(); }
    int kept() const { return db->Statements().Count(); }
    QStringList codes(const QString& sql)
    {
        TQuery q("DMDATA", {sql});
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }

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

TEST_F(DbPrepared, QueriesBuiltAfreshShareOneStatementAndNoValueCarriesOver)
{
    const QStringList insert = {"INSERT INTO Item (Code, Price) VALUES (:Code, :Price)"};
    const auto add = [&](const char* code, const QVariant& price) {
        TQuery q("DMDATA", insert);
        q.ParamByName("Code").setAsString(code);
        if (price.isValid())
            q.ParamByName("Price").setAsFloat(price.toDouble());
        q.ExecSQL();
    };
    const auto price = [&](const char* code) {
        TQuery q("DMDATA", {"SELECT Price FROM Item WHERE Code = :Code"});
        q.ParamByName("Code").setAsString(code);
        q.Open();
        return q.FieldByName("Price").Value();
    };
    add("C", 3);
    EXPECT_EQ(price("C").toDouble(), 3.0);
    const quint64 before = prepared();
    add("D", QVariant()); // the last caller's price stays with the last caller
    EXPECT_TRUE(price("D").isNull());
    EXPECT_EQ(price("A").toDouble(), 1.0);
    EXPECT_EQ(prepared(), before);

    // A statement is never run with fewer values than it was prepared for.
    EXPECT_THROW(db->RunPrepared("INSERT INTO Item (Code, Price) VALUES (?, ?)", 1, [](int) { return QVariant("E"); }),
                 KogError);
    EXPECT_TRUE(codes("SELECT Code FROM Item WHERE Code = 'E'").isEmpty());
}

// A value bound again as it stands is left in place; one that only compares
// equal (an empty text and no text, zero and a null number) is not.
TEST_F(DbPrepared, EveryRunStoresItsOwnValuesNullsAndEmptyTextsApart)
{
    db->ExecSQL("CREATE TABLE Val (Id INTEGER, T VARCHAR(10), N INTEGER)");
    const struct {
        QVariant text, number;
    } rows[] = {
        {QString(""), 0},
        {QString(), QVariant(QMetaType::fromType<int>())},
        {QString(""), 0},
        {QVariant(), QVariant()},
        {QString("x"), 7},
        {QString("x"), 7},
        {QString("X"), qint64(7)},
    };
    for (int i = 0; i < int(std::size(rows)); ++i)
        db->RunPrepared("INSERT INTO Val (Id, T, N) VALUES (?, ?, ?)", 3, [&](int c) {
            return c == 0 ? QVariant(i) : c == 1 ? rows[i].text : rows[i].number;
        });
    TQuery stored("DMDATA", {"SELECT T, N FROM Val ORDER BY Id"});
    stored.Open();
    ASSERT_EQ(stored.RecordCount(), int(std::size(rows)));
    for (const auto& row : rows) {
        SCOPED_TRACE(stored.RecNo());
        const bool noText = row.text.isNull() || (row.text.typeId() == QMetaType::QString && row.text.toString().isNull());
        EXPECT_EQ(stored.FieldByName("T").IsNull(), noText);
        EXPECT_EQ(stored.FieldByName("T").AsString(), row.text.toString());
        EXPECT_EQ(stored.FieldByName("N").IsNull(), row.number.isNull());
        EXPECT_EQ(stored.FieldByName("N").AsInteger(), row.number.toInt());
        stored.Next();
    }
}

TEST_F(DbPrepared, ATextInUseGivesASecondUserAStatementOfItsOwn)
{
    const QString list = "SELECT Code FROM Item ORDER BY Code";
    EXPECT_EQ(codes(list), (QStringList{"A", "B"}));
    const quint64 before = prepared();
    const int keptBefore = kept();
    {
        TStatementCache::Lease reading = db->RunPrepared(list, 0, {}, true);
        EXPECT_TRUE(reading.Reused());
        QStringList read;
        const auto readOne = [&] {
            const bool more = reading->next();
            if (more)
                read << reading->value(0).toString();
            return more;
        };
        readOne();
        // The shared server's driver takes in a result whole before another statement runs.
        if (!db->Engine().streamsBesideOtherStatements())
            while (readOne()) {}
        EXPECT_EQ(codes(list), (QStringList{"A", "B"})) << "read on a statement of its own";
        EXPECT_EQ(prepared(), before + 1);
        while (readOne()) {}
        EXPECT_EQ(read, (QStringList{"A", "B"})) << "the first read went on where it was";
    }
    // Back in the cache, the kept statement is lent again; the second was used once.
    EXPECT_EQ(codes(list), (QStringList{"A", "B"}));
    EXPECT_EQ(prepared(), before + 1);
    EXPECT_EQ(kept(), keptBefore);
}

TEST_F(DbPrepared, AFullCacheMakesRoomByTheStatementUsedLongestAgo)
{
    const QString hot = "SELECT Code FROM Item WHERE Code = 'A'";
    EXPECT_EQ(codes(hot), QStringList{"A"});
    const quint64 before = prepared();
    const int others = TStatementCache::Capacity + 100;
    for (int i = 0; i < others; ++i) {
        EXPECT_EQ(codes(QString("SELECT Code FROM Item WHERE Price = %1").arg(i + 1)).size(), i < 2 ? 1 : 0);
        if (i % 50 == 0)
            EXPECT_EQ(codes(hot), QStringList{"A"});
    }
    EXPECT_EQ(prepared(), before + others) << "the statement in use all along stayed prepared";
    EXPECT_EQ(kept(), TStatementCache::Capacity);
    EXPECT_EQ(codes("SELECT Code FROM Item WHERE Price = 1"), QStringList{"A"});
    EXPECT_EQ(prepared(), before + others + 1) << "one of the oldest made room";
}

TEST_F(DbPrepared, OnlySchemaChangesDropTheKeptStatements)
{
    const struct {
        const char* sql;
        bool schema;
    } cases[] = {
        {"INSERT INTO Item (Code, Price) VALUES ('C', 3)", false},
        {"UPDATE Item SET Price = 4 WHERE Code = 'C'", false},
        {"SELECT COUNT(*) FROM Item", false},
        {"DELETE FROM Item WHERE Code = 'C'", false},
        {"CREATE TABLE Other (Id INTEGER)", true},
        {"  -- a note\n/* and another */ create index OtherId ON Other (Id)", true},
        {"ALTER TABLE Other ADD Name VARCHAR(10)", true},
        {"DROP TABLE Other", true},
    };
    // The statements run straight on the connection, then through a query.
    for (const bool query : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(query ? "query: " : "") + c.sql);
            codes("SELECT Code FROM Item ORDER BY Code");
            ASSERT_GT(kept(), 0);
            if (query) {
                TQuery q("DMDATA", {c.sql});
                q.ExecSQL();
            } else {
                db->ExecSQL(c.sql);
            }
            EXPECT_EQ(kept() == 0, c.schema);
            const quint64 before = prepared();
            codes("SELECT Code FROM Item ORDER BY Code");
            EXPECT_EQ(prepared(), before + (c.schema ? 1 : 0));
        }
    }
    // The same through a query with parameters.
    const quint64 before = prepared();
    TQuery update("DMDATA", {"UPDATE Item SET Price = :Price WHERE Code = :Code"});
    update.ParamByName("Price").setAsFloat(5);
    update.ParamByName("Code").setAsString("B");
    update.ExecSQL();
    EXPECT_EQ(update.RowsAffected(), 1);
    codes("SELECT Code FROM Item ORDER BY Code");
    EXPECT_EQ(prepared(), before + 1);
}

TEST_F(DbPrepared, AnUpgradeScriptRunsOncePerSessionAndAgainAfterASchemaChange)
{
    const QString script = "{IF NO COLUMN Item.Flag} ALTER TABLE Item ADD Flag CHAR(1)\n/\n"
                           "UPDATE Item SET Flag = 'N' WHERE Flag IS NULL\n/\n";
    const auto unset = [&] {
        TQuery q("DMDATA", {"SELECT COUNT(*) FROM Item WHERE Flag IS NULL"});
        q.Open();
        return q.Fields(0).AsInteger();
    };
    db->ExecScriptOnce(script);
    EXPECT_EQ(unset(), 0);
    db->ExecSQL("INSERT INTO Item (Code, Price) VALUES ('C', 3)");
    db->ExecScriptOnce(script);
    EXPECT_EQ(unset(), 1) << "run once on this session";
    db->Close();
    db->ExecScriptOnce(script);
    EXPECT_EQ(unset(), 0) << "a new session runs it again";
    db->ExecSQL("INSERT INTO Item (Code, Price) VALUES ('D', 4)");
    db->ExecSQL("ALTER TABLE Item ADD Other INTEGER");
    db->ExecScriptOnce(script);
    EXPECT_EQ(unset(), 0) << "so does a schema change";
}

// The shared server refuses a kept statement whose columns another session
// changed; read outside a transaction, it is prepared anew.
// Which columns are dates is kept with the prepared statement; a table made
// anew by another session, with a column of the same name now declared as
// text, reads as text.
TEST_F(DbPrepared, AColumnRedeclaredByAnotherSessionReadsAsItIsDeclaredNow)
{
    db->ExecSQL("CREATE TABLE Stamp (Id INTEGER, At TIMESTAMP)");
    db->ExecSQL("INSERT INTO Stamp (Id, At) VALUES (1, '2026-12-14 09:15:00')");
    TQuery q("DMDATA", {"SELECT Id, At FROM Stamp"});
    q.Open();
    EXPECT_EQ(q.FieldByName("At").DataType, TFieldType::ftDateTime);
    EXPECT_EQ(q.FieldByName("At").AsDateTime(), QDateTime(QDate(2026, 12, 14), QTime(9, 15)));

    std::unique_ptr<TDatabase> other = server.connect("OTHERDB", db->ParamValue("DATABASE NAME"));
    other->ExecSQL("DROP TABLE Stamp");
    other->ExecSQL("CREATE TABLE Stamp (Id INTEGER, At VARCHAR(20))");
    other->ExecSQL("INSERT INTO Stamp (Id, At) VALUES (1, '2026-12-14 09:15:00')");
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("At").DataType, TFieldType::ftString);
    EXPECT_EQ(q.FieldByName("At").Value(), QVariant(QString("2026-12-14 09:15:00")));
}

// A column without a declared type takes its kind from each run's values,
// though the statement is the one kept from the run before.
TEST_F(DbPrepared, AnUndeclaredColumnIsTypedByEachRun)
{
    if (server.isPostgres())
        GTEST_SKIP() << "the shared server gives every column of a statement one type";
    TQuery q("DMDATA", {"SELECT CASE WHEN :Kind = 'n' THEN Price ELSE Code END AS Said FROM Item WHERE Code = 'A'"});
    for (const char* kind : {"n", "t", "n"}) {
        SCOPED_TRACE(kind);
        q.Close();
        q.ParamByName("Kind").setAsString(kind);
        q.Open();
        if (QString(kind) == "n") {
            EXPECT_TRUE(q.FieldByName("Said").IsNumeric());
            EXPECT_EQ(q.FieldByName("Said").AsFloat(), 1.0);
        } else {
            EXPECT_EQ(q.FieldByName("Said").DataType, TFieldType::ftString);
            EXPECT_EQ(q.FieldByName("Said").AsString(), "A");
        }
    }
}

TEST_F(DbPrepared, AStatementAnotherSessionOutdatedIsPreparedAnew)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded engine's driver cannot read a statement widened by another session";
    TQuery a("DMDATA", {"SELECT * FROM Item WHERE Code = :Code"});
    a.ParamByName("Code").setAsString("A");
    a.Open();
    EXPECT_EQ(a.FindField("Extra"), nullptr);
    std::unique_ptr<TDatabase> other = server.connect("OTHERDB", db->ParamValue("DATABASE NAME"));
    other->ExecSQL("ALTER TABLE Item ADD Extra INTEGER");
    other->ExecSQL("UPDATE Item SET Extra = 7");
    a.Close();
    a.Open();
    ASSERT_NE(a.FindField("Extra"), nullptr);
    EXPECT_EQ(a.FieldByName("Extra").AsInteger(), 7);
    EXPECT_EQ(a.FieldByName("Code").AsString(), "A");
}

// A kept read that fails inside a transaction is not run again there: the
// error told is the statement's own, not the aborted transaction's that a
// second run would meet on the shared server.
TEST_F(DbPrepared, AKeptReadThatFailsInsideATransactionIsToldByItsOwnFailure)
{
    db->ExecSQL("CREATE TABLE Stamp (Id INTEGER, At TIMESTAMP)");
    db->ExecSQL("INSERT INTO Stamp (Id, At) VALUES (1, '2026-12-14 09:15:00')");
    const struct {
        const char* what;
        QString sql;
        std::function<void(TQuery&)> breakIt;
        QStringList told; // any of them; empty: the engine reads it anyway
    } cases[] = {
        {"a value the statement cannot take", "SELECT ABS(CAST(:N AS BIGINT)) FROM Item",
         [](TQuery& q) { q.ParamByName("N").setAsInteger(std::numeric_limits<qint64>::min()); },
         {"out of range", "overflow"}},
        {"a column another session redeclared", "SELECT Id, At FROM Stamp",
         [this](TQuery&) {
             std::unique_ptr<TDatabase> other = server.connect("OTHERDB", db->ParamValue("DATABASE NAME"));
             other->ExecSQL("ALTER TABLE Stamp ALTER COLUMN At TYPE VARCHAR(20)");
         },
         server.isPostgres() ? QStringList{"must not change result type"} : QStringList{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!server.isPostgres() && c.told.isEmpty())
            continue; // the embedded engine cannot redeclare a column
        TQuery q("DMDATA", {c.sql});
        if (q.Params().Count())
            q.ParamByName("N").setAsInteger(-2);
        q.Open();
        q.Close();
        c.breakIt(q);
        db->StartTransaction();
        const quint64 prepared = this->prepared();
        try {
            q.Open();
            ADD_FAILURE() << "read";
        } catch (const KogError& e) {
            bool named = false;
            for (const QString& t : c.told)
                named = named || e.message().contains(t);
            EXPECT_TRUE(named) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("aborted")) << e.message().toStdString();
        }
        EXPECT_EQ(this->prepared(), prepared) << "not prepared anew inside the transaction";
        db->Rollback();
    }
}

// A kept statement given back before its last row (a query run for its effect
// that also returns rows) holds nothing back: the connection sees what others
// stored since and writes, and another session's schema change does not wait.
TEST_F(DbPrepared, AStatementGivenBackBeforeItsLastRowHoldsNothingBack)
{
    for (const char* code : {"C", "D", "E", "F"})
        db->ExecSQL(QString("INSERT INTO Item (Code, Price) VALUES ('%1', 1)").arg(code));
    TQuery q("DMDATA", {"SELECT Code, Price FROM Item ORDER BY Code"});
    q.ExecSQL(); // its rows are not read
    ASSERT_GT(kept(), 0);

    std::unique_ptr<TDatabase> other = server.connect("OTHERDB", db->ParamValue("DATABASE NAME"));
    QElapsedTimer took;
    took.start();
    other->ExecSQL("ALTER TABLE Item ADD Extra INTEGER");
    EXPECT_LT(took.elapsed(), 2000) << "another session's schema change waited";
    other->ExecSQL("INSERT INTO Item (Code, Price) VALUES ('Z', 9)");
    EXPECT_TRUE(codes("SELECT Code FROM Item ORDER BY Code").contains("Z"));
    db->ExecSQL("UPDATE Item SET Price = Price + 1 WHERE Code = 'A'");
    TQuery price("DMDATA", {"SELECT Price FROM Item WHERE Code = 'A'"});
    price.Open();
    EXPECT_EQ(price.Fields(0).AsFloat(), 2.0);
}
