#pragma once
#include "platform/KogError.h"

#include <QList>
#include <QString>

// The stock a bill takes: the on-hand balance of each product in its warehouse
// and year (table productonhand, in base units), the balance of each lot it
// sells from (LotOnHand) and the serial numbers it sells. What a bill takes is
// recorded with it when it takes it (PosStockDraw), and what is recorded is
// what its cancellation and its edits give back; always inside the caller's
// transaction, so the bill and the stock move together. A bill stored before
// the stock was kept has nothing recorded and moves no stock at all.
namespace PosStock {

// One draw on the stock.
struct TDraw {
    int Product = 0;
    int Unit = 0;
    int Warehouse = 0;
    int Year = 0;
    int LotNo = 0;        // 0: none
    int SerialNo = 0;     // 0: none
    double BaseUnits = 0; // quantity x fraction
    QString Code;         // the product's
    QString LotCode;
    bool MayGoNegative = true;
};
using TDraws = QList<TDraw>;

// True when the stock is taken per unit of the product (SalesByUnits = "Y").
bool ByUnits();
// The balance the sale checks a quantity against, at entry and at the save:
// the product's in the warehouse and year, or the unit's where the stock is
// taken per unit (the RMA warehouse's stock then left out).
double OnHand(int Product, int Unit, int Warehouse, int Year);

// Stores what the bill's stored lines take, moving the stock from what the
// bill had taken before (nothing for a new bill); NewBill marks its stock as
// kept. A bill stored before the stock was kept is left as it is.
void KeepBill(int BillId, bool NewBill);
// Gives back all the bill took (its cancellation).
void GiveBack(int BillId);

// Raised inside the transaction when the stock is not there for the bill.
class TStockShort : public KogError {
public:
    using KogError::KogError;
};

// The refusal of a quantity above the stock: at most Most base units of the
// product can be sold.
QString ShortMessage(int Product, double Most);

} // namespace PosStock
