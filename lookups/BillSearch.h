#pragma once
#include <QStringList>

class TFrSearchIvNo;

// The statement of a bill search over a bill header table: id, number, date,
// total, cancellation, customer, salesman, printed flag. Line 5 is the filter
// given, line 6 the order that every search rewrites.
QStringList BillSearchStatement(const QString& table, const QString& filter);
// The eight columns of a bill list, with their English titles.
void AddBillSearchColumns(TFrSearchIvNo& dlg);
// The patterns of a bill search: numbers ending with the typed text, customer
// codes beginning with the customer frame's code; newest bills first.
void PrepareBillSearch(TFrSearchIvNo& dlg);
