#include "platform/ui/TDBGrid.h"
#include "platform/db/TDataSet.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// A row given its own colour keeps it when selected.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(opt);
        if (index.data(Qt::BackgroundRole).isValid()) {
            o.state &= ~QStyle::State_Selected;
            o.state &= ~QStyle::State_HasFocus;
        }
        QStyledItemDelegate::paint(p, o, index);
    }
};
} // namespace

TDataSetModel::TDataSetModel(TDBGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {}

void TDataSetModel::SetDataSet(TDataSet* ds)
{
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        m_conns << connect(ds, &TDataSet::DataChanged, this, [this] {
            Reset();
            m_grid.SyncFromDataSet();
        });
        m_conns << connect(ds, &TDataSet::RecordChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        m_conns << connect(ds, &TDataSet::Scrolled, this, [this] { m_grid.SyncFromDataSet(); });
    }
    Reset();
}

void TDataSetModel::Reset()
{
    beginResetModel();
    endResetModel();
    m_grid.ApplyWidths();
}

TField* TDataSetModel::ColumnField(int column) const
{
    if (!m_ds || !m_ds->Active())
        return nullptr;
    if (!m_grid.Columns.isEmpty()) {
        if (column < 0 || column >= m_grid.Columns.size())
            return nullptr;
        return m_ds->FindField(m_grid.Columns.at(column).FieldName);
    }
    int seen = 0;
    for (int i = 0; i < m_ds->FieldCount(); ++i)
        if (m_ds->Fields(i).Visible && seen++ == column)
            return &m_ds->Fields(i);
    return nullptr;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->Active())
        return 0;
    return m_ds->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_grid.Columns.isEmpty())
        return m_grid.Columns.size();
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
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_ds->RowValue(index.row(), f->Index());
        if (v.isNull())
            return QString();
        if (f->DataType == TFieldType::ftDateTime)
            return v.toDateTime().toString("dd/MM/yyyy");
        return v.toString();
    }
    case Qt::TextAlignmentRole:
        if (!m_grid.Columns.isEmpty())
            return int(m_grid.Columns.at(index.column()).Alignment);
        return (f->DataType == TFieldType::ftInteger || f->DataType == TFieldType::ftFloat)
                   ? int(Qt::AlignRight | Qt::AlignVCenter)
                   : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_grid.OnGetCellParams)
            return QVariant();
        QColor bg, fg;
        m_grid.OnGetCellParams(index.row(), f, bg, fg, index.row() == m_ds->CurrentRow());
        if (role == Qt::BackgroundRole)
            return bg.isValid() ? QVariant(bg) : QVariant();
        return fg.isValid() ? QVariant(fg) : QVariant();
    }
    default: return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (!m_grid.Columns.isEmpty() && section < m_grid.Columns.size())
        return m_grid.Columns.at(section).Title;
    TField* f = ColumnField(section);
    if (!f)
        return QVariant();
    return f->DisplayLabel.isEmpty() ? f->FieldName : f->DisplayLabel;
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TDataSetModel(*this, this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The selected row stays marked when the grid loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleBtnClick)
            OnTitleBtnClick(ColumnField(section));
    });
}

void TDBGrid::SetDataSet(TDataSet* ds)
{
    m_model->SetDataSet(ds);
    SyncFromDataSet();
}

void TDBGrid::ClearColumns()
{
    Columns.clear();
    ColumnsChanged();
}

void TDBGrid::AddColumn(const QString& fieldName, int width, const QString& title, Qt::Alignment alignment)
{
    Columns << TGridColumn{fieldName, width, title, alignment};
    ColumnsChanged();
}

void TDBGrid::SetColumnTitle(int column, const QString& title)
{
    if (column >= 0 && column < Columns.size()) {
        Columns[column].Title = title;
        emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    }
}

void TDBGrid::ColumnsChanged()
{
    m_model->Reset();
    SyncFromDataSet();
}

void TDBGrid::ApplyWidths()
{
    for (int i = 0; i < Columns.size(); ++i)
        setColumnWidth(i, Columns.at(i).Width);
}

QString TDBGrid::CellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

QVariant TDBGrid::RowValue(int row, const QString& fieldName) const
{
    TDataSet* ds = DataSet();
    if (!ds)
        return QVariant();
    TField* f = ds->FindField(fieldName);
    return f ? ds->RowValue(row, f->Index()) : QVariant();
}

void TDBGrid::SyncFromDataSet()
{
    TDataSet* ds = DataSet();
    if (m_syncing || !ds || !ds->Active() || ds->IsEmpty() || m_model->columnCount() == 0)
        return;
    m_syncing = true;
    const int row = ds->CurrentRow();
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
    viewport()->update();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TDataSet* ds = DataSet();
    if (!m_syncing && ds && ds->Active() && current.isValid() && current.row() != ds->CurrentRow()) {
        m_syncing = true;
        ds->setRecNo(current.row() + 1);
        m_syncing = false;
    }
    viewport()->update();
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
    if (idx.isValid() && currentIndex().row() != idx.row())
        setCurrentIndex(idx);
    if (OnMouseDown)
        OnMouseDown(this, e->button(), e->modifiers(), e->position().toPoint());
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    if (OnDblClick)
        OnDblClick(this);
}
