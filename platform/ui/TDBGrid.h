#pragma once
#include "platform/ui/TDataSetModel.h"

#include <QColor>
#include <QTableView>
#include <functional>

class TDataSet;
class TField;

// Read-only data-aware grid: whole-row selection always shown, the data set's
// current record and the view's current row kept in step, column titles that
// report a click with their field, a background colour per row, and mouse events
// with their modifiers.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TDataSet* ds);
    TDataSet* DataSet() const { return m_model->DataSet(); }

    QList<TGridColumn> Columns;
    void ClearColumns();
    void AddColumn(const QString& fieldName, int width, const QString& title,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    void SetColumnTitle(int column, const QString& title);
    // Rebuilds the view after Columns changed.
    void ColumnsChanged();
    TField* ColumnField(int column) const { return m_model->ColumnField(column); }
    // The text a cashier sees in a cell.
    QString CellText(int row, int column) const;

    // Per cell: background and text colour; row and highlight (current row) are
    // given so that the decision can read the row. Leaving both invalid keeps the grid's colours.
    std::function<void(int row, TField* field, QColor& background, QColor& foreground, bool highlight)>
        OnGetCellParams;
    std::function<void(TField* field)> OnTitleBtnClick;
    std::function<void(QObject* sender)> OnDblClick;
    std::function<void(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos)>
        OnMouseDown;

    // A value of another row without moving the current record.
    QVariant RowValue(int row, const QString& fieldName) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SyncFromDataSet();
    void ApplyWidths();
    TDataSetModel* m_model;
    bool m_syncing = false;
};
