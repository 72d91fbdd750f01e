/*
 * Checks how DM writes quantities as text for product units: whole stock units with a remainder in
 * the small unit, single parts of that text, and a reduced fraction of a stock unit. SetUp inserts
 * one Config row and the unit rows, then calls OpenConfig. setDecimals changes OnhandDecimal and
 * calls OpenConfig again, so each case sets its decimals before it formats. Unit ids come back
 * from GetNewId right after each insert, and the cases refer to units by those ids.
 */
#include "CompanyFixture.h"

#include <gtest/gtest.h>

namespace {

// A box of 12 pieces (the stock unit), a product without a stock unit, a unit
// of less than one small unit, and a stock unit of fraction 0.
class QuantityTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The "(" and ")" stored here are what the expected texts put around each unit name.
        f.exec("INSERT INTO Config (RunYear, UnitLeft, UnitRight) VALUES (2025, '(', ')')");
        // Product 1 has piece as its small unit and box, of 12, as its stock unit, so 30 pieces
        // are 2 boxes and 6 pieces.
        piece = unit(1, "piece", 1, "N", "Y");
        box = unit(1, "box", 12, "Y", "N");
        loose = unit(2, "bag", 1, "N", "Y");
        unit(3, "kg", 1, "N", "Y");
        half = unit(3, "half", 0.5, "N", "N");
        gram = unit(4, "g", 1, "N", "Y");
        broken = unit(4, "sack", 0, "Y", "N");
        DM->OpenConfig();
    }
    int unit(int product, const QString& name, double fraction, const QString& stock, const QString& small)
    {
        f.exec("INSERT INTO ProductUnits (Product, UnitName, Fraction, StockUnitFlag, SmallUnitFlag)"
               " VALUES (:P1, :P2, :P3, :P4, :P5)",
               {product, name, fraction, stock, small});
        // Taken straight after the insert, this is the id of the row just written.
        return DM->GetNewId();
    }
    void setDecimals(const QVariant& d)
    {
        f.exec("UPDATE Config SET OnhandDecimal = :P1", {d});
        DM->OpenConfig();
    }

    CompanyFixture f;
    int piece = 0, box = 0, loose = 0, half = 0, gram = 0, broken = 0;
};

TEST_F(QuantityTexts, UnitQuantityTextWithBracketsAndDecimals)
{
    struct Case {
        QVariant decimals;
        int unit;
        double qty;
        const char* text;
    };
    // No unit row has this id; the expected text for it keeps the quantity without its sign.
    const int missing = 99999;
    // Worked example for the large case: 1234567 / 12 is 102880 boxes, and 102880 * 12 = 1234560
    // leaves 7 pieces.
    const Case cases[] = {
        {QVariant(), box, 30, "2 (box) 6 (piece)"},
        {QVariant(), box, 24, "2 (box)"},
        {QVariant(), box, -30, "- 2 (box) 6 (piece)"},
        {QVariant(), box, 0, "0 (box)"},
        {QVariant(), box, 6, "6 (piece)"},
        {QVariant(), box, 1234567, "102,880 (box) 7 (piece)"},
        {QVariant(), piece, 5.25, "5.25 (piece)"},
        {QVariant(), missing, -30, "30ERROR"},
        // One divisor for whole units and rest: 3.5 kg are 3 halves and 0.5 kg left.
        {QVariant(), half, 3.5, "3 (half) .5 (kg)"},
        {2, box, 30, "2 (box) 6.00 (piece)"},
        {2, box, 0.5, "0.50 (piece)"},
        {0, box, 30, "2 (box) 6 (piece)"},
        {-1, box, 30, "2 (box) 6 (piece)"},
    };
    for (const Case& c : cases) {
        // Setting decimals on every case keeps a case from inheriting the setting of the one
        // before it.
        setDecimals(c.decimals);
        EXPECT_EQ(DM->UnitQuantityText(c.unit, c.qty), QString::fromUtf8(c.text))
            << c.qty << " decimals " << c.decimals.toString().toStdString();
    }
}

TEST_F(QuantityTexts, StockAndPlainTexts)
{
    // This call takes a product id. Product 2 has no stock unit, and it gives UnitError.
    EXPECT_EQ(DM->StockQuantityText(1, 30), "2 (box) 6 (piece)");
    EXPECT_EQ(DM->StockQuantityText(2, 30), "UnitError");

    struct Case {
        int unit;
        int part;
        double qty;
        const char* text;
    };
    // Part 1 is the whole stock units and part 2 the small-unit rest, with a leading blank. Any
    // other part gives IDERROR. A part with nothing to show, such as the rest of 24 pieces, is
    // empty.
    const Case cases[] = {
        {box, 1, 30, "2 box"},
        {box, 2, 30, " 6 piece"},
        {box, 3, 30, "30 IDERROR"},
        {box, 1, -30, "- 2 box"},
        {box, 2, 24, ""},
        {piece, 2, 5, "5 piece"},
        {piece, 1, 5, ""},
        {99999, 1, 30, "30 ERROR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DM->UnitQuantityTextPlain(c.unit, c.part, c.qty), QString::fromUtf8(c.text))
            << c.unit << "/" << c.part << "/" << c.qty;
}

TEST_F(QuantityTexts, FractionOfAStockUnit)
{
    struct Case {
        int unit;
        double qty;
        const char* text;
    };
    // Quantities of the small unit are first turned into stock units and then reduced. For
    // example, 8 pieces / 12 is 2/3 box, and 30 pieces is 2 1/2 boxes.
    const Case cases[] = {
        {box, 2.5, "2;1/2  box"},
        {box, 2, "2;box"},
        {box, 1.0 / 3.0, ";1/3  box"},
        {box, 0, ";0  box"},
        {piece, 8, ";2/3  box"},
        {piece, 30, "2;1/2  box"},
        {piece, 1, ";1/12  box"},
        {99999, 5, ";0"},
        // Nothing to divide by: no stock unit, or one of fraction 0.
        {loose, 3, "UnitError"},
        {gram, 2, "UnitError"},
        {broken, 2, ";0  sack"},
        {loose, 0, ";0"},
        // The sign once, before the whole number (or the fraction), which is reduced as for +.
        {box, -2.5, "-2;1/2  box"},
        {piece, -8, ";-2/3  box"},
        {box, -2, "-2;box"},
        // Beyond 64-bit counts there is no whole number to write.
        {box, 1e19, "UnitError"},
        {box, -1e19, "UnitError"},
        {box, 7e17, "700,000,000,000,000,000;box"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DM->UnitFractionText(c.unit, c.qty), QString::fromUtf8(c.text)) << c.unit << "/" << c.qty;
    // Both queries must be closed once the calls return.
    EXPECT_FALSE(DM->QUnitFraction->Active());
    EXPECT_FALSE(DM->QStockUnitQnty->Active());
}

} // namespace
