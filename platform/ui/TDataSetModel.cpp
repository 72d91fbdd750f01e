/*
 * Table model over a TDataSet. Rows are the data set's records, and columns are the given
 * TGridColumn list or, when that is empty, the data set's visible fields in order. The model keeps
 * its own row count in m_rows and updates it from the data set's signals. It takes the insert,
 * remove or append path only when the counts agree, and otherwise does a full Reset. m_changing is
 * nonzero during these updates. Cell text, alignment, colours and headers are read per request.
 */
#include "platform/ui/TDataSetModel.h"
#include "platform/db/TDataSet.h"

TDataSetModel::TDataSetModel(const QList<TGridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

void TDataSetModel::SetDataSet(TDataSet* ds)
{
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        m_conns << connect(ds, &TDataSet::DataChanged, this, &TDataSetModel::Reset)
                << connect(ds, &TDataSet::RowInserted, this, &TDataSetModel::RowWasInserted)
                << connect(ds, &TDataSet::RowRemoved, this, &TDataSetModel::RowWasRemoved)
                << connect(ds, &TDataSet::RowsAppended, this, &TDataSetModel::RowsWereAppended)
                << connect(ds, &TDataSet::FieldChanged, this, &TDataSetModel::FieldWasChanged)
                << connect(ds, &TDataSet::RecordChanged, this, &TDataSetModel::RecordWasChanged)
                << connect(ds, &TDataSet::Scrolled, this, &TDataSetModel::CursorMoved);
    }
    Reset();
}

void TDataSetModel::Reset()
{
    ++m_changing;
    beginResetModel();
    // A missing or closed data set gives zero rows.
    m_rows = (m_ds && m_ds->Active()) ? m_ds->RecordCount() : 0;
    endResetModel();
    --m_changing;
    // Reloaded follows endResetModel, so listeners act on the rebuilt model.
    emit Reloaded();
}

void TDataSetModel::RowWasInserted(int row)
{
    // With m_rows at 5, an insert at row 5 with 6 records is applied in place. With 7 records, the
    // model does a full Reset instead.
    if (row < 0 || row > m_rows || !m_ds || m_ds->RecordCount() != m_rows + 1) {
        Reset();
        return;
    }
    ++m_changing;
    beginInsertRows(QModelIndex(), row, row);
    ++m_rows;
    endInsertRows();
    --m_changing;
}

void TDataSetModel::RowWasRemoved(int row)
{
    // The same rule applies to removals: the row must exist and exactly one record must be gone.
    if (row < 0 || row >= m_rows || !m_ds || m_ds->RecordCount() != m_rows - 1) {
        Reset();
        return;
    }
    ++m_changing;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    endRemoveRows();
    --m_changing;
}

void TDataSetModel::RowsWereAppended(int first, int last)
{
    // With m_rows at 10, an append of rows 10 to 12 needs 13 records; anything else resets.
    if (first != m_rows || last < first || !m_ds || m_ds->RecordCount() != last + 1) {
        Reset();
        return;
    }
    ++m_changing;
    beginInsertRows(QModelIndex(), first, last);
    m_rows = last + 1;
    endInsertRows();
    --m_changing;
}

void TDataSetModel::FieldWasChanged(int row, int field)
{
    if (row < 0 || row >= m_rows || !m_ds || field < 0 || field >= m_ds->FieldCount())
        return;
    if (m_columns.isEmpty()) {
        if (!m_ds->Fields(field).Visible)
            return;
        // The column is the count of visible fields before this one. With fields 0 and 2 visible
        // and field 1 hidden, field 2 is column 1.
        int column = 0;
        for (int i = 0; i < field; ++i)
            if (m_ds->Fields(i).Visible)
                ++column;
        emit dataChanged(index(row, column), index(row, column));
        return;
    }
    // Each typed or computed value passes here: names are compared, not looked up.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_ds->NamesField(m_columns.at(c).FieldName, field))
            emit dataChanged(index(row, c), index(row, c));
}

void TDataSetModel::RecordWasChanged(int row)
{
    if (m_rows == 0 || columnCount() == 0 || row >= m_rows)
        return;
    // A negative row refreshes every cell.
    if (row < 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    else
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

TField* TDataSetModel::ColumnField(int column) const
{
    if (!m_ds || !m_ds->Active())
        return nullptr;
    if (!m_columns.isEmpty()) {
        if (column < 0 || column >= m_columns.size())
            return nullptr;
        // The column's name is looked up each time; an unknown name gives nullptr.
        return m_ds->FindField(m_columns.at(column).FieldName);
    }
    int seen = 0;
    for (int i = 0; i < m_ds->FieldCount(); ++i)
        if (m_ds->Fields(i).Visible && seen++ == column)
            return &m_ds->Fields(i);
    return nullptr;
}

int TDataSetModel::ColumnOfField(const QString& fieldName) const
{
    // Asked at every move of the grid: the names are compared without copies.
    const QStringView name = QStringView(fieldName).trimmed();
    // Matching is case-insensitive. Column names are trimmed; field names are compared as stored.
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_columns.isEmpty()) {
            if (QStringView(m_columns.at(c).FieldName).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return c;
        } else if (TField* f = ColumnField(c); f && QStringView(f->FieldName).compare(name, Qt::CaseInsensitive) == 0) {
            return c;
        }
    }
    return -1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Given columns are counted even while the data set is closed; ColumnField then returns
    // nullptr, so the cells stay empty.
    if (!m_columns.isEmpty())
        return m_columns.size();
    if (!m_ds || !m_ds->Active())
        return 0;
    int n = 0;
    for (int i = 0; i < m_ds->FieldCount(); ++i)
        n += m_ds->Fields(i).Visible ? 1 : 0;
    return n;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = ColumnField(index.column());
    // Rows may be changing under a disabled data set while something repaints.
    if (!f || f->Index() < 0 || index.row() >= m_ds->RecordCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_ds->RowValue(index.row(), f->Index());
        // A null value shows as empty text.
        if (v.isNull())
            return QString();
        if (f->DataType == TFieldType::ftDateTime && f->DisplayFormat.isEmpty())
            return v.toDateTime().toString("dd/MM/yyyy");
        return f->DisplayTextOf(v);
    }
    case Qt::TextAlignmentRole: {
        const Qt::Alignment given = index.column() < m_columns.size() ? m_columns.at(index.column()).Alignment
                                                                      : Qt::Alignment();
        // A nonzero column alignment wins. Otherwise numeric fields align right and other fields
        // align left.
        if (given)
            return int(given);
        return f->IsNumeric() ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!CellParams)
            return QVariant();
        QColor bg, fg;
        // The last argument is true for the data set's current row. An invalid colour returns no
        // value, so the view's own colour applies.
        CellParams(index.row(), f, bg, fg, index.row() == m_ds->CurrentRow());
        if (role == Qt::BackgroundRole)
            return bg.isValid() ? QVariant(bg) : QVariant();
        return fg.isValid() ? QVariant(fg) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (!m_columns.isEmpty())
        return section < m_columns.size() ? QVariant(m_columns.at(section).Title) : QVariant();
    TField* f = ColumnField(section);
    if (!f)
        return QVariant();
    // Without given columns, the header shows DisplayLabel, or FieldName when the label is empty.
    return f->DisplayLabel.isEmpty() ? f->FieldName : f->DisplayLabel;
}
