#include "pos/U_PosStock.h"
#include "core/Dm_Product.h"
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

// Where a balance is kept: with stock per unit each unit has its own;
// otherwise the product's balance in the warehouse and year.
struct TPlace {
    int Product = 0, Unit = 0, Warehouse = 0, Year = 0;
    bool operator<(const TPlace& o) const
    {
        return std::tie(Product, Warehouse, Year, Unit) < std::tie(o.Product, o.Warehouse, o.Year, o.Unit);
    }
};

// A lot's balance of a product in a warehouse and year.
struct TLotPlace {
    int Product = 0, LotNo = 0, Warehouse = 0, Year = 0;
    bool operator<(const TLotPlace& o) const
    {
        return std::tie(Product, LotNo, Warehouse, Year) < std::tie(o.Product, o.LotNo, o.Warehouse, o.Year);
    }
};

struct TMove {
    double Delta = 0; // base units taken (below 0: given back)
    double Taken = 0; // what the bill takes from the place after the move
    int LineUnit = 0; // the unit a new balance row is made for
    QString Code;     // the product's
    QString LotCode;
    bool MayGoNegative = true;
};

void addMove(TMove& m, const TDraw& d, double sign)
{
    m.Delta += sign * d.BaseUnits;
    if (sign > 0) {
        m.Taken += d.BaseUnits;
        m.LineUnit = d.Unit;
    } else if (m.LineUnit == 0) {
        m.LineUnit = d.Unit;
    }
    m.Code = d.Code;
    m.LotCode = d.LotCode;
    m.MayGoNegative = d.MayGoNegative;
}

// The turn of a product's balances in one warehouse, every year and unit of
// them: an exact key, so two balances never share one.
qint64 turnKey(int product, int warehouse)
{
    return (qint64(product) << 32) | quint32(warehouse);
}

void bindPlace(TQuery& q, int product, int warehouse, int year)
{
    q.ParamByName("Product").setAsInteger(product);
    q.ParamByName("Warehouse").setAsInteger(warehouse);
    q.ParamByName("Year").setAsInteger(year);
}

void moveBalance(const TPlace& p, const TMove& m, bool byUnits)
{
    // One row takes the move: the first of the place's rows.
    const QString where = QString("product = :Product AND warehouse = :Warehouse AND balanceyear = :Year")
                          + (byUnits ? " AND productunits = :Unit" : "");
    TQuery update("DMDATA", {"UPDATE productonhand SET quantity = COALESCE(quantity, 0) - :Quantity",
                             "WHERE Id = (SELECT MIN(Id) FROM productonhand WHERE " + where + ")"});
    update.Name = "QMoveStock";
    update.ParamByName("Quantity").setAsFloat(StoredNumber(m.Delta));
    bindPlace(update, p.Product, p.Warehouse, p.Year);
    if (byUnits)
        update.ParamByName("Unit").setAsInteger(p.Unit);
    update.ExecSQL();
    if (update.RowsAffected() > 0)
        return;
    TQuery insert("DMDATA", {"INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity)",
                             "VALUES (:Product, :Unit, :Warehouse, :Year, :Quantity)"});
    insert.Name = "QNewStock";
    bindPlace(insert, p.Product, p.Warehouse, p.Year);
    insert.ParamByName("Unit").setAsInteger(byUnits ? p.Unit : m.LineUnit);
    insert.ParamByName("Quantity").setAsFloat(-StoredNumber(m.Delta));
    insert.ExecSQL();
}

void moveLot(const TLotPlace& p, const TMove& m)
{
    TQuery update("DMDATA", {"UPDATE LotOnHand SET Quantity = COALESCE(Quantity, 0) - :Quantity",
                             "WHERE Id = (SELECT MIN(Id) FROM LotOnHand WHERE Product = :Product AND LotNo = :LotNo",
                             "  AND Warehouse = :Warehouse AND BalanceYear = :Year)"});
    update.Name = "QMoveLot";
    update.ParamByName("Quantity").setAsFloat(StoredNumber(m.Delta));
    bindPlace(update, p.Product, p.Warehouse, p.Year);
    update.ParamByName("LotNo").setAsInteger(p.LotNo);
    update.ExecSQL();
    if (update.RowsAffected() > 0)
        return;
    TQuery insert("DMDATA", {"INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity)",
                             "VALUES (:Product, :LotNo, :Warehouse, :Year, :Quantity)"});
    insert.Name = "QNewLot";
    bindPlace(insert, p.Product, p.Warehouse, p.Year);
    insert.ParamByName("LotNo").setAsInteger(p.LotNo);
    insert.ParamByName("Quantity").setAsFloat(-StoredNumber(m.Delta));
    insert.ExecSQL();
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

// Moves the stock from what Before took to what After takes. A product that
// may not go below zero (Negative = "N") and would, in its balance or its
// lot's, or a serial number sold meanwhile by another bill, refuses the move
// (TStockShort) and the caller rolls its transaction back. Only what the bill
// takes more of is checked: giving back is never refused.
void move(const TDraws& Before, const TDraws& After)
{
    const bool byUnits = ByUnits();
    QMap<TPlace, TMove> moves;
    QMap<TLotPlace, TMove> lots;
    const auto place = [byUnits](const TDraw& d) { return TPlace{d.Product, byUnits ? d.Unit : 0, d.Warehouse, d.Year}; };
    const auto add = [&](const TDraw& d, double sign) {
        addMove(moves[place(d)], d, sign);
        if (d.LotNo > 0)
            addMove(lots[TLotPlace{d.Product, d.LotNo, d.Warehouse, d.Year}], d, sign);
    };
    for (const TDraw& d : Before)
        add(d, -1);
    for (const TDraw& d : After)
        add(d, +1);

    // Terminals moving one product's stock in a warehouse take turns for it,
    // each in the order of the keys: nothing either moves is lost, and
    // neither waits for the other while holding what the other waits for.
    QSet<qint64> keys;
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        if (StoredNumber(it->Delta) != 0)
            keys.insert(turnKey(it.key().Product, it.key().Warehouse));
    for (auto it = lots.cbegin(); it != lots.cend(); ++it)
        if (StoredNumber(it->Delta) != 0)
            keys.insert(turnKey(it.key().Product, it.key().Warehouse));
    QList<qint64> ordered(keys.begin(), keys.end());
    std::sort(ordered.begin(), ordered.end());
    TDatabase& db = TDatabase::ByAlias("DMDATA");
    for (qint64 key : ordered)
        db.TakeTurn(key);

    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        if (StoredNumber(it->Delta) != 0)
            moveBalance(it.key(), *it, byUnits);
    for (auto it = lots.cbegin(); it != lots.cend(); ++it)
        if (StoredNumber(it->Delta) != 0)
            moveLot(it.key(), *it);

    for (auto it = moves.cbegin(); it != moves.cend(); ++it) {
        if (StoredNumber(it->Delta) <= 0 || it->MayGoNegative)
            continue;
        const TPlace& p = it.key();
        const double balance = OnHand(p.Product, p.Unit, p.Warehouse, p.Year);
        if (StoredNumber(balance) >= 0)
            continue;
        throw TStockShort(UserText("สินค้า %1 ", "Product %1: ").arg(it->Code)
                          + ShortMessage(p.Product, balance + it->Taken));
    }
    for (auto it = lots.cbegin(); it != lots.cend(); ++it) {
        if (StoredNumber(it->Delta) <= 0 || it->MayGoNegative)
            continue;
        const TLotPlace& p = it.key();
        const double balance = DmProduct->LotNoOnHand(p.LotNo, p.Product, p.Warehouse, p.Year);
        if (StoredNumber(balance) >= 0)
            continue;
        throw TStockShort(UserText("สินค้า %1 Lot %2 ", "Product %1, lot %2: ").arg(it->Code, it->LotCode)
                          + ShortMessage(p.Product, balance + it->Taken));
    }
    moveSerials(Before, After);
}

// What the bill's stored lines take (PosDt): lines with a product and a
// warehouse; the year is each line's own.
TDraws lineDraws(int BillId)
{
    TQuery q("DMDATA", {"SELECT D.Product, D.ProductUnits, D.Warehouse, D.PosDate, D.Quantity, D.Fraction,",
                        "  D.LotNo, D.SerialNo, P.Code, P.Negative, L.Code AS LotCode",
                        "FROM PosDt D LEFT JOIN Product P ON (P.Id = D.Product)",
                        "  LEFT JOIN LotNo L ON (L.Id = D.LotNo)",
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
        d.LotNo = q.FieldByName("LotNo").AsInteger();
        d.SerialNo = q.FieldByName("SerialNo").AsInteger();
        d.Code = q.FieldByName("Code").AsString().trimmed();
        d.LotCode = q.FieldByName("LotCode").AsString().trimmed();
        d.MayGoNegative = q.FieldByName("Negative").AsString() != "N";
        draws << d;
    }
    return draws;
}

// What the bill took, as recorded when it took it.
TDraws recordedDraws(int BillId)
{
    TQuery q("DMDATA", {"SELECT S.Product, S.ProductUnits, S.Warehouse, S.BalanceYear, S.LotNo, S.SerialNo,",
                        "  S.Quantity, P.Code, P.Negative, L.Code AS LotCode",
                        "FROM PosStockDraw S LEFT JOIN Product P ON (P.Id = S.Product)",
                        "  LEFT JOIN LotNo L ON (L.Id = S.LotNo)",
                        "WHERE S.PosHd = :Id ORDER BY S.Id"});
    q.Name = "QRecordedDraws";
    q.ParamByName("Id").setAsInteger(BillId);
    TDraws draws;
    for (q.Open(); !q.Eof(); q.Next()) {
        TDraw d;
        d.Product = q.FieldByName("Product").AsInteger();
        d.Unit = q.FieldByName("ProductUnits").AsInteger();
        d.Warehouse = q.FieldByName("Warehouse").AsInteger();
        d.Year = q.FieldByName("BalanceYear").AsInteger();
        d.LotNo = q.FieldByName("LotNo").AsInteger();
        d.SerialNo = q.FieldByName("SerialNo").AsInteger();
        d.BaseUnits = q.FieldByName("Quantity").AsFloat();
        d.Code = q.FieldByName("Code").AsString().trimmed();
        d.LotCode = q.FieldByName("LotCode").AsString().trimmed();
        d.MayGoNegative = q.FieldByName("Negative").AsString() != "N";
        draws << d;
    }
    return draws;
}

// The bill's record becomes draws, one row per product, unit, warehouse,
// year, lot and serial.
void record(int BillId, const TDraws& draws, bool recordedBefore)
{
    if (recordedBefore) {
        TQuery drop("DMDATA", {"DELETE FROM PosStockDraw WHERE PosHd = :Id"});
        drop.Name = "QDropDraws";
        drop.ParamByName("Id").setAsInteger(BillId);
        drop.ExecSQL();
    }
    QMap<std::tuple<int, int, int, int, int, int>, double> rows;
    for (const TDraw& d : draws)
        rows[{d.Product, d.Unit, d.Warehouse, d.Year, d.LotNo, d.SerialNo}] += d.BaseUnits;
    TQuery add("DMDATA", {"INSERT INTO PosStockDraw (PosHd, Product, ProductUnits, Warehouse, BalanceYear, LotNo,",
                          "  SerialNo, Quantity)",
                          "VALUES (:Id, :Product, :Unit, :Warehouse, :Year, :LotNo, :SerialNo, :Quantity)"});
    add.Name = "QRecordDraw";
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const auto& [product, unit, warehouse, year, lot, serial] = it.key();
        add.ParamByName("Id").setAsInteger(BillId);
        bindPlace(add, product, warehouse, year);
        add.ParamByName("Unit").setAsInteger(unit);
        add.ParamByName("LotNo").setValue(lot > 0 ? QVariant(lot) : QVariant());
        add.ParamByName("SerialNo").setValue(serial > 0 ? QVariant(serial) : QVariant());
        add.ParamByName("Quantity").setAsFloat(StoredNumber(*it));
        add.ExecSQL();
    }
}

bool stockKept(int BillId)
{
    TQuery q("DMDATA", {"SELECT StockKept FROM PosHd WHERE Id = :Id"});
    q.Name = "QStockKept";
    q.ParamByName("Id").setAsInteger(BillId);
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsString() == "Y";
}

} // namespace

bool ByUnits()
{
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    return DM->QConfig->FieldByName("SalesByUnits").AsString() == "Y";
}

double OnHand(int Product, int Unit, int Warehouse, int Year)
{
    if (ByUnits())
        DmProduct->ProductUnitsWHQuantity(Product, Unit, Warehouse, Year);
    else
        DmProduct->ProductWHQuantity(Product, Warehouse, Year);
    return DmProduct->OnHandQty;
}

void KeepBill(int BillId, bool NewBill)
{
    if (!NewBill && !stockKept(BillId))
        return; // stored before the stock was kept: it took none, and takes none
    const TDraws after = lineDraws(BillId);
    move(NewBill ? TDraws{} : recordedDraws(BillId), after);
    record(BillId, after, !NewBill);
    if (NewBill) {
        TQuery mark("DMDATA", {"UPDATE PosHd SET StockKept = 'Y' WHERE Id = :Id"});
        mark.Name = "QStockKeptMark";
        mark.ParamByName("Id").setAsInteger(BillId);
        mark.ExecSQL();
    }
}

void GiveBack(int BillId)
{
    move(recordedDraws(BillId), {});
    record(BillId, {}, true);
}

QString ShortMessage(int Product, double Most)
{
    return UserText("จำนวนสินค้าไม่พอขาย \rจะขายได้สูงสุดไม่เกิน \r", "Not enough stock to sell.\rAt most:\r")
           + DM->StockQuantityText(Product, std::max(Most, 0.0));
}

} // namespace PosStock
