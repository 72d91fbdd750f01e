/*
 * Tests the receipt-printer text layer. It converts text bytes to the printer code selected by the
 * shared PrinterTextCodeMode ("TIS" or "KU"), splits converted text into upper, base and lower
 * lines, maps single-byte markers to control sequences, and writes a receipt to a file. The
 * fixture clears the shared globals PrinterTextFile, PrinterTextOutputName and PrinterTextCodeMode
 * after each test, so settings do not leak between tests. The file test shows the call order: set
 * the output name and code mode, open, reset, choose print quality, print or write raw, cut, and
 * close. Closing leaves PrinterTextFile empty.
 */
#include "pos/U_PrinterText.h"
#include "platform/KogError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "A1 D4 E8" -> the three bytes; keeps the tables below readable.
QByteArray hx(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::string hexOf(const QByteArray& bytes)
{
    // Comparing hex strings makes a failure print both byte lists readably.
    return bytes.toHex(' ').toUpper().toStdString();
}

class PrinterTextTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Each test sets these globals directly, so they are reset here whatever the test did.
        PrinterTextFile.reset();
        PrinterTextOutputName.clear();
        PrinterTextCodeMode.clear();
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function returning
        // a value.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    // path is declared after dir, so member initialisation order guarantees the temporary
    // directory exists when path is built.
    QString path = dir.filePath(QStringLiteral("receipt.prn"));
};

struct LevelCase {
    const char* what;
    const char* mode;
    const char* in;
    const char* upper;
    const char* middle;
    const char* lower;
};

// Upper and lower lines always match the base line's length, padded with the filler byte of the
// plain-text row. Bold markers appear on all three lines so the columns stay aligned, while
// underline affects only the base line. A mark with no letter before it is dropped. A mark just
// after a command sits in that command's column.
const LevelCase kLevelCases[] = {
    {"plain text: blank lines as long as the base line", "TIS", "41 42 43", "20 20 20", "41 42 43", "20 20 20"},
    {"sara i with mai ek, raised form", "TIS", "A1 D4 E8", "96", "A1", "20"},
    {"sara i with mai ek, combined glyph", "KU", "A1 D4 E8", "EE", "A1", "20"},
    {"tone mark after a consonant", "TIS", "A1 E8", "E8", "A1", "20"},
    {"tone mark after a consonant", "KU", "A1 E8", "E0", "A1", "20"},
    {"raised tone marks after each upper vowel", "TIS", "A1 D1 E8 A1 D4 E9 A1 D5 EA A1 D6 EB",
     "92 97 9D DE", "A1 A1 A1 A1", "20 20 20 20"},
    {"combined glyphs of each upper vowel", "KU", "A1 D1 E8 A1 D4 E9 A1 D5 EA A1 D6 EB A1 D7 EC",
     "EA EF F5 FA FF", "A1 A1 A1 A1 A1", "20 20 20 20 20"},
    {"raised thanthakhat is a base character", "TIS", "A1 D5 EC A1 D6 EC A1 D7 EC",
     "D5 20 D6 20 D7 20", "A1 9F A1 DF A1 FF", "20 20 20 20 20 20"},
    {"thanthakhat after sara i takes its place", "TIS", "A1 D4 EC", "9A", "A1", "20"},
    {"thai digits kept", "TIS", "F0 F5 F9", "20 20 20", "F0 F5 F9", "20 20 20"},
    {"thai digits moved", "KU", "F0 F5 F9", "20 20 20", "90 95 99", "20 20 20"},
    {"lower vowel", "TIS", "A1 D8 A2 D9", "20 20", "A1 A2", "D8 D9"},
    {"lower vowel", "KU", "A1 D8 A2 D9", "20 20", "A1 A2", "D7 D8"},
    {"sara am and leading vowel", "KU", "E0 A1 D3", "20 20 20", "D0 A1 CF", "20 20 20"},
    {"bold on all three lines", "TIS", "0A 31 30 0B", "1B 45 20 20 1B 46", "1B 45 31 30 1B 46",
     "1B 45 20 20 1B 46"},
    {"underline on the base line only", "TIS", "10 41 11", "20", "1B 2D 01 41 1B 2D 00", "20"},
    {"underline on the base line only", "KU", "10 41 11", "20", "1B 2D 01 41 1B 2D 00", "20"},
    {"mark before any letter is dropped", "TIS", "E8 A1 D8", "20", "A1", "D8"},
    {"mark before any letter is dropped", "KU", "E8 D8 A1", "20", "A1", "20"},
    {"mark after a command takes the letter's place", "TIS", "A1 0B E8", "E8 1B 46", "A1 1B 46",
     "20 1B 46"},
    {"mark after a command at line start is dropped", "TIS", "0A E8 A1", "1B 45 20", "1B 45 A1",
     "1B 45 20"},
    {"bytes 0 and 25 are base characters", "TIS", "00 19 FF", "20 20 20", "00 19 FF", "20 20 20"},
    {"byte 0 is an upper mark, 25 a base character", "KU", "19 00 CF", "00 20", "19 D6", "20 20"},
};

} // namespace

TEST_F(PrinterTextTest, ConvertsAndSplitsIntoThreeLevels)
{
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(std::string(c.mode) + ": " + c.what);
        PrinterTextCodeMode = QString::fromLatin1(c.mode);
        // The outputs start as "junk" to prove the split replaces their contents rather than
        // appending.
        QByteArray upper("junk"), middle("junk"), lower("junk");
        PrinterTextSplitLevels(PrinterTextConvert(hx(c.in)), upper, middle, lower);
        EXPECT_EQ(hexOf(upper), hexOf(hx(c.upper)));
        EXPECT_EQ(hexOf(middle), hexOf(hx(c.middle)));
        EXPECT_EQ(hexOf(lower), hexOf(hx(c.lower)));
    }
}

// Every range of the KU mapping at both of its ends.
TEST_F(PrinterTextTest, MapsEachByteIntoTheKuCode)
{
    PrinterTextCodeMode = QStringLiteral("KU");
    const char* in = "00 7F A3 A4 A5 A6 C5 C6 C7 CE CF D0 D1 D2 D3 D4 D7 D8 D9 DA DB DF "
                     "E0 E6 E7 EC ED EF F0 F9 FA FF";
    // Paired with the input by position. Each byte is converted alone, so no neighbour can change
    // its mapping.
    const char* out = "00 7F A3 A3 A5 A4 C3 C6 C4 CB D6 CC DD CE CF D9 DC D7 D8 DE DB DF "
                      "D0 D6 DF E4 ED EF 90 99 FA FF";
    const QByteArray input = hx(in);
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QByteArray one = input.mid(i, 1);
        EXPECT_EQ(hexOf(PrinterTextConvert(one)), hexOf(hx(out).mid(i, 1))) << hexOf(one);
    }
    // A tone mark on its own, or after a letter, is only mapped.
    EXPECT_EQ(hexOf(PrinterTextConvert(hx("E8 A1 E9"))), hexOf(hx("E0 A1 E1")));
}

TEST_F(PrinterTextTest, ConvertKeepsTisBytesButTonesAfterUpperVowels)
{
    PrinterTextCodeMode = QStringLiteral("TIS");
    QByteArray all;
    // Every byte outside D1..D7 must pass through TIS mode unchanged.
    for (int b = 0; b < 256; ++b)
        if (b < 0xD1 || b > 0xD7)
            all.append(char(b));
    EXPECT_EQ(PrinterTextConvert(all), all);
    // The upper vowels themselves stay, and only a tone following one is replaced. Tones without
    // an upper vowel before them pass through.
    EXPECT_EQ(hexOf(PrinterTextConvert(hx("D7 E8 D1 EC E8 E8 D2 E9"))), hexOf(hx("D7 FB D1 96 E8 E8 D2 E9")));
    // Only "KU" selects the KU code.
    PrinterTextCodeMode = QStringLiteral("ku");
    // Matching is case-sensitive, so lowercase "ku" converts as TIS would.
    EXPECT_EQ(hexOf(PrinterTextConvert(hx("F0"))), hexOf(hx("F0")));
}

TEST_F(PrinterTextTest, ControlSequenceOfEachMarker)
{
    // Index m holds the expected sequence for marker m. Marker 0 yields nothing, as do 25 and
    // above.
    const char* expected[25] = {"",
        "1B 71 00", "1B 71 01", "1B 71 00", "1B 71 02", "1B 71 00", "1B 71 03", "1B 71 00",
        "1B 57 01", "1B 57 00", "1B 45", "1B 46", "0F 1B 0F", "12", "1B 47", "1B 48",
        "1B 2D 01", "1B 2D 00", "1B 34", "1B 35", "12 1B 50", "12 1B 4D", "12 1B 67",
        "12 1B 50 0F", "12 1B 4D 0F"};
    for (int m = 0; m <= 24; ++m)
        EXPECT_EQ(hexOf(PrinterTextControlSequence(uchar(m))), hexOf(hx(expected[m]))) << m;
    EXPECT_TRUE(PrinterTextControlSequence(25).isEmpty());
    EXPECT_TRUE(PrinterTextControlSequence(0xFF).isEmpty());
    // The mark constants are one-character strings whose codes are the markers tested above.
    EXPECT_EQ(MarkBoldOn, QString(QChar(10)));
    EXPECT_EQ(MarkBoldOff, QString(QChar(11)));
    EXPECT_EQ(MarkItalicOn, QString(QChar(18)));
    EXPECT_EQ(MarkItalicOff, QString(QChar(19)));
}

// A receipt's worth of calls, written to a file and read back byte for byte.
TEST_F(PrinterTextTest, WritesTheStreamToAFile)
{
    struct Case { const char* mode; bool draft; const char* expected; };
    const Case cases[] = {
        {"TIS", false,
         "1B 40 1B 78 01"
         "1B 33 0F 08 96 1B 45 20 20 1B 46 0D 0A"
         "A1 1B 45 31 30 1B 46 0D 0A"
         "20 1B 45 20 20 1B 46 1B 33 05 08 0D 0A"
         "23 20 A1 F1 0D 0A"
         "1B 69"},
        {"KU", true,
         "1B 40 1B 78 00"
         "1B 33 0F 08 EE 1B 45 20 20 1B 46 0D 0A"
         "A1 1B 45 31 30 1B 46 0D 0A"
         "20 1B 45 20 20 1B 46 1B 33 05 08 0D 0A"
         "23 20 A1 F1 0D 0A"
         "1B 69"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A longer earlier receipt must not leave a tail behind.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file holds 502 bytes, longer than the new stream, so a file opened without
        // truncation would keep a tail.
        old.write(QByteArray("\x1B\x40") + QByteArray(500, 'x'));
        old.close();

        PrinterTextOutputName = path;
        PrinterTextCodeMode = QString::fromLatin1(c.mode);
        PrinterTextOpen();
        PrinterTextReset();
        // The two expected streams differ in the byte after 1B 78, the quality setting, and in the
        // converted upper glyph.
        if (c.draft)
            PrinterTextSetDraft();
        else
            PrinterTextSetNLQ();
        PrinterTextPrintLine(QString::fromUtf8("กิ่") + MarkBoldOn + "10" + MarkBoldOff);
        PrinterTextWriteRaw(QString::fromUtf8("# ก๑")); // raw: never converted
        PrinterTextCut();
        PrinterTextClose();
        // Read back only after Close, so the whole stream has reached the file.
        EXPECT_EQ(hexOf(fileBytes()), hexOf(hx(c.expected)));
        EXPECT_FALSE(PrinterTextFile);
    }
}

TEST_F(PrinterTextTest, RaisesWhenTheOutputIsNotOpenOrRefusesBytes)
{
    // Writing or closing with no output open raises KogError.
    EXPECT_THROW(PrinterTextWriteRaw(QStringLiteral("x")), KogError);
    EXPECT_THROW(PrinterTextClose(), KogError);

    // On Linux, /dev/full opens but refuses every write. Reset, the first write, must raise an
    // error whose message names the output.
    PrinterTextOutputName = QStringLiteral("/dev/full");
    PrinterTextOpen();
    try {
        PrinterTextReset();
        FAIL() << "a full device took the bytes";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("/dev/full"))) << e.what();
    }
}
