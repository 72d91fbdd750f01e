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
        throw KogError(db.ScrubError(q.lastError().text()) + "\n" + sql);
    for (const QString& name : parsed.occurrences)
        q.addBindValue(db.Engine().toEngine(valueOf(name)));
    if (!q.exec())
        throw KogError(db.ScrubError(q.lastError().text()));
    return q;
}

int execKeptWithParams(TDatabase& db, const QString& sql,
                        const std::function<QVariant(const QString&)>& valueOf)
{
    const ParsedSql parsed = parseSqlParams(sql);
    QSqlQuery& q = db.PreparedQuery(parsed.positional);
    for (int i = 0; i < parsed.occurrences.size(); ++i)
        q.bindValue(i, db.Engine().toEngine(valueOf(parsed.occurrences.at(i))));
    if (!q.exec()) {
        const QString err = db.ScrubError(q.lastError().text());
        // A statement that failed may be stale (a schema changed meanwhile): prepare it anew next time.
        db.ForgetPrepared(parsed.positional);
        throw KogError(err);
    }
    const int touched = q.numRowsAffected();
    q.finish();
    return touched;
}
