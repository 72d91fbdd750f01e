#pragma once
#include "platform/db/TDataSet.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>


// Ties a control to one field of a data set: tells the control when the value it
// shows may have changed, and writes a value into the current record (putting a
// browsing data set into edit state first).
class TFieldLink {
public:
    TFieldLink() = default;
    ~TFieldLink();
    TFieldLink(const TFieldLink&) = delete;
    TFieldLink& operator=(const TFieldLink&) = delete;

    std::function<void()> OnDataChange;

    void SetDataSource(TDataSet* ds);
    TDataSet* DataSource() const { return m_ds; }
    QString DataField;

    // The bound field of an open data set with a current record, or null.
    TField* Field() const;
    QVariant Value() const;
    // False when there is no field to write to.
    bool Write(const QVariant& value);
    // True while Write is running, so the control does not reload what it wrote.
    bool Writing() const { return m_writing; }
    // True during OnDataChange when the current record is another one than at
    // the last change (opened, closed, moved, appended): a control that keeps
    // what is being typed into it must still show the new record.
    bool RecordSwitched() const { return m_switched; }

private:
    void Changed();
    QPointer<TDataSet> m_ds;
    QList<QMetaObject::Connection> m_conns;
    bool m_writing = false;
    bool m_switched = false;
    TBookmark m_record = 0;
};
