#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBGrid.h"

#include <QList>

// The list of a search dialog: a grid over the query with the given columns,
// showing its first rows as soon as the statement returns them and fetching
// the rest on idle turns, so a long list never holds the window up.
TDBGrid* NewSearchList(QWidget* parent, TQuery* query, const QString& objectName, const QList<TGridColumn>& columns);

// The field's value in the current row when the dialog closes with OK on a list
// that has rows (also before the whole list has arrived); empty otherwise.
QString ChosenValue(int result, const TQuery* query, const char* field);
