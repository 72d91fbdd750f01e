/*
 * Edits the current cell of a data set table through one widget at a time laid over that cell: a
 * shared line edit, or a control set per field with SetEditor. The grid keeps its own current cell
 * as a row bookmark and a field name, and SyncCurrentIndex pushes that cell into the view, putting
 * back any move the view makes on its own. LoadEditor fills the open editor from its field, and
 * the editor value's notify signal marks it dirty. WriteEditor writes it back when the data set
 * calls the grid as an input writer. Editors' keys and focus pass through eventFilter, so the grid
 * runs the enter, exit and change handlers.
 */
#include "platform/ui/TDBEditGrid.h"
#include "platform/KogError.h"
#include "platform/db/TField.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/text/UserText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

// The user property of the widget's class, looked up once per class: the
// look-up walks every property of the class and runs on every key typed.
QMetaProperty userPropertyOf(const QWidget* w)
{
    // Keyed by meta-object, so every widget of one class shares one entry. An invalid property is
    // cached too, so a class without one is not searched again.
    static QHash<const QMetaObject*, QMetaProperty> byClass;
    const QMetaObject* mo = w->metaObject();
    const auto found = byClass.constFind(mo);
    if (found != byClass.constEnd())
        return *found;
    return *byClass.insert(mo, mo->userProperty());
}

// The widget whose user property is the editor's value: the control itself,
// or for a composite (an edit with a button) the end of its focus proxies.
QWidget* valueWidget(QWidget* control)
{
    QWidget* w = control;
    // Stops at the first widget with a user property. When no widget on the chain has one, it
    // returns the last proxy, and reads through that invalid property give an empty QVariant.
    while (w && !userPropertyOf(w).isValid() && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QWidget* focusTarget(QWidget* control)
{
    QWidget* w = control;
    // Follows the proxies to the end, where the focus actually lands; used to focus and filter the
    // inner widget of a composite editor.
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

QVariant readValue(QWidget* control)
{
    QWidget* w = valueWidget(control);
    // A spin box may show typed text it has not yet taken as its value; interpretText makes the
    // read return what is shown.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->interpretText();
    const QMetaProperty p = userPropertyOf(w);
    return p.isValid() ? p.read(w) : QVariant();
}

// Marks a control the grid has taken in as a cell editor.
constexpr const char* kAdoptedBy = "kogEditGridAdoptedBy";

// Column titles measured once: every row added lays the table out again and
// asks for the header's height, and shaping the (Thai) titles each time would
// cost more than the row itself.
class TitleHeader : public QHeaderView {
public:
    // Sections react to clicks, as they do on the header the view makes itself.
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

protected:
    QSize sectionSizeFromContents(int logical) const override
    {
        // The key joins the logical column number and the title, so a new title in a column is
        // measured anew while other columns keep their cached size.
        const QString key = QString::number(logical) + QLatin1Char('\n')
            + (model() ? model()->headerData(logical, orientation()).toString() : QString());
        const auto found = m_sizes.constFind(key);
        if (found != m_sizes.constEnd())
            return *found;
        const QSize size = QHeaderView::sectionSizeFromContents(logical);
        m_sizes.insert(key, size);
        return size;
    }
    void changeEvent(QEvent* e) override
    {
        // Font and style decide the size, so a change of either drops every cached size.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(e);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};

} // namespace

// The row under the rows: one text per column, in the columns' places.
class TDBEditGrid::Footer : public QWidget {
public:
    explicit Footer(TDBEditGrid& grid) : QWidget(&grid), m_grid(grid) { setObjectName("Footer"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Painted by hand: a button-coloured band with a line along its top, then a right border
        // and the text for each visible column.
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        for (int c = 0; c < m_grid.m_model->columnCount(); ++c) {
            if (m_grid.isColumnHidden(c))
                continue;
            const QRect cell(m_grid.columnViewportPosition(c), 0, m_grid.columnWidth(c), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.right(), 0, cell.right(), height());
            // Texts are keyed by the column's field name, trimmed and upper-cased as
            // SetFooterValue stores them, so a column without a footer value stays blank.
            const QString text = m_grid.m_footerTexts.value(m_grid.m_columns.value(c).FieldName.trimmed().toUpper());
            if (text.isEmpty())
                continue;
            // Uses the alignment the model gives row 0 of the column. With none, e.g. from an
            // empty model, the text is right-aligned and vertically centred.
            const int align = m_grid.m_model->data(m_grid.m_model->index(0, c), Qt::TextAlignmentRole).toInt();
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(3, 0, -4, 0), align ? align : int(Qt::AlignRight | Qt::AlignVCenter), text);
        }
    }

private:
    TDBEditGrid& m_grid;
};

TDBEditGrid::TDBEditGrid(QWidget* parent)
    : QTableView(parent), m_model(new TDataSetModel(m_columns, this)), m_lineEdit(new QLineEdit(viewport())),
      m_footer(new Footer(*this))
{
    setHorizontalHeader(new TitleHeader(this));
    setModel(m_model);
    // The model asks for colours cell by cell. The grid forwards the request only when
    // OnGetCellParams is set; otherwise the colours stay as the model passed them.
    m_model->CellParams = [this](int row, TField* f, QColor& bg, QColor& fg, bool highlight) {
        if (OnGetCellParams)
            OnGetCellParams(row, f, bg, fg, highlight);
    };
    // The view never opens its own editors; editing happens only in the overlay widget opened by
    // OpenEditor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With this off and focusNextPrevChild returning false, Tab reaches keyPressEvent and the
    // grid's NavKey.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    // Row height is the font's line height plus 8 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    // The current cell stays marked when the focus is elsewhere.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    m_lineEdit->setObjectName("InplaceEditor");
    m_lineEdit->setFrame(false);
    // The shared line edit goes through Adopt like any per-field control, so its keys, focus and
    // value changes reach the grid's filter and slot.
    Adopt(m_lineEdit);
    m_footer->hide();
    // Keys an editor leaves alone bubble up through the viewport: the grid saw them already.
    viewport()->installEventFilter(this);

    // A reload can bring new fields, so the layout is applied again. A field change held back
    // while controls were disabled is then delivered, and Follow runs unless m_busy is raised.
    connect(m_model, &TDataSetModel::Reloaded, this, [this] {
        ApplyColumnLayout();
        FlushFieldNotice();
        if (!m_busy)
            Follow();
    });
    connect(m_model, &TDataSetModel::CursorMoved, this, [this] {
        FlushFieldNotice();
        if (!m_busy)
            Follow();
    });
    // Inserted or removed rows shift row numbers, so the view's current index is rebuilt from the
    // bookmark. The editor is placed anew even while the grid is busy.
    const auto rowsMoved = [this] {
        if (!m_busy)
            SyncCurrentIndex();
        PlaceEditor();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        PlaceEditor();
        m_footer->update();
    });
    // Horizontal scrolling shifts the column positions that the footer paints from.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
}

// Undoes the filter that showEvent put on the window.
TDBEditGrid::~TDBEditGrid()
{
    if (m_closeWatch)
        m_closeWatch->removeEventFilter(this);
}

// On a change of data set, every connection from the old set to this grid is dropped, along with
// its input-writer entry, so the old set neither signals the grid nor asks it to write.
void TDBEditGrid::SetDataSet(TDataSet* ds)
{
    if (TDataSet* old = m_model->DataSet()) {
        disconnect(old, nullptr, this, nullptr);
        old->RemoveInputWriter(this);
    }
    if (ds) {
        connect(ds, &TDataSet::FieldChanged, this, &TDBEditGrid::FieldWasChanged);
        // The data set calls this back to take the open editor's typed value; the call is skipped
        // while WriteEditor itself is writing.
        ds->AddInputWriter(this, [this] {
            if (!m_writing)
                WriteEditor();
        });
    }
    // Bookmark 0 means no row: RowOfKey gives -1 for it, so the grid has no current row until one
    // is chosen.
    m_rowKey = 0;
    m_model->SetDataSet(ds);
}

TDataSet* TDBEditGrid::DataSet() const { return m_model->DataSet(); }

// AlternateBase is the colour the view paints every second row with once alternating colours are
// on.
void TDBEditGrid::SetAlternatingRowColor(TColor color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::AlternateBase, ToQColor(color));
    setPalette(pal);
    setAlternatingRowColors(true);
}

void TDBEditGrid::SetShowFooter(bool on)
{
    m_footerOn = on;
    m_footer->setVisible(on);
    // updateGeometries takes the footer's height into the viewport margin, so it runs now.
    updateGeometries();
}

// ---- columns ----

void TDBEditGrid::SetColumns(const QList<TGridColumn>& columns)
{
    // Layout means name, width, title and alignment. ReadOnly is left out, so a change of
    // editability alone takes the cheap path.
    const auto sameLayout = [](const TGridColumn& a, const TGridColumn& b) {
        return a.FieldName == b.FieldName && a.Width == b.Width && a.Title == b.Title && a.Alignment == b.Alignment;
    };
    // std::equal over both ranges also compares the counts, so adding or removing a column takes
    // the full path.
    if (std::equal(columns.begin(), columns.end(), m_columns.begin(), m_columns.end(), sameLayout)) {
        // Only which cells may be edited changed: no reset and no new layout,
        // which would cost more than the change itself.
        for (int c = 0; c < m_columns.size(); ++c) {
            m_columns[c].ReadOnly = columns.at(c).ReadOnly;
            const bool hide = HiddenColumn(c);
            if (isColumnHidden(c) != hide)
                setColumnHidden(c, hide);
        }
        // Editability may have changed, so with the focus inside the grid the matching control is
        // opened, e.g. none for a cell that became read-only.
        if (!m_busy && m_focusInside && ControlFor(ActiveColumn()) != m_open)
            OpenEditor(true);
        return;
    }
    const int oldColumn = ActiveColumn();
    m_columns = columns;
    // The active field stays when it is still a column. Otherwise the column at the old position,
    // clamped into range, is taken, or the first shown field when that column is hidden; e.g. old
    // column 5 of a new three-column list gives column 2.
    if (ColumnOfField(m_field) < 0) {
        const QStringList shown = ShownFields();
        m_field = shown.isEmpty() ? QString() : FieldAt(std::min(std::max(oldColumn, 0), int(m_columns.size()) - 1));
        if (!shown.isEmpty() && !shown.contains(m_field, Qt::CaseInsensitive))
            m_field = shown.first();
    }
    ++m_busy; // a new column list is no move: no events
    m_model->Reset();
    --m_busy;
    // After the reset, widths and hidden columns are set again from the column list.
    ApplyColumnLayout();
    // The current row is found again by its bookmark, since row numbers may differ after the
    // reset.
    SyncCurrentIndex();
    if (!m_busy && m_focusInside && ControlFor(ActiveColumn()) != m_open)
        OpenEditor(true);
}

// Changes only the grid's own flag for the column, and an unknown field name is ignored. The
// editor is reopened only when the active column's control changes.
void TDBEditGrid::SetColumnReadOnly(const QString& fieldName, bool readOnly)
{
    const int c = ColumnOfField(fieldName);
    if (c < 0)
        return;
    m_columns[c].ReadOnly = readOnly;
    if (!m_busy && m_focusInside && c == ActiveColumn() && ControlFor(c) != m_open)
        OpenEditor(true);
}

void TDBEditGrid::ApplyColumnLayout()
{
    // Width is counted in characters of the digit 0, plus 8 pixels: a width of 10 at 7 pixels a
    // digit gives 78.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < m_columns.size(); ++c) {
        setColumnWidth(c, m_columns.at(c).Width * charWidth + 8);
        setColumnHidden(c, HiddenColumn(c));
    }
}

bool TDBEditGrid::HiddenColumn(int column)
{
    // A closed data set has no fields to ask: between two bills the columns
    // stay as they were last shown.
    const QString key = FieldAt(column);
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return m_hiddenFields.contains(key);
    const TField* f = ColumnField(column);
    // A column whose field the data set lacks stays shown; only a field marked not Visible hides
    // its column.
    const bool hide = f && !f->Visible;
    if (hide != m_hiddenFields.contains(key)) {
        if (hide)
            m_hiddenFields.insert(key);
        else
            m_hiddenFields.remove(key);
    }
    return hide;
}

TField* TDBEditGrid::ColumnField(int column) const { return m_model->ColumnField(column); }

int TDBEditGrid::ColumnOfField(const QString& fieldName) const
{
    // A blank or spaces-only name matches no column, even if some column has an empty field name.
    return QStringView(fieldName).trimmed().isEmpty() ? -1 : m_model->ColumnOfField(fieldName);
}

QString TDBEditGrid::FieldAt(int column) const
{
    // An index out of range, including -1 from a failed lookup, gives an empty name.
    return (column >= 0 && column < m_columns.size()) ? m_columns.at(column).FieldName.trimmed() : QString();
}

QStringList TDBEditGrid::ShownFields() const
{
    QStringList out;
    for (int c = 0; c < m_columns.size(); ++c) {
        TField* f = ColumnField(c);
        // Columns without a field count as shown, as they do in HiddenColumn.
        if (!f || f->Visible)
            out << FieldAt(c);
    }
    return out;
}

bool TDBEditGrid::CellEditable(int column) const
{
    TDataSet* ds = DataSet();
    // A cell is editable only when the grid is writable and the data set is open and not empty.
    // The column must be in range and not ReadOnly in the grid, and its field must exist, be
    // writable and have an index of 0 or more.
    if (ReadOnly || !ds || !ds->Active() || ds->IsEmpty() || column < 0 || column >= m_columns.size()
        || m_columns.at(column).ReadOnly)
        return false;
    TField* f = ColumnField(column);
    return f && !f->ReadOnly && f->Index() >= 0;
}

int TDBEditGrid::ActiveColumn() const { return ColumnOfField(m_field); }
int TDBEditGrid::ActiveRow() const { return RowOfKey(m_rowKey); }
QWidget* TDBEditGrid::ActiveEditor() const { return m_open; }

QString TDBEditGrid::CellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

void TDBEditGrid::SetFooterValue(const QString& fieldName, const QString& text)
{
    // Keys are trimmed and upper-cased, so "total " and "TOTAL" set the same footer text.
    m_footerTexts.insert(fieldName.trimmed().toUpper(), text);
    m_footer->update();
}

QString TDBEditGrid::FooterValue(const QString& fieldName) const
{
    return m_footerTexts.value(fieldName.trimmed().toUpper());
}

// ---- rows ----

TBookmark TDBEditGrid::CurrentKey() const
{
    TDataSet* ds = DataSet();
    // 0 stands for no row, the same value that SetDataSet resets m_rowKey to.
    return (ds && ds->Active()) ? ds->GetBookmark() : 0;
}

int TDBEditGrid::RowOfKey(TBookmark key) const
{
    TDataSet* ds = DataSet();
    return (ds && ds->Active() && key) ? ds->RowOfBookmark(key) : -1;
}

bool TDBEditGrid::RowIsNewAndEmpty() const
{
    TDataSet* ds = DataSet();
    // True for a freshly inserted record that is neither changed in the data set nor typed into in
    // the open editor.
    return ds && ds->Active() && ds->State() == TDataSetState::dsInsert && !ds->Modified() && !m_dirty;
}

void TDBEditGrid::SyncCurrentIndex()
{
    // m_syncing marks the index change as the grid's own, so currentChanged does not sync again.
    m_syncing = true;
    const int row = RowOfKey(m_rowKey);
    const int col = ActiveColumn();
    // With no row or no active column the view's current index is cleared, and PlaceEditor then
    // hides the editor.
    const QModelIndex target = row >= 0 && col >= 0 ? m_model->index(row, col) : QModelIndex();
    // Settling a move syncs several times; setting the same cell again would
    // only select it again.
    if (currentIndex() != target)
        setCurrentIndex(target);
    if (target.isValid())
        scrollTo(target);
    m_syncing = false;
    viewport()->update();
    m_footer->update();
    PlaceEditor();
}

void TDBEditGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base moves the view's index first. A move the grid did not make, such as a click or key
    // the view acted on, is then put back to the grid's cell, unless the model is in the middle of
    // a change or the grid is busy.
    QTableView::currentChanged(current, previous);
    // Only the grid moves the current cell; the view's own moves are put back.
    if (!m_syncing && !m_model->Changing() && !m_busy)
        SyncCurrentIndex();
}

// ---- editors ----

const TCellEditor* TDBEditGrid::EditorOf(const QString& field) const
{
    // Editors are stored under the trimmed, upper-cased field name. A pointer into the hash stays
    // valid only until the hash changes.
    const auto it = m_editors.constFind(field.trimmed().toUpper());
    return it == m_editors.constEnd() ? nullptr : &*it;
}

QWidget* TDBEditGrid::ControlFor(int column) const
{
    if (!CellEditable(column))
        return nullptr;
    const TCellEditor* e = EditorOf(FieldAt(column));
    // An editable cell with no editor, or an editor without a control, gets the shared line edit;
    // a cell that cannot be edited gets null.
    return (e && e->Control) ? e->Control.data() : m_lineEdit;
}

void TDBEditGrid::SetEditor(const QString& fieldName, const TCellEditor& editor)
{
    m_editors.insert(fieldName.trimmed().toUpper(), editor);
    // A control is taken in once; the column sets of a form hand it over again and again.
    if (editor.Control && editor.Control->property(kAdoptedBy).value<QObject*>() != this) {
        Adopt(editor.Control);
        editor.Control->setProperty(kAdoptedBy, QVariant::fromValue<QObject*>(this));
    }
    // Setting the editor of the active field while the focus is inside the grid swaps the open
    // control at once.
    if (!m_busy && m_focusInside && fieldName.trimmed().compare(m_field, Qt::CaseInsensitive) == 0)
        OpenEditor(true);
}

void TDBEditGrid::RemoveEditor(const QString& fieldName)
{
    m_editors.remove(fieldName.trimmed().toUpper());
    if (!m_busy && m_focusInside && fieldName.trimmed().compare(m_field, Qt::CaseInsensitive) == 0)
        OpenEditor(true);
}

void TDBEditGrid::Adopt(QWidget* control)
{
    // The control moves into the viewport so that its geometry can be the cell's visual rectangle.
    if (control->parentWidget() != viewport())
        control->setParent(viewport());
    control->hide();
    // The filter is put on the control and, for a composite, on its focus end, where keys and
    // focus arrive.
    control->installEventFilter(this);
    if (QWidget* t = focusTarget(control); t != control)
        t->installEventFilter(this);
    if (QWidget* v = valueWidget(control)) {
        const QMetaProperty p = userPropertyOf(v);
        if (p.hasNotifySignal()) {
            // Connected by meta-method, so the notify signal of any user property reaches the
            // argument-less slot whatever its arguments. UniqueConnection keeps a second Adopt
            // from doubling the connection.
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("EditorValueChanged()"));
            connect(v, p.notifySignal(), this, slot, Qt::UniqueConnection);
        }
    }
}

bool TDBEditGrid::InGrid(const QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

void TDBEditGrid::LoadEditor()
{
    if (!m_open)
        return;
    QWidget* v = valueWidget(m_open);
    const QMetaProperty p = userPropertyOf(v);
    TDataSet* ds = DataSet();
    TField* f = ds ? ds->FindField(m_openField) : nullptr;
    // m_loading keeps this value write from counting as typing in EditorValueChanged.
    m_loading = true;
    if (p.isValid()) {
        // A text property gets the field's Text and any other type gets its Value; with no field
        // the editor is cleared to an empty value.
        if (p.metaType().id() == QMetaType::QString)
            p.write(v, f ? f->Text() : QString());
        else
            p.write(v, f ? f->Value() : QVariant());
    }
    if (auto* le = qobject_cast<QLineEdit*>(v)) {
        // Only the shared line edit takes the column's alignment, read from the active row or from
        // row 0 when there is none; a given control keeps its own.
        const int align = m_model->data(m_model->index(std::max(ActiveRow(), 0), ActiveColumn()), Qt::TextAlignmentRole).toInt();
        if (v == m_lineEdit && align)
            le->setAlignment(Qt::Alignment(align));
    }
    m_loading = false;
    m_dirty = false;
    // The row the editor was loaded for. Writes and edits are refused once the data set's current
    // row differs from it.
    m_openRow = CurrentKey();
}

void TDBEditGrid::EditorValueChanged()
{
    // Only a change of the open editor's value widget counts: other adopted controls are connected
    // too, and a change made while loading is not typing.
    if (m_loading || !m_open || sender() != valueWidget(m_open))
        return;
    m_dirty = true;
    m_exitDelivered = false;
    // Typing starts editing the record, so that any Post writes the typed value.
    TDataSet* ds = DataSet();
    if (ds && ds->Active() && ds->State() == TDataSetState::dsBrowse && CurrentKey() == m_openRow)
        ExceptionGuard::Run(this, [ds] { ds->Edit(); });
}

void TDBEditGrid::WriteEditor()
{
    TDataSet* ds = DataSet();
    if (!m_open || !m_dirty || !ds || !ds->Active())
        return;
    TField* f = ds->FindField(m_openField);
    // Text typed for a row that is no longer current is not written into another.
    if (!f || CurrentKey() != m_openRow) {
        m_dirty = false;
        return;
    }
    // A string value is typed text and is set through the field's text conversion; any other type
    // goes in as a value.
    const QVariant v = readValue(m_open);
    const bool typed = v.metaType().id() == QMetaType::QString;
    // The refusal is thrown before anything is written and leaves m_dirty set, so the editor keeps
    // its text and a later write tries again.
    if (typed && !f->TakesText(v.toString())) {
        // Letters, or digits of another script, in a number cell: told in the
        // user's words, naming the column; the typed text stays to be corrected.
        const int c = ColumnOfField(m_openField);
        // Uses the column title when it is set, and the field name otherwise.
        const QString title = c >= 0 && !m_columns.at(c).Title.isEmpty() ? m_columns.at(c).Title : f->FieldName;
        throw KogError(NotANumberMessage(title, v.toString()), KogError::Refused);
    }
    // m_writing keeps the input-writer callback and FieldWasChanged from rewriting or reloading
    // the editor during this write; the catch clears it before rethrowing.
    m_writing = true;
    try {
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        if (typed)
            f->setText(v.toString());
        else
            f->setValue(v);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_dirty = false;
    // While the data set's controls are disabled, the row and field are kept, and FlushFieldNotice
    // reports them after the next reload or cursor move.
    if (ds->ControlsDisabled()) {
        m_noticeRow = m_openRow;
        m_noticeField = f->FieldName;
    }
}

void TDBEditGrid::FlushFieldNotice()
{
    TDataSet* ds = DataSet();
    // Waits while controls are still disabled. Otherwise it delivers the notice once, clearing it
    // before the handler runs.
    if (m_noticeField.isEmpty() || !ds || ds->ControlsDisabled())
        return;
    const QString name = m_noticeField;
    const TBookmark row = m_noticeRow;
    m_noticeField.clear();
    TField* f = ds->FindField(name);
    // Dropped without a call when the field is gone or the current row is no longer the one
    // written.
    if (f && CurrentKey() == row && OnFieldChanged)
        ExceptionGuard::Run(this, [&] { OnFieldChanged(this, f); });
}

void TDBEditGrid::FieldWasChanged(int row, int field)
{
    TDataSet* ds = DataSet();
    // The field arrives as an index into the data set's fields; an index out of range is ignored.
    if (!ds || field < 0 || field >= ds->FieldCount())
        return;
    TField* f = &ds->Fields(field);
    // A value set by code shows in the open editor at once.
    if (m_open && !m_writing && f->FieldName.compare(m_openField, Qt::CaseInsensitive) == 0
        && ds->RowBookmark(row) == m_openRow && CurrentKey() == m_openRow)
        LoadEditor();
    // The handler runs for every field change, the grid's own writes included, under
    // ExceptionGuard.
    if (OnFieldChanged)
        ExceptionGuard::Run(this, [&] { OnFieldChanged(this, f); });
}

void TDBEditGrid::OpenEditor(bool focus)
{
    // The control depends on the active column's editability and editor. It is null when the cell
    // cannot be edited, and then the grid itself takes the focus.
    QWidget* control = ControlFor(ActiveColumn());
    QWidget* old = m_open;
    m_open = control;
    m_openField = m_field;
    m_exitDelivered = false;
    if (control) {
        // The control is loaded and placed over the current cell before it is shown.
        LoadEditor();
        PlaceEditor();
        control->show();
        control->raise();
    }
    // Moves of the focus inside the grid are quiet: nobody's enter or exit runs for them.
    if (focus) {
        if (control) {
            // PopupFocusReason makes the move quiet: eventFilter and focusInEvent both ignore that
            // reason, so no enter handler runs.
            focusTarget(control)->setFocus(Qt::PopupFocusReason);
            // All the text is selected, so typing replaces the cell's value.
            if (auto* le = qobject_cast<QLineEdit*>(valueWidget(control)))
                le->selectAll();
        } else {
            setFocus(Qt::PopupFocusReason);
        }
    }
    if (old && old != control) {
        // Focus inside the old control is taken back to the grid before the control hides, so it
        // does not fall to some other widget.
        if (InGrid(QApplication::focusWidget()) && old->isAncestorOf(QApplication::focusWidget()))
            setFocus(Qt::PopupFocusReason);
        old->hide();
    }
}

void TDBEditGrid::CloseEditor()
{
    if (!m_open)
        return;
    QWidget* old = m_open;
    // m_open is cleared first, so value or focus events raised while hiding find no open editor;
    // text that was typed but not written is dropped with m_dirty.
    m_open = nullptr;
    m_dirty = false;
    QWidget* f = QApplication::focusWidget();
    if (f && (f == old || old->isAncestorOf(f)))
        setFocus(Qt::PopupFocusReason);
    old->hide();
}

void TDBEditGrid::PlaceEditor()
{
    if (!m_open)
        return;
    const QModelIndex idx = currentIndex();
    // With no current cell the editor is hidden rather than left over a stale cell.
    if (!idx.isValid()) {
        m_open->hide();
        return;
    }
    m_open->setGeometry(visualRect(idx));
    // The editor is shown again only while the focus is in the grid; an earlier PlaceEditor may
    // have hidden it.
    if (m_focusInside && !m_open->isVisible())
        m_open->show();
}

void TDBEditGrid::FocusEditorBack()
{
    // The focus goes into the editor when it is showing and onto the grid otherwise, quietly in
    // either case.
    if (m_open && m_open->isVisible())
        focusTarget(m_open)->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

void TDBEditGrid::RunEnter()
{
    const TCellEditor* e = m_open ? EditorOf(m_openField) : nullptr;
    if (!e || !e->OnEnter)
        return;
    // Sender and handler are copied first, because the handler may change the editors and so
    // invalidate e.
    QWidget* sender = m_open;
    const auto handler = e->OnEnter;
    ExceptionGuard::Run(this, [&] { handler(sender); });
}

bool TDBEditGrid::RunExit()
{
    const TCellEditor* e = m_open ? EditorOf(m_openField) : nullptr;
    if (!e || !e->OnExit)
        return true;
    QWidget* sender = m_open;
    const auto handler = e->OnExit;
    bool accept = true;
    // A false from ExceptionGuard::Run refuses the exit. Otherwise the handler's accept flag,
    // which starts true, decides.
    if (!ExceptionGuard::Run(this, [&] { handler(sender, accept); }))
        return false;
    return accept;
}

// ---- widget plumbing ----

void TDBEditGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The footer is one row high and sits in the viewport's bottom margin; the margin is set only
    // when it differs.
    const int h = m_footerOn ? verticalHeader()->defaultSectionSize() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    // vp.bottom() is the viewport's last pixel row, so the +1 places the footer directly under it.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), h);
    PlaceEditor();
}

void TDBEditGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The editor is a viewport child, so after the scroll it is set to the cell's rectangle again.
    PlaceEditor();
    m_footer->update();
}

void TDBEditGrid::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    // Closing the window is a way out of the cell being typed in.
    if (window() != m_closeWatch) {
        if (m_closeWatch)
            m_closeWatch->removeEventFilter(this);
        m_closeWatch = window();
        m_closeWatch->installEventFilter(this);
    }
}

bool TDBEditGrid::focusNextPrevChild(bool)
{
    return false; // Tab is a move inside the grid
}

bool TDBEditGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_closeWatch) {
        // A close is refused, and the window stays open, while the pending edit cannot be
        // committed.
        if (event->type() == QEvent::Close && !CommitPendingEdit()) {
            event->ignore();
            return true;
        }
        return false;
    }
    if (watched == viewport())
        return event->type() == QEvent::KeyPress; // already offered by the editor's filter
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // OnKeyDown sees the key first. What it leaves goes to the grid's navigation, and what
        // that leaves reaches the editor.
        if (OfferKeyDown(OnKeyDown, this, ke))
            return true;
        return NavKey(ke->key(), ke->modifiers(), w);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(event);
        // Quiet reasons come from the grid's own moves and from window switches, and reach the
        // editor unchanged.
        if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason)
            return false;
        // The editor itself sees a focus change that is no move, so a lookup
        // edit's own check does not run: the grid delivers enter and exit.
        QFocusEvent quiet(event->type(), Qt::PopupFocusReason);
        // The quiet copy is delivered and the real event is eaten, so the editor's own focus
        // handlers see only a quiet change.
        QCoreApplication::sendEvent(watched, &quiet);
        if (event->type() == QEvent::FocusOut) {
            QWidget* now = QApplication::focusWidget();
            // Only a focus that went outside the grid counts as leaving, not a move from an editor
            // to the grid or to another editor.
            if (m_focusInside && !InGrid(now) && !m_busy)
                LeaveGrid(!LeaveChecksHeld());
        } else if (!m_focusInside && !m_busy) {
            EnterGrid(Intent{Intent::Enter});
        }
        return true;
    }
    case QEvent::ContextMenu:
        // When a popup menu is set, adopted editors show the grid's menu instead of their own
        // context menu.
        if (PopupMenu) {
            PopupMenu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TDBEditGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // Quiet focus changes and busy work are ignored here, as they are in the editors' filter.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason || m_busy)
        return;
    // Focused by code while a cell is being edited: the cursor stays in its editor.
    if (m_focusInside) {
        if (m_open && m_open->isVisible())
            FocusEditorBack();
        return;
    }
    if (e->reason() == Qt::MouseFocusReason) {
        m_mouseEntry = true; // the press that follows picks the cell
        return;
    }
    EnterGrid(Intent{Intent::Enter});
}

void TDBEditGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_focusInside && !InGrid(QApplication::focusWidget()) && !m_busy)
        LeaveGrid(!LeaveChecksHeld());
}

void TDBEditGrid::keyPressEvent(QKeyEvent* e)
{
    if (OfferKeyDown(OnKeyDown, this, e))
        return;
    // Keys the grid does not handle are never passed to the view, so the view cannot move its own
    // index; ignoring them lets them travel on to the parent.
    if (!NavKey(e->key(), e->modifiers(), this))
        e->ignore(); // the view never moves by itself
}

void TDBEditGrid::mousePressEvent(QMouseEvent* e)
{
    // The click's intent names its row by bookmark and its field by name, the same way the grid
    // keeps its own current cell.
    const QModelIndex idx = indexAt(e->position().toPoint());
    TDataSet* ds = DataSet();
    Intent click{Intent::Cell};
    const bool onCell = idx.isValid() && ds && ds->Active();
    if (onCell) {
        click.row = ds->RowBookmark(idx.row());
        click.field = FieldAt(idx.column());
    }
    // A click that brought the focus enters the grid at the clicked cell, or plainly when it fell
    // outside the cells.
    if (m_mouseEntry) {
        m_mouseEntry = false;
        EnterGrid(onCell ? click : Intent{Intent::Enter});
        return;
    }
    // Later left or right clicks on a cell move there; any other click sends the focus back to the
    // editor while the grid holds it.
    if (onCell && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
        Run(click);
    else if (m_focusInside)
        FocusEditorBack();
}

void TDBEditGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    // A double-click only calls OnDblClick; the view's own double-click handling is not run.
    if (OnDblClick)
        ExceptionGuard::Run(this, [this] { OnDblClick(this); });
}

void TDBEditGrid::contextMenuEvent(QContextMenuEvent* e)
{
    // Shows the same menu that eventFilter shows for the adopted editors.
    if (PopupMenu)
        PopupMenu->exec(e->globalPos());
}
