#include "pos/U_PrinterText.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/text/ThaiCodePage.h"

#include <utility>

std::unique_ptr<ByteOutput> PrinterTextFile;
QString PrinterTextOutputName;
QString PrinterTextCodeMode;

namespace {

using uchar = unsigned char;

struct Command {
    const char* bytes;
    int size;
};

// Markers 1 to 24.
constexpr Command kMarkerCommands[24] = {
    {"\x1B\x71\x00", 3},     // 1  outline and shadow off
    {"\x1B\x71\x01", 3},     // 2  outline
    {"\x1B\x71\x00", 3},     // 3  outline and shadow off
    {"\x1B\x71\x02", 3},     // 4  shadow
    {"\x1B\x71\x00", 3},     // 5  outline and shadow off
    {"\x1B\x71\x03", 3},     // 6  outline and shadow
    {"\x1B\x71\x00", 3},     // 7  outline and shadow off
    {"\x1B\x57\x01", 3},     // 8  double width on
    {"\x1B\x57\x00", 3},     // 9  double width off
    {"\x1B\x45", 2},         // 10 bold on
    {"\x1B\x46", 2},         // 11 bold off
    {"\x0F\x1B\x0F", 3},     // 12 condensed on
    {"\x12", 1},             // 13 condensed off
    {"\x1B\x47", 2},         // 14 double strike on
    {"\x1B\x48", 2},         // 15 double strike off
    {"\x1B\x2D\x01", 3},     // 16 underline on
    {"\x1B\x2D\x00", 3},     // 17 underline off
    {"\x1B\x34", 2},         // 18 italic on
    {"\x1B\x35", 2},         // 19 italic off
    {"\x12\x1B\x50", 3},     // 20 10 cpi
    {"\x12\x1B\x4D", 3},     // 21 12 cpi
    {"\x12\x1B\x67", 3},     // 22 15 cpi
    {"\x12\x1B\x50\x0F", 4}, // 23 condensed pica
    {"\x12\x1B\x4D\x0F", 4}, // 24 condensed elite
};

bool isMarker(uchar c)
{
    return c >= 1 && c <= 24;
}

bool isKuMode()
{
    return PrinterTextCodeMode == QLatin1String("KU");
}

// TIS: raised tone marks E8..EC after the upper vowels D1, D4..D7.
constexpr uchar kTisUpperVowels[5] = {0xD1, 0xD4, 0xD5, 0xD6, 0xD7};
constexpr uchar kTisRaisedTone[5][5] = {
    {0x92, 0x93, 0x94, 0x95, 0x96},
    {0x96, 0x97, 0x98, 0x99, 0x9A},
    {0x9B, 0x9C, 0x9D, 0x9E, 0x9F},
    {0xDB, 0xDC, 0xDD, 0xDE, 0xDF},
    {0xFB, 0xFC, 0xFD, 0xFE, 0xFF},
};

// KU: each range of Windows-874 bytes moves by a fixed amount.
struct KuRange {
    uchar from, to;
    int shift;
};
constexpr KuRange kKuRanges[] = {
    {0x00, 0xA3, 0},     {0xA4, 0xA4, -1},    {0xA5, 0xA5, 0},  {0xA6, 0xC5, -2},
    {0xC6, 0xC6, 0},     {0xC7, 0xCE, -3},    {0xCF, 0xCF, 7},  {0xD0, 0xD0, -4},
    {0xD1, 0xD1, 0x0C},  {0xD2, 0xD3, -4},    {0xD4, 0xD7, 5},  {0xD8, 0xD9, -1},
    {0xDA, 0xDA, 4},     {0xDB, 0xDF, 0},     {0xE0, 0xE6, -0x10}, {0xE7, 0xEC, -8},
    {0xED, 0xEF, 0},     {0xF0, 0xF9, -0x60}, {0xFA, 0xFF, 0},
};

// KU: a tone mark E0..E4 after the upper vowels D9..DD becomes one glyph.
constexpr uchar kKuCombined[5][5] = {
    {0xEE, 0xEF, 0xF0, 0xF1, 0xF2}, // D9
    {0xF3, 0xF4, 0xF5, 0xF6, 0xF7}, // DA
    {0xF7, 0xF8, 0xF9, 0xFA, 0xFB}, // DB
    {0xFB, 0xFC, 0xFD, 0xFE, 0xFF}, // DC
    {0xEA, 0xEB, 0xEC, 0xED, 0xEE}, // DD
};

uchar kuByte(uchar b)
{
    for (const KuRange& r : kKuRanges)
        if (b >= r.from && b <= r.to)
            return static_cast<uchar>(b + r.shift);
    return b;
}

QByteArray convertTis(const QByteArray& s)
{
    QByteArray out = s;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const uchar c = static_cast<uchar>(s[i]);
        if (c < 0xE8 || c > 0xEC)
            continue;
        const uchar before = static_cast<uchar>(s[i - 1]);
        for (int v = 0; v < 5; ++v)
            if (before == kTisUpperVowels[v])
                out[i] = static_cast<char>(kTisRaisedTone[v][c - 0xE8]);
    }
    return out;
}

QByteArray convertKu(const QByteArray& s)
{
    QByteArray out;
    out.reserve(s.size());
    for (char raw : s) {
        const uchar c = kuByte(static_cast<uchar>(raw));
        if (c >= 0xE0 && c <= 0xE4 && !out.isEmpty()) {
            const uchar last = static_cast<uchar>(out.back());
            if (last >= 0xD9 && last <= 0xDD) {
                out.back() = static_cast<char>(kKuCombined[last - 0xD9][c - 0xE0]);
                continue;
            }
        }
        out.append(static_cast<char>(c));
    }
    return out;
}

enum class Level { Upper, Base, Lower };

Level tisLevel(uchar c)
{
    if ((c >= 0x92 && c <= 0x9E) || c == 0xD1 || (c >= 0xD4 && c <= 0xD7)
        || (c >= 0xDB && c <= 0xDE) || (c >= 0xE7 && c <= 0xED) || (c >= 0xFB && c <= 0xFE))
        return Level::Upper;
    if (c == 0xD8 || c == 0xD9)
        return Level::Lower;
    return Level::Base;
}

Level kuLevel(uchar c)
{
    if (c >= 0x19 && c <= 0xD6)
        return Level::Base;
    if (c == 0xD7 || c == 0xD8)
        return Level::Lower;
    return Level::Upper;
}

// One print line with the position of its last column. A mark takes the place
// of that column, so a printer command written after the column stays whole.
struct PrintRow {
    QByteArray& bytes;
    qsizetype lastColumn = -1;

    void addColumn(char c)
    {
        bytes.append(c);
        lastColumn = bytes.size() - 1;
    }
    void placeMark(char c)
    {
        if (lastColumn >= 0)
            bytes[lastColumn] = c;
    }
};

ByteOutput& output()
{
    if (!PrinterTextFile)
        throw KogError(UserText("ยังไม่ได้เปิดช่องพิมพ์ใบเสร็จ", "The printer output is not open"));
    return *PrinterTextFile;
}

void writeLine(const QByteArray& bytes)
{
    output().write(bytes + QByteArrayLiteral("\r\n"));
}

void writeAndFlush(const QByteArray& bytes)
{
    output().write(bytes);
    output().flush();
}

} // namespace

namespace {
const QByteArray kReset = QByteArrayLiteral("\x1B\x40");
}

void PrinterTextOpen()
{
    // A stream left open by a failed receipt is dropped, not sent.
    PrinterTextFile.reset();
    // Every stream starts with the reset: a file that starts otherwise is no
    // receipt of ours and is not overwritten.
    PrinterTextFile = openByteOutput(PrinterTextOutputName, kReset);
}

void PrinterTextClose()
{
    std::unique_ptr<ByteOutput> file = std::move(PrinterTextFile);
    if (!file)
        throw KogError(UserText("ยังไม่ได้เปิดช่องพิมพ์ใบเสร็จ", "The printer output is not open"));
    file->close();
}

void PrinterTextReset()
{
    writeAndFlush(kReset);
}

void PrinterTextSetNLQ()
{
    writeAndFlush(QByteArrayLiteral("\x1B\x78\x01"));
}

void PrinterTextSetDraft()
{
    writeAndFlush(QByteArray("\x1B\x78\x00", 3));
}

void PrinterTextCut()
{
    writeAndFlush(QByteArrayLiteral("\x1B\x69"));
}

void PrinterTextWriteRaw(const QString& S)
{
    writeLine(ThaiCodePage::fromUnicode(S));
}

void PrinterTextPrintLine(const QString& S)
{
    const QByteArray converted = PrinterTextConvert(ThaiCodePage::fromUnicode(S));
    QByteArray upper, middle, lower;
    PrinterTextSplitLevels(converted, upper, middle, lower);
    writeLine(QByteArrayLiteral("\x1B\x33\x0F\x08") + upper);
    writeLine(middle);
    writeLine(lower + QByteArrayLiteral("\x1B\x33\x05\x08"));
}

QByteArray PrinterTextConvert(const QByteArray& S)
{
    return isKuMode() ? convertKu(S) : convertTis(S);
}

void PrinterTextSplitLevels(const QByteArray& S, QByteArray& Upper, QByteArray& Middle,
                            QByteArray& Lower)
{
    Upper.clear();
    Middle.clear();
    Lower.clear();
    PrintRow upper{Upper};
    PrintRow lower{Lower};
    const bool ku = isKuMode();
    for (char raw : S) {
        const uchar c = static_cast<uchar>(raw);
        if (isMarker(c)) {
            const QByteArray command = PrinterTextControlSequence(c);
            Middle.append(command);
            if (c != 16 && c != 17) {
                Upper.append(command);
                Lower.append(command);
            }
            continue;
        }
        switch (ku ? kuLevel(c) : tisLevel(c)) {
        case Level::Upper:
            upper.placeMark(raw);
            break;
        case Level::Lower:
            lower.placeMark(raw);
            break;
        case Level::Base:
            upper.addColumn(' ');
            lower.addColumn(' ');
            Middle.append(raw);
            break;
        }
    }
}

QByteArray PrinterTextControlSequence(unsigned char Marker)
{
    if (!isMarker(Marker))
        return QByteArray();
    const Command& cmd = kMarkerCommands[Marker - 1];
    return QByteArray(cmd.bytes, cmd.size);
}
