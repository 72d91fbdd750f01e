/*
 * Reads a PDF's text back by running pdftotext, then turns the Thai fonts' private-use glyphs and
 * split SARA AM into the letters typed. The byte-array overload writes a temporary file and passes
 * its name to the file overload, which does the conversion.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
// The shifted Thai glyphs of the private-use area and the letters they draw.
constexpr char16_t kShifted[][2] = {
    {0xF700, 0x0E10}, {0xF701, 0x0E34}, {0xF702, 0x0E35}, {0xF703, 0x0E36}, {0xF704, 0x0E37}, {0xF705, 0x0E48},
    {0xF706, 0x0E49}, {0xF707, 0x0E4A}, {0xF708, 0x0E4B}, {0xF709, 0x0E4C}, {0xF70A, 0x0E48}, {0xF70B, 0x0E49},
    {0xF70C, 0x0E4A}, {0xF70D, 0x0E4B}, {0xF70E, 0x0E4C}, {0xF70F, 0x0E0D}, {0xF710, 0x0E31}, {0xF711, 0x0E4D},
    {0xF712, 0x0E47}, {0xF713, 0x0E48}, {0xF714, 0x0E49}, {0xF715, 0x0E4A}, {0xF716, 0x0E4B}, {0xF717, 0x0E4C},
    {0xF718, 0x0E38}, {0xF719, 0x0E39}, {0xF71A, 0x0E3A},
};

QString typed(QString text)
{
    // Private-use glyphs are replaced first, so a shifted mark also takes part in the SARA AM
    // match below.
    for (const auto& [shifted, letter] : kShifted)
        text.replace(QChar(shifted), QChar(letter));
    static const QRegularExpression saraAm(QStringLiteral(u"\u0E4D([\u0E48-\u0E4B]?)\u0E32"));
    return text.replace(saraAm, QStringLiteral(u"\\1\u0E33"));
}
} // namespace

QString PdfText(const QString& pdfFile)
{
    QProcess p;
    // "-" sends the text to standard output; if pdftotext does not start, the output is empty and
    // so is the result.
    p.start("pdftotext", {"-raw", pdfFile, "-"});
    p.waitForFinished(30000);
    return typed(QString::fromUtf8(p.readAllStandardOutput()));
}

QString PdfText(const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return QString();
    file.write(pdf);
    file.close();
    // The temporary file still exists during the read and is removed when file goes out of scope.
    return PdfText(file.fileName());
}

bool HavePdfToText()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty();
}
