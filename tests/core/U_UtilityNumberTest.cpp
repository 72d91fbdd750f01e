#include "core/U_Utility.h"

#include "platform/KogError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(RoundHalfUp, RoundsTheDecimalText)
{
    struct Case { double value; int precision; int digits; double expected; };
    const Case cases[] = {
        {2.345, 15, 2, 2.35},
        {-2.345, 15, 2, -2.35},
        {2.3449, 15, 2, 2.34},
        {2.344999999, 15, 2, 2.35},  // decimals past the seventh are rounded away first
        {0.004, 15, 2, 0.0},
        {1.005, 15, 2, 1.01},        // stored as 1.00499999999999989...
        {-0.005, 15, 2, -0.01},
        {9.995, 15, 2, 10.0},
        {5.833275, 15, 2, 5.83},     // card charge 1.75% of 333.33
        {1234567.125, 18, 2, 1234567.13},
        {123456789012.345, 15, 2, 123456789012.35},
        {0.05, 15, 1, 0.1},
        {2.0, 15, 2, 2.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfUp(c.value, c.precision, c.digits), c.expected)
            << c.value << " precision " << c.precision << " digits " << c.digits;
}

TEST(RoundHalfUp, NeverGivesNegativeZero)
{
    EXPECT_FALSE(std::signbit(RoundHalfUp(-0.004, 15, 2)));
}

// Counts no caller could mean are refused at once instead of overflowing or
// building texts of billions of digits; a negative width is no width.
TEST(RoundHalfUp, OutOfRangeCountsAreRefusedAndNegativeWidthsAreZero)
{
    for (int digits : {-1, 19, 2147483642, INT_MIN}) {
        SCOPED_TRACE(digits);
        EXPECT_THROW(RoundHalfUp(1.797e308, 15, digits), KogError);
        EXPECT_THROW(RoundHalfUp(5e-324, 15, digits), KogError);
    }
    EXPECT_EQ(RoundHalfUp(2.5, 15, 0), 3.0);
    EXPECT_EQ(RoundHalfUp(0.125, 18, 18), 0.125);
    EXPECT_THROW(ThaiDecimalText(1.5, 19), KogError);
    EXPECT_THROW(EnglishDecimalText(1.5, 255), KogError);
    EXPECT_EQ(EnglishDecimalText(1.5, 18).left(4), "ONE ");
    for (int width : {-1, INT_MIN}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(PadRightThai("AB", width), "");
        EXPECT_EQ(CenterThai("AB", width), "");
    }
}

TEST(RoundHalfUp, KeepsEveryCentValue)
{
    for (int cents = -1000000; cents <= 1000000; ++cents) {
        const double v = cents / 100.0;
        ASSERT_EQ(RoundHalfUp(v, 15, 2), v) << cents;
        ASSERT_EQ(RoundHalfUp(v, 18, 2), v) << cents;
    }
}

TEST(FormatFloatPadded, NumberMasks)
{
    struct Case { const char* mask; double value; const char* expected; };
    const Case cases[] = {
        {"#,##0.00", 5, "    5.00"},
        {"#,##0.00", 0, "    0.00"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", -5, "   -5.00"},
        {"#,##0.00", 0.125, "    0.13"},   // an exact half goes away from zero
        {"#,##0.00", -0.001, "    0.00"},  // no sign on a value that rounds to zero
        {"##.#", 2, "   2"},
        {"##.#", 1.5, " 1.5"},
        {"##.#", 12.25, "12.3"},
        {"##.#", 0.5, "  .5"},             // "#" writes no leading zero
        {"##.#", 0, "    "},
        {"0000", 42, "0042"},
        {"#", 0, " "},
        {"0.0#", 1.256, "1.26"},
        {"0.0#", 1.2, " 1.2"},
        {"0.00;(0.00)", -3, "     (3.00)"},
        {"0.00;(0.00);nil", 0, "            nil"},
        {"0.00;;nil", -3, "    -3.00"}, // empty negative section: the positive one with a sign
        {"0.0;(0.0);0.000", 0.01, "          0.000"}, // rounds to zero: the zero section
        {"", 12, " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloatPadded(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(FormatFloatPadded, LongerResultKeepsEveryDigit)
{
    EXPECT_EQ(FormatFloatPadded("#,##0.00", 12345.67), "12,345.67");
    EXPECT_EQ(FormatFloatPadded("#,##0.00", 1234567.89), "1,234,567.89");
    EXPECT_EQ(FormatFloatPadded("#,##0.00", -1234.5), "-1,234.50");
    EXPECT_EQ(FormatFloatPadded("##.#", 123.4), "123.4");
}

TEST(ApplyDiscountText, CascadedPercentagesThenFixedAmount)
{
    struct Case { const char* disc; double expected; };
    const Case cases[] = {
        {"10%", 180},   {"10%5%", 171}, {"10/5/", 171},  {"10%20", 160},
        {"20", 180},    {"", 200},      {"%", 200},      {" / ", 200},
        {"-10%", 220},  {"150%", -100}, {"10% 5%", 171}, {"  10%  ", 180},
        {"12.5%", 175}, {"+2.5", 197.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ApplyDiscountText(c.disc, 200), c.expected) << c.disc;
}

TEST(ApplyDiscountText, UnreadableNumberRaisesConversionError)
{
    for (const char* disc : {"10%%", "%5", "abc", "1,000", "10%x", "10%5%.", "1.2.3"}) {
        try {
            ApplyDiscountText(disc, 200);
            ADD_FAILURE() << disc << " was accepted";
        } catch (const KogError& e) {
            EXPECT_TRUE(e.message().contains("is not a valid floating point value")) << disc;
        }
    }
}

} // namespace
