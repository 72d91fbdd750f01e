/*
 * Keeps prepared statements in a hash of shared entries keyed by text. Lend and Add mark an entry
 * lent and stamp it with a rising clock. A Lease's Release finishes the statement and clears the
 * flag. A full cache drops the idle entry with the oldest stamp, and an entry removed while lent
 * lives on through its lease.
 */
#include "platform/db/TStatementCache.h"
#include "platform/db/DbEngine.h"

#include <QSqlRecord>

TStatementCache::Lease& TStatementCache::Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        // The statement held before is handed back first, so a move-assigned lease never leaves an
        // entry marked lent.
        Release();
        m_entry = std::move(other.m_entry);
        m_reused = other.m_reused;
    }
    return *this;
}

void TStatementCache::Lease::Release()
{
    if (!m_entry)
        return;
    m_entry->q.finish();
    m_entry->lent = false;
    m_entry.reset();
}

const TResultColumns& TStatementCache::Lease::Columns(const DbEngine& engine, const QSqlRecord& rec) const
{
    Entry& e = *m_entry;
    const quint64 preparation = engine.preparation(e.q);
    if (!e.columnsRead || e.columnsFor != preparation || e.columns.Count() != rec.count()) {
        e.columns = TResultColumns::Read(rec, &e.q, engine);
        e.columnsFor = preparation;
        e.columnsRead = true;
    }
    return e.columns;
}

TStatementCache::Lease TStatementCache::Lend(const QString& sql)
{
    const auto it = m_entries.constFind(sql);
    if (it == m_entries.constEnd() || (*it)->lent)
        return Lease();
    (*it)->lent = true;
    (*it)->used = ++m_clock;
    return Lease(*it, true);
}

TStatementCache::Lease TStatementCache::Add(const QString& sql, QSqlQuery&& prepared, bool keep)
{
    ++m_prepared;
    auto entry = std::make_shared<Entry>(std::move(prepared));
    entry->lent = true;
    entry->used = ++m_clock;
    // A statement that is not to be kept, or whose text already has an entry (perhaps lent
    // elsewhere), serves this run only and goes when its lease ends.
    if (!keep || m_entries.contains(sql))
        return Lease(std::move(entry), false);
    if (m_entries.size() >= Capacity) {
        // Statements are a fixed set of program texts: a full cache is rare,
        // and finding the one used longest ago costs less than a prepare.
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (!(*it)->lent && (oldest == m_entries.end() || (*it)->used < (*oldest)->used))
                oldest = it;
        // When every entry is lent, none is dropped, so the hash can grow past Capacity.
        if (oldest != m_entries.end())
            m_entries.erase(oldest);
    }
    m_entries.insert(sql, entry);
    return Lease(std::move(entry), false);
}

void TStatementCache::Forget(const QString& sql, const Lease& lease)
{
    const auto it = m_entries.find(sql);
    // Only that very entry is removed; a statement kept since under the same text stays.
    if (it != m_entries.end() && *it == lease.m_entry)
        m_entries.erase(it);
}

void TStatementCache::Clear()
{
    // A statement lent at this moment goes with its lease.
    m_entries.clear();
}
