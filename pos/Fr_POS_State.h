#pragma once
#include <QDateTime>

// State of the sale form's unit that its dialogs hand over.

// The confirmed cashier shift: PosShiftNo.Id and its date (time 00:00),
// written by the shift dialog after its save has committed.
extern int ShiftId;
extern QDateTime ShiftDate;
