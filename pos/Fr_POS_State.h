#pragma once
#include <QDateTime>

// State of the sale form's unit that its dialogs hand over.

// The confirmed cashier shift: PosShiftNo.Id and its date (time 00:00),
// written by the shift dialog after its save has committed.
extern int ShiftId;
extern QDateTime ShiftDate;

// The bill on the sale form was not found by its number and is being created.
extern bool IsNewBill;
// Number length of the bill's document code in the running year; typed numbers
// are right-justified to it.
extern int DocNoLength;
// The shift dialog was not confirmed: the sale form closes without asking.
extern bool ClosingWithoutShift;
// Unit name and unit id of the grid's current line, taken when it became current.
extern QString RowUnitName;
extern int RowProductUnits;
