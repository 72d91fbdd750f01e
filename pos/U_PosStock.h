#pragma once
#include "platform/KogError.h"

#include <QList>
#include <QString>

// The stock a bill's lines take: the on-hand balance of each product in its
// warehouse and year (table productonhand, in base units) and the serial
// numbers it sells. Storing a valid bill takes them, cancelling it gives them
// back, and storing an edited bill moves only the difference; always inside
// the caller's transaction, so the bill and the stock move together.
namespace PosStock {

// One stored line's draw on the stock.
struct TDraw {
    int Product = 0;
    int Unit = 0;
    int Warehouse = 0;
    int Year = 0;
    double BaseUnits = 0; // quantity x fraction
    int SerialNo = 0;     // 0: none
    QString Code;         // the product's
    bool MayGoNegative = true;
};
using TDraws = QList<TDraw>;

// The draws of the lines stored for the bill (PosDt): lines with a product
// and a warehouse; the year is each line's own.
TDraws StoredDraws(int BillId);

// Moves the stock from what Before took to what After takes. A product that
// may not go below zero stock (Negative = "N") and would, or a serial number
// sold meanwhile by another bill, refuses the move (TStockShort) and the
// caller rolls its transaction back. Two terminals moving the same stock take
// turns for it: nothing either moves is lost.
void Move(const TDraws& Before, const TDraws& After);

// Raised inside the transaction when the stock is not there for the bill.
class TStockShort : public KogError {
public:
    using KogError::KogError;
};

// The refusal of a quantity above the stock: at most Most base units of the
// product can be sold.
QString ShortMessage(int Product, double Most);

} // namespace PosStock
