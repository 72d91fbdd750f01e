// The sale form's header fields: what a customer, warehouse, tax code or date
// carries into the rest of the bill.
#include "pos/Fr_POS.h"

void TFrPos::FaGetCustomer1CustomerExit(QObject* Sender)
{
    FaGetCustomer1->CustomerExit(Sender);
}
