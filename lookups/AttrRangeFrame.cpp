/*
 * Keeps a three-column QTableWidget in step with a frame's group query. Grid row r is query record
 * r+1 throughout. Fill copies each group's description and codes into the grid. itemChanged writes
 * an edited code back to its record, recomputes the bounds and posts. CodeDelegate edits code
 * cells and passes Enter, F5 and its ellipsis button to the frame, which moves between cells or
 * opens the subclass's PickCode picker. Application focus changes become OnGridEnter and
 * OnGridExit calls, and a subclass must call SetUpQuery so that opening and closing the query
 * refill and clear the grid.
 */
#include "lookups/AttrRangeFrame.h"
#include "platform/text/UserText.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/KeyPreview.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace {
// The size of the attribute code column, for a query that does not report it.
constexpr int DefaultCodeLength = 10;

// Draws three dots on a transparent 16 by 16 pixmap, for the editor's trailing picker button.
QIcon ellipsisIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, "...");
    return QIcon(pm);
}

// The code editor of a cell: upper case, letters and digits only, at most the
// column's length, an ellipsis button for the picker; Enter and F5 go to the frame.
class CodeDelegate : public QStyledItemDelegate {
public:
    CodeDelegate(TAttrRangeFrame* frame, std::function<int()> length)
        : QStyledItemDelegate(frame), m_frame(frame), m_length(std::move(length)) {}

    QPointer<QLineEdit> editor;

    // Each editor takes the column length at the moment it is created. With the default of 10, the
    // validator accepts up to 10 letters, marks or digits, and nothing else.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        const int n = m_length();
        e->setMaxLength(n);
        SetCharCaseUpper(e);
        e->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QString("[\\p{L}\\p{M}\\p{N}]{0,%1}").arg(n)), e));
        QAction* pick = e->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
        pick->setToolTip("...");
        // createEditor is const, but the button's handler must close the editor and the editor
        // must be recorded, so a non-const pointer is taken.
        auto* self = const_cast<CodeDelegate*>(this);
        // The frame is the connection's context, so the handler stops when the frame is destroyed.
        QObject::connect(pick, &QAction::triggered, m_frame, [self, e] {
            self->finish(e);
            self->m_frame->GridEditButtonClick(self->m_frame->Grid());
        });
        // SetCode uses this to show a picked code in an editor still open; QPointer becomes null
        // once the editor is deleted.
        self->editor = e;
        return e;
    }

    // The cell takes the editor's text and the editor goes before any picker
    // opens, so that it is not destroyed under the picker's event loop.
    void finish(QWidget* e)
    {
        emit commitData(e);
        emit closeEditor(e, NoHint);
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            int key = ke->key();
            // Enter and F5 commit and close the editor before the frame handles them, and are
            // consumed so the view does not act on them as well.
            if (IsEnterKey(key) || key == Qt::Key_F5) {
                if (auto* w = qobject_cast<QWidget*>(o))
                    finish(w);
                m_frame->GridKeyDown(m_frame->Grid(), key, ke->modifiers());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, ev);
    }

private:
    TAttrRangeFrame* m_frame;
    std::function<int()> m_length;
};
} // namespace

TAttrRangeFrame::TAttrRangeFrame(QWidget* parent, const QString& title, bool disableWhenEmpty)
    : QFrame(parent), m_disableWhenEmpty(disableWhenEmpty)
{
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setHorizontalHeaderLabels({title, UserText("เริ่มต้น", "From"), UserText("สิ้นสุด", "To")});
    m_grid->setColumnWidth(ColDescription, 160);
    m_grid->setColumnWidth(ColFrom, 120);
    m_grid->setColumnWidth(ColTo, 120);
    m_grid->verticalHeader()->hide();
    // The minimum width fits the three columns, the frame on both sides and 20 pixels for a
    // vertical scroll bar.
    m_grid->setMinimumWidth(160 + 120 + 120 + 2 * m_grid->frameWidth() + 20); // room for a scroll bar
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged opens a cell's editor as soon as the cell becomes current, so moving with
    // Enter starts typing at once.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The length is read through a callback, so every editor sees the size of the query as it is
    // when that editor opens.
    m_grid->setItemDelegate(new CodeDelegate(this, [this] { return CodeLength(); }));
    // The frame's filter catches Enter and F5 on the grid itself when no editor is open.
    m_grid->installEventFilter(this);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_grid);

    // By default the hooks call the frame's own handlers; a host that replaces them calls
    // GridEnter and GridExit itself.
    OnGridEnter = [this](QObject* s) { GridEnter(s); };
    OnGridExit = [this](QObject* s) { GridExit(s); };
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Writes made by Fill and QueryBeforeClose are skipped through m_filling, and the
        // read-only description column has no field to write.
        if (m_filling || !m_query || !m_query->Active() || item->column() == ColDescription)
            return;
        m_query->setRecNo(item->row() + 1);
        m_query->Edit();
        // The cell's text is stored as it is; UpdateBounds trims it when it rebuilds this record's
        // bounds.
        m_query->FieldByName(item->column() == ColFrom ? "BeginAttrCode" : "EndAttrCode").setAsString(item->text());
        UpdateBounds();
        m_query->Post();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row < 0)
            return;
        // The record follows the current row only when that row has one; the column argument is
        // unused.
        if (m_query && m_query->Active() && row < m_query->RecordCount())
            m_query->setRecNo(row + 1);
        ColEnter();
        (void)column;
    });
    // Focus is tracked for the whole application because a cell editor, a child of the grid, takes
    // the focus from the grid itself.
    connect(qApp, &QApplication::focusChanged, this, &TAttrRangeFrame::FocusChanged);
}

TAttrRangeFrame::~TAttrRangeFrame()
{
    // Deleting the grid moves the focus: no focus handler may run on what is left of this frame.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TAttrRangeFrame::FocusChanged(QWidget* old, QWidget* now)
{
    // Focus anywhere inside the grid counts as in, so a move from a cell to its editor is neither
    // an enter nor an exit.
    const bool wasIn = old && (old == m_grid || m_grid->isAncestorOf(old));
    const bool isIn = now && (now == m_grid || m_grid->isAncestorOf(now));
    if (isIn && !wasIn && OnGridEnter)
        OnGridEnter(m_grid);
    else if (wasIn && !isIn && OnGridExit)
        OnGridExit(m_grid);
}

void TAttrRangeFrame::SetUpQuery(TQuery* query)
{
    m_query = query;
    query->CachedUpdates = true; // edits stay in memory; nothing is ever written
    // Without these hooks the grid would neither show the rows of a newly opened query nor drop
    // them when it closes.
    query->AfterOpen = [this](TDataSet&) { QueryAfterOpen(); };
    query->BeforeClose = [this](TDataSet&) { QueryBeforeClose(); };
}

int TAttrRangeFrame::CodeLength() const
{
    // The size comes from BeginAttrCode of the open query; a closed query or a size of 0 falls
    // back to DefaultCodeLength.
    const TField* f = m_query && m_query->Active() ? m_query->FindField("BeginAttrCode") : nullptr;
    return f && f->Size > 0 ? f->Size : DefaultCodeLength;
}

void TAttrRangeFrame::Fill()
{
    // m_filling keeps itemChanged from writing the loaded texts back into the records being read.
    m_filling = true;
    m_grid->setRowCount(0);
    if (m_query && m_query->Active()) {
        // Rows are allocated first, so each setItem call lands in an existing row.
        m_grid->setRowCount(m_query->RecordCount());
        const int keep = m_query->RecNo();
        for (int row = 0; row < m_query->RecordCount(); ++row) {
            m_query->setRecNo(row + 1);
            auto* desc = new QTableWidgetItem(m_query->FieldByName("Description").AsString());
            // The group cell is only enabled: it cannot be selected or edited.
            desc->setFlags(Qt::ItemIsEnabled);
            desc->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            desc->setBackground(QColor(Qt::lightGray));
            m_grid->setItem(row, ColDescription, desc);
            m_grid->setItem(row, ColFrom, new QTableWidgetItem(m_query->FieldByName("BeginAttrCode").AsString()));
            m_grid->setItem(row, ColTo, new QTableWidgetItem(m_query->FieldByName("EndAttrCode").AsString()));
        }
        // Fill moves the record while it reads the rows; afterwards it puts back the record that
        // was current before, unless that number was 0 or less.
        if (keep > 0)
            m_query->setRecNo(keep);
    }
    m_filling = false;
}

void TAttrRangeFrame::QueryAfterOpen()
{
    Fill();
    // If the frame asks for it, the grid is disabled while the query has no groups.
    if (m_disableWhenEmpty)
        m_grid->setEnabled(!m_query->IsEmpty());
}

void TAttrRangeFrame::QueryBeforeClose()
{
    // Guarded like Fill, so emptying the grid writes nothing back.
    m_filling = true;
    m_grid->setRowCount(0);
    m_filling = false;
}

void TAttrRangeFrame::ColEnter()
{
    // The group column is never the current one.
    if (m_grid->currentColumn() == ColDescription)
        m_grid->setCurrentCell(m_grid->currentRow(), ColFrom);
}

void TAttrRangeFrame::GridEnter(QObject*)
{
    // Entering the grid lands on the From cell of the current row, or of row 0 when no row is
    // current.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(qMax(0, m_grid->currentRow()), ColFrom);
}

void TAttrRangeFrame::GridExit(QObject*)
{
    // Leaving the grid recomputes and posts the current record's bounds, so a last edit counts
    // even if the cell never changed.
    if (m_query && m_query->Active() && !m_query->IsEmpty()) {
        m_query->Edit();
        UpdateBounds();
        m_query->Post();
    }
}

void TAttrRangeFrame::UpdateBounds()
{
    // The query must be in edit state. For example, group 'CL' with from 'A' and no to gives
    // BeginGroupCode 'CLA' and EndGroupCode 'CL' with QChar(0xFF) appended.
    const QString group = m_query->FieldByName("Code").AsString().trimmed();
    const QString from = m_query->FieldByName("BeginAttrCode").AsString().trimmed();
    const QString to = m_query->FieldByName("EndAttrCode").AsString().trimmed();
    m_query->FieldByName("BeginGroupCode").setAsString(group + from);
    // The open end stays open: AttrRangeCondition tests the group code as a prefix.
    m_query->FieldByName("EndGroupCode").setAsString(to.isEmpty() ? group + QChar(0xFF) : group + to);
}

void TAttrRangeFrame::SetCode(int row, int column, const QString& code)
{
    // Changing the item's text fires itemChanged, which stores the code in the row's record.
    if (QTableWidgetItem* item = m_grid->item(row, column))
        item->setText(code);
    auto* d = static_cast<CodeDelegate*>(m_grid->itemDelegate());
    // An editor still open on that same cell is given the code too, so whatever it commits later
    // matches.
    if (d->editor && m_grid->currentRow() == row && m_grid->currentColumn() == column)
        d->editor->setText(code);
}

void TAttrRangeFrame::MoveOnEnter()
{
    const int row = m_grid->currentRow();
    // Enter on From goes to To on the same row, and Enter on To goes to From on the next row. On
    // the last row's To it stays where it is.
    if (m_grid->currentColumn() == ColFrom)
        m_grid->setCurrentCell(row, ColTo);
    else if (row + 1 < m_grid->rowCount())
        m_grid->setCurrentCell(row + 1, ColFrom);
}

void TAttrRangeFrame::GridKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers)
{
    if (IsEnterKey(Key)) {
        // A zeroed key tells eventFilter that the key was handled.
        Key = 0;
        MoveOnEnter();
    } else if (Key == Qt::Key_F5) {
        Key = 0;
        GridEditButtonClick(Sender);
    }
}

void TAttrRangeFrame::GridEditButtonClick(QObject*)
{
    const int row = m_grid->currentRow();
    // A picker opens only for a row that has a query record.
    if (!m_query || !m_query->Active() || row < 0 || row >= m_query->RecordCount())
        return;
    // Any column other than To, the group column included, receives the code as From.
    const int column = m_grid->currentColumn() == ColTo ? ColTo : ColFrom;
    // The row's record is made current so that Id names this row's group.
    m_query->setRecNo(row + 1);
    QString code;
    if (PickCode(m_query->FieldByName("Id").AsInteger(), code))
        SetCode(row, column, code);
}

bool TAttrRangeFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        int key = ke->key();
        GridKeyDown(m_grid, key, ke->modifiers());
        // Only keys that GridKeyDown handled are swallowed; every other key reaches the grid.
        if (key == 0)
            return true;
    }
    return QFrame::eventFilter(watched, event);
}
