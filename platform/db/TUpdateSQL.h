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
    // The row's version column, named by the caller (ExpectOneRow follows).
    // The modify and delete statements are not written with it: the layer adds
    // "AND <it> = :OLD_<it>" to their condition and "<it> = <it> + 1" to the
    // modify's SET list, so every write of the row tells whoever read it before.
    // A written row holds the raised version, so the same data set writes it
    // again without reading it anew; the version as read stays until
    // CommitUpdates, for a write tried again after a rollback.
    // TQuery::ExecRow writes under the same version outside the cached rows.
    QString VersionField;

    bool ExpectsOneRow() const { return ExpectOneRow || !VersionField.isEmpty(); }
};

// A cached row whose stored row no longer stands as it was read.
class TRowChanged : public KogError {
public:
    using KogError::KogError;
};
