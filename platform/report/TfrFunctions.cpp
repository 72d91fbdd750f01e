/*
 * Implements the engine's number masks and the registry of functions a layout may call.
 * TfrFormatFloat picks one section of a "positive;negative;zero" mask. formatSection turns that
 * section into text through roundedDigits, which rounds on the decimal text rather than on the
 * double. TfrFunctions keeps its entries under upper-cased names, so Register, Has and Call match
 * names in any case, and Call checks the argument count before it runs an entry.
 */
#include "platform/report/TfrFunctions.h"
#include "platform/KogError.h"
#include "platform/report/TfrExpression.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {
// The characters that make up the number part of a mask; anything else is literal text around it.
bool isPlaceholder(QChar c)
{
    return c == '0' || c == '#' || c == ',' || c == '.';
}

// |value| with `decimals` decimals, rounded half up on its decimal text so
// that 2.675 gives 2.68 although the double lies just below it.
QString roundedDigits(double value, int decimals)
{
    // Five digits beyond the kept ones are printed so that the digit right after them decides the
    // rounding; the sign is dropped here and added back by the caller.
    QString s = QString::number(std::fabs(value), 'f', decimals + 5);
    const int dot = s.indexOf('.');
    const bool up = s.at(dot + decimals + 1) >= '5';
    QString digits = s.left(dot) + s.mid(dot + 1, decimals);
    // A carry runs left through nines: 9.996 with 2 decimals reads "9.9960000", "999" becomes
    // "000", and a leading "1" gives "10.00".
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = QChar(digits[i].unicode() + 1);
    }
    if (decimals == 0)
        return digits;
    return digits.left(digits.size() - decimals) + '.' + digits.right(decimals);
}
} // namespace

namespace {
QString formatSection(const QString& mask, double value)
{
    // The number part runs from the first placeholder to the last; text outside it is copied as it
    // stands, and a mask without any placeholder comes back unchanged.
    int first = 0;
    while (first < mask.size() && !isPlaceholder(mask[first]))
        ++first;
    int last = mask.size() - 1;
    while (last >= first && !isPlaceholder(mask[last]))
        --last;
    if (first > last)
        return mask;
    const QString core = mask.mid(first, last - first + 1);
    const int dot = core.indexOf('.');
    const QString intMask = dot < 0 ? core : core.left(dot);
    // Commas among the decimals are dropped; only commas in the whole part ask for grouping.
    const QString decMask = dot < 0 ? QString() : core.mid(dot + 1).remove(',');
    const int decimals = int(decMask.size());
    // For "#,##0.0#" this gives at most 2 decimals, at least 1 decimal and at least 1 whole digit.
    const int minDecimals = int(decMask.lastIndexOf('0') + 1);
    const int minInt = int(intMask.count('0'));
    const bool group = intMask.contains(',');

    const QString text = roundedDigits(value, decimals);
    const int p = text.indexOf('.');
    QString whole = p < 0 ? text : text.left(p);
    QString frac = p < 0 ? QString() : text.mid(p + 1);
    while (frac.size() > minDecimals && frac.endsWith('0'))
        frac.chop(1);
    // Trace "#,##0.00" with 1234.5: roundedDigits gives "1234.50", the whole part groups to
    // "1,234", and the result is "1,234.50". With "#.##" and 0 every digit is optional, so the
    // result is empty.
    whole.remove(QRegularExpression("^0+"));
    while (whole.size() < minInt)
        whole.prepend('0');
    if (group)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, ',');
    QString out = whole;
    if (!frac.isEmpty())
        out += '.' + frac;
    // The sign is written only when a non-zero digit is shown, so -0.001 under "0.00" reads
    // "0.00", not "-0.00".
    const bool zero = !out.contains(QRegularExpression("[1-9]"));
    if (value < 0 && !zero)
        out.prepend('-');
    return mask.left(first) + out + mask.mid(last + 1);
}
} // namespace

QString TfrFormatFloat(const QString& mask, double value)
{
    const QStringList sections = mask.split(';');
    const QString positive = sections.value(0);
    // The zero section is chosen by what the positive section would show, so 0.004 under
    // "0.00;(0.00);-" counts as zero and gives "-".
    if (sections.size() >= 3 && !formatSection(positive, value).contains(QRegularExpression("[1-9]")))
        return sections[2].isEmpty() ? QString() : formatSection(sections[2], 0);
    // -5 under "0.00;(0.00)" takes this branch and gives "(5.00)".
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], -value);
    return formatSection(positive, value);
}

TfrFunctions::TfrFunctions()
{
    // The arguments are the mask, then the value; a text value that is no number throws through
    // TfrValueNumber.
    Register("FORMATFLOAT", 2, 2, [](const QVariantList& a) {
        return QVariant(TfrFormatFloat(a[0].toString(), TfrValueNumber(a[1])));
    });
    // A null date gives an empty text; the format goes to QDateTime::toString as it stands.
    Register("FORMATDATETIME", 2, 2, [](const QVariantList& a) -> QVariant {
        if (a[1].isNull())
            return QString();
        QDateTime dt = a[1].toDateTime();
        if (!dt.isValid())
            throw KogError(QString("\"%1\" is not a date").arg(a[1].toString()));
        return dt.toString(a[0].toString());
    });
    Register("TRIM", 1, 1, [](const QVariantList& a) { return QVariant(TfrValueText(a[0]).trimmed()); });
}

void TfrFunctions::Register(const QString& name, int minArgs, int maxArgs, Function fn)
{
    // QHash::insert replaces an entry with the same key, which is what lets a later registration
    // override a built-in.
    m_entries.insert(name.toUpper(), Entry{minArgs, maxArgs, std::move(fn)});
}

bool TfrFunctions::Has(const QString& name) const
{
    return m_entries.contains(name.toUpper());
}

QVariant TfrFunctions::Call(const QString& name, const QVariantList& args) const
{
    const auto it = m_entries.constFind(name.toUpper());
    if (it == m_entries.constEnd())
        throw KogError(QString("Unknown function %1").arg(name));
    // With minArgs 1, maxArgs 3 and no arguments, the message reads "F takes 1 to 3 arguments, not
    // 0".
    if (args.size() < it->minArgs || args.size() > it->maxArgs)
        throw KogError(QString("%1 takes %2 arguments, not %3")
                           .arg(name.toUpper())
                           .arg(it->minArgs == it->maxArgs ? QString::number(it->minArgs)
                                                           : QString("%1 to %2").arg(it->minArgs).arg(it->maxArgs))
                           .arg(args.size()));
    return it->fn(args);
}
