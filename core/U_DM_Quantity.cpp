#include "core/U_DM.h"
#include "core/U_Utility.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Quantities counted in small units, written in large and small units.

namespace {
const QString kWholeMask = QStringLiteral("###,###,##0 ");
const QString kPlainMask = QStringLiteral("###,###,##0.###### ");
const QString kPlainRestMask = QStringLiteral(" ######.###### ");
const QString kFractionMask = QStringLiteral("#,###.##;-#,###.##");

// Whole large units in Qty and the small units left, with one divisor for
// both, so that a unit of less than one small unit leaves no wrong rest.
void SplitUnits(double Qty, double Fraction, double& Whole, double& Rest)
{
    const double divisor = std::max(Fraction, 1.0);
    Whole = std::trunc(Qty / divisor);
    Rest = Qty - Whole * divisor;
}
} // namespace

QString TDM::SmallUnitMask()
{
    EnsureConfigOpen();
    const TField& decimals = QConfig->FieldByName("OnhandDecimal");
    const int d = decimals.IsNull() ? 0 : decimals.AsInteger();
    if (d == 0)
        return QStringLiteral(" #,###,###.###### ");
    return " #,###,##0." + QString(std::max(d, 0), u'0') + " ";
}

namespace {
// A negative quantity is written as "- " before its absolute value.
QString TakeSign(double& Qty)
{
    if (Qty >= 0)
        return QString();
    Qty = -Qty;
    return "- ";
}

// True when the whole number Value (negated too) is a 64-bit integer.
bool FitsInt64(double Value)
{
    return std::fabs(Value) < 9223372036854775808.0;
}

void OpenUnit(TQuery& q, int UnitId)
{
    q.Close();
    q.ParamByName("GetUnit").setAsInteger(UnitId);
    q.Open();
}
} // namespace

QString TDM::UnitQuantityText(int UnitId, double Qty)
{
    const QString sign = TakeSign(Qty);
    OpenUnit(*QUnitFraction, UnitId);
    const QString mask = SmallUnitMask();
    if (QUnitFraction->IsEmpty())
        return FormatFloat(mask, Qty).trimmed() + "ERROR";

    const QString left = QConfig->FieldByName("UnitLeft").AsString();
    const QString right = QConfig->FieldByName("UnitRight").AsString();
    const QString largeName = left + QUnitFraction->FieldByName("LUnit").AsString() + right;
    const QString smallName = left + QUnitFraction->FieldByName("SUnit").AsString() + right;
    const double fraction = QUnitFraction->FieldByName("Fraction").AsFloat();

    QString r;
    if (fraction == 1) {
        // The small-unit mask writes no digit for nothing: "0" is written for it.
        const QString figure = FormatFloat(mask, Qty);
        r = (std::any_of(figure.begin(), figure.end(), [](QChar c) { return c.isDigit(); }) ? figure : QString("0 "))
            + largeName;
    } else {
        double whole = 0;
        double rest = 0;
        SplitUnits(Qty, fraction, whole, rest);
        if (whole != 0)
            r = FormatFloat(kWholeMask, whole) + largeName;
        if (rest != 0)
            r += FormatFloat(mask, std::fabs(rest)) + smallName;
    }
    if (r.isEmpty())
        r = "0 " + largeName;
    return (sign + r).trimmed();
}

QString TDM::StockQuantityText(int ProductId, double Qty)
{
    QStockUnitQnty->Close();
    QStockUnitQnty->ParamByName("GetProduct").setAsInteger(ProductId);
    QStockUnitQnty->Open();
    if (QStockUnitQnty->IsEmpty())
        return "UnitError";
    return UnitQuantityText(QStockUnitQnty->FieldByName("Id").AsInteger(), Qty);
}

QString TDM::UnitQuantityTextPlain(int UnitId, int Part, double Qty)
{
    const QString sign = TakeSign(Qty);
    OpenUnit(*QUnitFraction, UnitId);
    if (QUnitFraction->IsEmpty())
        return FormatFloat(kPlainMask, Qty) + "ERROR";

    const double fraction = QUnitFraction->FieldByName("Fraction").AsFloat();
    QString large;
    QString small;
    if (fraction == 1) {
        small = FormatFloat(kPlainMask, Qty) + QUnitFraction->FieldByName("LUnit").AsString();
    } else {
        double whole = 0;
        double rest = 0;
        SplitUnits(Qty, fraction, whole, rest);
        if (whole != 0)
            large = FormatFloat(kWholeMask, whole) + QUnitFraction->FieldByName("LUnit").AsString();
        if (rest != 0)
            small = FormatFloat(kPlainRestMask, std::fabs(rest)) + QUnitFraction->FieldByName("SUnit").AsString();
    }
    if (Part == 1)
        return sign + large;
    if (Part == 2)
        return sign + small;
    return FormatFloat(kPlainMask, Qty) + "IDERROR";
}

QString TDM::UnitFractionText(int UnitId, double Qty)
{
    QUnitFraction->Close();
    QUnitFraction->ParamByName("GetUnit").setAsInteger(UnitId);
    QUnitFraction->Open();
    const int product = QUnitFraction->IsEmpty() ? 0 : QUnitFraction->FieldByName("IdProd").AsInteger();
    const double unitFraction = QUnitFraction->IsEmpty() ? 0.0 : QUnitFraction->FieldByName("Fraction").AsFloat();
    // Rounded to two decimals first, so that a third of a box of 12 counts 4.
    const double smallUnits = std::trunc(FormatFloat("0.##;-0.##", unitFraction * Qty).toDouble());

    QStockUnitQnty->Close();
    QStockUnitQnty->ParamByName("GetProduct").setAsInteger(product);
    QStockUnitQnty->Open();
    const bool hasStock = !QStockUnitQnty->IsEmpty();
    const double stockFraction = hasStock ? std::trunc(QStockUnitQnty->FieldByName("Fraction").AsFloat()) : 0.0;
    const QString name = hasStock ? QStockUnitQnty->FieldByName("UnitName").AsString() : QString();
    QUnitFraction->Close();
    QStockUnitQnty->Close();

    // Counts beyond 64 bits have no whole number to write.
    if (!FitsInt64(smallUnits) || !FitsInt64(stockFraction))
        return "UnitError";
    qint64 n = static_cast<qint64>(smallUnits);
    qint64 s = static_cast<qint64>(stockFraction);
    // The sign is written once; the count itself is split and reduced as a positive one.
    const bool negative = n < 0;
    if (negative)
        n = -n;

    QString whole;
    QString frac;
    if (n == 0) {
        frac = "0";
    } else {
        // Without a stock unit of its own size there is nothing to divide by.
        if (s <= 0)
            return "UnitError";
        const qint64 w = n / s;
        if (w != 0) {
            whole = FormatFloat(kFractionMask, double(negative ? -w : w));
            n -= w * s;
        }
        if (n != 0) {
            // Reduced by the greatest common divisor (half of a unit comes out as 1/2 too).
            const qint64 c = std::gcd(n, s);
            frac = (negative && whole.isEmpty() ? QStringLiteral("-") : QString())
                   + FormatFloat(kFractionMask, double(n / c)) + "/" + FormatFloat(kFractionMask, double(s / c));
        }
    }
    return (whole + ";" + (frac + "  " + name).trimmed()).trimmed();
}
