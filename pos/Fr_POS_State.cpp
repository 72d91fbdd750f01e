/*
 * Storage for the sale form's shared state; all start zero, false or empty.
 */
#include "pos/Fr_POS_State.h"

int ShiftId = 0;
QDateTime ShiftDate;

bool IsNewBill = false;
int DocNoLength = 0;
bool ClosingWithoutShift = false;
QString RowUnitName;
int RowProductUnits = 0;
