#pragma once

class TfrFunctions;

// The program's own report functions: amounts and numbers in Thai and English
// words (TELL_REAL_THAI, TELL_REAL_THAI2, TELL_REAL_ENG, TELL_REAL_ENG2) and
// quantity texts of a unit (ONHANDQUANTITY, ONHANDQUANTITYLSUNIT,
// FRACSMALLBYSTOCK), which read the company database through DM. The first
// argument is a number, the others are whole numbers; each gives a text.
void RegisterReportUserFunctions(TfrFunctions& Functions);
