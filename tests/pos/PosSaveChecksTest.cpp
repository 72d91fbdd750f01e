/*
 * Tests SerialProblem and WarehouseProblem, which return an empty string for a line that passes
 * and a Thai message otherwise. SetUp stores two serials of product 5, FAN-1 in stock and FAN-2
 * not, one in-stock serial of product 6, and warehouse 1. Every serial case gets its own empty
 * seen set. The last two calls share one set, so the second use of FAN-1 is reported as sold.
 */
#include "pos/U_PosSaveChecks.h"
#include "tests/core/CompanyFixture.h"

#include <gtest/gtest.h>

namespace {

class SaveChecks : public ::testing::Test, public CompanyFixture {
protected:
    void SetUp() override
    {
        // The serial cases check product 5; OTHER-1 belongs to product 6, so it is not found even
        // though it is in stock.
        exec("INSERT INTO SerialNo (Id, Product, Serial, OnHand) VALUES (1, 5, 'FAN-1', 'Y'), (2, 5, 'FAN-2', 'N'), "
             "(3, 6, 'OTHER-1', 'Y')");
        exec("INSERT INTO Warehouse (Id, Code, Name) VALUES (1, 'WH1', 'Main')");
    }
};

// A serial passes only when it is the line product's, matches the typed text,
// is in stock (or the line already held it) and is not on an earlier line.
TEST_F(SaveChecks, SerialOfEachLine)
{
    const QString notFound = QString::fromUtf8("ไม่พบ Serial ");
    const QString sold = QString::fromUtf8(" ถูกตัดไปแล้ว");
    struct Case {
        const char* what;
        QVariant serialNo;
        const char* typed;
        QVariant loaded;
        QString expected;
    } cases[] = {
        {"in stock", 1, "FAN-1", QVariant(), ""},
        {"blanks around the text", 1, " FAN-1 ", QVariant(), ""},
        {"typed text never checked", QVariant(), "FAN-1", QVariant(), notFound + "FAN-1"},
        {"id of another text", 1, "FAN-9", QVariant(), notFound + "FAN-9"},
        {"another product's serial", 3, "OTHER-1", QVariant(), notFound + "OTHER-1"},
        {"unknown id", 99, "FAN-1", QVariant(), notFound + "FAN-1"},
        {"sold elsewhere", 2, "FAN-2", QVariant(), "Serial FAN-2" + sold},
        {"the line's own, loaded with the bill", 2, "FAN-2", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set for each case keeps serials from earlier cases from counting as already
        // used.
        QSet<int> seen;
        EXPECT_EQ(SerialProblem(5, c.serialNo, QString::fromUtf8(c.typed), c.loaded, seen), c.expected);
    }

    // This set is shared: the first call records FAN-1, and the second call finds it already used.
    QSet<int> seen;
    EXPECT_EQ(SerialProblem(5, 1, "FAN-1", QVariant(), seen), "");
    EXPECT_EQ(SerialProblem(5, 1, "FAN-1", QVariant(), seen), "Serial FAN-1" + sold) << "one fan cannot be sold twice";
}

TEST_F(SaveChecks, WarehouseOfAGoodsLine)
{
    const QString missing = QString::fromUtf8("ไม่ได้ระบุ คลังสินค้า");
    // Only warehouse Id 1 exists; a null, 0 or unknown Id gets the same message.
    EXPECT_EQ(WarehouseProblem(1), "");
    EXPECT_EQ(WarehouseProblem(QVariant()), missing);
    EXPECT_EQ(WarehouseProblem(0), missing);
    EXPECT_EQ(WarehouseProblem(7), missing) << "a warehouse that is gone would hide the line on reload";
}

} // namespace
