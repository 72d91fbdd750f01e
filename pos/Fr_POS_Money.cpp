// The sale form's money: bill totals, payment and change, card slips.
#include "pos/Fr_POS.h"

void TFrPos::CalculateAll()
{
}

void TFrPos::GoToPayment()
{
}

void TFrPos::ReceiptChange(QObject*)
{
}

void TFrPos::OpenCardSlips(int)
{
}

void TFrPos::CalcCardTotals()
{
}
