/*
 * Checks the number helpers: half-up rounding, fixed decimal text, padded mask formatting,
 * discount strings and the shortest decimal text. Rounding and fixed text each have an arithmetic
 * way that may decline, by returning false, and a way that works on decimal text. The random tests
 * compare the two only where the arithmetic way answered, and they require it to answer for most
 * inputs. The remaining tests pin exact outputs, limits on digit counts and widths, and the
 * conversion error for unreadable discounts.
 */
#include "core/U_Utility.h"
#include "core/U_Utility_Internal.h"
#include "platform/text/FormatFloat.h"

#include "platform/KogError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

namespace {

TEST(RoundHalfUp, RoundsTheDecimalText)
{
    struct Case { double value; int precision; int digits; double expected; };
    // The value is first read as a decimal text of the given precision, so 1.005 reads as "1.005"
    // and rounds up even though the stored double is below the half.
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

// The arithmetic way must give what the decimal text gives wherever it answers:
// money amounts, halves and values just beside them, products of prices and
// rates, large and negative values.
TEST(RoundHalfUp, ArithmeticAgreesWithTheDecimalText)
{
    // A fixed seed makes every run check the same values.
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> cents(-100000000LL, 100000000LL);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values = {0.0, 0.005, 0.015, 0.125, 1.005, 2.675, 9.995, 1234567.125, 2.344999999,
                                  2.34499999, 0.0049999, 1e12 + 0.005, 4.5e13, 99999999999.995};
    for (int i = 0; i < 6000; ++i) {
        const double c = static_cast<double>(cents(rng));
        values.push_back(c / 100);
        // Exact half-cent values are the ties on which the two ways are most likely to disagree.
        values.push_back((c + 0.5) / 100);                   // a half of a satang
        values.push_back((c + 0.5) / 100 + 1e-9 * (unit(rng) - 0.5));
        values.push_back(c / 1000 * (1 + unit(rng) * 0.07)); // a price with VAT or a rate
        values.push_back(c * unit(rng) * 1e-3);
        // Scales a value in [0,1) by 2 to a power from -40 to 49, which covers very small and very
        // large magnitudes.
        values.push_back(std::ldexp(unit(rng), static_cast<int>(unit(rng) * 90) - 40));
    }
    int answered = 0;
    for (const double v : values) {
        for (const int precision : {15, 18}) {
            for (const int digits : {0, 1, 2, 3, 4}) {
                for (const double x : {v, -v}) {
                    double fast = 0;
                    // A false return means the arithmetic way declined. Only values it answered
                    // are compared with the text way.
                    if (!UtilityInternal::roundHalfUpFast(x, precision, digits, fast))
                        continue;
                    ++answered;
                    const double text = UtilityInternal::roundHalfUpByText(x, precision, digits);
                    ASSERT_EQ(fast, text) << std::setprecision(17) << x << " precision " << precision << " digits "
                                          << digits;
                    // ASSERT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared on its
                    // own.
                    ASSERT_EQ(std::signbit(fast), std::signbit(text)) << x;
                }
            }
        }
    }
    // Most values are far from a half and take the quick way.
    EXPECT_GT(answered, static_cast<int>(values.size()) * 10);
}

TEST(FixedText, ArithmeticAgreesWithTheDigits)
{
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<long long> cents(-1000000000LL, 1000000000LL);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values = {0.0, 0.005, 0.125, 2.675, 1e-20, -1e-20, 999999999999.995, 0.0049999999};
    for (int i = 0; i < 6000; ++i) {
        const double c = static_cast<double>(cents(rng));
        values.push_back(c / 100);
        values.push_back((c + 0.5) / 1000);
        values.push_back(c / 7 * unit(rng));
        values.push_back(std::ldexp(unit(rng), static_cast<int>(unit(rng) * 100) - 50));
    }
    int answered = 0;
    for (const double v : values) {
        for (const int precision : {15, 18}) {
            for (const int decimals : {0, 1, 2, 4, 7}) {
                for (const double x : {v, -v}) {
                    QString fast;
                    if (!NumberText::FixedTextFast(x, precision, decimals, fast))
                        continue;
                    ++answered;
                    ASSERT_EQ(fast, NumberText::FixedTextByDigits(x, precision, decimals))
                        << std::setprecision(17) << x << " precision " << precision << " decimals " << decimals;
                }
            }
        }
    }
    // As above: 2 precisions, 5 decimal counts and 2 signs make 20 tries per value, and more than
    // half must be answered.
    EXPECT_GT(answered, static_cast<int>(values.size()) * 10);
}

TEST(RoundHalfUp, NeverGivesNegativeZero)
{
    // -0.004 rounds to zero and must come back as positive zero.
    EXPECT_FALSE(std::signbit(RoundHalfUp(-0.004, 15, 2)));
}

// Counts no caller could mean are refused at once instead of overflowing or
// building texts of billions of digits; a negative width is no width.
TEST(RoundHalfUp, OutOfRangeCountsAreRefusedAndNegativeWidthsAreZero)
{
    // The largest and smallest doubles are paired with digit counts below 0 or above 18, so the
    // count alone must cause the throw.
    for (int digits : {-1, 19, 2147483642, INT_MIN}) {
        SCOPED_TRACE(digits);
        EXPECT_THROW(RoundHalfUp(1.797e308, 15, digits), KogError);
        EXPECT_THROW(RoundHalfUp(5e-324, 15, digits), KogError);
    }
    EXPECT_EQ(RoundHalfUp(2.5, 15, 0), 3.0);
    // 18 digits is the top count accepted.
    EXPECT_EQ(RoundHalfUp(0.125, 18, 18), 0.125);
    // Thai text refuses 19 decimals. English text refuses 255 but accepts 18.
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
    // That is 2,000,001 cent values from -10000.00 to 10000.00, each unchanged at both precisions.
    for (int cents = -1000000; cents <= 1000000; ++cents) {
        const double v = cents / 100.0;
        ASSERT_EQ(RoundHalfUp(v, 15, 2), v) << cents;
        ASSERT_EQ(RoundHalfUp(v, 18, 2), v) << cents;
    }
}

TEST(FormatFloatPadded, NumberMasks)
{
    struct Case { const char* mask; double value; const char* expected; };
    // 0 forces a digit and # writes one only when needed. Sections are split by ";" for positive,
    // negative and zero. The result is padded to a width taken from the mask.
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
    // A result wider than the mask is returned in full and not cut.
    EXPECT_EQ(FormatFloatPadded("#,##0.00", 12345.67), "12,345.67");
    EXPECT_EQ(FormatFloatPadded("#,##0.00", 1234567.89), "1,234,567.89");
    EXPECT_EQ(FormatFloatPadded("#,##0.00", -1234.5), "-1,234.50");
    EXPECT_EQ(FormatFloatPadded("##.#", 123.4), "123.4");
}

TEST(ApplyDiscountText, CascadedPercentagesThenFixedAmount)
{
    struct Case { const char* disc; double expected; };
    // From 200: "10%5%" is 200 * 0.9 * 0.95 = 171, "/" acts like "%", and "10%20" takes 10% and
    // then 20 off, giving 160. A bare number is a fixed amount, and a negative one adds to the
    // total.
    const Case cases[] = {
        {"10%", 180},   {"10%5%", 171}, {"10/5/", 171},  {"10%20", 160},
        {"20", 180},    {"", 200},      {"%", 200},      {" / ", 200},
        {"-10%", 220},  {"150%", -100}, {"10% 5%", 171}, {"  10%  ", 180},
        {"12.5%", 175}, {"+2.5", 197.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ApplyDiscountText(c.disc, 200), c.expected) << c.disc;
}

TEST(ShortestText, PlainDecimalsThatTheDiscountReaderTakes)
{
    struct Case {
        double value;
        const char* text;
    } const cases[] = {
        {5, "5"},
        {2.5, "2.5"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {-0.00002, "-0.00002"},
        {1.5e-7, "0.00000015"},
        {1e15, "1000000000000000"},
        {123456789012345678.0, "123456789012346000"}, // fifteen significant digits
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = NumberText::ShortestText(c.value);
        EXPECT_EQ(text.toStdString(), c.text);
        // Read back as a fixed discount, it takes off the value itself.
        EXPECT_DOUBLE_EQ(ApplyDiscountText(text, 0), -QString(c.text).toDouble());
    }
}

TEST(ApplyDiscountText, UnreadableNumberRaisesConversionError)
{
    // Each string must throw KogError with the conversion message. Reaching the next line means it
    // was accepted.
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
