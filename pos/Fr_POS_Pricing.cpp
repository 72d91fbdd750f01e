// Line pricing, line amounts and bill totals of the sale form.
// SEAM: empty until the pricing work lands; that work replaces this file whole.
#include "pos/Fr_POS.h"

void TFrPos::ApplyPriceAndDiscount(bool)
{
}

void TFrPos::CalculateDtRecord(QObject*)
{
}
