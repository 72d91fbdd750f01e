#pragma once
#include "platform/output/ByteOutput.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Text stream to an ESC/P receipt printer that prints Thai in three levels:
// vowels and tone marks above, base letters, vowels below. Text comes in as
// QString and is handled as Windows-874 bytes; the printer gets its own Thai
// code ("KU", or TIS for any other code mode).

// The output every routine writes to, between PrinterTextOpen and PrinterTextClose.
extern std::unique_ptr<ByteOutput> PrinterTextFile;
// Where PrinterTextOpen sends the stream: empty for standard output, a device
// or file path, or a CUPS queue name (openByteOutput); a file only over an earlier stream or nothing.
extern QString PrinterTextOutputName;
// "KU" selects the KU code, anything else the TIS code.
extern QString PrinterTextCodeMode;

// Marker characters that the layouts put into a line; see PrinterTextControlSequence.
inline const QString MarkBoldOn = QString(QChar(10));
inline const QString MarkBoldOff = QString(QChar(11));
inline const QString MarkItalicOn = QString(QChar(18));
inline const QString MarkItalicOff = QString(QChar(19));

void PrinterTextOpen();
void PrinterTextClose();
void PrinterTextReset();
void PrinterTextSetNLQ();
void PrinterTextSetDraft();
void PrinterTextCut();

// S as Windows-874 bytes, unconverted, then CR LF.
void PrinterTextWriteRaw(const QString& S);
// S converted to the printer's code and printed as its three levels.
void PrinterTextPrintLine(const QString& S);

// Windows-874 bytes into the printer's Thai code.
QByteArray PrinterTextConvert(const QByteArray& S);
// The three print lines of converted bytes, one column per base character.
void PrinterTextSplitLevels(const QByteArray& S, QByteArray& Upper, QByteArray& Middle,
                            QByteArray& Lower);
// Command bytes of a marker 1 to 24; empty for any other byte.
QByteArray PrinterTextControlSequence(unsigned char Marker);
