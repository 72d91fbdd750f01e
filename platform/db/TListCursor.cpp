#include "platform/db/TListCursor.h"
#include "platform/KogError.h"
#include "platform/db/SqlParams.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TListConnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

// A result of the database's own connection, read row by row.
class StatementCursor : public TListCursor {
public:
    StatementCursor(TDatabase& db, const QString& sql, const QVariantList& values) : m_db(&db), m_q(db.Sql())
    {
        m_q.setForwardOnly(db.Engine().streamsBesideOtherStatements());
        m_q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!m_q.prepare(sql))
            throw db.StatementError(m_q.lastError().text());
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values.at(i));
        if (!m_q.exec())
            throw db.StatementError(m_q.lastError().text());
    }

    QSqlRecord Record() const override { return m_q.record(); }
    bool Next(int) override
    {
        if (m_q.next())
            return true;
        if (m_q.lastError().isValid() && m_db)
            throw m_db->StatementError(m_q.lastError().text());
        return false;
    }
    QVariant Value(int column) const override { return m_q.value(column); }
    const QSqlQuery* Statement() const override { return &m_q; }

private:
    QPointer<TDatabase> m_db;
    QSqlQuery m_q;
};

// A server-side cursor on a list connection, read a batch at a time. A batch
// is one round trip; its size follows how fast the rows come, so that a batch
// of a list whose rows are few and far between does not hold the window up.
class ServerCursor : public TListCursor {
public:
    static constexpr int FirstBatch = 8;
    static constexpr int MaxBatch = 4000; // larger ones save little
    static constexpr int QuickMs = 4;
    static constexpr int SlowMs = 8;

    ServerCursor(TDatabase& db, std::shared_ptr<TListConnection> conn, int firstRows)
        : m_db(&db), m_conn(std::move(conn))
    {
        try {
            Fetch(firstRows);
        } catch (...) {
            Release();
            throw;
        }
        m_record = m_conn->Batch()->record();
    }
    ~ServerCursor() override { Release(); }

    QSqlRecord Record() const override { return m_record; }
    bool Next(int expected) override
    {
        while (m_conn) {
            // The connection closed under the list (its database connected
            // anew) took the rows with it: the list fails as lost.
            QSqlQuery* batch = m_conn->Batch();
            if (!batch || !m_conn->IsOpen()) {
                Release();
                if (!m_db)
                    throw KogError("The list's connection was closed", KogError::ConnectionLost);
                throw m_db->ListError(QString(), true);
            }
            if (batch->next())
                return true;
            // A batch shorter than asked for was the last.
            if (m_batchRows < m_asked) {
                Release();
                return false;
            }
            try {
                Fetch(expected);
            } catch (...) {
                Release();
                throw;
            }
        }
        return false;
    }
    QVariant Value(int column) const override
    {
        const QSqlQuery* batch = m_conn ? m_conn->Batch() : nullptr;
        return batch ? batch->value(column) : QVariant();
    }

private:
    void Fetch(int expected)
    {
        m_asked = expected < 0 ? m_size : std::clamp(expected, 1, m_size);
        QElapsedTimer took;
        took.start();
        try {
            m_batchRows = m_conn->Fetch(m_asked).size();
        } catch (const KogError& e) {
            const bool lost = !m_conn->IsOpen();
            if (!m_db)
                throw;
            throw m_db->ListError(e.message(), lost);
        }
        if (took.elapsed() < QuickMs && m_batchRows == m_asked)
            m_size = std::min(m_size * 2, MaxBatch);
        else if (took.elapsed() > SlowMs)
            m_size = std::max(m_size / 2, 1);
    }
    void Release()
    {
        if (!m_conn)
            return;
        m_conn->End();
        m_conn->InUse = false;
        m_conn.reset();
    }

    QPointer<TDatabase> m_db;
    std::shared_ptr<TListConnection> m_conn;
    QSqlRecord m_record;
    int m_size = FirstBatch;
    int m_asked = 0;
    int m_batchRows = 0;
};

} // namespace

std::unique_ptr<TListCursor> TListCursor::Open(TDatabase& db, const ParsedSql& sql, const QVariantList& values,
                                               int firstRows, bool forAllRows)
{
    // Inside a transaction the list must see what the transaction wrote: only
    // the database's own connection does.
    if (!db.Engine().streamsBesideOtherStatements() && !db.InTransaction()) {
        // A connection kept from an earlier list may have lost its session
        // since: the list then takes a new one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::shared_ptr<TListConnection> conn = db.TakeListConnection();
            if (!conn)
                break;
            try {
                conn->Declare(sql.numbered(), values, forAllRows);
            } catch (const KogError& e) {
                const KogError error = db.ListError(e.message(), !conn->IsOpen());
                conn->InUse = false;
                if (error.kind() != KogError::ConnectionLost)
                    throw error;
                conn->Close();
                continue;
            }
            return std::make_unique<ServerCursor>(db, std::move(conn), firstRows);
        }
        // No connection of its own to be had (the server's limit, say): the
        // list is read whole on the database's connection.
    }
    return std::make_unique<StatementCursor>(db, sql.positional, values);
}
