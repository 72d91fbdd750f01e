#pragma once
#include <QString>

// Value formatted by the number mask ("0", "#", ".", ",", up to three ";"
// sections for positive, negative and zero): every character of the mask that
// is not a placeholder is kept where it stands, blanks included. An empty
// mask gives the shortest general text of the value.
QString FormatFloat(const QString& Mask, double Value);

namespace NumberText {

// |Value| in fixed-point notation with exactly Decimals decimals and "." as
// separator, rounded half away from zero once, at that decimal or at
// Precision significant digits, whichever comes first (Precision is capped at
// 18, the most an extended number carries); zeros fill the places past the
// rounding. A leading "-" marks a negative value that does not round to zero.
QString FixedText(double Value, int Precision, int Decimals);

// Value in the shortest decimal text of at most Precision significant digits
// (1 to 17), never in exponent form: 2.5 gives "2.5", 0.00001 "0.00001", 1e15
// "1000000000000000". For texts read back as numbers (discount strings, edits),
// whose readers take no exponent. A value that is not finite gives "nan" or "inf".
QString ShortestText(double Value, int Precision = 15);

// FixedText's two ways: from the value's first hundred significant digits, and
// by binary arithmetic where the value is far enough from a half that both
// agree (false where it is not, or where the arithmetic cannot answer).
QString FixedTextByDigits(double Value, int Precision, int Decimals);
bool FixedTextFast(double Value, int Precision, int Decimals, QString& Text);

// |Value| in units of the Decimals-th decimal (0 to 15), rounded half up,
// where |Value| * 10^Decimals stays below 10^15 and farther from a half than
// Margin + RelativeMargin times itself; false otherwise.
bool ScaledUnits(double Value, int Decimals, double Margin, double RelativeMargin, long long& Units);
double Pow10(int Decimals); // 0 to 15

} // namespace NumberText
