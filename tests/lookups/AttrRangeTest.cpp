/*
 * Checks AttrRangeCondition, which turns group/from/to ranges into an SQL condition with bound
 * parameters over an attribute table. SetUp stores customers, each named after its stored
 * group-and-code strings. matching() builds the condition, adds a WHERE clause only when the
 * condition is non-empty, binds its parameters and returns the matched customer codes in order.
 * The cases cover open ends, blanks, group prefixes, wildcard characters, Thai text, several
 * ranges together, and the checking of table names.
 */
#include "SearchFixture.h"
#include "lookups/AttrRange.h"
#include "platform/db/TQuery.h"

#include <gtest/gtest.h>

namespace {
// Customers named after their one stored attribute (group code + attribute code).
struct AttrRangeTest : ::testing::Test {
    SearchFixture fx;

    void SetUp() override
    {
        // Each attribute string is a group code joined to an attribute code, such as BIZRT. NONE
        // has no attribute row and MULTI has two.
        const std::pair<const char*, QStringList> customers[] = {
            {"RT", {"BIZRT"}}, {"WS", {"BIZWS"}}, {"XX", {"BIZXX"}}, {"A1", {"A1"}}, {"A2", {"A2"}},
            {"AB1", {"AB1"}}, {"AU1", {"A_1"}}, {"AL", {"Aa1"}}, {"P1", {"P%1"}}, {"PZ", {"PZ1"}},
            {"TH1", {QString::fromUtf8("ภาคกลาง")}}, {"TH2", {QString::fromUtf8("ภาคเหนือ")}}, {"NONE", {}},
            {"MULTI", {"BIZRT", "A2"}},
        };
        for (const auto& [code, attrs] : customers) {
            TQuery c("DMDATA", {"INSERT INTO Customer (Code, Blocked) VALUES (:Code, 'N')"});
            c.ParamByName("Code").setAsString(code);
            c.ExecSQL();
            for (const QString& a : attrs) {
                // The customer's id is looked up by code inside the insert itself.
                TQuery q("DMDATA", {"INSERT INTO CustomerAttribute (Customer, GroupCode)",
                                    "SELECT Id, :GroupCode FROM Customer WHERE Code = :Code"});
                q.ParamByName("GroupCode").setAsString(a);
                q.ParamByName("Code").setAsString(code);
                q.ExecSQL();
            }
        }
    }
    QStringList matching(const QList<TAttrRange>& ranges)
    {
        const TBoundCondition cond = AttrRangeCondition(ranges, "CustomerAttribute", "Customer", "C.Id");
        // An empty condition adds no WHERE clause, so every customer is returned.
        TQuery q("DMDATA", {"SELECT C.Code FROM Customer C", cond.IsEmpty() ? QString() : "WHERE " + cond.Sql,
                            "ORDER BY C.Code"});
        // The parameters must be bound before Open runs the query.
        cond.BindTo(q);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }
};
} // namespace

TEST_F(AttrRangeTest, RangesSelectTheCustomersWithAnAttributeInEachRange)
{
    const QString thai = QString::fromUtf8("ภาค");
    struct Case {
        const char* name;
        QList<TAttrRange> ranges;
        QStringList expected;
    } cases[] = {
        {"closed range", {{"BIZ", "RT", "WS"}}, {"MULTI", "RT", "WS"}},
        {"from only: up to the group's last code", {{"BIZ", "WS", ""}}, {"WS", "XX"}},
        {"to only: from the group's first code", {{"BIZ", "", "RT"}}, {"MULTI", "RT"}},
        {"equal ends", {{"BIZ", "RT", "RT"}}, {"MULTI", "RT"}},
        {"blanks around the codes", {{" BIZ ", " RT ", "RT "}}, {"MULTI", "RT"}},
        {"group A also takes the stored codes of group AB", {{"A", "1", ""}}, {"A1", "A2", "AB1", "AL", "AU1", "MULTI"}},
        {"an underscore in a code is no wildcard", {{"A_", "0", ""}}, {"AU1"}},
        {"a percent sign in a code is no wildcard", {{"P%", "1", ""}}, {"P1"}},
        {"Thai codes, closed", {{thai, QString::fromUtf8("กลาง"), QString::fromUtf8("กลาง")}}, {"TH1"}},
        {"Thai codes, open", {{thai, QString::fromUtf8("ขอ"), ""}}, {"TH2"}},
        {"every range must hold", {{"BIZ", "RT", "RT"}, {"A", "2", "2"}}, {"MULTI"}},
        {"rows without codes add nothing", {{"BIZ", "", ""}, {"A", " ", ""}, {"BIZ", "WS", "WS"}}, {"WS"}},
        {"a range nobody has", {{"BIZ", "YY", ""}}, {}},
    };
    // Several ranges must all hold: MULTI is the only customer with both BIZRT and A2. Ranges
    // whose codes are blank are dropped instead of matching everything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matching(c.ranges), c.expected);
    }
    // With no ranges, all 14 customers inserted in SetUp come back.
    EXPECT_EQ(matching({}).size(), 14);
    // A range whose codes are only blanks yields no condition at all.
    EXPECT_TRUE(AttrRangeCondition({{"BIZ", " ", ""}}, "CustomerAttribute", "Customer", "C.Id").IsEmpty());
}

TEST_F(AttrRangeTest, CodesTravelAsValuesAndNamesAreChecked)
{
    // Quoted codes must reach the database only as parameter values. The SQL text holds no quote,
    // and the group and From code travel together in the parameter PA0Lo. The "PA" argument names
    // the parameters, and the attribute table gets the alias A0.
    const TBoundCondition cond = AttrRangeCondition({{"G'1", "X' OR 1=1 --", ""}}, "ProductAttribute", "Product", "P.Id", "PA");
    EXPECT_FALSE(cond.Sql.contains("'"));
    EXPECT_TRUE(cond.Sql.contains("FROM ProductAttribute A0 WHERE A0.Product = P.Id"));
    EXPECT_EQ(cond.Params.value("PA0Lo").toString(), "G'1X' OR 1=1 --");
    EXPECT_EQ(matching({{"G'1", "X' OR 1=1 --", ""}}), QStringList());
    // A table name carrying extra SQL text is rejected with an exception.
    EXPECT_THROW(AttrRangeCondition({{"A", "1", ""}}, "CustomerAttribute; DROP", "Customer", "C.Id"), std::exception);
}
