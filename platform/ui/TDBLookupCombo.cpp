/*
 * Lets the user pick a row of a separate list data set and writes that row's LookupField value
 * into the field bound through Link. ListChanged rebuilds the item model from the list, with one
 * item per column named in LookupDisplay. DataChange then selects the row whose LookupField equals
 * the bound value and moves the list's cursor to it. Choose, run on activation, works in the other
 * direction. m_loading makes Choose ignore calls while the code repositions the model. m_stale
 * marks rows left from a closed list.
 */
#include "platform/ui/TDBLookupCombo.h"
#include "platform/db/TDataSet.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/TDBEdit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QTableView>
#include <utility>

TDBLookupCombo::TDBLookupCombo(QWidget* parent) : QComboBox(parent)
{
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    // A table view lets the LookupDisplay columns appear side by side in the popup.
    auto* view = new QTableView(this);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    setView(view);
    Link.OnDataChange = [this] { DataChange(); };
    // activated is emitted for user choices, not for setCurrentIndex calls made in code.
    connect(this, &QComboBox::activated, this, [this](int index) { Choose(index); });
}

void TDBLookupCombo::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TDBLookupCombo::SetLookupSource(TDataSet* list)
{
    // The old list's connections go first, so its signals no longer rebuild this combo.
    for (const auto& c : m_listConns)
        disconnect(c);
    m_listConns.clear();
    m_list = list;
    if (list) {
        const auto changed = [this] { ListChanged(); };
        m_listConns << connect(list, &TDataSet::DataChanged, this, changed)
                    << connect(list, &TDataSet::RowInserted, this, changed)
                    << connect(list, &TDataSet::RowRemoved, this, changed)
                    << connect(list, &TDataSet::FieldChanged, this, changed)
                    << connect(list, &TDataSet::RecordChanged, this, changed);
    }
    ListChanged();
}

void TDBLookupCombo::ListChanged()
{
    if (!m_list || !m_list->Active()) {
        // A closed list shows nothing. Its rows stay in the model, unseen, until
        // it opens again or drops down: lists are closed between two bills and
        // reopened with the next, and each rebuild lays the whole list out.
        m_stale = m_model->rowCount() > 0;
        DataChange();
        return;
    }
    m_stale = false;
    m_loading = true;
    m_model->clear();
    // For "Code;Rate", two item columns are built. Empty entries are skipped, names are trimmed,
    // and unknown names are dropped.
    const QStringList names = LookupDisplay.split(';', Qt::SkipEmptyParts);
    QList<int> fields;
    for (const QString& n : names)
        if (TField* f = m_list->FindField(n.trimmed()))
            fields << f->Index();
    for (int r = 0; r < m_list->RecordCount(); ++r) {
        QList<QStandardItem*> row;
        for (int f : fields)
            row << new QStandardItem(m_list->RowValue(r, f).toString());
        // A row with no known fields still gets one empty item, so model row r keeps matching list
        // record r for DataChange and Choose.
        if (row.isEmpty())
            row << new QStandardItem;
        m_model->appendRow(row);
    }
    setMaxVisibleItems(DropDownCount);
    m_loading = false;
    DataChange();
}

void TDBLookupCombo::DataChange()
{
    // While Link is writing the value Choose picked, the combo already shows it.
    if (Link.Writing())
        return;
    int index = -1;
    const QVariant key = Link.Value();
    // The first row whose LookupField equals the bound value wins. A null value or a closed list
    // leaves index at -1, which shows a blank.
    if (m_list && m_list->Active() && !key.isNull()) {
        if (TField* f = m_list->FindField(LookupField))
            for (int r = 0; r < m_list->RecordCount() && index < 0; ++r)
                if (m_list->RowValue(r, f->Index()) == key)
                    index = r;
    }
    m_loading = true;
    setCurrentIndex(index);
    if (index >= 0 && m_list->CurrentRow() != index)
        m_list->setRecNo(index + 1);
    m_loading = false;
}

void TDBLookupCombo::Choose(int index)
{
    // Model row numbers are checked against the list's RecordCount, since each model row stands
    // for one record.
    if (m_loading || !m_list || !m_list->Active() || index < 0 || index >= m_list->RecordCount())
        return;
    m_list->setRecNo(index + 1);
    if (TField* f = m_list->FindField(LookupField))
        Link.Write(f->Value());
}

void TDBLookupCombo::DropStaleRows()
{
    // exchange reads and clears the flag, so the rows of one closing are cleared once.
    if (!std::exchange(m_stale, false))
        return;
    m_loading = true;
    m_model->clear();
    m_loading = false;
}

void TDBLookupCombo::keyPressEvent(QKeyEvent* e)
{
    DropStaleRows();
    QComboBox::keyPressEvent(e);
}

void TDBLookupCombo::wheelEvent(QWheelEvent* e)
{
    DropStaleRows();
    QComboBox::wheelEvent(e);
}

void TDBLookupCombo::showPopup()
{
    DropStaleRows();
    if (auto* v = qobject_cast<QTableView*>(view()))
        v->resizeColumnsToContents();
    QComboBox::showPopup();
    m_dropped = true;
}

void TDBLookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    // m_dropped limits OnCloseUp to popups opened through showPopup, once each.
    if (!std::exchange(m_dropped, false))
        return;
    // The list reports the chosen row only after it has closed.
    QMetaObject::invokeMethod(
        this, [this] {
            if (OnCloseUp)
                OnCloseUp(this);
        },
        Qt::QueuedConnection);
}

void TDBLookupCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // OnExit runs only when IsOwnLeave holds for this focus loss.
    if (IsOwnLeave(this, e) && OnExit)
        OnExit(this);
}
