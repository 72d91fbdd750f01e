#pragma once
#include <QString>

// Helpers shared by the files of U_Utility; not for other units.
namespace UtilityInternal {

// S without the blanks and control characters around it.
QString trimBlanks(const QString& S);

// NumberText::FixedText (platform/text/FormatFloat.h), under the name the units here use.
QString fixedText(double Value, int Precision, int Decimals);

} // namespace UtilityInternal
