/*
 * Applies a grid title click to a statement held as lines: on each line holding "ORDER BY ", it
 * replaces the tail with the field's 1-based column number and updates the shared direction state.
 */
#include "lookups/TitleSort.h"
#include "platform/db/TField.h"

bool TitleSortStatement(QStringList& sql, const TField& field, TTitleSortState& state,
                        const QStringList& extraExcluded)
{
    const QString name = field.FieldName.toUpper();
    if (field.DataType == TFieldType::ftMemo || field.DataType == TFieldType::ftBlob || name == "REMARK"
        || name == "MEMO" || extraExcluded.contains(name))
        return false;
    for (QString& line : sql) {
        const int at = line.toUpper().indexOf("ORDER BY ");
        if (at < 0)
            continue;
        // Everything from "ORDER BY " to the end of the line is replaced; a field at index 2 gives
        // "Order By 3". A repeated click on the same name adds " Desc" and flips the flag, and a
        // new field sorts ascending and arms descending for its next click.
        line = line.left(at) + "Order By " + QString::number(field.Index() + 1);
        if (state.LastSortField == name) {
            if (state.SortDescending)
                line += " Desc";
            state.SortDescending = !state.SortDescending;
        } else {
            state.SortDescending = true;
        }
        state.LastSortField = name;
    }
    return true;
}
