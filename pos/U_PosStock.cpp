#include "pos/U_PosStock.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/text/UserText.h"
#include "pos/U_PosLimits.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace PosStock {

namespace {

// Where a balance is kept: with stock per unit (SalesByUnits) each unit has
// its own; otherwise the product's balance in the warehouse and year.
struct TPlace {
    int Product = 0, Unit = 0, Warehouse = 0, Year = 0;
    bool operator<(const TPlace& o) const
    {
        return std::tie(Product, Warehouse, Year, Unit) < std::tie(o.Product, o.Warehouse, o.Year, o.Unit);
    }
};

struct TMove {
    double Delta = 0; // base units taken (below 0: given back)
    double Taken = 0; // what the bill takes from the place after the move
    int LineUnit = 0; // the unit a new balance row is made for
    QString Code;     // the product's
    bool MayGoNegative = true;
};

bool stockByUnits()
{
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    return DM->QConfig->FieldByName("SalesByUnits").AsString() == "Y";
}

// Moves of two terminals on one balance take turns, also where the
// balance's rows differ by unit; the turns are taken in one order.
void takeTurns(const QMap<TPlace, TMove>& moves)
{
    TDatabase& db = TDatabase::ByAlias("DMDATA");
    QSet<QString> taken;
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        const QString name = QString("Stock:%1:%2:%3").arg(it.key().Product).arg(it.key().Warehouse).arg(it.key().Year);
        if (!taken.contains(name))
            db.TakeTurn(name);
        taken.insert(name);
    }
}

QString balanceCondition(bool byUnits)
{
    return QString("product = :Product AND warehouse = :Warehouse AND balanceyear = :Year")
           + (byUnits ? " AND productunits = :Unit" : "");
}

void bindPlace(TQuery& q, const TPlace& p, bool byUnits)
{
    q.ParamByName("Product").setAsInteger(p.Product);
    q.ParamByName("Warehouse").setAsInteger(p.Warehouse);
    q.ParamByName("Year").setAsInteger(p.Year);
    if (byUnits)
        q.ParamByName("Unit").setAsInteger(p.Unit);
}

void moveBalance(const TPlace& p, const TMove& m, bool byUnits)
{
    // One row takes the move: the first of the place's rows.
    TQuery update("DMDATA", {"UPDATE productonhand SET quantity = COALESCE(quantity, 0) - :Quantity",
                             "WHERE Id = (SELECT MIN(Id) FROM productonhand WHERE " + balanceCondition(byUnits) + ")"});
    update.Name = "QMoveStock";
    update.ParamByName("Quantity").setAsFloat(StoredNumber(m.Delta));
    bindPlace(update, p, byUnits);
    update.ExecSQL();
    if (update.RowsAffected() > 0)
        return;
    TQuery insert("DMDATA", {"INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity)",
                             "VALUES (:Product, :Unit, :Warehouse, :Year, :Quantity)"});
    insert.Name = "QNewStock";
    insert.ParamByName("Product").setAsInteger(p.Product);
    insert.ParamByName("Unit").setAsInteger(byUnits ? p.Unit : m.LineUnit);
    insert.ParamByName("Warehouse").setAsInteger(p.Warehouse);
    insert.ParamByName("Year").setAsInteger(p.Year);
    insert.ParamByName("Quantity").setAsFloat(-StoredNumber(m.Delta));
    insert.ExecSQL();
}

double balanceOf(const TPlace& p, bool byUnits)
{
    TQuery q("DMDATA", {"SELECT COALESCE(SUM(quantity), 0) FROM productonhand WHERE " + balanceCondition(byUnits)});
    q.Name = "QStockBalance";
    bindPlace(q, p, byUnits);
    q.Open();
    return q.Fields(0).AsFloat();
}

void moveSerials(const TDraws& before, const TDraws& after)
{
    QSet<int> was, now;
    for (const TDraw& d : before)
        if (d.SerialNo > 0)
            was.insert(d.SerialNo);
    for (const TDraw& d : after)
        if (d.SerialNo > 0)
            now.insert(d.SerialNo);
    for (int id : was)
        if (!now.contains(id)) {
            TQuery back("DMDATA", {"UPDATE SerialNo SET OnHand = 'Y' WHERE Id = :Id"});
            back.Name = "QSerialBack";
            back.ParamByName("Id").setAsInteger(id);
            back.ExecSQL();
        }
    for (int id : now) {
        if (was.contains(id))
            continue;
        // Only a piece still on hand is sold; another bill may have sold it meanwhile.
        TQuery sell("DMDATA", {"UPDATE SerialNo SET OnHand = 'N' WHERE Id = :Id AND OnHand = 'Y'"});
        sell.Name = "QSerialSold";
        sell.ParamByName("Id").setAsInteger(id);
        sell.ExecSQL();
        if (sell.RowsAffected() > 0)
            continue;
        TQuery serial("DMDATA", {"SELECT Serial FROM SerialNo WHERE Id = :Id"});
        serial.Name = "QSerialText";
        serial.ParamByName("Id").setAsInteger(id);
        serial.Open();
        const QString text = serial.IsEmpty() ? QString::number(id) : serial.Fields(0).AsString().trimmed();
        throw TStockShort(UserText("Serial %1 ถูกตัดไปแล้ว", "Serial %1 is sold already").arg(text));
    }
}

} // namespace

TDraws StoredDraws(int BillId)
{
    TQuery q("DMDATA", {"SELECT D.Product, D.ProductUnits, D.Warehouse, D.PosDate, D.Quantity, D.Fraction, D.SerialNo,",
                        "  P.Code, P.Negative",
                        "FROM PosDt D LEFT JOIN Product P ON (P.Id = D.Product)",
                        "WHERE D.PosHd = :Id AND D.Product IS NOT NULL AND D.Warehouse IS NOT NULL"});
    q.Name = "QStockDraws";
    q.ParamByName("Id").setAsInteger(BillId);
    TDraws draws;
    for (q.Open(); !q.Eof(); q.Next()) {
        TDraw d;
        d.Product = q.FieldByName("Product").AsInteger();
        d.Unit = q.FieldByName("ProductUnits").AsInteger();
        d.Warehouse = q.FieldByName("Warehouse").AsInteger();
        d.Year = YearOfDate(q.FieldByName("PosDate").AsDateTime());
        const int fraction = q.FieldByName("Fraction").AsInteger();
        d.BaseUnits = q.FieldByName("Quantity").AsFloat() * (fraction > 0 ? fraction : 1);
        d.SerialNo = q.FieldByName("SerialNo").AsInteger();
        d.Code = q.FieldByName("Code").AsString().trimmed();
        d.MayGoNegative = q.FieldByName("Negative").AsString() != "N";
        draws << d;
    }
    return draws;
}

void Move(const TDraws& Before, const TDraws& After)
{
    const bool byUnits = stockByUnits();
    QMap<TPlace, TMove> moves;
    const auto place = [byUnits](const TDraw& d) { return TPlace{d.Product, byUnits ? d.Unit : 0, d.Warehouse, d.Year}; };
    for (const TDraw& d : Before) {
        TMove& m = moves[place(d)];
        m.Delta -= d.BaseUnits;
        if (m.LineUnit == 0)
            m.LineUnit = d.Unit;
        m.Code = d.Code;
        m.MayGoNegative = d.MayGoNegative;
    }
    for (const TDraw& d : After) {
        TMove& m = moves[place(d)];
        m.Delta += d.BaseUnits;
        m.Taken += d.BaseUnits;
        m.LineUnit = d.Unit;
        m.Code = d.Code;
        m.MayGoNegative = d.MayGoNegative;
    }
    takeTurns(moves);
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        if (StoredNumber(it->Delta) != 0)
            moveBalance(it.key(), *it, byUnits);
    // Only what the bill takes more of can leave a balance short.
    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        if (StoredNumber(it->Delta) <= 0 || it->MayGoNegative)
            continue;
        const double balance = balanceOf(it.key(), byUnits);
        if (StoredNumber(balance) >= 0)
            continue;
        throw TStockShort(UserText("สินค้า %1 ", "Product %1: ").arg(it->Code)
                          + ShortMessage(it.key().Product, balance + it->Taken));
    }
    moveSerials(Before, After);
}

QString ShortMessage(int Product, double Most)
{
    return UserText("จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r", "Not enough stock to sell.\rAt most:\r")
           + DM->StockQuantityText(Product, std::max(Most, 0.0));
}

} // namespace PosStock
