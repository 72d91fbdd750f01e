/*
 * Tests for the point-of-sale pricing arithmetic. They cover how a line's discount text is
 * assembled from its base, customer, product, price-list and special parts, and how one line's
 * amounts and VAT come out. They also cover how a bill's totals and three end discounts follow
 * from its taxable and non-taxable sums. Most tests loop over a const table and use SCOPED_TRACE,
 * so a failing row reports its own label. The last tests chain the steps in the order they run:
 * CalcLine for each line, PosLineSums::Add into the bill's sums, then CalcBill.
 */
#include "pos/U_PosCalc.h"
#include "core/U_Utility.h"
#include "platform/KogError.h"

#include <gtest/gtest.h>

namespace {

// --- discount assembly -------------------------------------------------------

struct EntryCase {
    const char* what;
    const char* lineBase;
    const char* customer;
    // product is a plain percentage number that ProductEntryDiscount formats itself. priceDisc
    // only counts when priceQty is above zero, as the row "promotion only with a price-list
    // quantity" shows.
    double product;
    double priceQty;
    const char* priceDisc;
    bool special;
    const char* expected;
};

// Rows fix the order customer-or-base-or-product, then promotion, then special. Any fixed amounts
// (parts without a trailing percent) are summed and moved to the end. For example "10%20" plus
// "5%3" plus special "2%" gives "10%5%2%23".
const EntryCase kEntryCases[] = {
    {"product, promotion and special in that order", "", "", 3, 1, "5%", true, "3%5%2%"},
    {"product percentage in its shortest form", "", "", 2.5, 0, "", false, "2.5%"},
    {"product percentage below 0.0001 in plain decimals", "", "", 0.00001, 0, "", false, "0.00001%"},
    {"fixed sums in plain decimals, however large", "", "999999999999999", 0, 1, "5%1", false, "5%1000000000000000"},
    {"fixed sums in plain decimals, however small", "", "0.00002", 0, 1, "5%0.00003", false, "5%0.00005"},
    {"customer's replaces the product's", "", "10%", 5, 0, "", false, "10%"},
    {"customer's replaces a typed one", "7%", "10%", 5, 0, "", false, "10%"},
    {"customer's is trimmed", "", "  10% ", 0, 0, "", false, "10%"},
    {"typed one kept, product's not added", "7%", "", 5, 0, "", false, "7%"},
    {"no product discount in a miscellaneous sale", "", "", 0, 0, "", false, ""},
    {"promotion only with a price-list quantity", "", "", 3, 0, "5%", false, "3%"},
    {"special alone", "", "", 0, 0, "", true, "2%"},
    {"fixed amount of the base goes to the end", "", "20", 0, 1, "5%", false, "5%20"},
    {"fixed amounts of all parts are summed", "", "10%20", 0, 1, "5%3", true, "10%5%2%23"},
    {"fixed amount of the last part stays as written", "", "10%", 0, 1, "5%3.50", false, "10%5%3.50"},
    {"slash steps kept as written", "", "10/5/", 0, 1, "3/", false, "10/5/3/"},
    {"lone percent sign means nothing", "", "%", 0, 1, "5%", false, "5%"},
    {"unreadable part is joined as it stands", "", "abc", 0, 1, "5%", false, "abc5%"},
};

TEST(PosCalcDiscount, ProductEntryAssemblesBasePromotionAndSpecial)
{
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.what);
        PosPricingIn in;
        in.LineBase = QString::fromUtf8(c.lineBase);
        in.CustomerDisc = QString::fromUtf8(c.customer);
        in.ProductDisc = c.product;
        in.PriceQuantity = c.priceQty;
        in.PriceDiscount = QString::fromUtf8(c.priceDisc);
        in.SpecialApplies = c.special;
        // The special text is the same for every row, so each row with special set ends in "2%".
        in.SpecialDiscStr = QStringLiteral("2%");
        EXPECT_EQ(ProductEntryDiscount(in).Discount.toStdString(), c.expected);
    }
}

TEST(PosCalcDiscount, FixedAmountAtTheEndIsTakenAfterEveryPercentage)
{
    // 1000 less 10%, 5%, 2%, then 20 + 3: the glued "205%" would wipe out the line.
    const QString d = AssembleDiscount("10%20", "5%3", "2%");
    // Traced: 1000 × 0.9 = 900, × 0.95 = 855, × 0.98 = 837.9, less 23 gives 814.9.
    EXPECT_DOUBLE_EQ(ApplyDiscountText(d, 1000), 1000 * 0.9 * 0.95 * 0.98 - 23);
}

TEST(PosCalcDiscount, PricingAgainNeverRepeatsAPart)
{
    PosPricingIn in;
    in.ProductDisc = 3;
    in.PriceQuantity = 1;
    in.PriceDiscount = "5%";
    in.SpecialApplies = true;
    in.SpecialDiscStr = "2%";
    const PosDiscount entry = ProductEntryDiscount(in);
    // Base holds only the first part, without promotion or special, so Base is what is carried to
    // the next pricing.
    EXPECT_EQ(entry.Base, "3%");

    // Two changes of unit, the line's base carried over each time.
    in.LineBase = entry.Base;
    // Each unit change rebuilds the string from the carried Base, so the promotion and special are
    // added once, not stacked.
    const PosDiscount once = UnitChangeDiscount(in);
    in.LineBase = once.Base;
    const PosDiscount twice = UnitChangeDiscount(in);
    EXPECT_EQ(once.Discount, "3%5%2%");
    EXPECT_EQ(twice.Discount, once.Discount);

    // Entering the product again with the line's base: same string, product's not added twice.
    in.LineBase = twice.Base;
    // With LineBase set, ProductDisc is not prepended again, matching the entry row "typed one
    // kept, product's not added".
    EXPECT_EQ(ProductEntryDiscount(in).Discount, "3%5%2%");

    // A new unit without a price-list discount drops the old promotion.
    in.PriceQuantity = 0;
    // With the price-list quantity at zero the promotion part goes, while the carried base and the
    // special remain.
    EXPECT_EQ(UnitChangeDiscount(in).Discount, "3%2%");
}

TEST(PosCalcDiscount, UnitChangeIgnoresCustomerAndProduct)
{
    PosPricingIn in;
    in.LineBase = "7%";
    in.CustomerDisc = "10%";
    in.ProductDisc = 5;
    in.PriceQuantity = 2;
    in.PriceDiscount = "1%";
    // Only the carried base and the price-list discount appear: CustomerDisc "10%" and ProductDisc
    // 5 leave no trace.
    EXPECT_EQ(UnitChangeDiscount(in).Discount, "7%1%");
}

TEST(PosCalcDiscount, SpecialDiscountOnlyForVatInclusiveProducts)
{
    struct Case {
        const char* what;
        bool use, productIE;
        const char* priceIE;
        const char* str;
        bool expected;
    } const cases[] = {
        {"inclusive product", true, true, "I", "2%", true},
        {"exclusive product", true, true, "E", "2%", false},
        {"switched off", false, true, "I", "2%", false},
        {"not for inclusive products", true, false, "I", "2%", false},
        {"blank special string", true, true, "I", "  ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In these rows the result is true only when use and productIE are both set, priceIE is
        // "I", and the special text is not blank.
        EXPECT_EQ(SpecialDiscountApplies(c.use, c.productIE, c.priceIE, c.str), c.expected);
    }
}

TEST(PosCalcDiscount, PriceTypeTaxRateAndFractionModeRules)
{
    // A negative first argument falls back to the second; zero and positive values are kept.
    EXPECT_EQ(UnitPriceType(-1, 4), 4);
    EXPECT_EQ(UnitPriceType(0, 4), 0);
    EXPECT_EQ(UnitPriceType(2, 4), 2);

    // A zero first argument gives 0; otherwise the second argument is returned, so a second of 0
    // also gives 0.
    EXPECT_EQ(LineTaxRate(0, 7), 0);
    EXPECT_EQ(LineTaxRate(7, 10), 10);
    EXPECT_EQ(LineTaxRate(7, 0), 0);

    // Only the first row, with 2 and both flags "Y", turns fraction mode on.
    EXPECT_TRUE(FractionMode(2, "Y", "Y"));
    EXPECT_FALSE(FractionMode(1, "Y", "Y"));
    EXPECT_FALSE(FractionMode(2, "N", "Y"));
    EXPECT_FALSE(FractionMode(2, "Y", "N"));
}

// --- one line ----------------------------------------------------------------

struct LineCase {
    const char* what;
    double qty, price;
    const char* disc;
    bool exclusive;
    double billRate, lineRate;
    bool fractionMode;
    double fraction, stockFraction;
    // Expected CalcLine outputs. ProductAmount is the amount without VAT: 107 inclusive gives 100,
    // while 100 exclusive stays 100.
    double total, discAmt, productAmount, taxTotal;
};

// VAT needs both the bill rate and the line rate nonzero. Inclusive 107 at 7% splits as 100 plus
// 7. A fixed 15 off 10 gives -5 with VAT -0.35. In fraction mode, price 100 over stock fraction 3
// is rounded after multiplying by quantity: 2 × 100 / 3 gives 66.67, not 2 × 33.33. The 10% is
// then taken from 66.67, so 6.667 off leaves 60.003. When fraction equals stock fraction, or stock
// fraction is 0, no rounding happens.
const LineCase kLineCases[] = {
    {"empty discount", 2, 50, "", true, 7, 7, false, 1, 0, 100, 0, 100, 7},
    {"percentage discount", 2, 100, "10%", true, 0, 7, false, 1, 0, 180, 20, 180, 0},
    {"inclusive 107", 1, 107, "", false, 7, 7, false, 1, 0, 107, 0, 100, 7},
    {"exclusive 100", 1, 100, "", true, 7, 7, false, 1, 0, 100, 0, 100, 7},
    {"bill rate 0, inclusive", 1, 107, "", false, 0, 7, false, 1, 0, 107, 0, 107, 0},
    {"bill rate 0, exclusive", 1, 100, "", true, 0, 7, false, 1, 0, 100, 0, 100, 0},
    {"line rate 0, inclusive", 1, 107, "", false, 7, 0, false, 1, 0, 107, 0, 107, 0},
    {"line rate 0, exclusive", 1, 100, "", true, 7, 0, false, 1, 0, 100, 0, 100, 0},
    {"fixed discount above the amount", 1, 10, "15", true, 7, 7, false, 1, 0, -5, 15, -5, -0.35},
    {"fraction mode, one small unit", 1, 100, "", true, 0, 0, true, 1, 3, 33.33, 0, 33.33, 0},
    {"fraction mode, rounded after the product", 2, 100, "", true, 0, 0, true, 1, 3, 66.67, 0, 66.67, 0},
    {"fraction mode, discount on the rounded amount", 2, 100, "10%", true, 0, 0, true, 1, 3, 60.003, 6.667,
     60.003, 0},
    {"fraction mode, the stock unit itself", 1, 100.003, "", true, 0, 0, true, 3, 3, 100.003, 0, 100.003, 0},
    {"fraction mode, no stock-unit row", 2, 100, "", true, 0, 0, true, 1, 0, 200, 0, 200, 0},
};

TEST(PosCalcLine, AmountsAndVatOfALine)
{
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        PosLineIn in;
        in.Product = 1;
        in.Quantity = c.qty;
        in.Price = c.price;
        in.Discount = QString::fromUtf8(c.disc);
        in.Fraction = c.fraction;
        in.TaxRate = c.lineRate;
        in.FractionMode = c.fractionMode;
        in.StockFraction = c.stockFraction;
        // PosVat takes the bill's exclusive flag first, then the bill's rate.
        const PosLineAmounts out = CalcLine(in, PosVat{c.exclusive, c.billRate});
        EXPECT_DOUBLE_EQ(out.Total, c.total);
        // DiscountAmt and TaxTotal use a tolerance because values such as 6.667 are not exact
        // products in binary. Total and ProductAmount must match to the last few bits.
        EXPECT_NEAR(out.DiscountAmt, c.discAmt, 1e-9);
        EXPECT_DOUBLE_EQ(out.ProductAmount, c.productAmount);
        EXPECT_NEAR(out.TaxTotal, c.taxTotal, 1e-12);
    }
}

TEST(PosCalcLine, FractionModeRefreshesTheStockUnitFraction)
{
    PosLineIn in;
    in.Product = 1;
    in.Quantity = 1;
    in.Price = 100;
    in.FractionMode = true;
    in.StockFraction = 12;
    in.Held.StockUnitFraction = 1;
    // A positive StockFraction replaces the held StockUnitFraction; a zero one leaves the held
    // value. An empty PosVat is enough because only the fraction is checked.
    EXPECT_EQ(CalcLine(in, {}).StockUnitFraction, 12);
    in.StockFraction = 0; // no stock-unit row: what the line had stays
    EXPECT_EQ(CalcLine(in, {}).StockUnitFraction, 1);
}

// A line's VAT below 0 is still VAT: the line is never booked as untaxed.
TEST(PosCalcLine, NegativeLineStaysTaxable)
{
    PosLineIn in;
    in.Product = 1;
    in.Quantity = 1;
    in.Price = 10;
    in.Discount = "15";
    in.TaxRate = 7;
    // Inclusive 10 less 15 gives -5, whose VAT share is negative but still comes from a nonzero
    // rate.
    const PosLineAmounts out = CalcLine(in, PosVat{false, 7});
    EXPECT_LT(out.TaxTotal, 0);
    EXPECT_TRUE(IsTaxableLine(out));
    in.TaxRate = 0;
    // A line rate of 0 makes the line untaxed even though the bill rate is 7.
    EXPECT_FALSE(IsTaxableLine(CalcLine(in, PosVat{false, 7})));
}

TEST(PosCalcLine, LineWithoutProductOrWithUnreadableDiscountKeepsItsAmounts)
{
    PosLineIn in;
    in.Quantity = 1;
    in.Price = 100;
    // These held amounts are what CalcLine must hand back when there is no product to price.
    in.Held = PosLineAmounts{1, 55, 5, 50, 5};
    for (int product : {0, -1}) {
        in.Product = product;
        const PosLineAmounts out = CalcLine(in, PosVat{false, 7});
        EXPECT_EQ(out.Total, 55);
        EXPECT_EQ(out.DiscountAmt, 5);
        EXPECT_EQ(out.TaxTotal, 5);
    }
    in.Product = 1;
    // A 400-digit number is beyond the range of a double. Alone, with a percent sign, or negated,
    // it must be rejected like the malformed forms. Every bad discount raises KogError rather than
    // pricing the line.
    const QString noAmount = QString(400, u'9');
    for (const QString& bad : {QString("10%%"), QString("%5"), QString("1,000"), QString("abc"), noAmount,
                               noAmount + "%", "-" + noAmount}) {
        // The trace is cut to 20 characters so the 400-character text does not flood the output.
        SCOPED_TRACE(bad.left(20).toStdString());
        in.Discount = bad;
        EXPECT_THROW(CalcLine(in, PosVat{false, 7}), KogError);
    }
}

// --- the bill ----------------------------------------------------------------

PosBillIn bill(bool exclusive, double rate, double t, double n)
{
    // Only exclusivity, rate and the two sums are set; the end discounts keep their defaults.
    PosBillIn b;
    b.Exclusive = exclusive;
    b.TaxRate = rate;
    b.Sums.Taxable = t;
    b.Sums.NonTaxable = n;
    return b;
}

struct BillCase {
    const char* what;
    PosBillIn in;
    // goods is compared with AmountProduct, the bill's amount without VAT.
    double total, taxTotal, goods, sumDiscount;
    double amt1, amt2, amt3;
    bool message;
};

PosBillIn withDisc(PosBillIn b, PosEndDiscount d1, PosEndDiscount d2 = {}, PosEndDiscount d3 = {})
{
    // Each slot is a rate followed by a fixed amount; omitted slots stay empty.
    b.Disc[0] = d1;
    b.Disc[1] = d2;
    b.Disc[2] = d3;
    return b;
}

// Exclusive 1000 less 10% gives goods 900, VAT 63 and total 963. Inclusive 1070 less 10% takes 107
// and also ends at 963. Discounts cascade: 10% of 1000 is 100, then 5% of 900 is 45, leaving 855.
// A nonzero rate overrides a typed amount ({5, 99} gives 45), while rate 0 keeps the typed amount.
// A negative rate adds to the total. Mixed bills with discounts are cleared and flagged for a
// message. A negative non-taxable sum is cleared silently. The residue 0.1 + 0.2 - 0.3 counts as
// no non-taxable sum.
const BillCase kBillCases[] = {
    {"exclusive, taxable only, 10%", withDisc(bill(true, 7, 1000, 0), {10, 0}), 963, 63, 900, 100, 100, 0, 0, false},
    {"exclusive, non-taxable only", withDisc(bill(true, 7, 0, 1000), {10, 0}), 900, 0, 900, 100, 100, 0, 0, false},
    {"exclusive, mixed, nothing to clear", bill(true, 7, 1000, 500), 1570, 70, 1500, 0, 0, 0, 0, false},
    {"inclusive, taxable only", bill(false, 7, 1070, 0), 1070, 70, 1000, 0, 0, 0, 0, false},
    {"inclusive, taxable only, 10%", withDisc(bill(false, 7, 1070, 0), {10, 0}), 963, 63, 900, 107, 107, 0, 0,
     false},
    // 100 at 7 % holds 6.542056... of VAT: rounded where only taxable lines are, not in a mixed bill.
    {"inclusive, taxable only, VAT to the satang", bill(false, 7, 100, 0), 100, 6.54, 93.46, 0, 0, 0, 0, false},
    {"inclusive, taxable only, rounded down", bill(false, 7, 250, 0), 250, 16.36, 233.64, 0, 0, 0, 0, false},
    {"inclusive, mixed", bill(false, 7, 1070, 500), 1570, 70, 1500, 0, 0, 0, 0, false},
    {"inclusive, mixed, VAT unrounded", bill(false, 7, 100, 50), 150, 700.0 / 107, 150 - 700.0 / 107, 0, 0, 0, 0,
     false},
    {"inclusive, bill rate 0", withDisc(bill(false, 0, 0, 1000), {10, 0}), 900, 0, 900, 100, 100, 0, 0, false},
    {"10% then 5% on 1000", withDisc(bill(false, 0, 0, 1000), {10, 0}, {5, 0}), 855, 0, 855, 145, 100, 45, 0,
     false},
    {"typed amount with rate 0 on an empty bill", withDisc(bill(false, 7, 0, 0), {0, 50}), -50, 0, -50, 50, 50, 0,
     0, false},
    {"rate back to 0 keeps the last amount", withDisc(bill(false, 0, 0, 1000), {0, 100}, {5, 99}), 855, 0, 855,
     145, 100, 45, 0, false},
    {"negative rate adds", withDisc(bill(false, 0, 0, 1000), {-10, 0}), 1100, 0, 1100, -100, -100, 0, 0, false},
    {"all three in cascade", withDisc(bill(false, 0, 0, 1000), {10, 0}, {0, 20}, {50, 0}), 440, 0, 440, 560, 100,
     20, 440, false},
    {"mixed with discounts: message, cleared", withDisc(bill(false, 7, 1070, 500), {10, 100}, {0, 20}), 1570, 70,
     1500, 0, 0, 0, 0, true},
    {"mixed, negative non-taxable: cleared silently", withDisc(bill(true, 7, 1000, -50), {10, 100}), 1020, 70, 950,
     0, 0, 0, 0, false},
    {"floating residue is no non-taxable sum", withDisc(bill(true, 7, 1000, 0.1 + 0.2 - 0.3), {10, 0}), 963, 63, 900,
     100, 100, 0, 0, false},
};

TEST(PosCalcBill, SixCasesAndEndDiscounts)
{
    for (const BillCase& c : kBillCases) {
        SCOPED_TRACE(c.what);
        const PosBillOut out = CalcBill(c.in);
        EXPECT_DOUBLE_EQ(out.Total, c.total);
        EXPECT_NEAR(out.TaxTotal, c.taxTotal, 1e-9);
        EXPECT_NEAR(out.AmountProduct, c.goods, 1e-9);
        EXPECT_DOUBLE_EQ(out.SumDiscount, c.sumDiscount);
        EXPECT_DOUBLE_EQ(out.Disc[0].Amt, c.amt1);
        EXPECT_DOUBLE_EQ(out.Disc[1].Amt, c.amt2);
        EXPECT_DOUBLE_EQ(out.Disc[2].Amt, c.amt3);
        EXPECT_EQ(out.ShowMixedMessage, c.message);
        // In every row TaxAmt and NoTaxAmt echo the input sums unchanged.
        EXPECT_EQ(out.TaxAmt, c.in.Sums.Taxable);
        EXPECT_EQ(out.NoTaxAmt, c.in.Sums.NonTaxable);
    }
}

TEST(PosCalcBill, MixedBillClearsRatesToo)
{
    const PosBillOut out = CalcBill(withDisc(bill(false, 7, 1070, 500), {10, 100}, {5, 0}, {0, 7}));
    // Clearing a mixed bill zeroes the rate as well as the amount in all three slots, including
    // the untouched third.
    for (const PosEndDiscount& d : out.Disc) {
        EXPECT_EQ(d.Rate, 0);
        EXPECT_EQ(d.Amt, 0);
    }
}

TEST(PosCalcBill, ExclusiveVatUsesTheExactDiscountSum)
{
    // 1.2345% of 1000 is 12.345; the two-decimal 12.35 would give 69.1355.
    const PosBillOut out = CalcBill(withDisc(bill(true, 7, 1000, 0), {1.2345, 0}));
    EXPECT_DOUBLE_EQ(out.SumDiscount, 12.345);
    // Traced: 987.655 × 0.07 = 69.13585.
    EXPECT_DOUBLE_EQ(out.TaxTotal, 69.13585);
    EXPECT_DOUBLE_EQ(out.AmountProduct, 987.655);
}

TEST(PosCalcBill, LinesThroughToTheTotals)
{
    // Inclusive bill at 7%: a taxable line of 1070 and a non-taxable one of 500.
    PosLineIn taxable;
    taxable.Product = 1;
    taxable.Quantity = 2;
    taxable.Price = 535;
    taxable.TaxRate = 7;
    PosLineIn free = taxable;
    free.Quantity = 1;
    free.Price = 500;
    free.TaxRate = 0;
    const PosVat vat{false, 7};
    PosBillIn b = bill(false, 7, 0, 0);
    // Add's second argument is the bill's exclusive flag. Here the bill is inclusive, so the 2 ×
    // 535 line adds 1070 to Taxable.
    b.Sums.Add(CalcLine(taxable, vat), false);
    b.Sums.Add(CalcLine(free, vat), false);
    EXPECT_EQ(b.Sums.Taxable, 1070);
    EXPECT_EQ(b.Sums.NonTaxable, 500);

    // Exclusive: the lines add their amounts without VAT.
    PosLineSums ex;
    ex.Add(CalcLine(taxable, PosVat{true, 7}), true);
    // 2 × 535 at 7% exclusive still adds 1070, the VAT left out.
    EXPECT_EQ(ex.Taxable, 1070);
    // The inclusive bill totals 1070 + 500 = 1570, since the VAT is already inside the 1070.
    EXPECT_EQ(CalcBill(b).Total, 1570);
}

} // namespace

namespace {

// The figures cashiers check by hand come out to the last bit, not nearly.
TEST(PosCalcExact, WorkedExamplesAreExact)
{
    PosLineIn line;
    line.Product = 1;
    line.Quantity = 1;
    line.Price = 107;
    line.TaxRate = 7;
    const PosLineAmounts inc = CalcLine(line, PosVat{false, 7});
    // EXPECT_EQ demands exact doubles here, stricter than the near-equality of the table tests.
    EXPECT_EQ(inc.ProductAmount, 100.0);
    EXPECT_EQ(inc.TaxTotal, 7.0);
    line.Price = 100;
    EXPECT_EQ(CalcLine(line, PosVat{true, 7}).TaxTotal, 7.0);

    const PosBillOut ex = CalcBill(withDisc(bill(true, 7, 1000, 0), {10, 0}));
    EXPECT_EQ(ex.Total, 963.0);
    EXPECT_EQ(ex.TaxTotal, 63.0);
    EXPECT_EQ(ex.AmountProduct, 900.0);

    const PosBillOut two = CalcBill(withDisc(bill(false, 0, 0, 1000), {10, 0}, {5, 0}));
    EXPECT_EQ(two.Disc[0].Amt, 100.0);
    EXPECT_EQ(two.Disc[1].Amt, 45.0);
    EXPECT_EQ(two.Total, 855.0);
}

} // namespace
