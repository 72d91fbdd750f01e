/*
 * Rewrites the statement's :Name parameters as positional marks, binds a value to each, converted
 * by the engine, and runs the query forward-only, returning it before its first row.
 */
#include "platform/db/SqlExec.h"
#include "platform/KogError.h"
#include "platform/db/SqlParams.h"
#include "platform/db/TDatabase.h"

#include <QSqlError>

QSqlQuery execWithParams(TDatabase& db, const QString& sql,
                         const std::function<QVariant(const QString&)>& valueOf)
{
    const ParsedSql parsed = parseSqlParams(sql);
    QSqlQuery q(db.Sql());
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!q.prepare(parsed.positional))
        throw db.StatementError(q.lastError().text(), sql);
    // Each occurrence became its own mark, so a name used twice is asked for and bound twice, in
    // text order.
    for (const QString& name : parsed.occurrences)
        q.addBindValue(db.Engine().toEngine(valueOf(name)));
    if (!q.exec())
        throw db.StatementError(q.lastError().text());
    return q;
}
