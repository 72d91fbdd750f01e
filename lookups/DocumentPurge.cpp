/*
 * Maps a table name to its ordered DELETE statements, rejects unknown names, then runs each
 * statement with the same :Id inside one TDbTransaction on DMDATA and commits after the last one.
 */
#include "lookups/DocumentPurge.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"

#include <QStringList>

namespace {
// In each list the dependent rows go before the header, so no row still refers to a deleted
// header. The key is already trimmed and upper-case, and an empty list marks an unknown table.
QStringList statementsFor(const QString& table)
{
    if (table == "POSHD")
        return {"DELETE FROM creditcardinfo WHERE RcptType = 1 AND RcptDocId = :Id",
                "DELETE FROM PosDt WHERE PosHd = :Id", "DELETE FROM PosHd WHERE Id = :Id"};
    if (table == "IVHD")
        return {"DELETE FROM IvShip WHERE IvHd = :Id", "DELETE FROM IvHd WHERE Id = :Id"};
    if (table == "SOHD")
        return {"DELETE FROM SoShip WHERE SoHd = :Id", "DELETE FROM SoHd WHERE Id = :Id"};
    return {};
}
} // namespace

void CheckPurgeTable(const QString& table)
{
    if (statementsFor(table.trimmed().toUpper()).isEmpty())
        throw KogError(QString("Cannot purge a document of table \"%1\": only PosHd, IvHd and SoHd documents "
                               "can be purged.").arg(table.trimmed()));
}

void PurgeDocument(const QString& table, qint64 id)
{
    CheckPurgeTable(table);
    const QStringList statements = statementsFor(table.trimmed().toUpper());
    // Inside a caller's transaction the purge takes part in it.
    TDbTransaction tr(TDatabase::ByAlias("DMDATA"));
    for (const QString& s : statements) {
        TQuery q("DMDATA", {s});
        // One id fills :Id in every statement; for example, POSHD id 42 removes PosHd row 42, its
        // PosDt lines and its creditcardinfo rows of RcptType 1.
        q.ParamByName("Id").setAsInteger(id);
        q.ExecSQL();
    }
    tr.Commit();
}
