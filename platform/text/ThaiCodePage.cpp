/*
 * Maps text between Qt strings and the Thai single-byte code page one character at a time, so the
 * output is as long as the input. The Thai block is a fixed offset: U+0E01 gives 0xA1 and U+0E5B
 * gives 0xFB. kExtras holds the other bytes above 0x7F. A character with no byte becomes '?', and
 * so does an unmapped byte.
 */
#include "platform/text/ThaiCodePage.h"

namespace {

// The code page's punctuation above 0x7F besides the Thai block.
struct Extra { unsigned char byte; char16_t ch; };
constexpr Extra kExtras[] = {
    {0x80, 0x20AC}, {0x85, 0x2026}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
    {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0xA0, 0x00A0},
};

} // namespace

namespace ThaiCodePage {

unsigned char byteOf(char16_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    if (ch >= 0x0E01 && ch <= 0x0E5B)
        return static_cast<unsigned char>(ch - 0x0E01 + 0xA1);
    for (const Extra& e : kExtras)
        if (e.ch == ch)
            return e.byte;
    return 0;
}

QByteArray fromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t ch = c.unicode();
        unsigned char b = byteOf(ch);
        // byteOf also returns 0 for U+0000, so only a real NUL keeps byte 0.
        if (b == 0 && ch != 0)
            b = '?';
        out.append(static_cast<char>(b));
    }
    return out;
}

QString toUnicode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char raw : bytes) {
        const unsigned char b = static_cast<unsigned char>(raw);
        if (b < 0x80) {
            out.append(QChar(b));
        } else if (b >= 0xA1 && b <= 0xFB) {
            out.append(QChar(char16_t(b - 0xA1 + 0x0E01)));
        } else {
            char16_t ch = u'?';
            // No break, so on a duplicate byte the last entry wins.
            for (const Extra& e : kExtras)
                if (e.byte == b)
                    ch = e.ch;
            out.append(QChar(ch));
        }
    }
    return out;
}

} // namespace ThaiCodePage
