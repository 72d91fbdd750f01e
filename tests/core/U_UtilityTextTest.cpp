#include "core/U_Utility.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// "กินที่": the last letter carries a vowel sign above and a tone mark.
const char* const kEatHere = "กินที่";

TEST(ReplicateStr, RepeatsOrGivesEmpty)
{
    EXPECT_EQ(ReplicateStr("-", 3), "---");
    EXPECT_EQ(ReplicateStr("ab", 0), "");
    EXPECT_EQ(ReplicateStr("ab", -2), "");
}

TEST(ThaiDisplayLength, MarksTakeNoColumn)
{
    EXPECT_EQ(ThaiDisplayLength(u8("ที่")), 1);          // letter, vowel above, tone mark
    EXPECT_EQ(ThaiDisplayLength(u8(kEatHere)), 3);
    EXPECT_EQ(ThaiDisplayLength(u8("เก้า")), 3);         // leading vowel and SARA AA count
    EXPECT_EQ(ThaiDisplayLength(u8("ทำ")), 2);           // SARA AM counts
    EXPECT_EQ(ThaiDisplayLength(u8("ปุ๋ย")), 2);           // vowel below and MAI CHATTAWA
    EXPECT_EQ(ThaiDisplayLength(u8("สั่ง")), 2);           // MAI HAN-AKAT
    EXPECT_EQ(ThaiDisplayLength("ABC 12"), 6);
    EXPECT_EQ(ThaiDisplayLength(""), 0);
    // No 255-column ceiling: a long text is counted in full.
    EXPECT_EQ(ThaiDisplayLength(QString(300, u'x')), 300);
}

TEST(PadRightThai, PadsByColumns)
{
    EXPECT_EQ(PadRightThai("AB", 5), "AB   ");
    EXPECT_EQ(PadRightThai(u8(kEatHere), 5), u8(kEatHere) + "  ");
    EXPECT_EQ(PadRightThai("", 3), "   ");
    EXPECT_EQ(PadRightThai("ABC", 3), "ABC");
}

TEST(PadRightThai, CutLetterTakesItsMarksLastKeptLetterKeepsItsOwn)
{
    EXPECT_EQ(PadRightThai(u8(kEatHere), 2), u8("กิน"));
    EXPECT_EQ(PadRightThai(u8(kEatHere), 1), u8("กิ"));
    EXPECT_EQ(PadRightThai(u8(kEatHere), 0), "");
    EXPECT_EQ(PadRightThai("ABCDEF", 4), "ABCD");
}

// The receipt's style markers count as a column each, but a cut takes the text
// before them: a lost "off" marker would leave the printer in that style.
TEST(PadRightThai, CutKeepsPrinterMarkers)
{
    const QString on(QChar(18)), off(QChar(19)), boldOn(QChar(10)), boldOff(QChar(11));
    struct Case {
        const char* what;
        QString text;
        int width;
        QString expected;
    };
    const Case cases[] = {
        {"closing marker kept", on + "ABCDEF" + off, 6, on + "ABCD" + off},
        {"marks of a cut letter go with it", on + u8(kEatHere) + off, 3, on + u8("กิ") + off},
        {"markers inside the cut part", on + "AB" + off + boldOn + "CD" + boldOff, 5, on + "A" + off + boldOn + boldOff},
        {"text after the markers goes first", on + "AB" + off + "CD", 4, on + "AB" + off},
        {"fits: padded as before", on + "AB" + off, 6, on + "AB" + off + "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PadRightThai(c.text, c.width), c.expected);
    }
    EXPECT_EQ(CenterThai(on + QString(45, u'x') + off, 40), on + QString(38, u'x') + off);
}

TEST(CenterThai, AtReceiptWidth)
{
    struct Case { int length; int sideBlanks; };
    for (const Case c : {Case{10, 15}, Case{25, 8}, Case{40, 0}, Case{39, 1}, Case{0, 20}}) {
        const QString text(c.length, u'x');
        const QString side(c.sideBlanks, u' ');
        EXPECT_EQ(CenterThai(text, 40), side + text + side) << "length " << c.length;
    }
    // An odd length at 40 is 41 columns wide, its last a blank.
    EXPECT_EQ(ThaiDisplayLength(CenterThai(QString(25, u'x'), 40)), 41);
}

TEST(CenterThai, CountsColumnsNotCharactersAndCutsLikePadRight)
{
    // 3 columns in 6 characters.
    EXPECT_EQ(CenterThai(u8(kEatHere), 8), QString(3, u' ') + u8(kEatHere) + QString(3, u' '));
    EXPECT_EQ(CenterThai(QString(45, u'x'), 40), QString(40, u'x'));
    EXPECT_EQ(CenterThai(u8(kEatHere), 2), u8("กิน"));
    EXPECT_EQ(CenterThai("ABC", 7), "   ABC   "); // odd width, odd length: W + 2
    EXPECT_EQ(CenterThai("AB", 7), "   AB   "); // odd width, even length: W + 1
}

TEST(PadLeftChar, RightJustifiesOrKeepsFirstCharacters)
{
    struct Case { const char* text; int width; char16_t ch; const char* expected; };
    const Case cases[] = {
        {"123", 6, u' ', "   123"},
        {"123", 6, u'0', "000123"},
        {" 12 ", 4, u'0', "0012"},
        {"1234567", 4, u' ', "1234"},  // bill numbers rely on the cut
        {"", 3, u' ', "   "},
        {"AB", 2, u' ', "AB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadLeftChar(c.text, c.width, QChar(c.ch)), c.expected) << c.text;
}

TEST(TrimLeadingBlanks, RemovesOnlyLeadingSpaces)
{
    EXPECT_EQ(TrimLeadingBlanks("   12 "), "12 ");
    EXPECT_EQ(TrimLeadingBlanks("\t12"), "\t12");
    EXPECT_EQ(TrimLeadingBlanks("   "), "");
}

TEST(DateParts, YearAndMonth)
{
    const QDateTime d(QDate(2024, 2, 29), QTime(23, 59, 59));
    EXPECT_EQ(YearOfDate(d), 2024);
    EXPECT_EQ(MonthOfDate(d), 2);
    EXPECT_EQ(YearOfDate(QDate(1999, 12, 31)), 1999);
    EXPECT_EQ(MonthOfDate(QDate(1999, 12, 31)), 12);
}

} // namespace
