/*
 * Shows a data set in a read-only table through a TDataSetModel built on the grid's own Columns
 * list, and keeps the view's current row and the data set's cursor in step in both directions.
 * When the model reloads or the cursor moves, SyncFromDataSet moves the view to the data set's
 * current row. When the user moves the view, currentChanged sets the data set's record number.
 * m_syncing stops each direction from echoing back. Cell colours, title clicks, mouse presses and
 * double clicks go to the optional callbacks.
 */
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
        // Only the local copy of the style option loses its selected and focus flags. Cells
        // without a background colour keep the normal selection highlight.
        if (index.data(Qt::BackgroundRole).isValid()) {
            o.state &= ~QStyle::State_Selected;
            o.state &= ~QStyle::State_HasFocus;
        }
        QStyledItemDelegate::paint(p, o, index);
    }
};
} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TDataSetModel(Columns, this))
{
    setModel(m_model);
    // With no OnGetCellParams set, bg and fg stay invalid, so the model returns no colour for the
    // cell.
    m_model->CellParams = [this](int row, TField* f, QColor& bg, QColor& fg, bool highlight) {
        if (OnGetCellParams)
            OnGetCellParams(row, f, bg, fg, highlight);
    };
    // A reset loses the column widths and the current index, so both are set again from Columns
    // and from the data set's cursor.
    connect(m_model, &TDataSetModel::Reloaded, this, [this] {
        ApplyWidths();
        SyncFromDataSet();
    });
    connect(m_model, &TDataSetModel::CursorMoved, this, &TDBGrid::SyncFromDataSet);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    // Row height is the font height plus 6, so a 16-pixel font gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The selected row stays marked when the grid loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    // The callback gets nullptr when ColumnField finds no field, for example when the data set is
    // closed.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleBtnClick)
            OnTitleBtnClick(ColumnField(section));
    });
}

void TDBGrid::SetDataSet(TDataSet* ds)
{
    m_model->SetDataSet(ds);
}

void TDBGrid::ClearColumns()
{
    Columns.clear();
    // The widths are reapplied through the model's Reloaded signal, not here.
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
        // Only this header section repaints; the model is not reset, so rows and the current index
        // stay.
        emit m_model->headerDataChanged(Qt::Horizontal, column, column);
    }
}

void TDBGrid::ColumnsChanged()
{
    m_model->Reset();
}

void TDBGrid::ApplyWidths()
{
    for (int i = 0; i < Columns.size(); ++i)
        setColumnWidth(i, Columns.at(i).Width);
}

QString TDBGrid::CellText(int row, int column) const
{
    // Going through DisplayRole gives exactly the grid's formatting, including the day/month/year
    // date form.
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

QVariant TDBGrid::RowValue(int row, const QString& fieldName) const
{
    TDataSet* ds = DataSet();
    if (!ds)
        return QVariant();
    TField* f = ds->FindField(fieldName);
    // Reads by row index and returns an invalid QVariant for an unknown field name or a missing
    // data set.
    return f ? ds->RowValue(row, f->Index()) : QVariant();
}

void TDBGrid::SyncFromDataSet()
{
    TDataSet* ds = DataSet();
    // An invalid target index is never set: with no columns, or with an empty or closed data set,
    // there is nothing to point at.
    if (m_syncing || !ds || !ds->Active() || ds->IsEmpty() || m_model->columnCount() == 0)
        return;
    m_syncing = true;
    const int row = ds->CurrentRow();
    // The current column is kept across the row move, and falls back to 0 when there was no
    // current index.
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    // This reaches currentChanged, which sees m_syncing and does not write the row back to the
    // data set.
    setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
    viewport()->update();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TDataSet* ds = DataSet();
    // A row inserted or removed may move the view's current index: the data set's cursor stays.
    if (!m_syncing && !m_model->Changing() && ds && ds->Active() && current.isValid()
        && current.row() != ds->CurrentRow()) {
        m_syncing = true;
        // Record numbers are 1-based, so view row 0 becomes record 1.
        ds->setRecNo(current.row() + 1);
        m_syncing = false;
    }
    // The repaint covers every row, because the highlight flag passed to OnGetCellParams depends
    // on the current row.
    viewport()->update();
}

void TDBGrid::mousePressEvent(QMouseEvent* e)
{
    // The index is taken before the base handler runs. The clicked row is then made current if the
    // base handler did not do so, so the data set follows through currentChanged.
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
    // Runs after the base handler has processed the double click.
    if (OnDblClick)
        OnDblClick(this);
}
