/*
 * Checks that Schema::Apply builds config and company databases with every listed column, can be
 * run again on its own result, and upgrades older databases. The upgrade covers PosHd's
 * bill-number index, change count and save token. Other tests check the NewDocumentNo and
 * MENUCAPTION stored procedures. fresh() creates a database on the TestServer, connects to it
 * under an alias and applies the schema, and later queries and procedures reach it by that alias.
 * SetUp registers the schema's procedures before any test calls one.
 */
#include "DemoDatabases.h"
#include "TestServer.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"
#include "schema/Schema.h"

#include <gtest/gtest.h>

namespace {

struct NamedColumn {
    const char* table;
    const char* column;
};

const NamedColumn kConfigColumns[] = {
#include "ExpectedConfigColumns.inc"
};
const NamedColumn kCompanyColumns[] = {
#include "ExpectedCompanyColumns.inc"
};

class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override { Schema::RegisterProcedures(); }

    // The server chooses the database's name from the base "CFG" or "CO"; it is handed back
    // through name only when a caller needs a second connection to the same database.
    std::unique_ptr<TDatabase> fresh(const QString& alias, Schema::Kind kind, QString* name = nullptr)
    {
        const QString n = server.createDatabase(kind == Schema::Kind::Config ? "CFG" : "CO");
        auto db = server.connect(alias, n);
        Schema::Apply(*db, kind);
        if (name)
            *name = n;
        return db;
    }

    // Opens sql on the alias and returns the first field of the result as an integer, as for a
    // COUNT.
    static int scalar(const QString& alias, const QString& sql)
    {
        TQuery q(alias, {sql});
        q.Open();
        return q.Fields(0).AsInteger();
    }

    TestServer server;
};

// Each failing check prints the table and column that is missing.
TEST_F(SchemaTest, EveryNamedTableAndColumnExists)
{
    auto cfg = fresh("CFG", Schema::Kind::Config);
    for (const NamedColumn& c : kConfigColumns)
        EXPECT_TRUE(cfg->ColumnExists(c.table, c.column)) << c.table << "." << c.column;
    auto co = fresh("CO", Schema::Kind::Company);
    for (const NamedColumn& c : kCompanyColumns)
        EXPECT_TRUE(co->ColumnExists(c.table, c.column)) << c.table << "." << c.column;
}

// A column added by hand must survive two further applies.
TEST_F(SchemaTest, ApplyingAgainChangesNothing)
{
    auto co = fresh("CO", Schema::Kind::Company);
    co->ExecSQL("ALTER TABLE Misc ADD LocalNote VARCHAR(10)");
    Schema::Apply(*co, Schema::Kind::Company);
    Schema::Apply(*co, Schema::Kind::Company);
    // NullTable still holds a single row after three applies, so its seeding is not repeated.
    EXPECT_EQ(scalar("CO", "SELECT COUNT(*) FROM NullTable"), 1);
    EXPECT_TRUE(co->ColumnExists("Misc", "LocalNote"));

    // A column missing from an older database is added on upgrade.
    auto old = server.connect("OLD", server.createDatabase("OLDCO"));
    // This older database has only Tax with Id and Code; the upgrade must add Rate and keep the
    // stored row.
    old->ExecSQL("CREATE TABLE Tax (Id INTEGER PRIMARY KEY, Code VARCHAR(10))");
    old->ExecSQL("INSERT INTO Tax (Id, Code) VALUES (1, 'V7')");
    Schema::Apply(*old, Schema::Kind::Company);
    EXPECT_TRUE(old->ColumnExists("Tax", "Rate"));
    EXPECT_EQ(scalar("OLD", "SELECT COUNT(*) FROM Tax"), 1);
}

// One valid bill per number and kind: cancelled bills and other kinds may share it.
TEST_F(SchemaTest, OneValidBillHoldsANumberOfItsKind)
{
    auto co = fresh("CO", Schema::Kind::Company);
    // This bill's number has leading spaces, so the first case, plain "PP1", clashes with it only
    // if numbers are compared trimmed.
    co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('  PP1', 'P', 'N')");
    // stored tells whether the insert must succeed; a refused insert must throw KogError.
    struct Case {
        const char* no;
        const char* type;
        const char* delFlag;
        bool stored;
    } cases[] = {
        {"PP1", "P", "N", false}, // the same number trimmed
        {"PP1", "P", "Y", true},  // a cancelled bill
        {"PP1", "S", "N", true},  // another kind
        {"PP2", "P", "N", true},
        {"", "P", "N", true}, // no number yet
        {"", "P", "N", true},
    };
    // Each case is its own parameterised insert on alias CO. The two empty numbers show that bills
    // without a number fall outside the index.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.no) + c.type + c.delFlag);
        TQuery q("CO", {"INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES (:No, :Type, :DelFlag)"});
        q.ParamByName("No").setAsString(c.no);
        q.ParamByName("Type").setAsString(c.type);
        q.ParamByName("DelFlag").setAsString(c.delFlag);
        if (c.stored)
            EXPECT_NO_THROW(q.ExecSQL());
        else
            EXPECT_THROW(q.ExecSQL(), KogError);
    }
    // MIN plus MAX is 0 here because every inserted bill starts with ChangeNo 0.
    EXPECT_EQ(scalar("CO", "SELECT MIN(ChangeNo) + MAX(ChangeNo) FROM PosHd"), 0) << "a new bill counts no change";
}

// The first number index counted only bills flagged "N": an upgrade replaces
// it by one under which a bill without its flag (older data) is valid too.
TEST_F(SchemaTest, AnUpgradeReplacesTheNumberIndexThatLeftBillsWithoutAFlagOut)
{
    // Rebuilds the first index in place of the current one. That first index counted only bills
    // whose DelFlag is 'N'.
    auto co = fresh("CO", Schema::Kind::Company);
    co->ExecSQL("DROP INDEX UX_PosHd_ValidBillNo");
    co->ExecSQL("CREATE UNIQUE INDEX UX_PosHd_ValidNo ON PosHd (PosType, (TRIM(PosNo)))"
                " WHERE DelFlag = 'N' AND TRIM(PosNo) <> ''");
    // The bill with a NULL flag is outside the old index, so a flagged 'N' bill with the same
    // number is still accepted.
    co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', NULL)");
    EXPECT_NO_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'N')"))
        << "the old index lets a second valid bill have the number";
    // The 'N' bill is removed so the NULL-flag bill can hold PP1 under the new index. An empty
    // result from Apply means no index was left out.
    co->ExecSQL("DELETE FROM PosHd WHERE DelFlag = 'N'");
    EXPECT_EQ(Schema::Apply(*co, Schema::Kind::Company), QStringList());
    // Under the new index, the NULL-flag PP1 counts as valid, so a second valid PP1 is refused.
    EXPECT_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'N')"), KogError);
    EXPECT_NO_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'Y')"))
        << "a cancelled bill holds no number";
    // Creating an index under the old name succeeds only if the upgrade dropped the old index.
    EXPECT_NO_THROW(co->ExecSQL("CREATE UNIQUE INDEX UX_PosHd_ValidNo ON PosHd (PosType, PosNo, Id)"))
        << "the old index is gone";
}

// An older database: the change count is added (0 for the stored bills), so is
// the save token (empty for them), and the unique number index is left out
// while two valid bills share a number.
TEST_F(SchemaTest, AnUpgradeAddsTheChangeCountAndMakesTheNumberIndexOnlyWhereTheBillsAllowIt)
{
    // Drops the number index, ChangeNo, the save-token index and SaveToken to imitate an older
    // database, then stores two valid bills numbered PP1.
    QString name;
    auto co = fresh("CO", Schema::Kind::Company, &name);
    co->ExecSQL("DROP INDEX UX_PosHd_ValidBillNo");
    co->ExecSQL("ALTER TABLE PosHd DROP COLUMN ChangeNo");
    co->ExecSQL("DROP INDEX UX_PosHd_SaveToken");
    co->ExecSQL("ALTER TABLE PosHd DROP COLUMN SaveToken");
    co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'N'), ('PP1', 'P', 'N')");
    // Apply returns the names of the indexes it could not make. The columns are still added.
    EXPECT_EQ(Schema::Apply(*co, Schema::Kind::Company), QStringList{"UX_PosHd_ValidBillNo"});
    EXPECT_TRUE(co->ColumnExists("PosHd", "ChangeNo"));
    EXPECT_EQ(scalar("CO", "SELECT COUNT(*) FROM PosHd WHERE ChangeNo = 0"), 2);
    EXPECT_TRUE(co->ColumnExists("PosHd", "SaveToken"));
    EXPECT_EQ(scalar("CO", "SELECT COUNT(*) FROM PosHd WHERE SaveToken IS NULL"), 2);
    // The save-token index refuses two bills that share token T1, even though both are cancelled.
    EXPECT_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag, SaveToken)"
                             " VALUES ('PP2', 'P', 'Y', 'T1'), ('PP3', 'P', 'Y', 'T1')"),
                 KogError)
        << "one bill per save attempt";
    // With the number index left out, a third valid PP1 is still accepted.
    EXPECT_NO_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'N')"));

    // Once the duplicates are cancelled, the next upgrade makes the index.
    co->ExecSQL("UPDATE PosHd SET DelFlag = 'Y' WHERE Id > (SELECT MIN(Id) FROM PosHd)");
    // Every bill but the lowest Id is now cancelled, so this Apply leaves nothing out and a new
    // valid PP1 is refused.
    EXPECT_EQ(Schema::Apply(*co, Schema::Kind::Company), QStringList{});
    EXPECT_THROW(co->ExecSQL("INSERT INTO PosHd (PosNo, PosType, DelFlag) VALUES ('PP1', 'P', 'N')"), KogError);
}

// Each test gets a company database under alias DMDATA with two POS-P rows: 2026 with LastNo 0 and
// prefix PP26, and 2027 with LastNo 41 and prefix PP27, both 10 characters long.
class DocumentNumbers : public SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        db = fresh("DMDATA", Schema::Kind::Company, &name);
        db->ExecSQL("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun) "
                    "VALUES ('POS-P', 2026, 'PP26', 0, 10, 'Y')");
        db->ExecSQL("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength, AutoRun) "
                    "VALUES ('POS-P', 2027, 'PP27', 41, 10, 'Y')");
    }

    // Runs NewDocumentNo for the code and year on the alias and returns @NewNo.
    static QString draw(const QString& alias, const QString& code, int year)
    {
        TStoredProc sp(alias, "NewDocumentNo");
        sp.ParamByName("@DocCode").setAsString(code);
        sp.ParamByName("@DocYear").setAsInteger(year);
        sp.ExecProc();
        return sp.ParamByName("@NewNo").AsString();
    }

    QString name;
    std::unique_ptr<TDatabase> db;
};

// For 2026, LastNo 0 gives number 1, which is zero-padded after "PP26" to 10 characters:
// "PP26000001". The rolled-back second draw is given back, so OTHER draws 2 again. For 2027, 41
// becomes "PP27000042", and an unknown code throws.
TEST_F(DocumentNumbers, DrawsPaddedNumbersPerYearAndGivesBackRolledBackDraws)
{
    auto other = server.connect("OTHER", name);
    db->StartTransaction();
    EXPECT_EQ(draw("DMDATA", "POS-P", 2026), "PP26000001");
    db->Commit();

    db->StartTransaction();
    EXPECT_EQ(draw("DMDATA", "POS-P", 2026), "PP26000002");
    db->Rollback();

    other->StartTransaction();
    EXPECT_EQ(draw("OTHER", "POS-P", 2026), "PP26000002");
    other->Commit();
    EXPECT_EQ(draw("DMDATA", "POS-P", 2026), "PP26000003"); // outside a transaction too
    EXPECT_EQ(draw("OTHER", "POS-P", 2027), "PP27000042");
    EXPECT_THROW(draw("DMDATA", "POS-Q", 2026), KogError);
}

TEST_F(DocumentNumbers, BorrowedNumberingDrawsFromTheLentRow)
{
    // POS-X9 for 2026 points at the POS-P 2026 row's Id, so both codes share one counter: X9 draws
    // 1 and then P draws 2.
    db->ExecSQL("INSERT INTO DocNoConvert (Code, DocYear, DocumentNo) "
                "SELECT 'POS-X9', 2026, Id FROM DocumentNo WHERE Code = 'POS-P' AND DocYear = 2026");
    EXPECT_EQ(draw("DMDATA", "POS-X9", 2026), "PP26000001");
    EXPECT_EQ(draw("DMDATA", "POS-P", 2026), "PP26000002");
    // Borrowing a row that is gone draws nothing, not a number without its prefix.
    db->ExecSQL("INSERT INTO DocNoConvert (Code, DocYear, DocumentNo) VALUES ('POS-X8', 2026, 999999)");
    EXPECT_THROW(draw("DMDATA", "POS-X8", 2026), KogError);
}

// Runs against the demo KOG_CONFIG. Each case gives a menu and user and the expected Y/N rights
// and user code; user 99 gets all N and an empty code. Every case must return a non-empty caption.
TEST(MenuCaption, GivesCaptionRightsAndUserCode)
{
    DemoDatabases demo;
    auto cfg = demo.server.connect("DmCfg", "KOG_CONFIG");
    struct Case {
        int menu, user;
        const char* access;
        const char* add;
        const char* modify;
        const char* del;
        const char* userCode;
    } cases[] = {
        {7, 12, "Y", "Y", "Y", "Y", "SOMCHAI"},
        {7, 13, "Y", "Y", "N", "N", "ANNA"},
        {11, 13, "N", "N", "N", "N", "ANNA"},
        {7, 99, "N", "N", "N", "N", ""}, // no such user: no rights
    };
    for (const Case& c : cases) {
        TStoredProc sp("DmCfg", "MENUCAPTION");
        sp.ParamByName("@MENUID").setAsInteger(c.menu);
        sp.ParamByName("@USERID").setAsInteger(c.user);
        sp.ExecProc();
        EXPECT_EQ(sp.ParamByName("@ACCESS_R").AsString(), c.access) << c.menu << "/" << c.user;
        EXPECT_EQ(sp.ParamByName("@ADD_R").AsString(), c.add);
        EXPECT_EQ(sp.ParamByName("@MODIFY_R").AsString(), c.modify);
        EXPECT_EQ(sp.ParamByName("@DELETE_R").AsString(), c.del);
        EXPECT_EQ(sp.ParamByName("@USERCODE").AsString(), c.userCode);
        EXPECT_FALSE(sp.ParamByName("@CAPTION").AsString().isEmpty());
    }
}

} // namespace
