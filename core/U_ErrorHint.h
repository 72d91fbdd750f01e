#pragma once
#include <QString>

// The Thai explanation of a well-known database or system message: the hint
// of the first row of the table whose fragment occurs anywhere in the message,
// compared without case; empty when no row matches.
QString ErrorHint(const QString& Message);
