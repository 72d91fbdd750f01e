#pragma once
// Pieces of the sale form that other branches are still building.
#if __has_include("lookups/Fr_SearchPosNo.h")
#include "lookups/Fr_SearchPosNo.h"
#define KOG_BILL_SEARCH 1
#endif
