#pragma once
#include "platform/db/TField.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum class TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TBookmark = quint64;

// Rows held in memory with a current record, an edit state and a cache of the
// changes made since the last CommitUpdates. Data-aware controls listen to its
// signals, which say exactly what changed: a row inserted or removed, rows
// appended (a list read in parts), one field of one row, the cursor moved.
// Only Open, Close, CancelUpdates and a change of rows while controls were
// disabled say "everything changed" (DataChanged).
// Fields keep their settings (formats, OnChange, read-only, visible, labels) by
// name across Close and Open, and stay the same objects while their column does.
class TDataSet : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(TDataSet&)>;

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    QString Name;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnNewRecord;

    virtual void Open();
    virtual void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    void setActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // Fields
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& Fields(int i) const { return *m_fields.at(i); }
    TField* FindField(const QString& name) const;
    // True when name finds the field at this index: compared with its name, without a look-up.
    bool NamesField(const QString& name, int field) const;
    TField& FieldByName(const QString& name) const; // throws for an unknown name
    // The same for names written in the program: found once, then by the text's address.
    TField* FindField(const char* name) const;
    TField& FieldByName(const char* name) const;
    QStringList FieldNames() const;
    // Changes whenever the list of fields does (a field put aside or added):
    // an index found under one version names the same field until it changes.
    quint64 FieldsVersion() const { return m_fieldsVersion; }

    // Navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    int RecNo() const { return m_cur + 1; }         // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool Locate(const QString& fieldNames, const QVariantList& values, int options = 0);
    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bm);
    bool BookmarkValid(TBookmark bm) const;

    // Editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a pending edit
    // A field of the record being edited or inserted was set since Edit/Insert
    // (values given by OnNewRecord do not count).
    bool Modified() const { return m_modified; }

    // Cached changes
    TUpdateStatus UpdateStatus() const;
    bool UpdatesPending() const;
    void CommitUpdates();  // the cache was written: forget it
    void CancelUpdates();  // drop every cached change

    // A control holding typed input for the current record (a grid's cell
    // editor) writes it into the fields when Post begins, also while controls
    // are disabled; an error it raises stops the Post. Dropped with its owner.
    void AddInputWriter(QObject* owner, std::function<void()> write);
    void RemoveInputWriter(QObject* owner);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    // For the layer, grids and tests: row access without moving the cursor.
    const QVariant& RowValue(int row, int field) const; // valid until the rows change
    TUpdateStatus RowStatus(int row) const;
    int CurrentRow() const { return m_cur; }
    TBookmark RowBookmark(int row) const; // 0 outside the rows
    // Changes with every write to the row's values and never comes back: what
    // was worked out of a row holds while its bookmark and stamp are the same.
    quint64 RowStamp(int row) const { return m_rows.at(row).stamp; }
    int RowOfBookmark(TBookmark bm) const; // -1 when gone

signals:
    void DataChanged();                    // rows and fields may all differ: reload
    void RecordChanged(int row);           // values of a row changed; -1: of any row
    void RowInserted(int row);             // a row now stands at this index
    void RowRemoved(int row);              // the row at this index is gone
    void RowsAppended(int first, int last); // rows added at the end, at these indexes
    void FieldChanged(int row, int field); // one value of one row, after OnChange
    void Scrolled();                       // the current record moved
    void StateChanged();

protected:
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> old;
        TUpdateStatus status = TUpdateStatus::usUnmodified;
        TBookmark key = 0;
        quint64 stamp = 0;
    };

    // Subclasses load fields and rows here. DoPostRow/DoDeleteRow write a row at
    // once where changes are not cached: a written row is left usUnmodified,
    // a written deletion usDeleted.
    virtual void DoOpen() = 0;
    virtual void DoPostRow(Row&) {}   // immediate write when changes are not cached
    virtual void DoDeleteRow(Row&) {}

    // ClearFields puts the fields aside; AddField takes a field of the same name
    // back (settings kept) or makes a new one. Fields not taken back are
    // detached: they keep their settings for a later Open but hold no value.
    void ClearFields();
    TField& AddField(const QString& name, TFieldType type, int size);
    void AddRow(std::vector<QVariant> values);
    std::vector<Row>& Rows() { return m_rows; }
    std::vector<Row>& DeletedRows() { return m_deleted; }
    // Every write to a row's values goes with this.
    void Touch(Row& r) { r.stamp = ++m_lastStamp; }
    void SetState(TDataSetState s);
    // A value the stored current row took by a write that is no change of this
    // data set (a version raised by a statement of its own): held and taken as
    // read, also by an edit in progress that is cancelled.
    void TakeStoredValue(int field, const QVariant& value);
    void Fire(const Event& e) { if (e) e(*this); }
    void NotifyData();
    // The rows from first on were added at the end with AddRow.
    void NotifyRowsAppended(int first);

private:
    friend class TField;
    TField& Indexed(TField& f);
    const QVariant& CurrentValue(int field) const;
    const QVariant& CurrentOldValue(int field) const;
    void SetCurrentValue(int field, const QVariant& v);
    void CheckActive() const;
    void MoveTo(int row);
    void NotifyRecord();
    void NotifyRowInserted(int row);
    void NotifyRowRemoved(int row);
    void NotifyScrolled();
    void InsertAt(int pos);
    void RemoveCurrentRow();

    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TField>> m_setAside;
    // Field look-up by name as written and lower-cased; the first of equal names wins.
    QHash<QString, TField*> m_byName;
    // Names written in the program, by the text's address, in pairs of slots,
    // each holding the text it was looked up for and what it found (null: no
    // such field): a reused address with another text misses.
    struct TextSlot {
        const char* address = nullptr;
        QByteArray text;
        TField* field = nullptr;
        quint64 fieldsVersion = 0; // of the fields it was found among
    };
    mutable std::array<TextSlot, 64> m_byText;
    // The fields were put aside or one was added: names are looked up afresh.
    void FieldsChanged() { ++m_fieldsVersion; }
    quint64 m_fieldsVersion = 1;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_inputWriters;
    std::vector<Row> m_rows;
    std::vector<Row> m_deleted;
    // The row being edited as it stood: editing changes values only.
    std::vector<QVariant> m_editValues;
    TUpdateStatus m_editStatus = TUpdateStatus::usUnmodified;
    void RestoreEditBackup();
    TDataSetState m_state = TDataSetState::dsInactive;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_disabled = 0;
    bool m_rowsChangedWhileDisabled = false;
    bool m_modified = false;
    TBookmark m_nextKey = 1;
    quint64 m_lastStamp = 0;
};
