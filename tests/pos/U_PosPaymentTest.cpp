/*
 * Tests payment settlement on a bill: change, change as displayed, shortfall, and whether the
 * payment covers the bill, all judged in whole satang. Further tests cover the save right for new
 * and existing bills, satang conversion and comparison, card-slip charges, slip completeness and
 * card-number masking.
 */
#include "pos/U_PosPayment.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct PaymentCase {
    const char* what;
    // slipsAmount is the slips' full amount and slipsRcpt the part that pays the bill. In the 3%
    // row, 103 of slips pays 100, and the 3 of charge does not count toward change.
    double total, cash, coupon, card, bank, slipsAmount, slipsRcpt;
    double change;     // stored in the header
    double shown;      // in the change edit
    bool shortPay;     // painted red
    bool covers;       // saving allowed by the payment
};

// Cash 500 on 100 gives 400 change. Card 150 typed without slips gives 50 change but does not
// cover the bill. Coupon 60 plus cash 50 gives 10. Short payments store the negative change but
// show 0. The half-satang rows settle 1.005 as 1.00 and 1.125 as 1.13.
const PaymentCase kPaymentCases[] = {
    {"cash equal to the bill", 100, 100, 0, 0, 0, 0, 0, 0, 0, false, true},
    {"short payment: red, shown as 0", 100, 50, 0, 0, 0, 0, 0, -50, 0, true, false},
    {"overpaid in cash: change given", 100, 500, 0, 0, 0, 0, 0, 400, 400, false, true},
    {"slip with 3% charge pays the bill, the charge does not", 100, 0, 0, 103, 0, 103, 100, 0, 0, false, true},
    {"card typed without slips: change above the cash", 100, 0, 0, 150, 0, 0, 0, 50, 50, false, false},
    {"transfer alone", 100, 0, 0, 0, 100, 0, 0, 0, 0, false, true},
    {"coupon and cash, change out of the cash", 100, 50, 60, 0, 0, 0, 0, 10, 10, false, true},
    {"charge short by one satang", 100, 0, 0, 102.99, 0, 103, 100, -0.01, 0, true, false},
    // Exact payments whose raw double sum leaves a remainder of about 1e-13.
    {"1828.40 as 150.07 cash + 1678.33 card", 1828.40, 150.07, 0, 1678.33, 0, 1678.33, 1678.33, 0, 0, false, true},
    {"1828.40 as 150.07 cash + card 1678.33 with a charge", 1828.40, 150.07, 0, 1720.29, 0, 1720.29, 1678.33, 0, 0,
     false, true},
    {"3048.18 as 2217.80 coupon + 830.38 transfer", 3048.18, 0, 2217.80, 0, 830.38, 0, 0, 0, 0, false, true},
    // A total that ends in half a satang counts as it is shown.
    {"1.005 shown as 1.00, paid 1", 1.005, 1, 0, 0, 0, 0, 0, 0, 0, false, true},
    {"1.005 shown as 1.00, paid 0.99", 1.005, 0.99, 0, 0, 0, 0, 0, -0.01, 0, true, false},
    {"1.125 shown as 1.13, paid 1.13", 1.125, 1.13, 0, 0, 0, 0, 0, 0, 0, false, true},
    {"1.125 shown as 1.13, paid 1.12", 1.125, 1.12, 0, 0, 0, 0, 0, -0.01, 0, true, false},
};

TEST(PosPayment, ChangeAndSaveRuleInSatang)
{
    for (const PaymentCase& c : kPaymentCases) {
        SCOPED_TRACE(c.what);
        PosPaymentIn in;
        in.Total = c.total;
        in.Cash = c.cash;
        in.Coupon = c.coupon;
        in.CardAmount = c.card;
        in.BankAmount = c.bank;
        in.SlipsAmount = c.slipsAmount;
        in.SlipsRcpt = c.slipsRcpt;
        const PosPaymentOut out = CalcPayment(in);
        EXPECT_DOUBLE_EQ(out.Change, c.change);
        EXPECT_DOUBLE_EQ(out.ShownChange, c.shown);
        // A short payment must show plain zero, never negative zero.
        EXPECT_FALSE(std::signbit(out.ShownChange)); // never "-0.00"
        EXPECT_EQ(out.Short, c.shortPay);
        EXPECT_EQ(out.CoversBill, c.covers);
    }
}

TEST(PosPayment, RightForTheKindOfBill)
{
    struct Case {
        bool isNew, add, modify, allowed;
    } const cases[] = {
        {true, true, false, true},  {true, false, true, false},
        {false, false, true, true}, {false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "new " << c.isNew << " add " << c.add << " modify " << c.modify);
        // A new bill needs the add right and an existing one the modify right; holding only the
        // other right refuses saving.
        EXPECT_EQ(SaveRightHeld(c.isNew, c.add, c.modify), c.allowed);
    }
}

TEST(PosPayment, SatangComparisonOfCardAmountAndSlips)
{
    EXPECT_TRUE(SameInSatang(100, 100.00));
    // Both sides are compared as whole satang, so binary residue such as 0.1 + 0.2 against 0.3
    // does not count as a difference.
    EXPECT_TRUE(SameInSatang(0.1 + 0.2, 0.3));
    EXPECT_TRUE(SameInSatang(1678.33 + 150.07, 1828.40));
    EXPECT_FALSE(SameInSatang(100, 99.99));
    EXPECT_FALSE(SameInSatang(100, 100.01));
    // Half a satang goes up, as every amount of the bill is rounded.
    EXPECT_EQ(Satang(1.005), 101);
    // Half a satang rounds away from zero for negative amounts too.
    EXPECT_EQ(Satang(-1.005), -101);
    EXPECT_TRUE(SameInSatang(99.995, 100));
}

TEST(PosPayment, SlipCharge)
{
    struct Case {
        const char* what;
        double rcpt, rate, typed, charge;
    } const cases[] = {
        {"2.5% of 1000", 1000, 2.5, 0, 25.00},
        {"1.75% of 333.33, half-up to the satang", 333.33, 1.75, 0, 5.83},
        {"rate beats a typed charge", 1000, 2.5, 99, 25.00},
        {"rate 0 keeps the typed charge", 500, 0, 10, 10},
        {"no rate, no charge", 500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(SlipCharge(c.rcpt, c.rate, c.typed), c.charge);
    }
    // The rounded charge must add to an exact two-decimal slip total.
    EXPECT_DOUBLE_EQ(333.33 + SlipCharge(333.33, 1.75, 0), 339.16);
}

TEST(PosPayment, SlipCompleteness)
{
    struct Case {
        const char* what;
        const char *code, *cardNo, *slipNo;
        double rcpt, amount;
        SlipFill fill;
    } const cases[] = {
        {"all given", "VISA", "411111XXXXXX1111", "000123", 100, 102.5, SlipFill::Complete},
        {"approval number, rate and charge not needed", "DEBIT", "1234", "1", 0.01, 0.01, SlipFill::Complete},
        {"nothing", "", "", "", 0, 0, SlipFill::Empty},
        {"blanks only", "  ", " ", "   ", 0, 0, SlipFill::Empty},
        {"no slip number", "VISA", "4111", "", 100, 100, SlipFill::Incomplete},
        {"blank slip number", "VISA", "4111", "  ", 100, 100, SlipFill::Incomplete},
        {"no amount", "VISA", "4111", "9", 0, 0, SlipFill::Incomplete},
        {"negative amount", "VISA", "4111", "9", -100, -100, SlipFill::Incomplete},
        {"amount only", "", "", "", 100, 100, SlipFill::Incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClassifySlip(c.code, c.cardNo, c.slipNo, c.rcpt, c.amount), c.fill);
    }
}

TEST(PosPayment, CardNumberKeepsFirstSixAndLastFourDigits)
{
    struct Case {
        const char *typed, *kept;
    } const cases[] = {
        {"4111111111111111", "411111XXXXXX1111"},
        {"4111 1111 1111 1111", "411111XXXXXX1111"},
        {"4111-1111-1111-1111", "411111XXXXXX1111"},
        {"411111XXXXXX1111", "411111XXXXXX1111"},   // already masked: unchanged
        {"411111xxxxxx1111", "411111XXXXXX1111"},
        {"4111XXXXXXXX1111", "4111XXXXXXXX1111"},   // masked wider elsewhere: kept
        {"3782822463100050000", "378282XXXXXXXXX0000"},
        {"378282246310005", "378282XXXXX0005"},
        {"1234567890", "1234567890"},               // nothing between six and four
        {"12345678901", "123456X8901"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(MaskCardNo(c.typed).toStdString(), c.kept);
    }
}

} // namespace
