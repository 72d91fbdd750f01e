#include "TestServer.h"
#include "platform/db/TQuery.h"
#include "platform/report/LayoutFolder.h"
#include "tools/Admin.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The admin command against a throwaway server; KOG_CONFIG and DEMO are fixed
// names, so they are cleared before and after.
class AdminCommand : public ::testing::Test {
protected:
    void SetUp() override { dropFixed(); }
    void TearDown() override { dropFixed(); }

    void dropFixed()
    {
        DbTarget t{server.serverName(), QString(), server.settings().dbUser, server.settings().dbPassword};
        for (const char* n : {"KOG_CONFIG", "DEMO", "SHOP_B"})
            DbEngine::current().dropDatabase(t, n);
    }

    int run(QStringList args, const QString& serverName = QString())
    {
        out.clear();
        err.clear();
        args.prepend(serverName.isEmpty() ? server.serverName() : serverName);
        args.prepend("--server");
        args.prepend("kogpos-admin");
        QTextStream o(&out), e(&err);
        return AdminMain(args, o, e);
    }

    int count(const QString& database, const QString& table)
    {
        TDatabase db("ADMINCHECK");
        db.Params = server.paramsFor(database);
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
    demo.ExecSQL("INSERT INTO UserLog (Remark) VALUES ('kept')");
    const QList<int> before = snapshot();
    EXPECT_EQ(run({"demo"}), 1);
    EXPECT_TRUE(err.contains("already exists")) << err.toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(run({"create-company", "demo"}), 1) << "names compare case-insensitively";
    EXPECT_EQ(snapshot(), before);

    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    const QStringList names = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains("KOG_CONFIG") && names.contains("DEMO") && names.contains("master"))
        << out.toStdString();
}

TEST_F(AdminCommand, DemoInstallsALayoutForEveryDemoFormAndKeepsAShopsOwn)
{
    const QDir folder(LayoutFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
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

TEST_F(AdminCommand, BadNamesAndMissingPlacesAreRefusedAndCreateNothing)
{
    struct Case {
        QStringList args;
        QString server;
    };
    std::vector<Case> cases = {
        {{"create-company", "A B"}, {}},
        {{"create-company", "x;DROP"}, {}},
        {{"create-company", "../etc"}, {}},
        {{"create-company", QString::fromUtf8("ร้าน")}, {}},
        {{"create-company", "KOG_CONFIG"}, {}},
        {{"upgrade", "NOSUCHDB"}, {}},
    };
    if (!server.isPostgres())
        cases.push_back({{"create-company", "SHOP_B"}, "NOSUCH_FOLDER"});
    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    const QString before = out;
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.args, c.server), 1) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
    ASSERT_EQ(run({"list"}), 0) << err.toStdString();
    EXPECT_EQ(out, before);
}

} // namespace
