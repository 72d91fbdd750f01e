// The grid's one state machine: every move of the current cell goes through
// Run (or EnterGrid, LeaveGrid, Follow, CommitPendingEdit) and Settle, which
// deliver the events in the order documented in TDBEditGrid.h.
#include "platform/ui/TDBEditGrid.h"
#include "platform/db/TField.h"
#include "platform/text/UserText.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>

namespace {

// Handlers that keep sending the cursor elsewhere cannot hold the grid forever.
constexpr int kMaxLegs = 16;

// RAII counter for m_busy: non-zero means a transition runs, and Run, NavKey and Follow check it
// to stay out of the sequence. The destructor lowers the count on every exit path, including the
// early returns after a refused leave.
struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// Field names are compared without regard to case. A column may spell a field differently from a
// caller or a handler, and this keeps them matching.
bool sameField(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// The copy keeps the running std::function alive if the handler assigns a new one to the same
// event. ExceptionGuard reports anything the handler throws, so it does not escape into the
// transition.
void TDBEditGrid::Fire(const std::function<void(QObject*)>& handler)
{
    if (!handler)
        return;
    const auto h = handler; // the handler may rebind the event
    ExceptionGuard::Run(this, [&] { h(this); });
}

// FieldAt(c) gives the column's own spelling of the field for m_field. The result is true once a
// column exists, even if the move is refused by the exit or ends elsewhere.
bool TDBEditGrid::SetActiveField(const QString& fieldName)
{
    const int c = ColumnOfField(fieldName);
    if (c < 0)
        return false;
    Intent in{Intent::Field};
    in.field = FieldAt(c);
    Run(in);
    return true;
}

// Works out where an intent leads without moving anything: from the shown row (or the data set's
// row when the shown key is gone) and the current column index ci. Example with columns A,B,C and
// 3 rows: Next from C on row 2 gives row 3, A; from C on row 3 it appends with A, or stays.
TDBEditGrid::Target TDBEditGrid::Plan(const Intent& in) const
{
    TDataSet* ds = DataSet();
    Target t{m_rowKey ? m_rowKey : CurrentKey(), m_field};
    const QStringList cols = ShownFields();
    if (!ds || !ds->Active() || cols.isEmpty()) {
        t.stay = true;
        return t;
    }
    const int n = ds->RecordCount();
    int r = RowOfKey(t.row);
    if (r < 0) {
        r = ds->CurrentRow();
        t.row = CurrentKey();
    }
    // When m_field has no column, ci stays -1, so Next goes to the first column and Prior and Left
    // stay put.
    int ci = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (sameField(cols.at(i), m_field))
            ci = i;
    // Past the last row a new one is appended, unless the last is new and untouched itself.
    const auto pastEnd = [&] {
        if (AllowInsert && !ReadOnly && !RowIsNewAndEmpty())
            t.append = true;
        else
            t.stay = true;
    };
    // Whether any column after the current one takes typing on this row. When TabPastReadOnlyEnd
    // is set and none does, Next goes on to the next row.
    const auto typingAfter = [&] {
        for (int i = ci + 1; i < cols.size(); ++i)
            if (CellEditable(ColumnOfField(cols.at(i))))
                return true;
        return false;
    };
    switch (in.kind) {
    case Intent::Next:
        if (n == 0) {
            pastEnd();
            t.field = cols.first();
        } else if (ci + 1 < cols.size() && (!TabPastReadOnlyEnd || typingAfter())) {
            t.field = cols.at(ci + 1);
        } else if (r + 1 < n) {
            t.row = ds->RowBookmark(r + 1);
            t.field = cols.first();
        } else {
            pastEnd();
            if (t.append)
                t.field = cols.first();
        }
        break;
    case Intent::Prior:
        if (ci > 0) {
            t.field = cols.at(ci - 1);
        } else if (r > 0) {
            t.row = ds->RowBookmark(r - 1);
            t.field = cols.last();
        } else {
            t.stay = true;
        }
        break;
    case Intent::Down:
        // Only a single step past the last row appends. Page Down from row index 7 of 10 with
        // count 5 clamps to index 9, and from index 9 it stays.
        if (n == 0 || (r + 1 >= n && in.count == 1))
            pastEnd();
        else
            t.row = ds->RowBookmark(std::min(r + in.count, n - 1));
        break;
    case Intent::Up:
        if (n > 0)
            t.row = ds->RowBookmark(std::max(r - in.count, 0));
        break;
    // Left and Right, unlike Prior and Next, never wrap to another row.
    case Intent::Left:
        if (ci > 0)
            t.field = cols.at(ci - 1);
        break;
    case Intent::Right:
        if (ci + 1 < cols.size())
            t.field = cols.at(ci + 1);
        break;
    case Intent::Cell:
        t.row = in.row;
        t.field = in.field;
        break;
    case Intent::Field:
        t.field = in.field;
        break;
    case Intent::InsertRow:
        // Insert on a new untouched row would only add another empty one, so the cell stays.
        if (RowIsNewAndEmpty())
            t.stay = true;
        else
            t.insert = true;
        break;
    default:
        break;
    }
    return t;
}

bool TDBEditGrid::SameCell(const Target& t) const
{
    // An append or insert always counts as a move. A stay counts as the same cell, so Run does
    // nothing for it.
    return !t.append && !t.insert && (t.stay || (t.row == m_rowKey && sameField(t.field, m_field)));
}

// Folds what a handler did into the target: a pending SetActiveField name, and a data set cursor
// that no longer matches the shown row. A moved cursor wins over any planned append, insert or
// stay. True when the end place changes, so Settle runs another leg.
bool TDBEditGrid::TakeRedirect(Target& t)
{
    bool moved = false;
    if (!m_redirect.isEmpty()) {
        moved = !sameField(t.field, m_redirect);
        t.field = m_redirect;
        m_redirect.clear();
    }
    const TBookmark key = CurrentKey();
    if (key != m_rowKey) {
        moved = moved || key != t.row || t.append || t.insert || t.stay;
        t.row = key;
        t.append = t.insert = t.stay = false;
    }
    return moved;
}

// Steps 1 and 2. A field refusing the written value is reported, and the exit handler then does
// not run.
bool TDBEditGrid::LeaveCell()
{
    try {
        WriteEditor();
    } catch (...) {
        ExceptionGuard::Handle(this, std::current_exception());
        return false;
    }
    return RunExit();
}

// setRecNo is 1-based, hence r + 1. The cancel comes before the row of the bookmark is looked up,
// because removing the new row can shift the rows. Settle ignores the result and reads wherever
// the cursor ended.
bool TDBEditGrid::MoveRow(const Target& t)
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || t.stay)
        return true;
    try {
        if (t.append) {
            ds->Append();
        } else if (t.insert) {
            ds->Insert();
        } else if (t.row && t.row != CurrentKey()) {
            if (RowIsNewAndEmpty())
                ds->Cancel(); // a new row nobody typed into is not kept
            const int r = ds->RowOfBookmark(t.row);
            if (r >= 0)
                ds->setRecNo(r + 1);
        }
        return true;
    } catch (...) {
        // A refused Post or Insert: reported, and the cursor stays where the data set is.
        ExceptionGuard::Handle(this, std::current_exception());
        return false;
    }
}

// Steps 3 to 5 as a loop of legs. firedRow and firedField hold what was last announced, so
// OnColEnter and OnRowChanged fire only on a real change. A change sets enter, which opens the
// editor and runs OnEnter. A handler's redirect starts a new leg, up to kMaxLegs.
void TDBEditGrid::Settle(Target t, TBookmark startRow, const QString& startField, bool forceEnter)
{
    TBookmark firedRow = startRow;
    QString firedField = startField;
    bool enter = forceEnter;
    for (int leg = 0; leg < kMaxLegs; ++leg) {
        // The column (a field whose column went away leaves the current one).
        if (const int c = ColumnOfField(t.field); c >= 0)
            m_field = FieldAt(c);
        else if (ColumnOfField(m_field) < 0)
            m_field = ShownFields().value(0);
        if (!sameField(m_field, firedField)) {
            firedField = m_field;
            enter = true;
            SyncCurrentIndex();
            Fire(OnColEnter);
            if (TakeRedirect(t))
                continue;
        }
        // The row.
        MoveRow(t);
        // From here the target is wherever the data set actually is, whether MoveRow succeeded or
        // not.
        t = Target{CurrentKey(), m_field};
        m_rowKey = t.row;
        if (m_rowKey != firedRow) {
            firedRow = m_rowKey;
            enter = true;
            SyncCurrentIndex();
            Fire(OnRowChanged);
            if (TakeRedirect(t))
                continue;
        }
        // The cell's editor.
        SyncCurrentIndex();
        if (!m_focusInside)
            break;
        // No event is due, so the editor is reopened only when the control or its row differs.
        // Otherwise an untyped editor just reloads its value.
        if (!enter) {
            if (ControlFor(ActiveColumn()) != m_open || (m_open && m_openRow != m_rowKey))
                OpenEditor(true);
            else if (m_open && !m_dirty)
                LoadEditor(); // values may have changed while controls were disabled
            break;
        }
        OpenEditor(true);
        RunEnter();
        enter = false;
        if (!TakeRedirect(t))
            break;
    }
    // Without the focus, the loop stops before step 5, so no editor stays open over the cell.
    if (!m_focusInside && m_open)
        CloseEditor();
    SyncCurrentIndex();
}

void TDBEditGrid::Run(const Intent& intent)
{
    // From a handler, only a Field intent is kept as a redirect; other intents are dropped. Cursor
    // moves by a handler are picked up by TakeRedirect.
    if (m_busy) {
        // Asked by a handler: the running transition ends there instead.
        if (intent.kind == Intent::Field)
            m_redirect = intent.field;
        return;
    }
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) {
        if (intent.kind == Intent::Field) {
            m_field = intent.field;
            SyncCurrentIndex();
        }
        return;
    }
    // A move that lands on the same cell writes nothing and runs no exit.
    if (intent.leavesCell() && SameCell(Plan(intent)))
        return;
    const TBookmark startRow = m_rowKey;
    const QString startField = m_field;
    {
        Busy busy(m_busy);
        if (intent.leavesCell() && !LeaveCell()) {
            if (m_focusInside)
                FocusEditorBack();
            return;
        }
        Target t;
        // Delete and Cancel do not leave the cell: no write or exit, and the typed text is
        // dropped.
        if (intent.kind == Intent::DeleteRow || intent.kind == Intent::CancelRow) {
            m_dirty = false; // the typed text goes with the row or its changes
            try {
                if (intent.kind == Intent::DeleteRow)
                    ds->Delete();
                else
                    ds->Cancel();
            } catch (...) {
                ExceptionGuard::Handle(this, std::current_exception());
            }
            t = Target{CurrentKey(), m_field};
        } else {
            t = Plan(intent);
            // A click picks its cell, whatever column the exit would send the
            // cursor to; a handler that moved the row still takes it there.
            if (intent.kind == Intent::Cell && CurrentKey() == m_rowKey)
                m_redirect.clear();
            TakeRedirect(t);
        }
        // Only intents that leave the cell force OnEnter. After a delete or cancel, Settle opens
        // the editor again only when the row or column changed.
        Settle(t, startRow, startField, intent.leavesCell());
    }
    // Runs after Busy is released, because AfterTransition returns at once while m_busy is
    // non-zero.
    AfterTransition();
}

void TDBEditGrid::EnterGrid(const Intent& intent)
{
    const TBookmark startRow = m_rowKey;
    const QString startField = m_field;
    {
        Busy busy(m_busy);
        m_focusInside = true;
        // A SetActiveField from OnEnter lands in m_redirect (the grid is busy) and becomes the
        // target column.
        Fire(OnEnter);
        Target t{CurrentKey(), m_redirect.isEmpty() ? m_field : m_redirect};
        m_redirect.clear();
        // A click picks its cell, whatever OnEnter chose.
        if (intent.kind == Intent::Cell && RowOfKey(intent.row) >= 0) {
            t.row = intent.row;
            t.field = intent.field;
        }
        Settle(t, startRow, startField, true);
    }
    AfterTransition();
}

void TDBEditGrid::LeaveGrid(bool runExit)
{
    const TBookmark startRow = m_rowKey;
    const QString startField = m_field;
    Busy busy(m_busy);
    // With runExit false, steps 1 and 2 are skipped and CloseEditor drops the typed text.
    if (runExit && !LeaveCell()) {
        FocusEditorBack();
        return;
    }
    Target t{CurrentKey(), m_field};
    TakeRedirect(t);
    if (CancelOnExit && RowIsNewAndEmpty()) {
        try {
            DataSet()->Cancel();
        } catch (...) {
            ExceptionGuard::Handle(this, std::current_exception());
        }
    }
    m_focusInside = false;
    CloseEditor();
    // m_focusInside is already false here, so Settle only announces a column or row change and
    // opens no editor.
    Settle(Target{CurrentKey(), t.field}, startRow, startField, false);
    Fire(OnExit);
}

void TDBEditGrid::AfterTransition()
{
    if (m_busy || !m_focusInside)
        return;
    // A handler sent the focus elsewhere: the grid is left, without the exit
    // of a cell the cashier never typed in.
    QWidget* now = QApplication::focusWidget();
    // Focus moving to another window, such as a modal dialog, does not count as leaving the grid.
    if (now && !InGrid(now) && now->window() == window())
        LeaveGrid(false);
}

void TDBEditGrid::Follow()
{
    if (m_busy)
        return;
    const TBookmark startRow = m_rowKey;
    const QString startField = m_field;
    {
        Busy busy(m_busy);
        // forceEnter is false: OnEnter runs only if Settle sees the row or column change, which
        // matches "no exit" for a cursor moved by code.
        Settle(Target{CurrentKey(), m_field}, startRow, startField, false);
    }
    AfterTransition();
}

bool TDBEditGrid::CommitPendingEdit()
{
    // Nothing to commit outside the grid, during a transition, or with no editor open. When the
    // exit already ran and nothing was typed since, a second action does not run OnExit again.
    if (!m_focusInside || m_busy || !m_open || (m_exitDelivered && !m_dirty))
        return true;
    const TBookmark startRow = m_rowKey;
    const QString startField = m_field;
    {
        Busy busy(m_busy);
        if (!LeaveCell()) {
            FocusEditorBack();
            return false;
        }
        m_exitDelivered = true;
        Target t{CurrentKey(), m_field};
        TakeRedirect(t);
        Settle(t, startRow, startField, false);
    }
    AfterTransition();
    return true;
}

bool TDBEditGrid::NavKey(int key, Qt::KeyboardModifiers mods, QWidget* from)
{
    if (m_busy)
        return false;
    // Without the keypad flag, keypad arrows and Enter act as the main keys.
    const Qt::KeyboardModifiers m = mods & ~Qt::KeypadModifier;
    auto* le = qobject_cast<QLineEdit*>(from);
    QComboBox* combo = qobject_cast<QComboBox*>(from);
    // Also finds a line edit that sits inside an editable combo box. While its list is open, the
    // arrow keys, Enter and Escape stay with the list.
    if (!combo && from)
        combo = qobject_cast<QComboBox*>(from->parentWidget());
    const bool listOpen = combo && combo->view() && combo->view()->isVisible();
    const bool onView = from == this;
    const auto run = [this](Intent::Kind kind, int count = 1) {
        Intent in{kind};
        in.count = count;
        Run(in);
        return true;
    };
    switch (key) {
    case Qt::Key_Tab:
        if (m & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        return run(m & Qt::ShiftModifier ? Intent::Prior : Intent::Next);
    case Qt::Key_Backtab:
        return run(Intent::Prior);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!EnterAsTab || m != Qt::NoModifier || listOpen)
            return false;
        return run(Intent::Next);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m != Qt::NoModifier || listOpen)
            return false;
        return run(key == Qt::Key_Up ? Intent::Up : Intent::Down);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (m != Qt::NoModifier || listOpen)
            return false;
        const int rowH = std::max(1, verticalHeader()->defaultSectionSize());
        // A page is the visible rows minus one, at least one. A 300-pixel viewport with 25-pixel
        // rows gives 12 - 1 = 11 rows.
        return run(key == Qt::Key_PageUp ? Intent::Up : Intent::Down, std::max(1, viewport()->height() / rowH - 1));
    }
    case Qt::Key_Left:
        // Left moves the cell only from the view itself, or from a line edit at position 0 with no
        // selection. Other editors keep the arrow keys.
        if (m != Qt::NoModifier || !(onView || le) || (le && (le->cursorPosition() > 0 || le->hasSelectedText())))
            return false;
        return run(Intent::Left);
    case Qt::Key_Right:
        if (m != Qt::NoModifier || !(onView || le)
            || (le && (le->cursorPosition() < le->text().size() || le->hasSelectedText())))
            return false;
        return run(Intent::Right);
    case Qt::Key_Insert:
        if (m != Qt::NoModifier || !AllowInsert || ReadOnly)
            return false;
        return run(Intent::InsertRow);
    case Qt::Key_Delete: {
        if (m != Qt::ControlModifier || !AllowDelete || ReadOnly)
            return false;
        TDataSet* ds = DataSet();
        // A true result consumes the key even though nothing is deleted, and the same holds when
        // the confirmation is declined.
        if (!ds || !ds->Active() || ds->IsEmpty())
            return true;
        const QString question =
            ConfirmDeleteText.isEmpty() ? UserText("ลบรายการนี้ ?", "Delete record?") : ConfirmDeleteText;
        if (ConfirmDelete && Modal::MessageDlg(question, MsgIcon::Confirmation, mbOK | mbCancel) != mrOk)
            return true;
        return run(Intent::DeleteRow);
    }
    case Qt::Key_Escape: {
        if (listOpen)
            return false;
        if (m_open && m_dirty) {
            LoadEditor(); // the typed text goes back first
            if (auto* e = qobject_cast<QLineEdit*>(from))
                e->selectAll();
            return true;
        }
        TDataSet* ds = DataSet();
        // The second Escape cancels the row's changes, but only in edit state with changes, or in
        // insert state.
        if (ds && ds->Active()
            && ((ds->State() == TDataSetState::dsEdit && ds->Modified()) || ds->State() == TDataSetState::dsInsert))
            return run(Intent::CancelRow);
        // With nothing typed to take back, Escape is the window's: a dialog
        // closes as its close button would (the key never reaches it past the cells).
        if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && m == Qt::NoModifier) {
            dialog->reject();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
