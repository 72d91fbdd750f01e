/*
 * Copies each column's name, length and driver type out of a run's record into parallel vectors,
 * then lets the engine mark the columns that are dates in text and those typed per run.
 */
#include "platform/db/TResultColumns.h"
#include "platform/db/DbEngine.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

TResultColumns TResultColumns::Read(const QSqlRecord& rec, const QSqlQuery* statement, const DbEngine& engine)
{
    // Each column is copied out of the record once: every copy of a field costs.
    TResultColumns c;
    const int count = rec.count();
    c.names.reserve(count);
    c.sizes.reserve(count);
    c.types.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QSqlField field = rec.field(i);
        c.names.push_back(field.name());
        c.sizes.push_back(field.length());
        c.types.push_back(field.metaType());
    }
    c.textDates.assign(count, 0);
    c.runTyped.assign(count, 0);
    if (statement)
        engine.describeColumns(*statement, c.textDates, c.runTyped);
    return c;
}

QMetaType TResultColumns::TypeIn(const QSqlRecord& rec, int i) const
{
    // A run-typed column asks this run's record, since its type comes from each run's first value.
    return runTyped[i] ? rec.field(i).metaType() : types[i];
}
