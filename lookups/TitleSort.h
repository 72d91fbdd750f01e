#pragma once
#include <QString>
#include <QStringList>

class TField;

// Which field a search unit sorted last and whether the next click on it sorts
// descending. Each unit keeps one for the whole process, shared by its dialogs.
struct TTitleSortState {
    QString LastSortField;
    bool SortDescending = false;
};

// Rewrites every "ORDER BY " line of the statement to sort by the field's
// position, alternating ascending and descending on repeated clicks of the same
// field name. False (statement untouched) for memo and blob fields and for the
// fields named REMARK, MEMO or one of extraExcluded (upper case).
bool TitleSortStatement(QStringList& sql, const TField& field, TTitleSortState& state,
                        const QStringList& extraExcluded = {});
