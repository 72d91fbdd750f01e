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
    for (const QString& name : parsed.occurrences)
        q.addBindValue(db.Engine().toEngine(valueOf(name)));
    if (!q.exec())
        throw db.StatementError(q.lastError().text());
    return q;
}

void execKeptWithParams(TDatabase& db, const QString& sql,
                        const std::function<QVariant(const QString&)>& valueOf)
{
    const ParsedSql parsed = parseSqlParams(sql);
    QSqlQuery& q = db.PreparedQuery(parsed.positional);
    for (int i = 0; i < parsed.occurrences.size(); ++i)
        q.bindValue(i, db.Engine().toEngine(valueOf(parsed.occurrences.at(i))));
    if (!q.exec()) {
        const KogError err = db.StatementError(q.lastError().text());
        // A statement that failed may be stale (a schema changed meanwhile): prepare it anew next time.
        db.ForgetPrepared(parsed.positional);
        throw err;
    }
    q.finish();
}
