#pragma once
#include "platform/db/TResultColumns.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <memory>

class DbEngine;
class QSqlRecord;

// The prepared statements of one connection, by their text (with "?" marks),
// so that a query built afresh at every call runs as cheaply as one kept.
//
// A statement is lent to one user at a time: a read not yet finished is never
// run over by a second user of the same text, who gets a statement of its own
// for that one run instead. At most Capacity statements are kept; the one used
// longest ago makes room for a new one.
class TStatementCache {
    struct Entry {
        QSqlQuery q;
        quint64 used = 0;
        bool lent = false;
        // Its result columns, for the preparation of the statement they were read under.
        TResultColumns columns;
        quint64 columnsFor = 0;
        bool columnsRead = false;
        explicit Entry(QSqlQuery&& query) : q(std::move(query)) {}
    };

public:
    static constexpr int Capacity = 512;

    // A statement out of the cache, bound and run by its holder; handed back
    // (finished, so it holds no read cursor of the engine) when the lease ends.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { Release(); }
        explicit operator bool() const { return static_cast<bool>(m_entry); }
        QSqlQuery& operator*() const { return m_entry->q; }
        QSqlQuery* operator->() const { return &m_entry->q; }
        // True when the statement was prepared for an earlier run.
        bool Reused() const { return m_reused; }
        // The result columns of the statement just run, whose record is rec.
        // Read once for each preparation of the statement, since a statement's
        // columns change only when it is prepared anew.
        const TResultColumns& Columns(const DbEngine& engine, const QSqlRecord& rec) const;

    private:
        friend class TStatementCache;
        Lease(std::shared_ptr<Entry> entry, bool reused) : m_entry(std::move(entry)), m_reused(reused) {}
        void Release();
        std::shared_ptr<Entry> m_entry;
        bool m_reused = false;
    };

    // The kept statement of sql; empty when there is none, or when it is lent.
    Lease Lend(const QString& sql);
    // A statement just prepared for sql, lent at once. It is kept for the next
    // user when keep is true and no statement of sql is kept (one lent counts).
    Lease Add(const QString& sql, QSqlQuery&& prepared, bool keep);
    // The statement of the lease is not lent again (it failed: it may be stale).
    void Forget(const QString& sql, const Lease& lease);
    void Clear();

    int Count() const { return int(m_entries.size()); }
    // Statements prepared for this connection (kept or used once) since it was made.
    quint64 Prepared() const { return m_prepared; }

private:
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    quint64 m_clock = 0;
    quint64 m_prepared = 0;
};
