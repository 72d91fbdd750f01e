#include "platform/text/FormatFloat.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace NumberText {

double Pow10(int Decimals)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return kPow10[Decimals];
}

bool ScaledUnits(double Value, int Decimals, double Margin, double RelativeMargin, long long& Units)
{
    if (Decimals < 0 || Decimals > 15 || !std::isfinite(Value))
        return false;
    const double scaled = std::fabs(Value) * Pow10(Decimals);
    // Below 10^15 the scaled value's whole part is exact, and the rounding
    // falls at the decimal within 15 significant digits.
    if (!(scaled < 1e15))
        return false;
    const double whole = std::floor(scaled);
    const double part = scaled - whole;
    if (std::fabs(part - 0.5) <= Margin + scaled * RelativeMargin)
        return false;
    Units = static_cast<long long>(part > 0.5 ? whole + 1 : whole);
    return true;
}

bool FixedTextFast(double Value, int Precision, int Decimals, QString& Text)
{
    // The product of the scaling is rounded once: within that margin of a
    // half only the exact digits can tell which way it goes.
    long long units = 0;
    if (Precision < 15 || !ScaledUnits(Value, Decimals, 1e-9, 1e-15, units))
        return false;
    QString digits = QString::number(units);
    if (digits.size() < Decimals + 1)
        digits.prepend(QString(Decimals + 1 - digits.size(), u'0'));
    if (Decimals > 0)
        digits.insert(digits.size() - Decimals, u'.');
    if (Value < 0 && units != 0)
        digits.prepend(u'-');
    Text = digits;
    return true;
}

QString FixedText(double Value, int Precision, int Decimals)
{
    QString quick;
    // Amounts are formatted on every change shown: the hundred-digit
    // expansion below is needed only near a half.
    if (FixedTextFast(Value, Precision, Decimals, quick))
        return quick;
    return FixedTextByDigits(Value, Precision, Decimals);
}

QString ShortestText(double Value, int Precision)
{
    if (!std::isfinite(Value))
        return QString::number(Value);
    if (Value == 0)
        return QStringLiteral("0");
    Precision = std::clamp(Precision, 1, 17);
    // "d.ddde[+-]x": the significant digits rounded once, then placed by hand.
    const QString e = QString::number(std::fabs(Value), 'e', Precision - 1);
    const qsizetype at = e.indexOf(u'e');
    QString digits = e.left(at).remove(u'.');
    const int exponent = e.mid(at + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const qsizetype whole = exponent + 1; // digits before the point
    QString text;
    if (whole <= 0)
        text = QStringLiteral("0.") + QString(-whole, u'0') + digits;
    else if (whole >= digits.size())
        text = digits + QString(whole - digits.size(), u'0');
    else
        text = digits.left(whole) + u'.' + digits.mid(whole);
    return Value < 0 ? u'-' + text : text;
}

QString FixedTextByDigits(double Value, int Precision, int Decimals)
{
    Decimals = std::max(Decimals, 0);
    Precision = std::clamp(Precision, 1, 18);
    std::string digits = "0";
    int scale = 0; // digits * 10^scale, scale counted in decimals below the point
    if (std::isfinite(Value) && Value != 0) {
        // 100 significant digits decide every rounding at 18 digits or fewer.
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.99e", std::fabs(Value));
        const std::string s(buf);
        const std::size_t e = s.find('e');
        const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
        const int exponent = std::stoi(s.substr(e + 1));
        const int keep = std::min(Precision, exponent + 1 + Decimals);
        if (keep >= 0) {
            std::string kept = mantissa.substr(0, keep);
            if (mantissa[keep] >= '5') {
                int i = static_cast<int>(kept.size()) - 1;
                while (i >= 0 && kept[i] == '9')
                    kept[i--] = '0';
                if (i >= 0)
                    ++kept[i];
                else
                    kept.insert(kept.begin(), '1');
            }
            if (!kept.empty()) {
                digits = kept;
                scale = keep - exponent - 1; // decimals of the last kept digit
            }
        }
    }
    // Bring to exactly Decimals decimals: scale <= Decimals by construction.
    digits.append(static_cast<std::size_t>(Decimals - std::min(scale, Decimals)), '0');
    if (digits.size() < static_cast<std::size_t>(Decimals) + 1)
        digits.insert(0, Decimals + 1 - digits.size(), '0');
    QString text = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    if (Decimals > 0)
        text.insert(text.size() - Decimals, u'.');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (Value < 0 && !zero)
        text.prepend(u'-');
    return text;
}


} // namespace NumberText

namespace {

// One section of a number mask, scanned once.
struct MaskSection {
    QString text;
    int intPlaces = 0; // digit placeholders before the decimal point
    int minInt = 0;    // integer digits always shown (from the leftmost "0")
    int decPlaces = 0; // digit placeholders after the decimal point
    int minDec = 0;    // decimals always shown (up to the rightmost "0")
    bool thousands = false;
};

MaskSection scanSection(const QString& Text)
{
    MaskSection s;
    s.text = Text;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (QChar c : Text) {
        if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intPlaces;
                ++s.intPlaces;
            } else {
                ++s.decPlaces;
                if (c == u'0')
                    s.minDec = s.decPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        }
    }
    s.minInt = firstIntZero < 0 ? 0 : s.intPlaces - firstIntZero;
    return s;
}

// Lays out an unsigned fixed-point text ("1234.50") over the placeholders of
// a section; extra integer digits go before the first placeholder, other
// characters of the section are copied where they stand. Shown amounts pass
// here at every change: the digits are read where they stand and the text is
// written once into room made for it.
QString applySection(const MaskSection& s, const QString& Fixed)
{
    const QStringView fixed(Fixed);
    const qsizetype dot = fixed.indexOf(u'.');
    QStringView whole = dot < 0 ? fixed : fixed.first(dot);
    QStringView decDigits = dot < 0 ? QStringView() : fixed.sliced(dot + 1);
    if (whole == u"0")
        whole = QStringView();
    const qsizetype pad = std::max<qsizetype>(s.minInt - whole.size(), 0); // zeros written in front
    const qsizetype intSize = pad + whole.size();
    const auto intDigit = [&](qsizetype j) { return j < pad ? QChar(u'0') : whole[j - pad]; };
    while (decDigits.size() > s.minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);

    QString out;
    out.reserve(s.text.size() + intSize + intSize / 3 + decDigits.size() + 1);
    auto putInt = [&](qsizetype j) {
        out += intDigit(j);
        const qsizetype after = intSize - 1 - j;
        if (s.thousands && after > 0 && after % 3 == 0)
            out += u',';
    };
    const qsizetype offset = s.intPlaces - intSize; // < 0: extra digits
    bool afterPoint = false;
    bool intWritten = false;
    int intIndex = 0;
    int decIndex = 0;
    auto writeExtraInt = [&](qsizetype upTo) {
        if (!intWritten)
            for (qsizetype j = 0; j < upTo; ++j)
                putInt(j);
        intWritten = true;
    };
    for (QChar c : s.text) {
        if (c == u'0' || c == u'#') {
            if (!afterPoint) {
                if (intIndex == 0)
                    writeExtraInt(qMax<qsizetype>(-offset, 0));
                const qsizetype j = intIndex - offset;
                if (j >= 0 && j < intSize)
                    putInt(j);
                ++intIndex;
            } else {
                writeExtraInt(intSize); // a mask without integer places
                if (decIndex < decDigits.size())
                    out += decDigits[decIndex];
                ++decIndex;
            }
        } else if (c == u'.') {
            if (!afterPoint) {
                writeExtraInt(intSize);
                afterPoint = true;
                if (!decDigits.isEmpty())
                    out += u'.';
            }
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

// A mask's sections, read once: the program formats with a handful of masks.
struct ParsedMask {
    bool plain = false; // no positive section: the shortest text
    MaskSection positive, negative, zero;
    bool hasNegative = false, hasZero = false;
};

const ParsedMask& parsedMask(const QString& Mask)
{
    static QHash<QString, ParsedMask> masks;
    if (const auto it = masks.constFind(Mask); it != masks.constEnd())
        return *it;
    if (masks.size() >= 256)
        masks.clear();
    ParsedMask m;
    const QStringList parts = Mask.split(u';');
    m.plain = parts.at(0).isEmpty();
    if (!m.plain) {
        m.positive = scanSection(parts.at(0));
        m.hasNegative = parts.size() > 1 && !parts.at(1).isEmpty();
        m.hasZero = parts.size() > 2 && !parts.at(2).isEmpty();
        m.negative = m.hasNegative ? scanSection(parts.at(1)) : m.positive;
        m.zero = m.hasZero ? scanSection(parts.at(2)) : m.positive;
    }
    return *masks.insert(Mask, m);
}

QString formatMask(const QString& Mask, double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const ParsedMask& mask = parsedMask(Mask);
    if (mask.plain)
        return QString::number(Value, 'g', 15);
    const MaskSection& chosen = Value < 0 ? mask.negative : mask.positive;
    QString fixed = NumberText::FixedText(Value, 18, chosen.decPlaces);
    const bool minus = fixed.startsWith(u'-');
    if (minus)
        fixed.remove(0, 1);
    else if (fixed.count(u'0') + fixed.count(u'.') == fixed.size()) // rounds to zero
        return applySection(mask.zero, NumberText::FixedText(0.0, 18, mask.zero.decPlaces));
    // The negative section writes its own sign, if any.
    const QString body = applySection(chosen, fixed);
    return (minus && !mask.hasNegative) ? u'-' + body : body;
}

} // namespace

QString FormatFloat(const QString& Mask, double Value)
{
    return formatMask(Mask, Value);
}
