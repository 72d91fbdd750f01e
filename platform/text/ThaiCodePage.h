#pragma once
#include <QByteArray>
#include <QString>

// The Thai single-byte code page (Windows-874), used only where bytes leave the
// program: receipt printer, customer display, print-form library.
namespace ThaiCodePage {

// A character without a byte in the code page becomes '?'.
QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);

// Byte of one character, or 0 when it has none.
unsigned char byteOf(char16_t ch);

} // namespace ThaiCodePage
