#pragma once
#include <QString>

// Helpers shared by the files of U_Utility; not for other units.
namespace UtilityInternal {

// S without the blanks and control characters around it.
QString trimBlanks(const QString& S);

// NumberText::FixedText (platform/text/FormatFloat.h), under the name the units here use.
QString fixedText(double Value, int Precision, int Decimals);

// RoundHalfUp's two ways: by the decimal text, and by binary arithmetic where
// the value is far enough from a half that both agree (false where it is not).
double roundHalfUpByText(double Value, int Precision, int Digits);
bool roundHalfUpFast(double Value, int Precision, int Digits, double& Rounded);

} // namespace UtilityInternal
