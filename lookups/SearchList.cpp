/*
 * Two helpers shared by the search dialogs: one builds the streaming grid over a query, and the
 * other reads the chosen row's field after the dialog closes.
 */
#include "lookups/SearchList.h"
#include "platform/ui/GridPacketFetch.h"
#include "platform/ui/Modal.h"

TDBGrid* NewSearchList(QWidget* parent, TQuery* query, const QString& objectName, const QList<TGridColumn>& columns)
{
    auto* grid = new TDBGrid(parent);
    grid->setObjectName(objectName);
    grid->SetDataSet(query);
    grid->Columns = columns;
    grid->ColumnsChanged();
    TGridPacketFetch::Stream(query, grid);
    return grid;
}

QString ChosenValue(int result, const TQuery* query, const char* field)
{
    // A result other than OK, a closed query or an empty list all give an empty string.
    if (result != mrOk || !query->Active() || query->IsEmpty())
        return QString();
    return query->FieldByName(field).AsString();
}
