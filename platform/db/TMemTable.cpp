/*
 * Opening rebuilds the fields from FieldDefs, and emptying closes and reopens the table.
 */
#include "platform/db/TMemTable.h"

void TMemTable::DoOpen()
{
    ClearFields();
    for (const FieldDef& d : FieldDefs)
        AddField(d.name, d.type, d.size);
}

void TMemTable::EmptyTable()
{
    if (!Active()) {
        Open();
        return;
    }
    Close();
    Open();
}
