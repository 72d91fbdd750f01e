#pragma once
#include <QStringList>

// The statements that write a cached row: :Field takes the row's value,
// :OLD_Field the value it had when read.
class TUpdateSQL {
public:
    QStringList InsertSQL;
    QStringList ModifySQL;
    QStringList DeleteSQL;
};
