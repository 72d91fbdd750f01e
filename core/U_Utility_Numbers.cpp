#include "core/U_Utility.h"

#include "core/U_Utility_Internal.h"
#include "platform/KogError.h"
#include "platform/text/FormatFloat.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Adds one unit in the last place to the decimal digits of Text, whose sign
// (if any) stays: "2.34" -> "2.35", "-9.99" -> "-10.00".
QString addLastPlaceUnit(QString Text)
{
    qsizetype i = Text.size() - 1;
    for (; i >= 0; --i) {
        const QChar c = Text.at(i);
        if (!c.isDigit())
            continue;
        if (c != u'9') {
            Text[i] = QChar(c.unicode() + 1);
            return Text;
        }
        Text[i] = u'0';
    }
    const qsizetype firstDigit = Text.startsWith(u'-') ? 1 : 0;
    Text.insert(firstDigit, u'1');
    return Text;
}

// A number part of a discount string: blanks around it, a sign, digits and
// one decimal point; nothing else.
double discountNumber(const QString& Number)
{
    static const QRegularExpression kNumber(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+) *$"));
    if (!kNumber.match(Number).hasMatch())
        throw KogError(QStringLiteral("'%1' is not a valid floating point value").arg(Number));
    return Number.trimmed().toDouble();
}

} // namespace

namespace UtilityInternal {

QString fixedText(double Value, int Precision, int Decimals)
{
    return NumberText::FixedText(Value, Precision, Decimals);
}

} // namespace UtilityInternal

namespace UtilityInternal {

bool roundHalfUpFast(double Value, int Precision, int Digits, double& Rounded)
{
    // The text keeps 15 significant digits and Digits + 5 decimals before it
    // rounds, and the scaling is rounded once: within those margins of a half
    // only the text can tell which way it goes.
    long long units = 0;
    if (Precision < 15 || !NumberText::ScaledUnits(Value, Digits, 1e-5, 1e-14, units))
        return false;
    // The quotient of two exact numbers is the double nearest the decimal, as
    // reading the decimal text gives.
    Rounded = units == 0 ? 0.0 : std::copysign(static_cast<double>(units) / NumberText::Pow10(Digits), Value);
    return true;
}

double roundHalfUpByText(double Value, int Precision, int Digits)
{
    QString text = UtilityInternal::trimBlanks(UtilityInternal::fixedText(Value, Precision, Digits + 5));
    if (!text.contains(u'.'))
        text += QStringLiteral(".00");
    text += u'0';
    text.truncate(text.indexOf(u'.') + Digits + 2);
    const QChar decider = text.back();
    text.chop(1);
    if (decider > u'4')
        text = addLastPlaceUnit(text);
    // One conversion from the final decimal text gives the double nearest to
    // it, as the wider arithmetic of the increment did; +0.0 drops "-0".
    return text.toDouble() + 0.0;
}

} // namespace UtilityInternal

double RoundHalfUp(double Value, int Precision, int Digits)
{
    // Beyond 18 decimals a double has no digits left to round, and the text
    // of a far larger count would not fit in memory.
    if (Digits < 0 || Digits > 18)
        throw KogError(QStringLiteral("RoundHalfUp: %1 decimals asked; from 0 to 18 are possible").arg(Digits));
    if (!std::isfinite(Value))
        return Value;
    // Every total and payment check rounds: the text is made only where it decides.
    double rounded = 0;
    if (UtilityInternal::roundHalfUpFast(Value, Precision, Digits, rounded))
        return rounded;
    return UtilityInternal::roundHalfUpByText(Value, Precision, Digits);
}

QString FormatFloatPadded(const QString& Mask, double Value)
{
    if (Mask.isEmpty())
        return QStringLiteral(" ");
    const QString formatted = FormatFloat(Mask, Value);
    // Cutting a longer result would print a different amount: keep it whole.
    if (UtilityInternal::trimBlanks(formatted).size() > Mask.size())
        return UtilityInternal::trimBlanks(formatted);
    return PadLeftChar(formatted, Mask.size(), u' ');
}

double ApplyDiscountText(const QString& Disc, double Amount)
{
    QString d = Disc;
    d.replace(u'/', u'%');
    d = UtilityInternal::trimBlanks(d);
    if (d == u"%")
        d = QStringLiteral("0%");
    double result = Amount;
    QString number;
    for (QChar c : d) {
        if (c == u'%') {
            const double p = discountNumber(number);
            // The step is worked out in extended precision, then stored.
            result = static_cast<double>((100.0L - p) / 100.0L * result);
            number.clear();
        } else {
            number += c;
        }
    }
    if (!number.isEmpty())
        result = result - discountNumber(number);
    return result;
}
