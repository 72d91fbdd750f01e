#pragma once
#include "platform/KogError.h"

#include <QStringList>

// The statements that write a cached row: :Field takes the row's value,
// :OLD_Field the value it had when read.
class TUpdateSQL {
public:
    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;
    // The modify and delete statements state what they expect to find: one that
    // touches no row means another connection changed or removed the row since
    // it was read, and ApplyUpdates throws TRowChanged.
    bool ExpectOneRow = false;
};

// A cached row whose stored row no longer stands as it was read.
class TRowChanged : public KogError {
public:
    using KogError::KogError;
};
