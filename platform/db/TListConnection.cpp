/*
 * Reads one list at a time, through a server-side cursor with a fixed name, on its own connection.
 * That connection is cloned from the main one under a unique name. Declare begins a read-only
 * transaction and declares the cursor. Each Fetch reruns one reused query for the next batch, and
 * End finishes that batch and rolls the transaction back. Close drops the batch and closes the
 * connection, and the destructor then unregisters it by name.
 */
#include "platform/db/TListConnection.h"
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
const QString Cursor = "kog_list";
} // namespace

TListConnection::TListConnection(const QSqlDatabase& main, const DbEngine& engine)
    : m_name("kog_list_" + QUuid::createUuid().toString(QUuid::Id128)), m_engine(engine)
{
    m_db = QSqlDatabase::cloneDatabase(main, m_name);
    if (!m_db.open()) {
        const QString error = m_db.lastError().text();
        // The handle is dropped before removeDatabase, which expects no copy of the named
        // connection to remain.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw KogError(error);
    }
    m_engine.afterOpen(m_db);
}

TListConnection::~TListConnection()
{
    Close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void TListConnection::Exec(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        throw KogError(q.lastError().text());
}

void TListConnection::Declare(const QString& sql, const QVariantList& values, bool forAllRows)
{
    Exec("BEGIN READ ONLY");
    m_inList = true;
    try {
        m_engine.declareCursor(m_db, Cursor, sql, values, forAllRows);
    } catch (const KogError&) {
        // The transaction has already begun and m_inList is set, so End rolls it back before the
        // error is rethrown.
        End();
        throw;
    }
}

QSqlQuery& TListConnection::Fetch(int count)
{
    if (!m_batch) {
        m_batch = std::make_unique<QSqlQuery>(m_db);
        m_batch->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    }
    // The count is the program's own number; the cursor's name is fixed.
    if (!m_batch->exec(QString("FETCH FORWARD %1 FROM %2").arg(count).arg(Cursor)))
        throw KogError(m_batch->lastError().text());
    return *m_batch;
}

void TListConnection::End()
{
    if (m_batch)
        m_batch->finish();
    if (!m_inList || !IsOpen())
        return;
    m_inList = false;
    // The transaction only read: ending it either way closes the cursor.
    QSqlQuery q(m_db);
    // A failed rollback closes the connection instead, so End never throws and IsOpen then reports
    // false.
    if (!q.exec("ROLLBACK"))
        Close();
}

void TListConnection::Close()
{
    m_batch.reset();
    m_inList = false;
    if (m_db.isOpen())
        m_db.close();
}
