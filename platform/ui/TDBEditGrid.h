#pragma once
#include "platform/db/TDataSet.h"
#include "platform/ui/PendingEdit.h"
#include "platform/ui/TColor.h"
#include "platform/ui/TDataSetModel.h"

#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <functional>

class QLineEdit;

// The editor of one field's cells: any widget (a QLineEdit, a lookup edit, a
// composite whose focus proxy is the edit). Its value is its user property
// (QLineEdit: text) or that of its focus proxy. Null Control: the grid's own
// line edit. The grid owns its placement, showing and focus; the widget's own
// enter/exit handling is not used inside the grid (use OnEnter/OnExit here).
struct TCellEditor {
    QPointer<QWidget> Control;
    std::function<void(QObject* Sender)> OnEnter;
    // Accept = false refuses leaving the cell: the focus stays in it.
    std::function<void(QObject* Sender, bool& Accept)> OnExit;
};

// Editable data-aware grid: a controller of our own over QTableView. It keeps
// one current cell (a row of the data set and a column named by its field)
// and one editor open over it while it has the focus.
//
// Moving: Tab and Shift+Tab, Enter when EnterAsTab, Up and Down, Page Up and
// Page Down, Left and Right (in a line edit only at its text's ends), a click
// on another cell, SetActiveField, the Insert key and Ctrl+Delete. Every move
// is one transition delivering, in this order:
//   1. the open editor's value written into its field (OnFieldChanged);
//      a value the field refuses is reported and the move stops;
//   2. the cell editor's OnExit; Accept = false stops the move, the focus
//      stays in the cell;
//   3. OnColEnter, when the column changes;
//   4. the data set moves: leaving a new row nobody typed into cancels it;
//      Down or Tab past the last row appends a row (AllowInsert), unless
//      that row is itself new and untouched; OnRowChanged when the row changes;
//   5. the next cell's editor opens (with the field's edit text) and its
//      OnEnter runs.
// A handler of steps 2-5 may call SetActiveField or move the data set's cursor
// (Append, Insert, Locate, ...): the transition then ends there instead (but a
// click on a cell keeps its cell against a column named by the exit handler),
// delivering 3-5 for the new place; a cell passed over gets no exit (it was
// never the cashier's). Nothing re-enters the sequence while it runs: a
// message box or modal search dialog opened by a handler is just a pause,
// and a move asked for meanwhile only changes where it ends.
//
// Other ways in and out:
//   - focus into the grid from elsewhere: OnEnter, then 3-5 for the current
//     cell (first column on the first entry, a clicked cell when clicked);
//   - focus out of the grid (click elsewhere, code focusing another control):
//     1 and 2 (refused: the focus comes straight back), the empty new row is
//     cancelled when CancelOnExit (OnRowChanged if the row changed), OnExit;
//     while the form holds the leave checks (TLeaveChecksHeld: it is replacing
//     the record) 1 and 2 are skipped and the typed text is dropped;
//   - a tool-bar button or shortcut of a TAction, closing the window:
//     CommitPendingEdit (1 and 2; refused: the action does not run, the
//     window stays open); the cell stays current;
//   - the data set's cursor moved by code while no transition runs: the grid
//     follows, OnRowChanged, and with the focus in the grid the cell's editor
//     reopens on the new row and its OnEnter runs (no exit: the cashier did
//     not leave the cell);
//   - Ctrl+Delete (AllowDelete; ConfirmDeleteText through the modal seam
//     when ConfirmDelete) and Esc (first the typed text goes back, then the
//     row's changes are cancelled): 3-5, no exit.
// OnKeyDown sees every key of the grid and of its editors before the grid
// moves (Key = 0 consumes it); OnFieldChanged reports every change of a field
// of the data set, whoever made it, except while its controls are disabled;
// a typed value that a Post writes during such a time (a walk over the rows
// in a key handler) is reported once they are enabled again.
// Any Post of the data set writes the open editor's typed value first.
class TDBEditGrid : public QTableView, public TPendingEdit {
    Q_OBJECT
public:
    explicit TDBEditGrid(QWidget* parent = nullptr);
    ~TDBEditGrid() override;

    void SetDataSet(TDataSet* ds);
    TDataSet* DataSet() const;

    bool EnterAsTab = false;
    // Tab (and Enter as Tab) from a row's last cell that takes typing goes on
    // to the next row, past the read-only cells after it, where typing is lost.
    bool TabPastReadOnlyEnd = false;
    bool AllowInsert = true;
    bool AllowDelete = true;
    bool ConfirmDelete = true;
    QString ConfirmDeleteText; // empty: "Delete record?" in the user's language
    bool CancelOnExit = true;
    bool ReadOnly = false;
    // Every other row in this colour.
    void SetAlternatingRowColor(TColor color);
    // A row under the rows for per-column texts (SetFooterValue).
    void SetShowFooter(bool on);
    bool ShowFooter() const { return m_footerOn; }

    // Columns (Width in characters). May be replaced at any time, also from a
    // handler: the current row, cell and open editor stay unless the current
    // field has no column any more (then the column at the same place is
    // current, without events). Fields that are not Visible are not shown.
    void SetColumns(const QList<TGridColumn>& columns);
    const QList<TGridColumn>& Columns() const { return m_columns; }
    void SetColumnReadOnly(const QString& fieldName, bool readOnly);
    TField* ColumnField(int column) const;
    int ColumnOfField(const QString& fieldName) const;
    // Whether the current row's cell of this column takes typing.
    bool CellEditable(int column) const;

    // Cell editors by field name.
    void SetEditor(const QString& fieldName, const TCellEditor& editor);
    void RemoveEditor(const QString& fieldName);

    // The current cell: its column's field, column, row; the editor open over it.
    QString ActiveField() const { return m_field; }
    int ActiveColumn() const;
    int ActiveRow() const;
    QWidget* ActiveEditor() const;
    // Makes the column of the field current: a transition (see above) while the
    // grid has the focus, within the running one when called from a handler.
    // False when no column shows the field.
    bool SetActiveField(const QString& fieldName);

    void SetFooterValue(const QString& fieldName, const QString& text);
    QString FooterValue(const QString& fieldName) const;

    // The text a cashier sees in a cell.
    QString CellText(int row, int column) const;

    bool CommitPendingEdit() override;

    // The pop-up menu of the grid and its editors (none when null).
    QPointer<QMenu> PopupMenu;

    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;
    std::function<void(QObject* Sender)> OnColEnter;
    std::function<void(QObject* Sender)> OnRowChanged;
    std::function<void(QObject* Sender, TField* Field)> OnFieldChanged;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject* Sender)> OnDblClick;
    TDataSetModel::CellParamsFn OnGetCellParams;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* e) override;

private slots:
    void EditorValueChanged();

private:
    class Footer;
    friend class Footer;

    // What a key, click or call asks for; turned into a place after the exit.
    struct Intent {
        enum Kind { None, Next, Prior, Down, Up, Left, Right, Cell, Field, InsertRow, DeleteRow, CancelRow, Enter };
        Intent(Kind k = None) : kind(k) {}
        Kind kind;
        int count = 1;      // rows for Down/Up
        TBookmark row = 0;  // Cell
        QString field;      // Cell, Field
        bool leavesCell() const { return kind != DeleteRow && kind != CancelRow && kind != Enter; }
    };
    struct Target {
        Target() = default;
        Target(TBookmark r, const QString& f) : row(r), field(f) {}
        TBookmark row = 0;
        QString field;
        bool append = false;
        bool insert = false;
        bool stay = false;
    };

    // transitions (TDBEditGrid_Moves.cpp)
    void Run(const Intent& intent);
    bool LeaveCell();
    Target Plan(const Intent& intent) const;
    bool SameCell(const Target& t) const;
    void Settle(Target target, TBookmark startRow, const QString& startField, bool forceEnter);
    bool MoveRow(const Target& target);
    bool TakeRedirect(Target& target);
    void EnterGrid(const Intent& intent);
    void LeaveGrid(bool runExit);
    void AfterTransition();
    void Follow();
    bool NavKey(int key, Qt::KeyboardModifiers mods, QWidget* from);
    void Fire(const std::function<void(QObject*)>& handler);

    // cells and editors (TDBEditGrid.cpp)
    TBookmark CurrentKey() const;
    bool RowIsNewAndEmpty() const;
    QStringList ShownFields() const;
    QString FieldAt(int column) const;
    int RowOfKey(TBookmark key) const;
    const TCellEditor* EditorOf(const QString& field) const;
    QWidget* ControlFor(int column) const;
    void SyncCurrentIndex();
    void OpenEditor(bool focus);
    void CloseEditor();
    void PlaceEditor();
    void LoadEditor();
    void WriteEditor();
    void RunEnter();
    bool RunExit();
    void FocusEditorBack();
    void Adopt(QWidget* control);
    bool InGrid(const QWidget* w) const;
    void ApplyColumnLayout();
    bool HiddenColumn(int column);
    void FieldWasChanged(int row, int field);
    void FlushFieldNotice();

    QList<TGridColumn> m_columns;
    QSet<QString> m_hiddenFields; // fields of the columns last hidden, as the columns name them
    TDataSetModel* m_model;
    QLineEdit* m_lineEdit;
    Footer* m_footer;
    QHash<QString, TCellEditor> m_editors;  // by upper-case field name
    QHash<QString, QString> m_footerTexts;  // by upper-case field name
    bool m_footerOn = false;

    TBookmark m_rowKey = 0;       // the row the grid shows as current
    QString m_field;              // the current column's field
    QPointer<QWidget> m_open;     // the control open over the current cell
    QString m_openField;
    TBookmark m_openRow = 0;
    bool m_dirty = false;         // typed since it was loaded
    bool m_loading = false;
    bool m_focusInside = false;
    bool m_mouseEntry = false;    // focus came by a click: the press decides the cell
    bool m_exitDelivered = false; // CommitPendingEdit ran the exit; nothing typed since
    int m_busy = 0;               // a transition runs
    QString m_redirect;           // SetActiveField from a handler
    bool m_syncing = false;
    bool m_writing = false;
    QPointer<QWidget> m_closeWatch;
    // Typed input written while controls were disabled (a Post inside a walk
    // over the rows): reported once they are enabled, if its row is current.
    TBookmark m_noticeRow = 0;
    QString m_noticeField;
};
