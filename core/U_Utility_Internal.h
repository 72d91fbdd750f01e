#pragma once
#include <QString>

// Helpers shared by the files of U_Utility; not for other units.
namespace UtilityInternal {

// S without the blanks and control characters around it.
QString trimBlanks(const QString& S);

// |Value| in fixed-point notation with exactly Decimals decimals and "." as
// separator, rounded half away from zero once, at that decimal or at
// Precision significant digits, whichever comes first (Precision is capped at
// 18, the most an extended number carries); zeros fill the places past the
// rounding. A leading "-" marks a negative value that does not round to zero.
QString fixedText(double Value, int Precision, int Decimals);

} // namespace UtilityInternal
