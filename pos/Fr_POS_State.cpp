#include "pos/Fr_POS_State.h"

int ShiftId = 0;
QDateTime ShiftDate;
