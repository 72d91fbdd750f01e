/*
 * Tests TFaGetCustomer::SyncCustomerFromHead, which copies one head-office customer, found by
 * code, into the local company database. Each master reference is carried across by its code, not
 * by its id. SetUp seeds master rows on both sides and pads the head office with H-PAD rows first,
 * so head ids differ from local ones and a copied raw id would show. It keeps a code-to-id map for
 * each side and sets a local default tax and main currency. The tests cover insert and update,
 * fallbacks for unknown codes, rollback when the copy fails, and the cases where nothing is
 * copied.
 */
#include "CustomerFixture.h"
#include "lookups/Fa_GetCustomer.h"

#include <gtest/gtest.h>

namespace {
// Master rows on both sides with ids that differ, so that a copied head-office id shows.
struct CustomerCopyTest : ::testing::Test {
    CustomerFixture cx;
    std::unique_ptr<TFaGetCustomer> fa;
    QVariantMap local, head; // code -> id of the master rows

    void SetUp() override
    {
        cx.linkOn();
        // These padding rows take the first head-office ids, so ids like GEN's differ between the
        // two databases.
        cx.insert("HEADSEED", "CustomerGroup", {{"Code", "H-PAD"}});
        cx.insert("HEADSEED", "Salesman", {{"Code", "H-PAD"}, {"Status", "Y"}});
        cx.insert("HEADSEED", "Tax", {{"Code", "H-PAD"}, {"Rate", 0}});
        cx.insert("HEADSEED", "Misc", {{"GroupCode", "CITY"}, {"Code", "H-PAD"}});
        for (const QString& alias : {QString("DMDATA"), QString("HEADSEED")}) {
            QVariantMap& ids = alias == "DMDATA" ? local : head;
            // G-LOW and S-LOW go in first locally, so they hold the smallest ids; the tests expect
            // them as the fallback group and salesman.
            if (alias == "DMDATA") { // the smallest local ids: the fallbacks
                ids["G-LOW"] = cx.insert(alias, "CustomerGroup", {{"Code", "G-LOW"}});
                ids["S-LOW"] = cx.insert(alias, "Salesman", {{"Code", "S-LOW"}, {"Status", "Y"}});
            }
            ids["GEN"] = cx.insert(alias, "CustomerGroup", {{"Code", "GEN"}});
            ids["S1"] = cx.insert(alias, "Salesman", {{"Code", "S1"}, {"Status", "Y"}});
            ids["V7"] = cx.insert(alias, "Tax", {{"Code", "V7"}, {"Rate", 7}});
            ids["THB"] = cx.insert(alias, "Misc", {{"GroupCode", "CURRENCY"}, {"Code", "THB"}});
            ids["BKK"] = cx.insert(alias, "Misc", {{"GroupCode", "CITY"}, {"Code", "BKK"}, {"Description", "Bangkok"}});
        }
        // These codes exist only at the head office, so they have no local match.
        head["CNX"] = cx.insert("HEADSEED", "Misc", {{"GroupCode", "CITY"}, {"Code", "CNX"}, {"Description", QString::fromUtf8("เชียงใหม่")}});
        head["ZZ"] = cx.insert("HEADSEED", "CustomerGroup", {{"Code", "ZZ"}});
        head["S9"] = cx.insert("HEADSEED", "Salesman", {{"Code", "S9"}, {"Status", "Y"}});
        head["T9"] = cx.insert("HEADSEED", "Tax", {{"Code", "T9"}, {"Rate", 9}});
        head["EUR"] = cx.insert("HEADSEED", "Misc", {{"GroupCode", "CURRENCY"}, {"Code", "EUR"}});
        local["DEFTAX"] = cx.insert("DMDATA", "Tax", {{"Code", "DEF"}, {"Rate", 7}});
        local["MAINCUR"] = cx.insert("DMDATA", "Misc", {{"GroupCode", "CURRENCY"}, {"Code", "BAHT"}});
        // The fallbacks for an unmatched tax and currency.
        cx.setConfig("DefaultTax", local["DEFTAX"]);
        cx.setConfig("MainCurrencyId", local["MAINCUR"]);
        fa = std::make_unique<TFaGetCustomer>();
    }
    // A head-office customer with the given master codes.
    int headCustomer(const QString& code, const QString& group, const QString& salesman, const QString& tax,
                     const QString& currency, const QString& province, QVariantMap more = {})
    {
        // Each master column takes the head-office id of the given code; an empty province leaves
        // the column NULL.
        QVariantMap row{{"Code", code}, {"Name", "Name " + code}, {"Blocked", "N"}, {"CustomerGroup", head[group]},
                        {"Salesman", head[salesman]}, {"TaxCode", head[tax]}, {"Currency", head[currency]},
                        {"Province", province.isEmpty() ? QVariant() : head[province]}};
        // Keys in more replace the defaults above, such as Name for H1.
        row.insert(more);
        return cx.insert("HEADSEED", "Customer", row);
    }
    QVariant col(const QString& code, const QString& column)
    {
        // The column name is spliced into the SQL text and the code is bound.
        return cx.value("DMDATA", QString("SELECT %1 FROM Customer WHERE Code = :C").arg(column), {{"C", code}});
    }
    int count(const QString& sql) { return cx.value("DMDATA", sql).toInt(); }
};
} // namespace

TEST_F(CustomerCopyTest, InsertMapsEveryIdByCodeAndUpdateKeepsTheLocalRow)
{
    const QDateTime added(QDate(2025, 3, 4), QTime(10, 20, 30));
    headCustomer("H1", "GEN", "S1", "V7", "THB", "BKK",
                 {{"Name", QString::fromUtf8("ร้านหัวหิน")}, {"NameEng", "Hua Hin Shop"}, {"HeadCode", "X"}, {"Vendor", 5},
                  {"BarCodeId", 9}, {"DiscRate1", 2.5}, {"CreditLimit", 1000}, {"AddDate", added}, {"Zone", "N1"},
                  {"DiscountStr", "5%"}, {"StoreCode", "HEAD-ONLY"}});
    // The code is given in lower case with blanks around it, and the local row is still created as
    // H1.
    fa->SyncCustomerFromHead(" h1 ");
    const int id = col("H1", "Id").toInt();
    ASSERT_GT(id, 0);
    struct Expect {
        const char* column;
        QVariant value;
    } expected[] = {
        {"CustomerGroup", local["GEN"]}, {"Salesman", local["S1"]}, {"TaxCode", local["V7"]}, {"Currency", local["THB"]},
        {"Province", local["BKK"]}, {"Name", QString::fromUtf8("ร้านหัวหิน")}, {"NameEng", "Hua Hin Shop"},
        {"BarCodeId", 0}, {"DiscRate1", 2.5}, {"CreditLimit", 1000}, {"Zone", "N1"}, {"DiscountStr", "5%"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(col("H1", e.column).toString(), e.value.toString());
    }
    // HeadCode and Vendor come out NULL and BarCodeId 0, whatever the head office holds.
    EXPECT_TRUE(col("H1", "HeadCode").isNull());
    EXPECT_TRUE(col("H1", "Vendor").isNull());
    EXPECT_TRUE(col("H1", "StoreCode").isNull()); // not a copied column
    EXPECT_EQ(col("H1", "AddDate").toDateTime(), added);

    // S9 exists only at the head office, so the update must fall back to S-LOW.
    cx.exec("HEADSEED", "UPDATE Customer SET Name = 'Renamed', Salesman = :S WHERE Code = 'H1'", {{"S", head["S9"]}});
    fa->SyncCustomerFromHead("H1");
    // The update rewrites the existing local row: same Id and still one customer.
    EXPECT_EQ(col("H1", "Id").toInt(), id);
    EXPECT_EQ(col("H1", "Name").toString(), "Renamed");
    EXPECT_EQ(col("H1", "Salesman").toInt(), local["S-LOW"].toInt());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer"), 1);
}

TEST_F(CustomerCopyTest, UnknownCodesFallBackAndAProvinceIsAddedOnce)
{
    // H2 and H3 use only head-only codes; H4 and H5 have no province.
    headCustomer("H2", "ZZ", "S9", "T9", "EUR", "CNX");
    headCustomer("H3", "ZZ", "S9", "T9", "EUR", "CNX");
    headCustomer("H4", "GEN", "S1", "V7", "THB", "");
    headCustomer("H5", "GEN", "S1", "V7", "THB", "");
    for (const char* code : {"H2", "H3", "H4", "H5"})
        fa->SyncCustomerFromHead(code);

    EXPECT_EQ(col("H2", "CustomerGroup").toInt(), local["G-LOW"].toInt());
    EXPECT_EQ(col("H2", "Salesman").toInt(), local["S-LOW"].toInt());
    EXPECT_EQ(col("H2", "TaxCode").toInt(), local["DEFTAX"].toInt());
    EXPECT_EQ(col("H2", "Currency").toInt(), local["MAINCUR"].toInt());
    // The CNX province is added locally once, with its head-office description, although two
    // customers use it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Misc WHERE GroupCode = 'CITY' AND Code = 'CNX'"), 1);
    EXPECT_EQ(cx.value("DMDATA", "SELECT Description FROM Misc WHERE Code = 'CNX'").toString(), QString::fromUtf8("เชียงใหม่"));
    EXPECT_EQ(col("H3", "Province"), col("H2", "Province"));
    // No province at the head office: one CITY row with an empty code, shared.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Misc WHERE GroupCode = 'CITY' AND Code = ''"), 1);
    // H4 and H5 share that one empty-code CITY row.
    EXPECT_EQ(col("H4", "Province"), col("H5", "Province"));
    EXPECT_FALSE(col("H4", "Province").isNull());
}

TEST_F(CustomerCopyTest, AFailingCopyLeavesNoNewProvince)
{
    // The unique Barcode index makes H6's insert fail, because the local L1 already has B1.
    DM->DMdata->ExecSQL("CREATE UNIQUE INDEX UX_Test_Barcode ON Customer (Barcode)");
    cx.customer("DMDATA", "L1", {{"Barcode", "B1"}});
    headCustomer("H6", "GEN", "S1", "V7", "THB", "CNX", {{"Barcode", "B1"}});
    EXPECT_THROW(fa->SyncCustomerFromHead("H6"), std::exception);
    // The province added for H6 is rolled back together with the customer, and no transaction is
    // left open.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Misc WHERE Code = 'CNX'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE Code = 'H6'"), 0);
    EXPECT_FALSE(DM->DMdata->InTransaction());
}

TEST_F(CustomerCopyTest, NothingIsCopiedWithoutLinkAnswerOrHeadRow)
{
    headCustomer("H7", "GEN", "S1", "V7", "THB", "BKK");
    struct Case {
        const char* name;
        QString use;
        int answerAt;
        QString code;
        int pings;
    } cases[] = {
        {"link off (lower case)", "y", 1, "H7", 0},
        {"no answer to 3 pings", "Y", 0, "H7", 3},
        {"no row at the head office", "Y", 1, "NOPE", 1},
    };
    // For each case the link settings are reset, answerAt is set and the ping count is cleared. A
    // lowercase "y" sends no ping, answerAt 0 lets all three pings time out, and a missing head
    // row is found after one answered ping.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cx.link(c.use, cx.headName, cx.headServer);
        cx.answerAt = c.answerAt;
        cx.echoes = 0;
        fa->SyncCustomerFromHead(c.code);
        EXPECT_EQ(cx.echoes, c.pings);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Customer"), 0);
    }
}
