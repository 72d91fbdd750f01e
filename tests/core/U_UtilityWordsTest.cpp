/*
 * Checks the number-to-words helpers against fixed expectations: Thai and English readings of
 * whole numbers, amounts in baht and satang, and decimals read after a point. Each table runs its
 * cases in a loop and streams the input into the failure message, so a failing row names itself.
 * Zero and negative inputs give empty text.
 */
#include "core/U_Utility.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

TEST(ThaiDigitWord, SpecialFormsOfOneAndTwo)
{
    // The second flag changes only the word for one, and the third changes only the word for two;
    // nine with both flags set stays plain, and zero gives empty text.
    EXPECT_EQ(ThaiDigitWord(1, false, false), u8("หนึ่ง"));
    EXPECT_EQ(ThaiDigitWord(1, true, false), u8("เอ็ด"));
    EXPECT_EQ(ThaiDigitWord(2, false, true), u8("ยี่"));
    EXPECT_EQ(ThaiDigitWord(2, true, false), u8("สอง"));
    EXPECT_EQ(ThaiDigitWord(9, true, true), u8("เก้า"));
    EXPECT_EQ(ThaiDigitWord(0, false, false), "");
}

TEST(ThaiNumberText, Numbers)
{
    struct Case { qint64 n; const char* expected; };
    // Eleven and twenty-one end in the special form of one, and 21 opens with the special form of
    // two. The millions group follows the same rules, so 21000021 reads both of its groups alike.
    // 2500000000 needs qint64.
    const Case cases[] = {
        {1, "หนึ่ง"}, {10, "สิบ"}, {11, "สิบเอ็ด"}, {21, "ยี่สิบเอ็ด"},
        {101, "หนึ่งร้อยหนึ่ง"}, {111, "หนึ่งร้อยสิบเอ็ด"}, {1001, "หนึ่งพันหนึ่ง"},
        {1000001, "หนึ่งล้านหนึ่ง"}, {11000000, "สิบเอ็ดล้าน"},
        {21000021, "ยี่สิบเอ็ดล้านยี่สิบเอ็ด"},
        {1234567, "หนึ่งล้านสองแสนสามหมื่นสี่พันห้าร้อยหกสิบเจ็ด"},
        {2500000000LL, "สองพันห้าร้อยล้าน"},
        {0, ""}, {-5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThaiNumberText(c.n), u8(c.expected)) << c.n;
}

TEST(EnglishBelow100, UnitsAndTens)
{
    // The second flag yields only the units 1 to 9, and the third yields only 10 to 19 and whole
    // tens, so 45 under the tens flag is empty.
    EXPECT_EQ(EnglishBelow100(5, true, false), "FIVE ");
    EXPECT_EQ(EnglishBelow100(5, false, true), "");
    EXPECT_EQ(EnglishBelow100(15, false, true), "FIFTEEN ");
    EXPECT_EQ(EnglishBelow100(15, true, false), "");
    EXPECT_EQ(EnglishBelow100(20, false, true), "TWENTY ");
    EXPECT_EQ(EnglishBelow100(40, false, true), "FORTY ");
    EXPECT_EQ(EnglishBelow100(45, false, true), "");
    EXPECT_EQ(EnglishBelow100(0, true, true), "");
}

TEST(EnglishNumberText, BlanksOfEveryWordKept)
{
    struct Case { qint64 n; QString expected; };
    // Digit words end in a blank and scale words are wrapped in blanks, so the joins keep double
    // spaces. For 2500000000 the millions group 2500 is read as thousand and hundred before
    // MILLION.
    const Case cases[] = {
        {100, "ONE " " HUNDRED "},
        {121, "ONE " " HUNDRED " "TWENTY " "ONE "},
        {20000, "TWENTY " " THOUSAND "},
        {21000, "TWENTY " "ONE " " THOUSAND "},
        {15015, "FIFTEEN " " THOUSAND " "FIFTEEN "},
        {1000000, "ONE " " MILLION "},
        {12000040, "TWELVE " " MILLION " "FORTY "},
        {2500000000LL, "TWO " " THOUSAND " "FIVE " " HUNDRED " " MILLION "},
        {0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnglishNumberText(c.n), c.expected) << c.n;
}

TEST(ThaiBahtText, BahtAndSatang)
{
    struct Case { double amount; int digits; const char* expected; };
    // Satang are the fraction rounded to hundredths whatever the number of digits, so 1.125 gives
    // thirteen. 0.001 rounds to nothing and leaves only the baht word and the whole-amount ending.
    const Case cases[] = {
        {1, 2, "หนึ่งบาทถ้วน"},
        {101.25, 2, "หนึ่งร้อยหนึ่งบาทยี่สิบห้าสตางค์"},
        {12.05, 2, "สิบสองบาทห้าสตางค์"},
        {0.50, 2, "บาทห้าสิบสตางค์"},
        {0.001, 2, "บาทถ้วน"},
        {0, 2, ""},
        {125.4, 0, "หนึ่งร้อยยี่สิบห้าบาทถ้วน"},
        // Satang stay hundredths of a baht with other numbers of decimals.
        {12.5, 1, "สิบสองบาทห้าสิบสตางค์"},
        {1.125, 3, "หนึ่งบาทสิบสามสตางค์"},
        {1.125, 4, "หนึ่งบาทสิบสามสตางค์"},
        // Beyond 32 bits.
        {2500000000.75, 2, "สองพันห้าร้อยล้านบาทเจ็ดสิบห้าสตางค์"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThaiBahtText(c.amount, c.digits), u8(c.expected)) << c.amount << " " << c.digits;
}

TEST(ThaiDecimalText, DecimalsReadAsWritten)
{
    // Here .25 is read as twenty-five, while .05 and .005 are read digit by digit from their
    // leading zeros. A whole amount such as 40 gets no point word.
    EXPECT_EQ(ThaiDecimalText(101.25, 2), u8("หนึ่งร้อยหนึ่งจุดยี่สิบห้า"));
    EXPECT_EQ(ThaiDecimalText(12.05, 2), u8("สิบสองจุดศูนย์ห้า"));
    EXPECT_EQ(ThaiDecimalText(1.005, 3), u8("หนึ่งจุดศูนย์ศูนย์ห้า"));
    EXPECT_EQ(ThaiDecimalText(40, 2), u8("สี่สิบ"));
    EXPECT_EQ(ThaiDecimalText(0, 2), "");
}

TEST(EnglishBahtText, BahtAndSatang)
{
    EXPECT_EQ(EnglishBahtText(1, 2), "ONE " " BAHT " " ONLY");
    EXPECT_EQ(EnglishBahtText(101.25, 2),
              "ONE " " HUNDRED " "ONE " " BAHT " " AND " "TWENTY " "FIVE " " SATANG");
    EXPECT_EQ(EnglishBahtText(40, 2), "FORTY " " BAHT " " ONLY");
    EXPECT_EQ(EnglishBahtText(0.5, 2), " BAHT " " AND " "FIFTY " " SATANG");
    EXPECT_EQ(EnglishBahtText(125.4, 0), "ONE " " HUNDRED " "TWENTY " "FIVE " " BAHT " " ONLY");
    EXPECT_EQ(EnglishBahtText(12.5, 1), "TWELVE " " BAHT " " AND " "FIFTY " " SATANG");
    EXPECT_EQ(EnglishBahtText(3000000000.0, 2),
              "THREE " " THOUSAND " " MILLION " " BAHT " " ONLY");
    EXPECT_EQ(EnglishBahtText(0, 2), "");
}

TEST(EnglishDecimalText, DecimalsReadAsWritten)
{
    EXPECT_EQ(EnglishDecimalText(12.05, 2), "TWELVE " " " " POINT " "ZERO " "FIVE " " ");
    EXPECT_EQ(EnglishDecimalText(12.25, 2), "TWELVE " " " " POINT " "TWENTY " "FIVE " " ");
    EXPECT_EQ(EnglishDecimalText(12, 2), "TWELVE " " " " ONLY");
    EXPECT_EQ(EnglishDecimalText(0, 2), "");
}

} // namespace
