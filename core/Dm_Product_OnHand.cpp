/*
 * Turns on-hand totals into display text made of whole stock units and a rest in small units. Each
 * public method binds product, unit, warehouse and year into one of the constructor's on-hand
 * queries and reads qnty. It then passes the open query to quantityText, which reads the stock and
 * small unit columns from that same row. The warehouse variants also keep the raw total in
 * OnHandQty.
 */
#include "core/Dm_Product.h"

#include <cmath>

namespace {

// V with at most six decimals (trailing zeros dropped) and at least one whole
// digit; the whole part grouped by thousands with "," when Grouped.
QString quantityNumber(double V, bool Grouped)
{
    // Example: 1234567.5 becomes 1234567.500000, which splits into 1234567 and 5, and with Grouped
    // gives 1,234,567.5. A value of 3.0 loses its whole fraction and prints 3.
    QString text = QString::number(V, 'f', 6);
    QString fraction;
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0) {
        fraction = text.mid(dot + 1);
        text.truncate(dot);
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    // Commas go in from the right every three digits, and the loop stops before index 0, so three
    // digits or fewer get none. V is never negative here, because quantityText strips the sign
    // first.
    if (Grouped)
        for (qsizetype i = text.size() - 3; i > 0; i -= 3)
            text.insert(i, u',');
    return fraction.isEmpty() ? text : text + u'.' + fraction;
}

} // namespace

// The quantity as whole stock units and a rest in base units, from the unit
// columns of the row in Q: such as "2 BOX  1 PCS".
QString TDmProduct::quantityText(TQuery* Q, double Qnty) const
{
    QString sign;
    if (Qnty < 0) {
        sign = QStringLiteral("- ");
        Qnty = -Qnty;
    }
    const QString stockName = Q->FieldByName("stockunitname").AsString();
    const int stockFrac = Q->FieldByName("stockunitfrac").AsInteger();
    QString text;
    // A stock fraction of 1 means the stock and small units coincide, so the whole quantity,
    // decimals included, is shown in the stock unit.
    if (stockFrac == 1) {
        text = quantityNumber(Qnty, true) + u' ' + stockName;
    } else {
        // A fraction below 1, such as 0, is divided as 1. Example: 25 with fraction 12 gives whole
        // 2 and rest 1, shown as 2 stock units and 1 small unit; 2.5 with fraction 0 gives 2 and
        // 0.5.
        const double fraction = stockFrac < 1 ? 1.0 : stockFrac;
        const double whole = std::trunc(Qnty / fraction);
        if (whole != 0)
            text = quantityNumber(whole, true) + u' ' + stockName;
        const double rest = Qnty - whole * fraction;
        if (rest != 0)
            text += u' ' + quantityNumber(std::fabs(rest), false) + u' ' +
                    Q->FieldByName("smallunitname").AsString();
    }
    // When both parts are zero, the text still shows 0 with the stock unit name.
    if (text.isEmpty())
        text = QStringLiteral("0 ") + stockName;
    return sign + text;
}

QString TDmProduct::ProductQuantity(int ProductId, int Year)
{
    QOnHand->Close();
    QOnHand->ParamByName("pid").setAsInteger(ProductId);
    QOnHand->ParamByName("yid").setAsInteger(Year);
    QOnHand->Open();
    if (QOnHand->IsEmpty())
        return QStringLiteral("Error");
    return quantityText(QOnHand, QOnHand->FieldByName("qnty").AsFloat());
}

QString TDmProduct::ShowQuantity(int ProductId, double Quantity)
{
    QShowQnty->Close();
    QShowQnty->ParamByName("pid").setAsInteger(ProductId);
    QShowQnty->Open();
    if (QShowQnty->IsEmpty())
        return QStringLiteral("Error");
    return quantityText(QShowQnty, Quantity);
}

QString TDmProduct::ProductWHQuantity(int ProductId, int WarehouseId, int Year)
{
    QOnhandWH->Close();
    QOnhandWH->ParamByName("pid").setAsInteger(ProductId);
    QOnhandWH->ParamByName("wid").setAsInteger(WarehouseId);
    QOnhandWH->ParamByName("yid").setAsInteger(Year);
    QOnhandWH->Open();
    if (QOnhandWH->IsEmpty())
        return QStringLiteral("Error");
    // Only the warehouse variants store the raw total in OnHandQty for the caller.
    OnHandQty = QOnhandWH->FieldByName("qnty").AsFloat();
    return quantityText(QOnhandWH, OnHandQty);
}

QString TDmProduct::ProductUnitsWHQuantity(int ProductId, int UnitId, int WarehouseId, int Year)
{
    QOnhandWHunits->Close();
    QOnhandWHunits->ParamByName("pid").setAsInteger(ProductId);
    QOnhandWHunits->ParamByName("uid").setAsInteger(UnitId);
    QOnhandWHunits->ParamByName("wid").setAsInteger(WarehouseId);
    QOnhandWHunits->ParamByName("yid").setAsInteger(Year);
    QOnhandWHunits->Open();
    if (QOnhandWHunits->IsEmpty())
        return QStringLiteral("Error");
    OnHandQty = QOnhandWHunits->FieldByName("qnty").AsFloat();
    return quantityText(QOnhandWHunits, OnHandQty);
}
