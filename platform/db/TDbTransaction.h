#pragma once

class TDatabase;

// The transaction of one block of work on a connection. It starts one, or
// takes part in the one already open there (whose opener then commits or
// rolls back). Commit commits what it started. The destructor rolls back what
// it started and did not commit; it never throws, and a rollback that fails
// is only logged, so the error that unwound the block is the one reported.
//
//     TDbTransaction tr(db);
//     ... statements ...
//     tr.Commit();
class TDbTransaction {
public:
    explicit TDbTransaction(TDatabase& db);
    ~TDbTransaction();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;

    void Commit();
    // True when this guard started the transaction (it was not nested).
    bool Owner() const { return m_owner; }

private:
    TDatabase& m_db;
    bool m_owner = false;
    bool m_done = false;
};

// The statements of one block run with the connection refusing every change
// (TDatabase::BeginReadOnly). End ends that and reports a failure to make the
// connection writable again; the destructor ends it without throwing.
class TReadOnlyScope {
public:
    explicit TReadOnlyScope(TDatabase& db);
    ~TReadOnlyScope();
    TReadOnlyScope(const TReadOnlyScope&) = delete;
    TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

    void End();

private:
    TDatabase& m_db;
    bool m_done = false;
};
