/*
 * Keeps a data set's rows in memory, with a cursor (m_cur, -1 when there is no row), an edit state
 * and a cache of changes: each row keeps its values, the values last taken as stored (old), an
 * update status, a bookmark key and a stamp. Navigation, editing and the change cache all go
 * through m_rows and m_cur, and every public step that moves or edits first posts a pending edit
 * through CheckBrowseMode. Listeners are told through the Notify helpers, which drop or defer
 * signals while DisableControls holds. Fields live in m_fields, are found by name through
 * m_byName, and are remembered by text address in m_byText until FieldsVersion changes.
 */
#include "platform/db/TDataSet.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"

#include <cstring>
#include <utility>

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}
TDataSet::~TDataSet() = default;

void TDataSet::CheckActive() const
{
    if (!Active())
        throw KogError(QString("%1: Cannot perform this operation on a closed dataset").arg(Name));
}

// BeforeOpen runs while the data set is still inactive. Rows and the deleted cache are emptied
// before DoOpen, so the subclass loads into an empty set.
void TDataSet::Open()
{
    if (Active())
        return;
    Fire(BeforeOpen);
    m_rows.clear();
    m_deleted.clear();
    m_modified = false;
    DoOpen();
    // With no rows the cursor is -1 and Eof is true, so RecNo gives 0.
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    SetState(TDataSetState::dsBrowse);
    Fire(AfterOpen);
    Fire(AfterScroll);
    NotifyData();
}

// Only the rows go; fields stay, so their settings survive until the next Open.
void TDataSet::Close()
{
    if (!Active())
        return;
    Fire(BeforeClose);
    m_rows.clear();
    m_deleted.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    SetState(TDataSetState::dsInactive);
    Fire(AfterClose);
    NotifyData();
}

// Fields put aside get index -1 and are no longer named, so they hold no value but keep their
// settings. Raising the fields version makes every remembered text look-up miss.
void TDataSet::ClearFields()
{
    for (auto& f : m_fields) {
        f->m_index = -1;
        f->m_named = false;
        m_setAside.push_back(std::move(f));
    }
    m_fields.clear();
    m_byName.clear();
    FieldsChanged();
}

// The new field's index is the current count. A put-aside field whose name matches
// case-insensitively is taken back with the new spelling, type and size.
TField& TDataSet::AddField(const QString& name, TFieldType type, int size)
{
    const int index = static_cast<int>(m_fields.size());
    for (auto it = m_setAside.begin(); it != m_setAside.end(); ++it) {
        if ((*it)->FieldName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        std::unique_ptr<TField> f = std::move(*it);
        // Erasing invalidates it, but the loop returns at once.
        m_setAside.erase(it);
        f->FieldName = name;
        f->DataType = type;
        f->Size = size;
        f->m_index = index;
        m_fields.push_back(std::move(f));
        return Indexed(*m_fields.back());
    }
    m_fields.push_back(std::make_unique<TField>(*this, name, type, size, index));
    return Indexed(*m_fields.back());
}

// When the lower-cased name is already mapped, this field stays unnamed. For example, with fields
// "Qty" then "QTY", FindField("QTY") misses the exact spelling, falls back to "qty" and gets the
// first field, and NamesField is false for the second.
TField& TDataSet::Indexed(TField& f)
{
    FieldsChanged();
    const QString lower = f.FieldName.toLower();
    f.m_named = false;
    if (m_byName.contains(lower))
        return f; // an earlier field of the same name answers for both
    f.m_named = true;
    m_byName.insert(lower, &f);
    m_byName.insert(f.FieldName, &f);
    return f;
}

// Values are padded with nulls, or cut, to the field count. The row starts unmodified with old
// equal to values, and keys only grow, so a bookmark never names two rows. No signal is sent here;
// callers use NotifyRowsAppended.
void TDataSet::AddRow(std::vector<QVariant> values)
{
    Row r;
    values.resize(m_fields.size());
    r.old = values;
    r.values = std::move(values);
    r.key = m_nextKey++;
    Touch(r);
    m_rows.push_back(std::move(r));
}

// The exact spelling is tried first, then the lower-cased one; null when neither is mapped.
TField* TDataSet::FindField(const QString& name) const
{
    if (TField* f = m_byName.value(name))
        return f;
    return m_byName.value(name.toLower());
}

// An index out of range, or a field left unnamed by Indexed, is never a match.
bool TDataSet::NamesField(const QString& name, int field) const
{
    if (field < 0 || field >= FieldCount())
        return false;
    const TField& f = *m_fields[field];
    // Asked for every control at every value written: names of another
    // length, which no case makes equal, are told apart without comparing.
    return f.m_named && f.FieldName.size() == name.size() && f.FieldName.compare(name, Qt::CaseInsensitive) == 0;
}

TField& TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw KogError(QString("%1: Field '%2' not found").arg(Name, name));
    return *f;
}

// A null text finds nothing and is not remembered.
TField* TDataSet::FindField(const char* name) const
{
    if (!name)
        return nullptr;
    // Literals lie a few bytes apart: every bit of the address picks the pair
    // of slots, which holds the two names of it used last, the latest first.
    static_assert(std::tuple_size_v<decltype(m_byText)> == 64, "five bits pick a pair of slots");
    const quint64 address = reinterpret_cast<quintptr>(name);
    // The top five bits of the product pick one of 32 pairs; times two gives the first slot of the
    // pair.
    TextSlot* pair = &m_byText[((address * 0x9E3779B97F4A7C15ULL) >> 59) * 2];
    const auto holds = [name](const TextSlot& slot) {
        return slot.address == name && std::strcmp(slot.text.constData(), name) == 0;
    };
    // A hit in the second slot is swapped to the front, so pair[0] is always the latest.
    bool sameText = holds(pair[0]);
    if (!sameText && holds(pair[1])) {
        std::swap(pair[0], pair[1]);
        sameText = true;
    }
    TextSlot& slot = pair[0];
    // A slot filled under an older fields version is looked up again; a cached null means the
    // field was not there.
    if (sameText && slot.fieldsVersion == m_fieldsVersion)
        return slot.field;
    // A name not found is remembered too: checks ask for columns a data set
    // may lack at every row, and any change of the fields forgets both kinds.
    TField* f = FindField(QString::fromUtf8(name));
    // The swap moves the latest entry to the second slot and the older entry, now in front, is
    // overwritten.
    if (!sameText) {
        std::swap(pair[0], pair[1]);
        slot.address = name;
        slot.text = QByteArray(name);
    }
    slot.field = f;
    slot.fieldsVersion = m_fieldsVersion;
    return f;
}

TField& TDataSet::FieldByName(const char* name) const
{
    TField* f = FindField(name);
    if (!f)
        throw KogError(QString("%1: Field '%2' not found").arg(Name, QString::fromUtf8(name)));
    return *f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (const auto& f : m_fields)
        out << f->FieldName;
    return out;
}

namespace {
// A static null gives a reference that outlives the call for callers with no current row.
const QVariant& noValue()
{
    static const QVariant none;
    return none;
}
} // namespace

// With no current row this gives null; a bad field index throws out of at().
const QVariant& TDataSet::CurrentValue(int field) const
{
    if (m_cur < 0 || m_cur >= RecordCount())
        return noValue();
    return m_rows[m_cur].values.at(field);
}

const QVariant& TDataSet::CurrentOldValue(int field) const
{
    if (m_cur < 0 || m_cur >= RecordCount())
        return noValue();
    return m_rows[m_cur].old.at(field);
}

// Outside edit or insert this throws. OnChange runs before FieldChanged, and while controls are
// disabled the signal is dropped and not flagged as a change of rows: EnableControls repaints
// through RecordChanged(-1).
void TDataSet::SetCurrentValue(int field, const QVariant& v)
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        throw KogError(QString("%1: Dataset not in edit or insert mode").arg(Name));
    const int row = m_cur;
    m_rows[row].values.at(field) = v;
    Touch(m_rows[row]);
    m_modified = true;
    TField& f = *m_fields.at(field);
    if (f.OnChange)
        f.OnChange(f);
    if (!ControlsDisabled())
        emit FieldChanged(row, field);
}

const QVariant& TDataSet::RowValue(int row, int field) const
{
    return m_rows.at(row).values.at(field);
}

// Keys start at 1, so 0 never names a row.
TBookmark TDataSet::RowBookmark(int row) const
{
    return (row >= 0 && row < RecordCount()) ? m_rows[row].key : 0;
}

int TDataSet::RowOfBookmark(TBookmark bm) const
{
    for (int r = 0; r < RecordCount(); ++r)
        if (m_rows[r].key == bm)
            return r;
    return -1;
}

TUpdateStatus TDataSet::RowStatus(int row) const
{
    return m_rows.at(row).status;
}

// Setting the same state sends nothing.
void TDataSet::SetState(TDataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (!ControlsDisabled())
        emit StateChanged();
}

// While disabled, only the flag is set; DataChanged goes out at the last EnableControls.
void TDataSet::NotifyData()
{
    if (ControlsDisabled())
        m_rowsChangedWhileDisabled = true;
    else
        emit DataChanged();
}

void TDataSet::NotifyRecord()
{
    if (!ControlsDisabled())
        emit RecordChanged(m_cur);
}

void TDataSet::NotifyRowInserted(int row)
{
    if (ControlsDisabled())
        m_rowsChangedWhileDisabled = true;
    else
        emit RowInserted(row);
}

void TDataSet::NotifyRowRemoved(int row)
{
    if (ControlsDisabled())
        m_rowsChangedWhileDisabled = true;
    else
        emit RowRemoved(row);
}

// Nothing was appended when first is at or past the count. For example, with 10 rows and first 7
// the signal is RowsAppended(7, 9).
void TDataSet::NotifyRowsAppended(int first)
{
    if (first >= RecordCount())
        return;
    if (ControlsDisabled())
        m_rowsChangedWhileDisabled = true;
    else
        emit RowsAppended(first, RecordCount() - 1);
}

void TDataSet::NotifyScrolled()
{
    if (!ControlsDisabled())
        emit Scrolled();
}

// The owner is held through a QPointer, so a destroyed owner turns null and Post drops its writer.
void TDataSet::AddInputWriter(QObject* owner, std::function<void()> write)
{
    m_inputWriters.emplace_back(owner, std::move(write));
}

void TDataSet::RemoveInputWriter(QObject* owner)
{
    std::erase_if(m_inputWriters, [owner](const auto& w) { return w.first == owner; });
}

void TDataSet::DisableControls() { ++m_disabled; }

// An extra call at zero is ignored, and nested disables need as many enables.
void TDataSet::EnableControls()
{
    if (m_disabled > 0 && --m_disabled == 0) {
        // Only a change of rows needs a reload; values alone are repainted. A
        // reload takes the cursor's place too: every listener follows it there.
        if (m_rowsChangedWhileDisabled) {
            m_rowsChangedWhileDisabled = false;
            emit DataChanged();
            return;
        }
        emit RecordChanged(-1);
        emit Scrolled();
    }
}

// ---- navigation ----

void TDataSet::MoveTo(int row)
{
    Fire(BeforeScroll);
    m_cur = row;
    Fire(AfterScroll);
    NotifyScrolled();
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    // On an empty set no scroll events fire.
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    MoveTo(0);
    m_bof = true;
    m_eof = false;
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    MoveTo(RecordCount() - 1);
    m_eof = true;
    m_bof = false;
}

void TDataSet::Next()
{
    CheckActive();
    CheckBrowseMode();
    // On the last row the cursor stays and only Eof turns true. For example, with 3 rows at index
    // 2, 3 < 3 fails.
    if (m_cur + 1 < RecordCount()) {
        MoveTo(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    CheckActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        MoveTo(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// Steps one row at a time through Next and Prior, so scroll events fire at each step, and it
// returns the signed count actually moved. For example, with 5 rows at index 3, MoveBy(4) moves 1,
// leaves 3, sets Eof and returns 1.
int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && m_cur + 1 < RecordCount()) {
        Next();
        --distance;
        ++moved;
    }
    while (distance < 0 && m_cur > 0) {
        Prior();
        ++distance;
        --moved;
    }
    if (distance > 0) m_eof = true;
    if (distance < 0) m_bof = true;
    return moved;
}

void TDataSet::setRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    // A number outside 1..RecordCount is ignored without an error.
    if (recNo >= 1 && recNo <= RecordCount()) {
        MoveTo(recNo - 1);
        m_bof = m_eof = false;
    }
}

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, int options)
{
    CheckActive();
    CheckBrowseMode();
    std::vector<int> idx;
    // Names are split at ';' and trimmed; an unknown name throws through FieldByName.
    for (const QString& n : fieldNames.split(';', Qt::SkipEmptyParts))
        idx.push_back(FieldByName(n.trimmed()).Index());
    const bool ci = options & int(TLocateOption::loCaseInsensitive);
    const bool partial = options & int(TLocateOption::loPartialKey);
    // Nulls match only each other. Values are compared as numbers only when neither is a QString
    // and both convert, otherwise as text. For example, a double 5.0 matches an int 5, while an
    // int 5 against the string "5" is compared as text and matches too.
    const auto matches = [&](const QVariant& have, const QVariant& want) {
        if (have.isNull() || want.isNull())
            return have.isNull() && want.isNull();
        bool okA = false, okB = false;
        const double a = have.toDouble(&okA), b = want.toDouble(&okB);
        const bool numeric = have.metaType().id() != QMetaType::QString
                             && want.metaType().id() != QMetaType::QString;
        if (numeric && okA && okB)
            return a == b;
        const QString s = FieldValue::asString(have), w = FieldValue::asString(want);
        const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
    };
    // The first matching row from the top wins; when no row matches, the cursor stays.
    for (int r = 0; r < RecordCount(); ++r) {
        bool all = true;
        for (size_t k = 0; k < idx.size() && all; ++k)
            all = matches(m_rows[r].values[idx[k]], k < size_t(values.size()) ? values[int(k)] : QVariant());
        if (all) {
            MoveTo(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

TBookmark TDataSet::GetBookmark() const
{
    return (m_cur >= 0 && m_cur < RecordCount()) ? m_rows[m_cur].key : 0;
}

bool TDataSet::BookmarkValid(TBookmark bm) const
{
    for (const Row& r : m_rows)
        if (r.key == bm)
            return true;
    return false;
}

void TDataSet::GotoBookmark(TBookmark bm)
{
    CheckActive();
    CheckBrowseMode();
    for (int r = 0; r < RecordCount(); ++r)
        if (m_rows[r].key == bm) {
            MoveTo(r);
            m_bof = m_eof = false;
            return;
        }
    // A bookmark of a row now gone throws.
    throw KogError(QString("%1: Record not found").arg(Name));
}

// ---- editing ----

void TDataSet::CheckBrowseMode()
{
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        Post();
}

// Edit on an empty set starts an insert instead. The values and status are backed up so Cancel or
// Delete can restore them.
void TDataSet::Edit()
{
    CheckActive();
    if (m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert)
        return;
    if (m_rows.empty()) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    m_editValues = m_rows[m_cur].values;
    m_editStatus = m_rows[m_cur].status;
    m_modified = false;
    SetState(TDataSetState::dsEdit);
    Fire(AfterEdit);
}

// The stamp changes even when the restored values are the same.
void TDataSet::RestoreEditBackup()
{
    Row& r = m_rows[m_cur];
    r.values = m_editValues;
    r.status = m_editStatus;
    Touch(r);
}

// Values and old both take the value, so CancelUpdates will not undo it. The edit backup takes it
// too, so a Cancel keeps it. The status is left as it was and no signal is sent.
void TDataSet::TakeStoredValue(int field, const QVariant& value)
{
    Row& r = m_rows.at(m_cur);
    r.values.at(field) = value;
    r.old.at(field) = value;
    Touch(r);
    if (m_state == TDataSetState::dsEdit)
        m_editValues.at(field) = value;
}

// The new row is null throughout and marked inserted. The state is insert before OnNewRecord, so
// the handler may set values, and m_modified is reset after it, so those values do not count.
void TDataSet::InsertAt(int pos)
{
    Row r;
    r.values.resize(m_fields.size());
    r.old.resize(m_fields.size());
    r.status = TUpdateStatus::usInserted;
    r.key = m_nextKey++;
    Touch(r);
    m_rows.insert(m_rows.begin() + pos, std::move(r));
    m_cur = pos;
    m_bof = m_eof = false;
    NotifyRowInserted(pos);
    SetState(TDataSetState::dsInsert);
    Fire(OnNewRecord);
    m_modified = false;
    NotifyScrolled();
    Fire(AfterInsert);
}

// The cursor is clamped to the new last row, for example 3 rows with the cursor at 2 leave it at
// 1, or to -1 when none is left. Bof is left as it was.
void TDataSet::RemoveCurrentRow()
{
    const int pos = m_cur;
    m_rows.erase(m_rows.begin() + pos);
    if (m_cur >= RecordCount())
        m_cur = RecordCount() - 1;
    m_eof = m_rows.empty();
    NotifyRowRemoved(pos);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeInsert);
    // A new row goes before the current one, or at 0 when there is none.
    InsertAt(m_cur < 0 ? 0 : m_cur);
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeInsert);
    InsertAt(RecordCount());
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    // Writers are run from a copy, since a writer may add or remove writers.
    std::erase_if(m_inputWriters, [](const auto& w) { return w.first.isNull(); });
    for (const auto& w : std::vector(m_inputWriters))
        if (w.first)
            w.second();
    // A handler of the written input may have posted the record already.
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    Fire(BeforePost);
    Row& r = m_rows[m_cur];
    // Only an unmodified row becomes modified; an inserted row stays inserted. DoPostRow may set
    // the status again.
    if (m_state == TDataSetState::dsEdit && r.status == TUpdateStatus::usUnmodified)
        r.status = TUpdateStatus::usModified;
    DoPostRow(r);
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    Fire(AfterPost);
    NotifyRecord();
}

void TDataSet::Cancel()
{
    if (m_state != TDataSetState::dsEdit && m_state != TDataSetState::dsInsert)
        return;
    Fire(BeforeCancel);
    m_modified = false;
    if (m_state == TDataSetState::dsEdit) {
        RestoreEditBackup();
        SetState(TDataSetState::dsBrowse);
        NotifyRecord();
    } else {
        // Cancelling an insert removes the row it made.
        RemoveCurrentRow();
        SetState(TDataSetState::dsBrowse);
        NotifyScrolled();
    }
    Fire(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    // Deleting in insert mode cancels the insert; an empty set throws.
    if (m_rows.empty())
        throw KogError(QString("%1: Cannot perform this operation on an empty dataset").arg(Name));
    // The backup is restored first, so the cached copy keeps the values from before the edit.
    if (m_state == TDataSetState::dsEdit)
        RestoreEditBackup();
    Fire(BeforeDelete);
    // A copy, because RemoveCurrentRow erases the row. Inserted rows, and rows DoDeleteRow left
    // deleted, are not cached.
    Row r = m_rows[m_cur];
    DoDeleteRow(r);
    if (r.status != TUpdateStatus::usInserted && r.status != TUpdateStatus::usDeleted) {
        r.status = TUpdateStatus::usDeleted;
        m_deleted.push_back(r);
    }
    RemoveCurrentRow();
    m_modified = false;
    SetState(TDataSetState::dsBrowse);
    NotifyScrolled();
    Fire(AfterDelete);
    Fire(AfterScroll);
}

TUpdateStatus TDataSet::UpdateStatus() const
{
    // With no current row the status is unmodified.
    if (m_cur < 0 || m_cur >= RecordCount())
        return TUpdateStatus::usUnmodified;
    return m_rows[m_cur].status;
}

bool TDataSet::UpdatesPending() const
{
    if (!m_deleted.empty())
        return true;
    for (const Row& r : m_rows)
        if (r.status != TUpdateStatus::usUnmodified)
            return true;
    return false;
}

// Values themselves do not change, so stamps stay and no signal is sent.
void TDataSet::CommitUpdates()
{
    for (Row& r : m_rows) {
        r.status = TUpdateStatus::usUnmodified;
        r.old = r.values;
    }
    m_deleted.clear();
}

// Cancel ends any pending edit or insert first. Inserted rows are dropped, modified ones revert to
// old, and deleted rows come back at the end rather than at their former places.
void TDataSet::CancelUpdates()
{
    Cancel();
    std::vector<Row> kept;
    for (Row& r : m_rows) {
        if (r.status == TUpdateStatus::usInserted)
            continue;
        if (r.status == TUpdateStatus::usModified) {
            r.values = r.old;
            Touch(r);
        }
        r.status = TUpdateStatus::usUnmodified;
        kept.push_back(r);
    }
    for (Row& r : m_deleted) {
        r.values = r.old;
        Touch(r);
        r.status = TUpdateStatus::usUnmodified;
        kept.push_back(r);
    }
    m_deleted.clear();
    m_rows = std::move(kept);
    // The cursor is clamped into the kept rows; for example, a cursor at 5 with 3 rows kept lands
    // on 2.
    m_cur = m_rows.empty() ? -1 : std::min(std::max(m_cur, 0), RecordCount() - 1);
    m_eof = m_rows.empty();
    NotifyData();
}
