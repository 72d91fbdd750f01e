#pragma once
#include <cmath>

// The number columns of the bills hold 14 whole digits and 4 decimals. A value
// past that is refused before anything is written: one engine would stop the
// save with its own words, the other would keep the value.
constexpr double kStoredNumberLimit = 1e14;

// The value as the column stores it: at four decimals.
inline double StoredNumber(double V)
{
    return std::round(V * 10000.0) / 10000.0;
}

inline bool FitsStoredNumber(double V)
{
    return std::isfinite(V) && std::fabs(StoredNumber(V)) < kStoredNumberLimit;
}
