/*
 * Tests TDMConfig, the login-time configuration module, against the demo configuration database.
 * The tests cover reading the server name from Server.Dat, connecting to the configuration
 * database, checking the program version, loading rights, language and prompts, looking up a
 * company, and opening the company connection through TDM. SetUp gives each test a fresh global
 * DmConfig with Thai switched on. DemoDatabases provides the server and working directory, and
 * ModalRecorder captures every message box the code asks for. Tests change demo rows through
 * config(), which uses a connection of its own, so the module sees those changes only when its own
 * queries run again.
 */
#include "DemoDatabases.h"
#include "ModalRecorder.h"
#include "core/Dm_Config.h"
#include "core/ProgramExit.h"
#include "core/U_DM.h"
#include "core/U_Params.h"
#include "platform/KogError.h"
#include "platform/db/TQuery.h"
#include "schema/Schema.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class LoginContext : public ::testing::Test {
protected:
    // A new DmConfig for every test; ThaiLanguage starts true so the tests can see CheckRight
    // switch it off for English users.
    void SetUp() override
    {
        DmConfig = new TDMConfig();
        DmConfig->ThaiLanguage = true;
    }
    // Both globals are deleted here, so the test that assigns DM itself leaves its cleanup to
    // TearDown.
    void TearDown() override
    {
        delete DM;
        delete DmConfig;
    }
    // Runs a statement on the demo configuration database through its own connection.
    void config(const QString& sql)
    {
        // A separate SETUP connection to KOG_CONFIG, apart from DmConfig's DmCfg, so the change is
        // made outside the connection and connect script under test.
        auto db = demo.server.connect("SETUP", "KOG_CONFIG");
        db->ExecSQL(sql);
    }

    // Demo server, its databases and the working directory where Server.Dat is written and
    // removed.
    DemoDatabases demo;
    // Captures the message boxes requested during the test; tests clear requests between cases and
    // query them with saw().
    ModalRecorder modal;
};

TEST_F(LoginContext, ServerNameFromFirstLineOfServerDat)
{
    struct Case {
        const char* content; // nullptr: no file
        const char* expected;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"SHOP1  \r\nsecond line\r\n", "SHOP1  "},
        {"SHOP2\n", "SHOP2"},
        {"SHOP3", "SHOP3"},
    };
    // Each case rewrites or removes Server.Dat before reading, because the cases depend on the
    // file as written. Only the first line counts, with its trailing blanks kept: a CRLF file with
    // 'SHOP1  ' gives 'SHOP1  '. A missing or empty file gives an empty name.
    for (const Case& c : cases) {
        if (c.content)
            demo.writeServerDat(c.content);
        else
            demo.removeServerDat();
        // The file content is streamed into the failure message so a failing case can be told
        // apart.
        EXPECT_EQ(DmConfig->ReadServerName(), QString(c.expected)) << (c.content ? c.content : "(none)");
    }

    // 255 bytes is the longest line still accepted; the 256-byte line further down must be
    // refused.
    const QByteArray longest(255, 'S');
    demo.writeServerDat(longest + "\r\n");
    EXPECT_EQ(DmConfig->ReadServerName(), QString(longest));
    // A line too long, a huge file, or a device behind the name: refused, and the
    // message does not carry what was read.
    const auto refused = [&](const char* what) {
        // Passes only if ReadServerName throws KogError with a message starting 'Invalid server
        // name' and shorter than 200 characters, so the rejected content is not echoed; returning
        // normally is a failure.
        try {
            DmConfig->ReadServerName();
            ADD_FAILURE() << what << " was read";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid server name")) << what;
            EXPECT_LT(e.message().size(), 200) << what;
        }
    };
    demo.writeServerDat(QByteArray(256, 'S') + "\n");
    refused("256 bytes");
    // A 10 MB file with no line break at all must be refused too.
    demo.writeServerDat(QByteArray(10 * 1024 * 1024, 'S'));
    refused("10 MB");
    demo.removeServerDat();
    // Server.Dat as a symbolic link to an endless device must be refused rather than read.
    ASSERT_TRUE(QFile::link("/dev/zero", demo.workDir() + "/Server.Dat"));
    refused("a link to /dev/zero");
    // Removes the link so no later read meets it.
    demo.removeServerDat();
}

TEST_F(LoginContext, ConfigurationConnectPicksDatabaseAndRunsItsScriptEachTime)
{
    // CheckRight(menu, user) opens DmCfg on demand. The asserts pin the chosen database, the 24
    // connection parameters and the passthrough mode at index 8.
    DmConfig->CheckRight(7, 12);
    EXPECT_EQ(DmConfig->DmCfg->ParamValue("DATABASE NAME"), "KOG_CONFIG");
    EXPECT_EQ(DmConfig->DmCfg->Params.size(), 24);
    EXPECT_EQ(DmConfig->DmCfg->Params.at(8), "SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    // Only DmCfg is opened here; DBMaster stays unconnected.
    EXPECT_FALSE(DmConfig->DBMaster->Connected());

    // Menu 8's version is cleared outside DmCfg, and the reconnect must set it back to 3. That
    // shows the connect script runs on every connect, not only on the first.
    config("UPDATE Menu SET Version = NULL WHERE Id = 8");
    DmConfig->DmCfg->Close();
    DmConfig->CheckRight(7, 12); // reconnect: the script runs again
    TQuery q("DmCfg", {"SELECT Version FROM Menu WHERE Id = 8"});
    q.Open();
    EXPECT_EQ(q.FieldByName("Version").AsInteger(), 3);
    q.Close();
    DmConfig->DmCfg->Close();

    // Once a KOG_CONFIG_FIP database exists with the configuration schema, the next connect must
    // pick it over KOG_CONFIG.
    DbEngine::current().createDatabase(demo.server.target(), "KOG_CONFIG_FIP");
    {
        // Scoped so the fip connection object is gone before CheckRight connects.
        TDatabase fip("FIP");
        fip.Params = demo.server.paramsFor("KOG_CONFIG_FIP");
        Schema::Apply(fip, Schema::Kind::Config);
    }
    DmConfig->CheckRight(7, 12);
    EXPECT_EQ(DmConfig->DmCfg->ParamValue("DATABASE NAME"), "KOG_CONFIG_FIP");
}

TEST_F(LoginContext, CheckVersionRecordsTheNewestVersionOfTheCommand)
{
    // Menu 90 carries another command, so its version must stay at 1 throughout.
    config("INSERT INTO Menu (Id, Caption, Command, Version) VALUES (90, 'Other', 'other', 1)");
    DmConfig->MenuId = 7;
    auto versions = [&] {
        TQuery q("DmCfg", {"SELECT Version FROM Menu WHERE Id IN (7, 8, 90) ORDER BY Id"});
        q.Open();
        QList<int> v;
        for (; !q.Eof(); q.Next())
            v << q.FieldByName("Version").AsInteger();
        return v;
    };
    // The cases run in order on the state left by the one before. Version 5 raises menus 7 and 8,
    // and 5 again is accepted. Version 4 is refused and nothing is lowered.
    struct Case {
        int version;
        bool ok;
        QList<int> after; // menus 7 and 8 (same command), 90 (another)
    } cases[] = {
        {5, true, {5, 5, 1}},  // raised for every entry of the command
        {5, true, {5, 5, 1}},  // the same version again
        {4, false, {5, 5, 1}}, // an older program: asked to update, nothing lowered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        modal.requests.clear();
        EXPECT_EQ(DmConfig->CheckVersion(c.version), c.ok);
        EXPECT_EQ(versions(), c.after);
        // The Thai update prompt is expected exactly when CheckVersion returns false.
        EXPECT_EQ(modal.saw(QString::fromUtf8("กรุณา อัพเดท โปรแกรม Version ใหม่ด้วยค่ะ !!")), !c.ok);
    }
}

TEST_F(LoginContext, RightsLanguageAndPrompts)
{
    // The caption's padding is trimmed into MenuCaption, while the user code keeps its blanks; a
    // lower-case 'y' must not grant the modify right.
    config("UPDATE Menu SET Caption = '  Sale counter  ' WHERE Id = 7");
    config("UPDATE username SET Code = ' ANNA ' WHERE Id = 13");
    config("UPDATE MenuRight SET MODIFY_R = 'y' WHERE UserId = 13 AND MenuId = 7");
    DmConfig->CheckRight(7, 13);
    EXPECT_EQ(DmConfig->MenuCaption, "Sale counter");
    EXPECT_EQ(DmConfig->UserCode, " ANNA ");
    EXPECT_TRUE(DmConfig->RightAccess);
    EXPECT_TRUE(DmConfig->RightAdd);
    EXPECT_FALSE(DmConfig->RightModify); // "y" is not a right
    // User 13 is not a Thai reader, so the English prompts are loaded in place of the Thai ones.
    EXPECT_FALSE(DmConfig->ThaiLanguage);
    EXPECT_EQ(DmConfig->MsgSave, "Save Data ?");
    EXPECT_EQ(DmConfig->MsgDelete, "Delete Data ?");
    EXPECT_EQ(DmConfig->MsgExit, "Exit Program ?");

    DmConfig->CheckRight(7, 12);
    EXPECT_TRUE(DmConfig->ThaiLanguage);
    EXPECT_TRUE(DmConfig->EditSalePrice);
    EXPECT_EQ(DmConfig->MsgExit, QString::fromUtf8("ออกจากโปรแกรม ?"));

    // A null LanguageNo counts as English, even for the user who read Thai a moment ago.
    config("UPDATE username SET LanguageNo = NULL WHERE Id = 12");
    DmConfig->CheckRight(7, 12);
    EXPECT_FALSE(DmConfig->ThaiLanguage);
    EXPECT_EQ(DmConfig->MsgSave, "Save Data ?");

    // User 77 has no row: language falls back to English and the checked right flags are all
    // false.
    DmConfig->CheckRight(7, 77); // no user row: English, no permissions
    EXPECT_FALSE(DmConfig->ThaiLanguage);
    EXPECT_FALSE(DmConfig->EditSalePrice);
    EXPECT_FALSE(DmConfig->RightAccess);
}

TEST_F(LoginContext, CompanyLookupAndCustomerSwitch)
{
    // Registers YIPSHOP as a company database so the lookup can find it.
    config("INSERT INTO DatabaseList (Company, DatabaseName) VALUES (1, 'YIPSHOP')");
    // The lookup ignores case; DatabaseName comes back upper-cased as YIPSHOP, and the YIPSHOP
    // company sets CustomerFlagYip.
    DmConfig->GetCompanyConfig("yipshop");
    EXPECT_EQ(DmConfig->DatabaseName, "YIPSHOP");
    EXPECT_TRUE(DmConfig->CustomerFlagYip);
    EXPECT_EQ(DmConfig->Pos1_PriceType, 1);
    EXPECT_FALSE(DmConfig->CompanyNameThai.isEmpty());
    EXPECT_TRUE(DmConfig->QCompany->Active());
    EXPECT_EQ(DmConfig->QCompany->FieldByName("TaxNo").AsString(), "0105561234567");

    DmConfig->GetCompanyConfig("DEMO");
    EXPECT_FALSE(DmConfig->CustomerFlagYip);

    // Trailing blanks are ignored in the comparison and kept in the name; the
    // record carries its tax-branch defaults under the columns' own names.
    config("UPDATE COMPANY SET TaxBranchHead = NULL, TaxBranchCode = NULL WHERE Id = 1");
    // 'demo  ' matches DEMO, but DatabaseName keeps the trailing blanks, upper-cased to 'DEMO  '.
    DmConfig->GetCompanyConfig("demo  ");
    EXPECT_EQ(DmConfig->DatabaseName, "DEMO  ");
    EXPECT_EQ(DmConfig->QCompany->FieldByName("NameEng").AsString(), "Demo Minimart Co., Ltd.");
    // With both columns nulled, TaxBranchHead reads 'N' and TaxBranchCode an empty, non-null
    // string.
    EXPECT_EQ(DmConfig->QCompany->FieldByName("TaxBranchHead").AsString(), "N");
    EXPECT_FALSE(DmConfig->QCompany->FieldByName("TaxBranchCode").IsNull());
    EXPECT_EQ(DmConfig->QCompany->FieldByName("TaxBranchCode").AsString(), "");

    // A prefix ('YI') and a name with a leading blank do not match. Each shows 'Not Found Database
    // : ' plus the name as given, then throws ProgramExit with a nonzero code and leaves
    // CustomerFlagYip false.
    for (const char* name : {"YI", " YIPSHOP"}) {
        try {
            DmConfig->GetCompanyConfig(name);
            FAIL() << name;
        } catch (const ProgramExit& e) {
            EXPECT_NE(e.code, 0);
        }
        EXPECT_FALSE(DmConfig->CustomerFlagYip) << name;
    }
    EXPECT_TRUE(modal.saw("Not Found Database : YI"));
    EXPECT_TRUE(modal.saw("Not Found Database :  YIPSHOP"));
}

TEST_F(LoginContext, CompanyConnectTrimsNameAndLoadsConfiguration)
{
    // DM is created only in this test; TearDown deletes it.
    DM = new TDM();
    // The fourth argument is the company name, padded with blanks; opening DMdata must trim it to
    // DEMO for CompanyDbName and for the connection's DATABASE NAME.
    CommandLine() = {"kogpos", "7", "12", "  DEMO  ", "x", "1", "31/12/2025"};
    // Opening the company connection also loads Config, the period check and the currency queries
    // checked below.
    DM->DMdata->Open();
    EXPECT_EQ(DM->CompanyDbName, "DEMO");
    EXPECT_EQ(DM->DMdata->ParamValue("DATABASE NAME"), "DEMO");
    EXPECT_TRUE(DM->QConfig->Active());
    EXPECT_TRUE(DM->QchkPeriod->Active());
    EXPECT_GT(DM->MainCurrencyId, 0);
    EXPECT_FALSE(DM->MainCurrencyName.isEmpty());
    EXPECT_FALSE(DM->QConfig->FieldByName("MainCurrencyCode").AsString().isEmpty());
    EXPECT_TRUE(DM->QMiscCurrency->Active());
    EXPECT_GE(DM->QMiscCurrency->RecordCount(), 1);
}

} // namespace
