/*
 * Spells numbers and amounts in Thai and English words. splitAmount writes the amount as fixed
 * decimal text and reads the whole part and the decimals back as 64-bit integers; bahtAndSatang
 * caps the decimals at two so the fraction counts hundredths. ThaiNumberText and EnglishNumberText
 * spell the part below a million and recurse on the millions, and the four amount texts join those
 * words with currency or point words. A zero amount gives an empty string in each of them.
 */
#include "core/U_Utility.h"

#include "core/U_Utility_Internal.h"
#include "platform/KogError.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kThaiMillion = QStringLiteral("ล้าน");
const QString kThaiTen = QStringLiteral("สิบ");

// The digits of an amount as written with a number of decimals.
struct AmountParts {
    qint64 whole = 0;
    // 0.05 written with two decimals gives 5 here and "05" as fractionText.
    qint64 fraction = 0;   // the decimals read as a whole number
    QString fractionText;  // the decimals as written, leading zeros kept
};

AmountParts splitAmount(double Amount, int Decimals)
{
    if (!std::isfinite(Amount))
        throw KogError(QStringLiteral("'%1' is not a valid amount").arg(Amount));
    // More decimals than 18 would not read back as one whole number.
    if (Decimals > 18)
        throw KogError(QStringLiteral("%1 decimals asked for an amount in words; at most 18 are possible").arg(Decimals));
    // Precision 18 with the asked decimals; the blanks around the text are removed before it is
    // split at the point.
    const QString text = UtilityInternal::trimBlanks(UtilityInternal::fixedText(Amount, 18, Decimals));
    const qsizetype dot = text.indexOf(u'.');
    const QString wholeText = TrimLeadingBlanks(dot < 0 ? text : text.left(dot));
    AmountParts p;
    bool ok = false;
    // An amount whose whole part does not fit in a qint64, such as 1e20, throws here.
    p.whole = wholeText.toLongLong(&ok);
    if (!ok)
        throw KogError(QStringLiteral("'%1' is not a valid integer value").arg(wholeText));
    // Text without a point leaves fraction 0 and fractionText empty.
    if (dot >= 0) {
        p.fractionText = text.mid(dot + 1);
        // At most 18 digits, so even eighteen nines fit in a qint64; this is what the limit above
        // keeps.
        p.fraction = p.fractionText.toLongLong();
    }
    return p;
}

// Satang are hundredths of a baht whatever the number of decimals the amount
// is written with: one decimal is tens of satang, more than two are rounded.
AmountParts bahtAndSatang(double Amount, int Digits)
{
    const int decimals = std::min(Digits, 2);
    AmountParts p = splitAmount(Amount, decimals);
    // 12.5 with one decimal reads as fraction 5 and becomes 50 satang.
    if (decimals == 1)
        p.fraction *= 10;
    return p;
}

int leadingZeros(const QString& Decimals)
{
    int n = 0;
    while (n < Decimals.size() && Decimals.at(n) == u'0')
        ++n;
    return n;
}

} // namespace

QString ThaiDigitWord(int D, bool AfterTens, bool InTens)
{
    switch (D) {
    case 1: return AfterTens ? QStringLiteral("เอ็ด") : QStringLiteral("หนึ่ง");
    case 2: return InTens ? QStringLiteral("ยี่") : QStringLiteral("สอง");
    case 3: return QStringLiteral("สาม");
    case 4: return QStringLiteral("สี่");
    case 5: return QStringLiteral("ห้า");
    case 6: return QStringLiteral("หก");
    case 7: return QStringLiteral("เจ็ด");
    case 8: return QStringLiteral("แปด");
    case 9: return QStringLiteral("เก้า");
    default: return {};
    }
}

QString ThaiNumberText(qint64 N)
{
    if (N <= 0)
        return {};
    QString result;
    // 25,000,000 gives millions 25, spelled by recursion before the million word; 1 to 9 take the
    // plain digit word.
    const qint64 millions = N / 1000000;
    if (millions >= 1 && millions <= 9)
        result = ThaiDigitWord(int(millions), false, false) + kThaiMillion;
    else if (millions > 9)
        result = ThaiNumberText(millions) + kThaiMillion;

    // Below a million, so it fits an int.
    const int rest = int(N % 1000000);
    static const struct { int unit; const char16_t* word; } kPlaces[] = {
        {100000, u"แสน"}, {10000, u"หมื่น"}, {1000, u"พัน"}, {100, u"ร้อย"}};
    for (const auto& place : kPlaces) {
        // One digit per place from hundred-thousands to hundreds; zero digits add nothing.
        const int d = rest / place.unit % 10;
        if (d > 0)
            result += ThaiDigitWord(d, false, false) + QString::fromUtf16(place.word);
    }
    const int tens = rest / 10 % 10;
    // Two tens use the InTens form; a single ten is just the tens word, with no digit before it.
    if (tens >= 2)
        result += ThaiDigitWord(tens, false, true) + kThaiTen;
    else if (tens == 1)
        result += kThaiTen;

    const int units = rest % 10;
    if (units > 0) {
        // After "สิบ" a one is "เอ็ด"; after any other word, or alone, it is "หนึ่ง".
        const bool afterTens = !result.isEmpty() && result.endsWith(kThaiTen);
        result += ThaiDigitWord(units, afterTens, false);
    }
    return result;
}

QString EnglishBelow100(int N, bool Units, bool Tens)
{
    static const char* const kUnits[] = {"ONE ", "TWO ", "THREE ", "FOUR ", "FIVE ",
                                         "SIX ", "SEVEN ", "EIGHT ", "NINE "};
    static const char* const kTeens[] = {"TEN ", "ELEVEN ", "TWELVE ", "THIRTEEN ",
                                         "FOURTEEN ", "FIFTEEN ", "SIXTEEN ",
                                         "SEVENTEEN ", "EIGHTEEN ", "NINETEEN ", "TWENTY "};
    static const char* const kTens[] = {"THIRTY ", "FORTY ", "FIFTY ", "SIXTY ",
                                        "SEVENTY ", "EIGHTY ", "NINETY "};
    // Indexes are N - 1, N - 10 and N / 10 - 3, so 1, 10 and 30 each take their table's first
    // entry; TWENTY sits at the end of the teens table.
    if (Units && N >= 1 && N <= 9)
        return QString::fromLatin1(kUnits[N - 1]);
    if (Tens && N >= 10 && N <= 20)
        return QString::fromLatin1(kTeens[N - 10]);
    if (Tens && N >= 30 && N <= 90 && N % 10 == 0)
        return QString::fromLatin1(kTens[N / 10 - 3]);
    return {};
}

QString EnglishNumberText(qint64 N)
{
    if (N <= 0)
        return {};
    QString result;
    const qint64 millions = N / 1000000;
    if (millions >= 1 && millions <= 9)
        result = EnglishBelow100(int(millions), true, false) + QStringLiteral(" MILLION ");
    else if (millions > 9)
        result = EnglishNumberText(millions) + QStringLiteral(" MILLION ");

    // Thousands 1 to 9 and round tens 10 to 90 are looked up directly; any other count from 11 to
    // 999, such as 345, is spelled by recursion before " THOUSAND ".
    const int thousands = int(N % 1000000 / 1000);
    if (thousands >= 1 && thousands <= 9)
        result += EnglishBelow100(thousands, true, false) + QStringLiteral(" THOUSAND ");
    else if (thousands >= 10 && thousands <= 90 && thousands % 10 == 0)
        result += EnglishBelow100(thousands, false, true) + QStringLiteral(" THOUSAND ");
    else if (thousands > 0)
        result += EnglishNumberText(thousands) + QStringLiteral(" THOUSAND ");

    const int hundreds = int(N % 1000 / 100);
    if (hundreds > 0)
        result += EnglishBelow100(hundreds, true, false) + QStringLiteral(" HUNDRED ");

    const int rest = int(N % 100);
    // 1 to 20 are single words; 45 becomes "FORTY " then "FIVE ", and 30 adds nothing for its zero
    // units.
    if (rest >= 1 && rest <= 20) {
        result += EnglishBelow100(rest, rest < 10, rest >= 10);
    } else if (rest >= 21) {
        result += EnglishBelow100(rest / 10 * 10, false, true);
        result += EnglishBelow100(rest % 10, true, false);
    }
    return result;
}

QString ThaiBahtText(double Amount, quint8 Digits)
{
    if (Amount == 0)
        return {};
    const AmountParts p = bahtAndSatang(Amount, Digits);
    QString result = ThaiNumberText(p.whole) + QStringLiteral("บาท");
    // With no satang the Thai text ends in "ถ้วน" instead.
    if (p.fraction > 0)
        result += ThaiNumberText(p.fraction) + QStringLiteral("สตางค์");
    else
        result += QStringLiteral("ถ้วน");
    return result;
}

QString ThaiDecimalText(double Amount, quint8 Digits)
{
    if (Amount == 0)
        return {};
    const AmountParts p = splitAmount(Amount, Digits);
    QString result = ThaiNumberText(p.whole);
    // 3.05 with two decimals gives fractionText "05": one "ศูนย์" for the leading zero, then the
    // words of 5. Trailing zeros stay in the number: 1.50 reads its decimals as 50.
    if (p.fraction > 0) {
        // Zeros right after the point are read out, so .05 is not .5.
        result += QStringLiteral("จุด")
                + QStringLiteral("ศูนย์").repeated(leadingZeros(p.fractionText))
                + ThaiNumberText(p.fraction);
    }
    return result;
}

QString EnglishBahtText(double Amount, quint8 Digits)
{
    if (Amount == 0)
        return {};
    const AmountParts p = bahtAndSatang(Amount, Digits);
    QString result = EnglishNumberText(p.whole) + QStringLiteral(" BAHT ");
    if (p.fraction > 0)
        result += QStringLiteral(" AND ") + EnglishNumberText(p.fraction) + QStringLiteral(" SATANG");
    else
        result += QStringLiteral(" ONLY");
    return result;
}

QString EnglishDecimalText(double Amount, quint8 Digits)
{
    if (Amount == 0)
        return {};
    const AmountParts p = splitAmount(Amount, Digits);
    QString result = EnglishNumberText(p.whole) + u' ';
    if (p.fraction > 0) {
        // 2.05 with two decimals gives " POINT ZERO FIVE " after the whole part's words and its
        // blank.
        result += QStringLiteral(" POINT ")
                + QStringLiteral("ZERO ").repeated(leadingZeros(p.fractionText))
                + EnglishNumberText(p.fraction) + u' ';
    } else {
        result += QStringLiteral(" ONLY");
    }
    return result;
}
