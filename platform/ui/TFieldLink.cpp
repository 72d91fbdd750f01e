/*
 * Binds a control to one field of a data set. SetDataSource routes the data set's change signals
 * into Changed. Changed notes whether the current record's bookmark differs from the last one
 * seen, then calls OnDataChange unless a Write is running. Write puts a browsing data set into
 * edit before setting the field.
 */
#include "platform/ui/TFieldLink.h"
#include "platform/db/TDataSet.h"

TFieldLink::~TFieldLink()
{
    for (const auto& c : m_conns)
        QObject::disconnect(c);
}

void TFieldLink::SetDataSource(TDataSet* ds)
{
    // Old connections are dropped first, so switching sources leaves the previous data set unable
    // to reach Changed.
    for (const auto& c : m_conns)
        QObject::disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        auto changed = [this] { Changed(); };
        m_conns << QObject::connect(ds, &TDataSet::DataChanged, changed)
                << QObject::connect(ds, &TDataSet::RecordChanged, changed)
                << QObject::connect(ds, &TDataSet::Scrolled, changed)
                << QObject::connect(ds, &TDataSet::StateChanged, changed)
                << QObject::connect(ds, &TDataSet::RowInserted, changed)
                << QObject::connect(ds, &TDataSet::RowRemoved, changed)
                << QObject::connect(ds, &TDataSet::FieldChanged, [this](int, int field) {
                       // Only the current record's values change one by one; another
                       // field's write leaves what this control shows as it is.
                       if (m_ds && m_ds->NamesField(DataField, field))
                           Changed();
                   });
    }
    // Runs even for a null source, so the control clears itself and m_record falls back to 0.
    Changed();
}

TField* TFieldLink::Field() const
{
    if (!m_ds || !m_ds->Active() || m_ds->IsEmpty() || DataField.isEmpty())
        return nullptr;
    return m_ds->FindField(DataField);
}

QVariant TFieldLink::Value() const
{
    TField* f = Field();
    return f && !f->IsNull() ? f->Value() : QVariant();
}

bool TFieldLink::Write(const QVariant& value)
{
    TField* f = Field();
    if (!f)
        return false;
    // The flag stays raised while Edit and setValue emit their signals, so Changed skips
    // OnDataChange for them; the catch lowers it before rethrowing.
    m_writing = true;
    try {
        if (m_ds->State() == TDataSetState::dsBrowse)
            m_ds->Edit();
        f->setValue(value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

void TFieldLink::Changed()
{
    // Bookmarks are never reused, so a reopened or new record has another one.
    const TBookmark record = m_ds && m_ds->Active() ? m_ds->GetBookmark() : 0;
    // Example: scrolling from bookmark 5 to 7 raises m_switched for this one call, while closing
    // the data set gives 0 and counts as a switch too.
    m_switched = record != m_record;
    m_record = record;
    if (!m_writing && OnDataChange)
        OnDataChange();
    m_switched = false;
}
