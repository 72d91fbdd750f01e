/*
 * Shows a dataset of denomination lines in a table. The private ShiftMoneyModel reads Description,
 * Quantity and Amount by field name for each row, and writes back only Quantity, through Edit and
 * Post on that row's record. CountDelegate gives the Quantity cell a digits-only editor and turns
 * Enter into a commit followed by a move to the next line. SetDataSet connects the dataset's
 * DataChanged and RecordChanged signals to the model's dataSetChanged, which resets the view only
 * when the row count changes. currentChanged and focusInEvent keep the current cell in the
 * Quantity column, and OnCountChanged fires after each posted count and each move to another row.
 */
#include "pos/ShiftMoneyGrid.h"
#include "core/U_Utility.h"
#include "platform/db/TDataSet.h"
#include "platform/ui/TColor.h"

#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

class ShiftMoneyModel : public QAbstractTableModel {
public:
    // The model reaches the dataset through m_grid.m_ds on every call, so SetDataSet takes effect
    // without rebuilding the model.
    ShiftMoneyModel(TShiftMoneyGrid& grid) : QAbstractTableModel(&grid), m_grid(grid) {}

    QStringList titles = {"Description", "Quantity", "Amount"};
    // Holds the row count last announced to the view; dataSetChanged compares against it.
    int m_rows = 0;

    TDataSet* ds() const { return m_grid.m_ds; }
    int rowCount(const QModelIndex& p = QModelIndex()) const override
    {
        // Returns zero rows for child indexes, for no dataset and for an inactive dataset.
        return p.isValid() || !ds() || !ds()->Active() ? 0 : ds()->RecordCount();
    }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : 3; }

    QVariant value(int row, const char* field) const
    {
        // A missing field yields an empty QVariant, which displays as "0" for Quantity and "0.00"
        // for Amount.
        TField* f = ds()->FindField(field);
        return f ? ds()->RowValue(row, f->Index()) : QVariant();
    }

    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.row() >= rowCount())
            return {};
        const int c = i.column();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (c == TShiftMoneyGrid::ColDescription)
                return value(i.row(), "Description").toString();
            if (c == TShiftMoneyGrid::ColQuantity)
                return QString::number(value(i.row(), "Quantity").toLongLong());
            // Amount, and any column past Quantity, shows as grouped with two decimals, for
            // example 1500 as "1,500.00".
            return FormatFloat("#,##0.00", value(i.row(), "Amount").toDouble());
        }
        if (role == Qt::TextAlignmentRole)
            return int((c == TShiftMoneyGrid::ColDescription ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        // Only the Quantity column keeps the view's own background; the other two are painted
        // silver.
        if (role == Qt::BackgroundRole && c != TShiftMoneyGrid::ColQuantity)
            return ToQColor(clSilver);
        return {};
    }

    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s < titles.size())
            return titles.at(s);
        return QAbstractTableModel::headerData(s, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() == TShiftMoneyGrid::ColQuantity)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& i, const QVariant& v, int role) override
    {
        if (role != Qt::EditRole || i.column() != TShiftMoneyGrid::ColQuantity || !ds())
            return false;
        const QString text = v.toString().trimmed();
        // Blank text counts as zero. "12" posts 12; "-3" parses but is rejected as negative; "1.5"
        // fails to parse and is rejected.
        bool ok = text.isEmpty();
        const qint64 count = ok ? 0 : text.toLongLong(&ok);
        if (!ok || count < 0) // a count is never negative
            return false;
        // Records are numbered from 1, so row 0 moves the dataset to record 1 before the edit.
        ds()->setRecNo(i.row() + 1);
        ds()->Edit();
        ds()->FieldByName("Quantity").setAsInteger(count);
        ds()->Post();
        if (m_grid.OnCountChanged)
            m_grid.OnCountChanged();
        return true;
    }

    // A wholesale change keeps the view's current cell unless the lines changed.
    void dataSetChanged()
    {
        // A changed row count needs a full reset, which drops the current cell. The same count
        // only repaints all three columns of every row.
        if (rowCount() != m_rows) {
            beginResetModel();
            m_rows = rowCount();
            endResetModel();
        } else if (m_rows > 0) {
            emit dataChanged(index(0, 0), index(m_rows - 1, 2));
        }
    }

private:
    TShiftMoneyGrid& m_grid;
};

namespace {
class CountDelegate : public QStyledItemDelegate {
public:
    // The grid owns the delegate, and m_next is the grid's NextLine.
    CountDelegate(TShiftMoneyGrid* grid, std::function<void()> next)
        : QStyledItemDelegate(grid), m_next(std::move(next)) {}

    // Enter posts the count and moves to the next line, once, whatever the
    // editor does with the key afterwards.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                auto* editor = static_cast<QWidget*>(o);
                // commitData comes first so setData posts the typed count before the editor
                // closes. The move to the next line follows the post, and returning true keeps
                // Enter from the editor itself.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_next();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // Quantity's edit value is a QString, for which the default editor is a QLineEdit.
        auto* e = static_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, o, i));
        e->setObjectName("QuantityEditor");
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The validator accepts 0 to 999999, so no minus sign or decimal point can be typed;
        // setData still rejects a negative count.
        e->setValidator(new QIntValidator(0, 999999, e));
        return e;
    }

private:
    std::function<void()> m_next;
};
} // namespace

TShiftMoneyGrid::TShiftMoneyGrid(QWidget* parent) : QTableView(parent)
{
    m_model = new ShiftMoneyModel(*this);
    setModel(m_model);
    setItemDelegate(new CountDelegate(this, [this] { NextLine(); }));
    // Any key press opens the editor on the current cell, so typing a digit on a line starts a
    // count. flags lets only Quantity be edited.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // With tab navigation off, Tab leaves the grid for the next control instead of moving between
    // cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setColumnWidth(ColDescription, 165);
    setColumnWidth(ColQuantity, 80);
    setColumnWidth(ColAmount, 80);
}

void TShiftMoneyGrid::SetDataSet(TDataSet* ds)
{
    // The old dataset's signals stop reaching the model. The QPointer is null when the old dataset
    // is gone, and the disconnect is then skipped.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    auto* model = static_cast<ShiftMoneyModel*>(m_model);
    if (ds) {
        connect(ds, &TDataSet::DataChanged, this, [model] { model->dataSetChanged(); });
        connect(ds, &TDataSet::RecordChanged, this, [model] { model->dataSetChanged(); });
    }
    // The model refreshes even for a null dataset, whose row count of 0 resets the view to empty.
    model->dataSetChanged();
}

void TShiftMoneyGrid::SetTitles(const QString& description, const QString& quantity, const QString& amount)
{
    auto* model = static_cast<ShiftMoneyModel*>(m_model);
    model->titles = {description, quantity, amount};
    // Repaints the captions of columns 0 to 2.
    emit model->headerDataChanged(Qt::Horizontal, 0, 2);
}

QString TShiftMoneyGrid::CellText(int row, int column) const
{
    // Goes through the model's display text, so Amount comes back formatted, for example
    // "1,500.00".
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

bool TShiftMoneyGrid::CommitEdit()
{
    // Returns false when no editor is open on the current cell.
    QWidget* editor = indexWidget(currentIndex());
    if (state() != QAbstractItemView::EditingState || !editor)
        return false;
    // The commit runs the delegate into setData, which posts the count and calls OnCountChanged
    // before the editor closes.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TShiftMoneyGrid::NextLine()
{
    // There is no wrap: with 10 lines and row 9 current, 10 is not below 10, so the cell stays.
    const int row = currentIndex().row();
    if (row + 1 < m_model->rowCount())
        setCurrentIndex(m_model->index(row + 1, ColQuantity));
}

void TShiftMoneyGrid::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter outside an editor only moves down; it opens no editor.
        NextLine();
        return;
    case Qt::Key_Insert: // no line is added here
        // Insert is left for the parent widget.
        e->ignore();
        return;
    default:
        QTableView::keyPressEvent(e);
    }
}

void TShiftMoneyGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Only counts are typed: any other column leads back to Quantity.
    if (current.isValid() && current.column() != ColQuantity) {
        setCurrentIndex(m_model->index(current.row(), ColQuantity));
        return;
    }
    // Fires only when the row changes, for example Down from row 2 to row 3; a move within a row
    // does not fire it.
    if (current.row() != previous.row() && OnCountChanged)
        OnCountChanged();
}

void TShiftMoneyGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // On focus the current cell goes to Quantity, on its own row when valid and otherwise on the
    // first row; with no rows nothing changes.
    if (m_model->rowCount() > 0 && (!currentIndex().isValid() || currentIndex().column() != ColQuantity))
        setCurrentIndex(m_model->index(currentIndex().isValid() ? currentIndex().row() : 0, ColQuantity));
}
