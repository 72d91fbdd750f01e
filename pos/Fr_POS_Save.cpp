// Saving the bill on the sale form and printing its documents.
#include "pos/Fr_POS.h"

void TFrPos::AcSaveExecute(QObject*)
{
}

void TFrPos::PrintDocument(const QString&, int, const QString&)
{
}
