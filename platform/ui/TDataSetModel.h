#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>

class TDataSet;
class TField;

// A column of a grid: the field it shows, its width (pixels in TDBGrid,
// characters in TDBEditGrid) and title. An alignment of 0 aligns numbers right
// and the rest left. ReadOnly is used by TDBEditGrid.
struct TGridColumn {
    QString FieldName;
    int Width = 64;
    QString Title;
    Qt::Alignment Alignment = {};
    bool ReadOnly = false;
};

// Table model over a data set: rows are its records, columns the given column
// list (or every visible field when the list is empty). It maps the data set's
// signals one to one: a row inserted or removed, or rows appended, becomes
// beginInsertRows/beginRemoveRows, a field change a dataChanged of that one
// cell; it resets only when the data set says everything changed (open,
// close, ...). So a list arriving in parts keeps the view's marks, current row
// and scroll position as they are.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellParamsFn = std::function<void(int row, TField* field, QColor& background, QColor& foreground, bool highlight)>;

    explicit TDataSetModel(const QList<TGridColumn>& columns, QObject* parent = nullptr);

    void SetDataSet(TDataSet* ds);
    TDataSet* DataSet() const { return m_ds; }
    // Reloads everything, e.g. after the column list changed.
    void Reset();
    TField* ColumnField(int column) const;
    // The column showing the field, -1 when none does.
    int ColumnOfField(const QString& fieldName) const;
    // True between a begin and an end of a change of rows, when the current
    // index of a view may move without the user having moved it.
    bool Changing() const { return m_changing > 0; }

    CellParamsFn CellParams;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

signals:
    void Reloaded();    // after a reset
    void CursorMoved(); // the data set's current record moved

private:
    void RowWasInserted(int row);
    void RowWasRemoved(int row);
    void RowsWereAppended(int first, int last);
    void FieldWasChanged(int row, int field);
    void RecordWasChanged(int row);
    const QList<TGridColumn>& m_columns;
    QPointer<TDataSet> m_ds;
    QList<QMetaObject::Connection> m_conns;
    int m_rows = 0;
    int m_changing = 0;
};
