#pragma once
#include <QString>
#include <exception>

// The Thai explanation of a well-known database or system message: the hint
// of the first row of the table whose fragment occurs anywhere in the message,
// compared without case; empty when no row matches.
QString ErrorHint(const QString& Message);

// The words for an error the data layer tells apart by its kind, in the user's
// language; empty for any other error. A lost connection: the server ended the
// session, and trying again connects anew.
QString ErrorKindText(const std::exception& E);
