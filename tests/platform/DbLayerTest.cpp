/*
 * Checks the database layer against a TestServer database: the SQL parameter parser and its
 * helpers (row version clauses, called functions, the single-select check), parameters and lines
 * of TQuery, reading nulls, dates and field types, cached updates written through TUpdateSQL with
 * an expected single row or a version column, registered stored procedures, database name checks,
 * two connections on one database, guarded scripts, TMemTable navigation and fetching a list in
 * packets. The DbLayer fixture makes a new database holding an Item table with two rows, A1 and
 * B2, connected under the alias DMDATA that queries name.
 */
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/SqlParams.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TMemTable.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"
#include "platform/db/TUpdateSQL.h"

#include <gtest/gtest.h>

namespace {

class DbLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned name is kept so further connections, such as SECOND, can open the same
        // database.
        dbName = server.createDatabase("LAYER");
        db = server.connect("DMDATA", dbName);
        // Statements are split by lines holding only a slash. Item starts with A1 at 12.5 and B2
        // at 7; later counts and the 19.5 total rely on these two rows.
        db->ExecScript(
            "CREATE TABLE Item (Id {IDENTITY}, Code VARCHAR(20) NOT NULL UNIQUE, "
            "Name VARCHAR(60), Price NUMERIC(18,4), Stamp TIMESTAMP)\n/\n"
            "INSERT INTO Item (Code, Name, Price) VALUES ('A1', 'Apple: red', 12.5)\n/\n"
            "INSERT INTO Item (Code, Name, Price) VALUES ('B2', 'Banana', 7)\n/\n");
    }

    // Counts the Item rows matching where, through a fresh query, to see what is stored.
    int count(const QString& where = "1=1")
    {
        TQuery q("DMDATA", {"SELECT COUNT(*) AS N FROM Item WHERE " + where});
        q.Open();
        return q.FieldByName("N").AsInteger();
    }

    TestServer server;
    QString dbName;
    std::unique_ptr<TDatabase> db;
};

TEST(SqlParamsParse, SkipsLiteralsCommentsAndCastsAndKeepsRepeats)
{
    // Marks inside a quoted literal, a double-quoted name, a line comment, a block comment, a ::
    // cast and a literal with a doubled quote must not be taken as parameters.
    const ParsedSql p = parseSqlParams(
        "SELECT ':no', \"x:y\" FROM T -- :comment\n"
        "WHERE A = :Code AND B = :code /* :c2 */ AND C::text = :Other AND D = 'it''s :x'");
    // occurrences keeps every mark in order; names holds each only once, ignoring case; nameAt
    // maps each occurrence to its name, so Code and code both map to 0 and Other to 1.
    EXPECT_EQ(p.occurrences, QStringList({"Code", "code", "Other"}));
    EXPECT_EQ(p.names, QStringList({"Code", "Other"}));
    EXPECT_EQ(p.nameAt, std::vector<int>({0, 0, 1}));
    EXPECT_TRUE(p.positional.contains("':no'"));
    EXPECT_TRUE(p.positional.contains("C::text = ?"));
    EXPECT_TRUE(p.positional.contains("'it''s :x'"));
    // Comments keep no mark a driver could count as a place for a value.
    EXPECT_TRUE(p.numbered().contains("WHERE A = $1 AND B = $2 /*  c2 */ AND C::text = $3 AND D = 'it''s :x'"));
    EXPECT_TRUE(p.numbered().contains("SELECT ':no', \"x:y\" FROM T --  comment\n"));
}

// The version goes into the SET list and around the whole condition, whatever
// the condition holds (an OR, a sub-select with its own WHERE, a literal, a
// closing comment); a statement that states no row is refused.
TEST(SqlParamsParse, ARowVersionIsAddedToTheSetListAndTheWholeCondition)
{
    const struct {
        const char* sql;
        bool checked;
        const char* expected; // empty: refused
    } cases[] = {
        {"UPDATE T SET A = :A WHERE Id = :OLD_Id OR B = 'x'", true,
         "UPDATE T SET A = :A , V = V + 1 WHERE ( Id = :OLD_Id OR B = 'x'\n) AND V = :OLD_V"},
        {"UPDATE T SET A = (SELECT X FROM U WHERE U.Id = 1), B = 'WHERE'\nWHERE Id = :Id -- last", false,
         "UPDATE T SET A = (SELECT X FROM U WHERE U.Id = 1), B = 'WHERE'\n, V = V + 1 WHERE ( Id = :Id -- last\n)"},
        {"DELETE FROM T WHERE Id = :OLD_Id", true, "DELETE FROM T WHERE ( Id = :OLD_Id\n) AND V = :OLD_V"},
        {"UPDATE T SET A = 1", true, ""},
        {"SELECT V FROM T WHERE Id = 1", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        if (*c.expected)
            EXPECT_EQ(withRowVersion(c.sql, "V", c.checked), QString(c.expected));
        else
            EXPECT_THROW(withRowVersion(c.sql, "V", c.checked), KogError);
    }
    // A version column given as anything but a plain name is refused.
    EXPECT_THROW(withRowVersion("UPDATE T SET A = 1 WHERE Id = 1", "V = 0 --", true), KogError);
}

// Statements of outside origin may only read: one SELECT, or WITH ... SELECT.
// The calls a statement makes, however its names are written; and the
// server's numbered marks, never glued to what stands before them.
TEST(SqlParamsParse, CallsAreFoundHoweverTheirNamesAreWrittenAndMarksStandApart)
{
    // Names written quoted, schema-qualified, spaced around a comment or with U& escapes are each
    // expected in plain form; a call inside a literal or a comment is not a call.
    const QStringList calls = calledFunctions(
        "SELECT \"pg_sleep\"(1), pg_catalog.\"pg_advisory_lock\"(2), public . lower /* c */ (x),"
        " U&\"pg\\005fread\\005ffile\"('f'), U&\"\\+00006Fk\"(0), 'not_me(1)', \"Mixed\"(3) -- gone(4)");
    EXPECT_EQ(calls, (QStringList{"pg_sleep", "pg_advisory_lock", "lower", "pg_read_file", "ok", "Mixed"}));
    ParsedSql p;
    // Set directly to test numbered alone: each ? outside literals and comments becomes $n, with a
    // space put in when glued to what comes before, so $? gives $ $1 and b? gives b $2.
    p.positional = "SELECT $? AS a, b?, ? /* ? */, '?'";
    int marks = 0;
    EXPECT_EQ(p.numbered(&marks), "SELECT $ $1 AS a, b $2, $3 /* ? */, '?'");
    // The out-parameter counts the three marks numbered; the ? in the comment and the literal are
    // not counted.
    EXPECT_EQ(marks, 3);
}

TEST(SqlParamsParse, ASingleSelectIsTheOnlyReadingStatement)
{
    struct Case {
        const char* sql;
        bool reads;
    } cases[] = {
        {"SELECT No FROM Item", true},
        {"  -- the lines\n select No /* ; */ FROM Item WHERE Name <> ';'", true},
        {"SELECT \"a;b\" FROM Item;  -- done", true},
        {"WITH x AS (SELECT No FROM Item) SELECT * FROM x", true},
        {"with recursive r (n) as (select 1 union all select n + 1 from r where n < 3), "
         "s as (select 2) select n from r",
         true},
        {"DELETE FROM PosDt", false},
        {"SELECT 1; DELETE FROM PosDt", false},
        {"SELECT 1;\nDELETE FROM PosDt", false},
        {"WITH x AS (SELECT 1) DELETE FROM PosDt", false},
        {"WITH x AS (SELECT 1) INSERT INTO PosDt SELECT * FROM x", false},
        {"UPDATE PosHd SET Total = 0", false},
        {"PRAGMA query_only = OFF", false},
        {"ATTACH DATABASE 'other' AS o", false},
        {"(SELECT 1)", false},
        {"/* SELECT */ VACUUM", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // Comments, lower case, a closing semicolon and WITH RECURSIVE still read; a second
        // statement, a WITH ending in a write, a parenthesised SELECT or an empty text do not.
        EXPECT_EQ(isSingleSelect(c.sql), c.reads);
    }
}

TEST_F(DbLayer, RepeatedParameterTakesOneValueAndLiteralColonIsText)
{
    // SQL is given as a list of lines; :CODE and :code are one parameter.
    TQuery q("DMDATA", {"SELECT Code, Name, 'at:' || Code AS Tag FROM Item",
                        "WHERE Code = :CODE OR Name = :code", "ORDER BY Code"});
    q.ParamByName("Code").setAsString("B2");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // The colon in 'at:' is text, not a parameter, and field names are matched ignoring case.
    EXPECT_EQ(q.FieldByName("tag").AsString(), "at:B2");
    EXPECT_EQ(q.Params().Count(), 1);
}

TEST_F(DbLayer, LineReplacedByIndexBeforeOpenKeepsParameterValues)
{
    TQuery q("DMDATA", {"SELECT Code FROM Item", "WHERE Price > :Min", "ORDER BY Code"});
    q.ParamByName("Min").setAsFloat(0);
    q.Open();
    EXPECT_EQ(q.FieldByName("Code").AsString(), "A1");
    q.Close();
    // SQL lines are replaced by index; [2] is the ORDER BY line, and Min keeps its value across
    // the change.
    q.SQL[2] = "ORDER BY Code DESC";
    q.Open();
    // Both prices exceed 0, so both rows come back, B2 first in descending order.
    EXPECT_EQ(q.FieldByName("Code").AsString(), "B2");
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DbLayer, NullsReadAsEmptyZeroAndDayZero)
{
    TQuery q("DMDATA", {"SELECT Stamp, Price, Name FROM Item WHERE Code = 'A1'"});
    q.Open();
    EXPECT_TRUE(q.FieldByName("Stamp").IsNull());
    EXPECT_EQ(q.FieldByName("Stamp").AsString(), "");
    EXPECT_EQ(q.FieldByName("Stamp").AsInteger(), 0);
    // A null date reads as day zero, 30 December 1899 at midnight, rather than an invalid
    // QDateTime.
    EXPECT_EQ(q.FieldByName("Stamp").AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(q.FieldByName("Price").AsFloat(), 12.5);
    // FieldByName raises for an unknown name; FindField is the lookup that returns null.
    EXPECT_THROW(q.FieldByName("Missing"), KogError);
}

TEST_F(DbLayer, DateTimeRoundTrip)
{
    const QDateTime when(QDate(2025, 12, 31), QTime(18, 30, 5));
    TQuery upd("DMDATA", {"UPDATE Item SET Stamp = :Stamp WHERE Code = :Code"});
    upd.ParamByName("Stamp").setAsDateTime(when);
    upd.ParamByName("Code").setAsString("A1");
    upd.ExecSQL();
    EXPECT_EQ(upd.RowsAffected(), 1);

    TQuery q("DMDATA", {"SELECT Stamp FROM Item WHERE Stamp >= :From AND Stamp < :To"});
    q.ParamByName("From").setAsDateTime(QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    // A half-open range covering the whole day of when, so the stored time must come back as
    // written.
    q.ParamByName("To").setAsDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("Stamp").AsDateTime(), when);
    EXPECT_EQ(q.FieldByName("Stamp").DataType, TFieldType::ftDateTime);
}

// Fields take the columns' declared types: a text that looks like a date stays
// the text it is, a date column is a date, on both engines. Columns without a
// declared type (expressions) take the kind of their first value that is not
// null, so a number reads as a number and a text as a text.
TEST_F(DbLayer, FieldsAreTypedByTheirColumnsNotByWhatTheTextLooksLike)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 15, 0));
    TQuery upd("DMDATA", {"UPDATE Item SET Name = :Name, Stamp = :Stamp WHERE Code = :Code"});
    // Names that look like a date and a datetime check that a text column stays text whatever it
    // holds.
    for (const auto& [code, name] : {std::pair{"A1", "2026-12-15 10:00:00"}, std::pair{"B2", "2026-12-15"}}) {
        upd.ParamByName("Name").setAsString(name);
        upd.ParamByName("Stamp").setAsDateTime(when);
        upd.ParamByName("Code").setAsString(code);
        upd.ExecSQL();
    }
    // Memo, Size, One, Half, Said and Later are expressions with no declared type, unlike the
    // table's columns.
    TQuery q("DMDATA", {"SELECT Code, Name, Stamp, Price, COALESCE(Name, '') AS Memo,",
                        "CASE WHEN Price > 10 THEN 'big' ELSE 'small' END AS Size, 1 AS One, 2.5 AS Half,",
                        "'2026-12-15 10:00:00' AS Said, CASE WHEN Code = 'A1' THEN NULL ELSE Price END AS Later",
                        "FROM Item ORDER BY Code"});
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    struct Case {
        const char* field;
        TFieldType type;
        const char* text; // the first row's
    } cases[] = {
        {"Name", TFieldType::ftString, "2026-12-15 10:00:00"},
        {"Memo", TFieldType::ftString, "2026-12-15 10:00:00"},
        {"Said", TFieldType::ftString, "2026-12-15 10:00:00"},
        {"Size", TFieldType::ftString, "big"},
        {"Stamp", TFieldType::ftDateTime, "14/12/2026 09:15:00"},
        {"One", TFieldType::ftInteger, "1"},
        {"Half", TFieldType::ftFloat, "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(q.FieldByName(c.field).DataType, c.type);
        EXPECT_EQ(q.FieldByName(c.field).AsString(), c.text);
        EXPECT_EQ(q.FieldByName(c.field).DisplayText(), c.text);
    }
    EXPECT_EQ(q.FieldByName("Stamp").AsDateTime(), when);
    EXPECT_TRUE(q.FieldByName("Price").IsNumeric());
    // Later is NULL in A1, the first row, so its type comes from B2's value 7.
    EXPECT_TRUE(q.FieldByName("Later").IsNull());
    q.Next();
    EXPECT_EQ(q.FieldByName("Name").AsString(), "2026-12-15");
    EXPECT_EQ(q.FieldByName("Name").DataType, TFieldType::ftString);
    EXPECT_TRUE(q.FieldByName("Later").IsNumeric()) << "typed by its first value that is not null";
    EXPECT_DOUBLE_EQ(q.FieldByName("Later").AsFloat(), 7);

    // A date that is computed still reads as a date.
    TQuery latest("DMDATA", {"SELECT MAX(Stamp) AS Latest, COUNT(*) AS N, SUM(Price) AS Total FROM Item"});
    latest.Open();
    EXPECT_EQ(latest.FieldByName("Latest").AsDateTime(), when);
    EXPECT_EQ(latest.FieldByName("N").DataType, TFieldType::ftInteger);
    // 12.5 + 7 = 19.5, and the sum stays numeric.
    EXPECT_DOUBLE_EQ(latest.FieldByName("Total").AsFloat(), 19.5);
    EXPECT_TRUE(latest.FieldByName("Total").IsNumeric());
}

TEST_F(DbLayer, CachedUpdatesFailingRowRollsBackAndCacheSurvivesForSecondApply)
{
    TUpdateSQL upd;
    upd.InsertSQL = {"INSERT INTO Item (Code, Name, Price) VALUES (:Code, :Name, :Price)"};
    upd.ModifySQL = {"UPDATE Item SET Name = :Name, Price = :Price WHERE Code = :OLD_Code"};
    upd.DeleteSQL = {"DELETE FROM Item WHERE Code = :OLD_Code"};
    // Extra is computed in the SELECT, with no column in Item.
    TQuery q("DMDATA", {"SELECT Code, Name, Price, 'calc' AS Extra FROM Item ORDER BY Code"});
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
    q.Open();

    q.Edit();
    q.FieldByName("Name").setAsString("Green apple");
    q.FieldByName("Extra").setAsString("not a column"); // joined/computed: never written
    q.Post();
    q.Append();
    q.FieldByName("Code").setAsString("B2"); // duplicate: the second write fails
    q.FieldByName("Name").setAsString("Cherry");
    q.Post();
    ASSERT_TRUE(q.UpdatesPending());

    // The update runs in the caller's transaction: the duplicate insert fails after the modify of
    // A1 was sent, and the rollback undoes that modify too.
    db->StartTransaction();
    EXPECT_THROW(q.ApplyUpdates(), KogError);
    db->Rollback();
    EXPECT_EQ(count("Name = 'Green apple'"), 0);
    EXPECT_EQ(count(), 2);
    // The cache is kept, so the rows can be corrected and applied again.
    EXPECT_TRUE(q.UpdatesPending());

    // The appended row is last; a new code lets the second apply insert it.
    q.Last();
    q.Edit();
    q.FieldByName("Code").setAsString("C3");
    q.Post();
    db->StartTransaction();
    q.ApplyUpdates();
    db->Commit();
    // The cache is cleared only after the transaction commits, so a failure before that could
    // still apply again.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(count("Name = 'Green apple'"), 1);
    EXPECT_EQ(count("Code = 'C3' AND Name = 'Cherry'"), 1);
    EXPECT_GT(q.LastInsertId(), 2);

    // Deleting a written row is cached too, and a cancel brings it back.
    q.First();
    q.Delete();
    // The deletion is only cached: RecordCount drops to 2 while the row is still stored, and
    // CancelUpdates brings it back.
    EXPECT_EQ(q.RecordCount(), 2);
    q.CancelUpdates();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_FALSE(q.UpdatesPending());
}

// Statements that state what they expect: a modify or delete that finds its
// row changed by another connection raises TRowChanged and keeps the cache.
TEST_F(DbLayer, AnExpectingUpdateObjectRefusesARowChangedElsewhere)
{
    TUpdateSQL upd;
    // With OLD_Name in the condition, a row renamed elsewhere matches nothing, and ExpectOneRow
    // turns that into TRowChanged.
    upd.ModifySQL = {"UPDATE Item SET Name = :Name WHERE Code = :OLD_Code AND Name = :OLD_Name"};
    upd.DeleteSQL = {"DELETE FROM Item WHERE Code = :OLD_Code AND Name = :OLD_Name"};
    upd.ExpectOneRow = true;
    auto second = server.connect("SECOND", dbName);
    // Each round reads B2 afresh, then the other connection renames it, from Banana to Theirs and
    // then to Theirs again, so the read name no longer matches.
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "modify");
        TQuery q("DMDATA", {"SELECT Code, Name FROM Item WHERE Code = 'B2'"});
        q.CachedUpdates = true;
        q.UpdateObject = &upd;
        q.Open();
        if (deleting) {
            q.Delete();
        } else {
            q.Edit();
            q.FieldByName("Name").setAsString("Mine");
            q.Post();
        }
        TQuery other("SECOND", {"UPDATE Item SET Name = :Name WHERE Code = 'B2'"});
        other.ParamByName("Name").setAsString(deleting ? "Theirs again" : "Theirs");
        other.ExecSQL();
        db->StartTransaction();
        EXPECT_THROW(q.ApplyUpdates(), TRowChanged);
        db->Rollback();
        EXPECT_TRUE(q.UpdatesPending());
        // The other connection's name stands after the rollback.
        EXPECT_EQ(count(deleting ? "Name = 'Theirs again'" : "Name = 'Theirs'"), 1);
    }
    // Unchanged since read: written.
    TQuery q("DMDATA", {"SELECT Code, Name FROM Item WHERE Code = 'A1'"});
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
    q.Open();
    q.Edit();
    q.FieldByName("Name").setAsString("Mine");
    q.Post();
    // Here the condition finds its one row, so the write goes through.
    q.ApplyUpdates();
    EXPECT_EQ(count("Code = 'A1' AND Name = 'Mine'"), 1);
}

// Items that carry a version column, written through an update object naming it.
class RowVersions : public DbLayer {
protected:
    void SetUp() override
    {
        DbLayer::SetUp();
        // The default 0 puts every row at version 0.
        db->ExecSQL("ALTER TABLE Item ADD COLUMN RowVersion INTEGER DEFAULT 0 NOT NULL");
        upd.ModifySQL = {"UPDATE Item SET Name = :Name WHERE Code = :OLD_Code"};
        upd.DeleteSQL = {"DELETE FROM Item WHERE Code = :OLD_Code"};
        // Naming the version column makes each modify and delete check the version the row was
        // read with and raise it by one, as the tests below trace.
        upd.VersionField = "RowVersion";
    }
    // The item read for cached changes.
    std::unique_ptr<TQuery> item(const QString& code)
    {
        // Read by :Code, so each call gives a one-row data set writing through upd.
        auto q = std::make_unique<TQuery>("DMDATA", QStringList{"SELECT Code, Name, RowVersion FROM Item WHERE Code = :Code"});
        q->CachedUpdates = true;
        q->UpdateObject = &upd;
        q->ParamByName("Code").setAsString(code);
        q->Open();
        return q;
    }
    int rowVersion(const QString& code)
    {
        TQuery q("DMDATA", {"SELECT RowVersion FROM Item WHERE Code = :Code"});
        q.ParamByName("Code").setAsString(code);
        q.Open();
        return q.Fields(0).AsInteger();
    }

    TUpdateSQL upd;
};

// A version column named to the update object: each write checks the version
// the row was read with and raises it, and the row follows, so the same data
// set writes it again; a rolled-back write is tried again as read; a row
// written elsewhere meanwhile is refused.
TEST_F(RowVersions, AnUpdateObjectsVersionIsCheckedRaisedAndFollowedByTheRow)
{
    const auto held = item("A1");
    TQuery& q = *held;
    // Edits, posts and applies in a transaction, then either rolls back keeping the cache or
    // commits and clears it.
    const auto rename = [&](const char* name, bool commit) {
        q.Edit();
        q.FieldByName("Name").setAsString(name);
        q.Post();
        db->StartTransaction();
        q.ApplyUpdates();
        if (!commit) {
            db->Rollback();
            return;
        }
        db->Commit();
        q.CommitUpdates();
    };

    rename("First", false);
    // After the rollback the row holds 1, what its write left, while OldValue stays 0, so the
    // retry checks the version as first read.
    EXPECT_EQ(q.FieldByName("RowVersion").AsInteger(), 1) << "the row holds what its write left";
    EXPECT_EQ(q.FieldByName("RowVersion").OldValue().toInt(), 0) << "as read until CommitUpdates";
    EXPECT_EQ(rowVersion("A1"), 0) << "rolled back";
    rename("First", true);
    EXPECT_EQ(rowVersion("A1"), 1);
    rename("Second", true);
    // Versions go 0, then 1 after the first commit, then 2 after the second.
    EXPECT_EQ(rowVersion("A1"), 2);
    EXPECT_EQ(count("Code = 'A1' AND Name = 'Second'"), 1);
    EXPECT_EQ(q.FieldByName("RowVersion").AsInteger(), 2);

    auto second = server.connect("SECOND", dbName);
    // The version moves to 3 behind the data set, which still holds 2, so both the modify and the
    // delete are refused.
    second->ExecSQL("UPDATE Item SET RowVersion = RowVersion + 1 WHERE Code = 'A1'");
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "modify");
        if (deleting) {
            q.Delete();
        } else {
            q.Edit();
            q.FieldByName("Name").setAsString("Mine");
            q.Post();
        }
        db->StartTransaction();
        EXPECT_THROW(q.ApplyUpdates(), TRowChanged);
        db->Rollback();
        EXPECT_TRUE(q.UpdatesPending());
        EXPECT_EQ(count("Code = 'A1' AND Name = 'Second'"), 1);
        // Drops the refused change so the delete round starts from the row as read.
        q.CancelUpdates();
    }
}

// A statement of its own under a row's version: alone it raises the version
// and refuses a row its condition does not find; for a data set's row it also
// finds the row only at the version the data set read, which then follows.
TEST_F(RowVersions, AStatementOfItsOwnWritesUnderARowsVersion)
{
    // Writes only when the price differs, so a second run with the same price finds no row.
    TQuery flag("DMDATA", {"UPDATE Item SET Price = :Price WHERE Code = 'B2' AND COALESCE(Price, 0) <> :Price"});
    flag.Name = "QFlag";
    flag.ParamByName("Price").setAsFloat(9);
    // Alone, ExecRow adds the version raise: Price 7 becomes 9 and the version 0 becomes 1.
    flag.ExecRow("RowVersion");
    EXPECT_EQ(rowVersion("B2"), 1);
    // Price is already 9: no row is found, TRowChanged is raised and the version stays 1.
    EXPECT_THROW(flag.ExecRow("RowVersion"), TRowChanged) << "its condition finds no row";
    EXPECT_EQ(rowVersion("B2"), 1);

    const auto held = item("B2");
    TQuery& q = *held;
    flag.ParamByName("Price").setAsFloat(10);
    q.Edit(); // cancelled after the write: the raised version stays
    // With a data set, the row must also be at the version q read (1); both q's value and OldValue
    // follow to 2, so the Cancel keeps 2.
    flag.ExecRow(q);
    q.Cancel();
    EXPECT_EQ(rowVersion("B2"), 2);
    EXPECT_EQ(q.FieldByName("RowVersion").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("RowVersion").OldValue().toInt(), 2);

    // The row's own write rolled back: the flag finds the version as read,
    // and the row's changes still apply over the flag's raise.
    q.Edit();
    q.FieldByName("Name").setAsString("Mine");
    q.Post();
    db->StartTransaction();
    q.ApplyUpdates();
    db->Rollback();
    flag.ParamByName("Price").setAsFloat(11);
    // q's rolled-back apply left its value at 3 but OldValue at 2; the flag finds version 2 and
    // raises it to 3, which q follows, so the next apply checks 3 and writes 4.
    flag.ExecRow(q);
    EXPECT_EQ(rowVersion("B2"), 3);
    db->StartTransaction();
    q.ApplyUpdates();
    db->Commit();
    q.CommitUpdates();
    EXPECT_EQ(rowVersion("B2"), 4);
    EXPECT_EQ(count("Code = 'B2' AND Name = 'Mine' AND Price = 11"), 1);

    auto second = server.connect("SECOND", dbName);
    // The version moves to 5 behind q's 4: the flag is refused, q keeps 4 and the price stays 11.
    second->ExecSQL("UPDATE Item SET RowVersion = RowVersion + 1 WHERE Code = 'B2'");
    flag.ParamByName("Price").setAsFloat(12);
    EXPECT_THROW(flag.ExecRow(q), TRowChanged);
    EXPECT_EQ(rowVersion("B2"), 5);
    EXPECT_EQ(q.FieldByName("RowVersion").AsInteger(), 4);
    EXPECT_EQ(count("Code = 'B2' AND Price = 11"), 1);
}

TEST_F(DbLayer, StoredProcedureDispatchWithOutParameters)
{
    // The registered handler runs on the connection: it counts Item's 2 rows and writes the prefix
    // with 3.
    TStoredProc::Register("TestNextCode", {{"@Prefix", TParamType::ptInput}, {"@NewCode", TParamType::ptOutput}},
                          [](TDatabase& conn, TParams& p) {
                              TQuery q(conn.AliasName, {"SELECT COUNT(*) AS N FROM Item"});
                              q.Open();
                              p.ParamByName("@NewCode").setAsString(
                                  p.ParamByName("@Prefix").AsString()
                                  + QString::number(q.FieldByName("N").AsInteger() + 1));
                          });
    // The procedure name and parameter names are matched ignoring case.
    TStoredProc sp("DMDATA", "TESTNEXTCODE");
    sp.ParamByName("@prefix").setAsString("X-");
    sp.ExecProc();
    EXPECT_EQ(sp.ParamByName("@NewCode").AsString(), "X-3");
    TStoredProc missing("DMDATA", "NoSuchProc");
    EXPECT_THROW(missing.ExecProc(), KogError);
}

TEST_F(DbLayer, DatabaseNamesMustBePlainIdentifiers)
{
    // Path parts, spaces, a semicolon, the empty name, a slash and non-ASCII letters are all
    // refused at Open.
    for (const QString& bad : QStringList{"../etc", "A B", "x;DROP", "", "a/b", QString::fromUtf8("ร้าน")}) {
        TDatabase other("BAD");
        other.Params = server.paramsFor(bad);
        EXPECT_THROW(other.Open(), KogError) << bad.toStdString();
    }
    TDatabase missing("MISSING");
    missing.Params = server.paramsFor("NoSuchDb");
    EXPECT_THROW(missing.Open(), KogError);
    // The lowercased name of the created database is still found.
    EXPECT_TRUE(db->DatabaseExists(dbName.toLower()));
    EXPECT_FALSE(db->DatabaseExists("NoSuchDb"));
}

TEST_F(DbLayer, TwoConnectionsShareOneDatabase)
{
    auto second = server.connect("SECOND", dbName);
    TQuery ins("SECOND", {"INSERT INTO Item (Code, Name) VALUES (:C, :N)"});
    second->StartTransaction();
    ins.ParamByName("C").setAsString("Z9");
    ins.ParamByName("N").setAsString(QString::fromUtf8("ข้าวหอมมะลิ"));
    ins.ExecSQL();
    // Read before the commit, on the connection that inserted.
    const qint64 id = second->LastInsertId();
    second->Commit();
    TQuery q("DMDATA", {"SELECT Id, Name FROM Item WHERE Code = 'Z9'"});
    q.Open();
    EXPECT_EQ(q.FieldByName("Id").AsLargeInt(), id);
    EXPECT_EQ(q.FieldByName("Name").AsString(), QString::fromUtf8("ข้าวหอมมะลิ"));
}

TEST_F(DbLayer, ScriptGuardsMakeUpgradesRepeatable)
{
    // Guarded statements run only while the column or table is missing, and the UPDATE touches
    // only rows still NULL, so the second run changes nothing and 2 rows keep Version = 3.
    const QString script = "{IF NO COLUMN Item.Version} ALTER TABLE Item ADD Version INTEGER\n/\n"
                           "UPDATE Item SET Version = 3 WHERE Version IS NULL\n/\n"
                           "{IF NO TABLE Extra} CREATE TABLE Extra (Id {IDENTITY})\n/\n";
    db->ExecScript(script);
    db->ExecScript(script);
    // Table and column names are matched ignoring case.
    EXPECT_TRUE(db->ColumnExists("item", "VERSION"));
    EXPECT_TRUE(db->TableExists("EXTRA"));
    EXPECT_EQ(count("Version = 3"), 2);
}

TEST(MemTable, NavigatesEditsAndLocates)
{
    TMemTable t;
    t.AddFieldDef("Code", TFieldType::ftString, 10);
    t.AddFieldDef("Qty", TFieldType::ftFloat);
    int scrolls = 0;
    t.AfterScroll = [&](TDataSet&) { ++scrolls; };
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
    // An open empty table is at Eof at once.
    EXPECT_TRUE(t.Eof());
    for (const char* c : {"A", "B", "C"}) {
        t.Append();
        t.FieldByName("Code").setAsString(c);
        t.FieldByName("Qty").setAsFloat(1.5);
        t.Post();
    }
    EXPECT_EQ(t.RecordCount(), 3);
    t.First();
    EXPECT_TRUE(t.Bof());
    const TBookmark b = t.GetBookmark();
    t.Next();
    t.Next();
    // A Next past the last record sets Eof and leaves the cursor on C.
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.FieldByName("Code").AsString(), "C");
    // loCaseInsensitive matches b against B; the field name matches ignoring case too, and RecNo
    // counts from 1.
    EXPECT_TRUE(t.Locate("code", {"b"}, int(TLocateOption::loCaseInsensitive)));
    EXPECT_EQ(t.RecNo(), 2);
    t.GotoBookmark(b);
    EXPECT_EQ(t.FieldByName("Code").AsString(), "A");
    EXPECT_THROW(t.FieldByName("Code").setAsString("X"), KogError); // not in edit mode
    t.Edit();
    t.FieldByName("Code").setAsString("X");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("Code").AsString(), "A");
    // AfterScroll fired on the moves above, more than three times.
    EXPECT_GT(scrolls, 3);
    t.EmptyTable();
    EXPECT_TRUE(t.IsEmpty());
}

} // namespace

TEST_F(DbLayer, PacketsOfAListKeepComingWhileOtherStatementsRun)
{
    // Seven rows C1 to C7 with stamps on days 1 to 7.
    for (int i = 0; i < 7; ++i)
        db->ExecSQL(QString("INSERT INTO Item (Code, Name, Price, Stamp) VALUES ('C%1', 'x', %1, '2024-05-0%1 10:00:00')")
                        .arg(i + 1));
    TQuery list("DMDATA", {"SELECT Code, Price, Stamp FROM Item WHERE Code LIKE :P ORDER BY Code"});
    // Open reads 3 rows; FetchMore(n) reads up to n more and -1 reads the rest.
    list.PacketRecords = 3;
    list.ParamByName("P").setAsString("C%");
    int reloads = 0;
    QList<QPair<int, int>> appended;
    QObject::connect(&list, &TDataSet::DataChanged, [&] { ++reloads; });
    QObject::connect(&list, &TDataSet::RowsAppended, [&](int first, int last) { appended.append({first, last}); });
    list.Open();
    EXPECT_EQ(list.RecordCount(), 3);
    EXPECT_FALSE(list.FetchComplete());
    // Other statements on the connection, the same text among them, leave the list's statement alone.
    EXPECT_EQ(count(), 9);
    // The same text with another parameter value opens as a separate statement and does not
    // disturb the list's.
    TQuery same("DMDATA", list.SQL);
    same.ParamByName("P").setAsString("A%");
    same.Open();
    EXPECT_EQ(same.RecordCount(), 1);
    db->ExecSQL("UPDATE Item SET Name = 'y' WHERE Code = 'A1'");
    EXPECT_EQ(list.FetchMore(2), 2);
    // After 3 read and 2 fetched, the rest is 2 more; a fetch once complete returns 0.
    EXPECT_EQ(list.FetchMore(-1), 2);
    EXPECT_TRUE(list.FetchComplete());
    EXPECT_EQ(list.FetchMore(5), 0);
    EXPECT_EQ(reloads, 1); // the open; each packet with rows is appended
    // RowsAppended gives each packet's first and last row, counted from 0: rows 3-4, then 5-6.
    EXPECT_EQ(appended, (QList<QPair<int, int>>{{3, 4}, {5, 6}}));
    QStringList codes;
    for (list.First(); !list.Eof(); list.Next())
        codes << list.FieldByName("Code").AsString();
    EXPECT_EQ(codes, QStringList({"C1", "C2", "C3", "C4", "C5", "C6", "C7"}));
    // Dates arriving in a later packet are dates too.
    list.Last();
    // C7, read in the last packet, with its stamp on 7 May.
    EXPECT_EQ(list.FieldByName("Stamp").AsDateTime(), QDateTime(QDate(2024, 5, 7), QTime(10, 0)));

    // A list shorter than a packet is complete at once; closing drops what was left.
    list.Close();
    list.PacketRecords = 10;
    list.Open();
    // 7 rows fit in one packet of 10, so the list is complete at Open.
    EXPECT_TRUE(list.FetchComplete());
    list.PacketRecords = 2;
    list.Close();
    list.Open();
    list.Close();
    // With packets of 2, rows are left unread; closing drops them and reports the list complete.
    EXPECT_TRUE(list.FetchComplete());
    // Reading and dropping packets changed no stored rows.
    EXPECT_EQ(count("Code LIKE 'C%'"), 7);
}
