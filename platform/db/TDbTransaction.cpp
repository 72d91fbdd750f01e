/*
 * Implements the two block guards. TDbTransaction starts a transaction only when none is open on
 * the connection and remembers that it did, so only the opener commits or rolls back.
 * TReadOnlyScope pairs BeginReadOnly with one EndReadOnly, made either by End or by the
 * destructor. Both destructors catch and log failures, so they never throw while a block is
 * unwinding.
 */
#include "platform/db/TDbTransaction.h"
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"

#include <QtGlobal>

TDbTransaction::TDbTransaction(TDatabase& db) : m_db(db)
{
    if (!db.InTransaction()) {
        db.StartTransaction();
        m_owner = true;
    }
}

TDbTransaction::~TDbTransaction()
{
    if (!m_owner || m_done)
        return;
    try {
        m_db.Rollback();
    } catch (const KogError& e) {
        qWarning("%s: rollback failed: %s", qUtf8Printable(m_db.AliasName), qUtf8Printable(e.message()));
    } catch (...) {
        qWarning("%s: rollback failed", qUtf8Printable(m_db.AliasName));
    }
}

void TDbTransaction::Commit()
{
    if (!m_owner || m_done)
        return;
    m_db.Commit();
    // Set only after Commit returns, so if Commit throws, the destructor still rolls back.
    m_done = true;
}

TReadOnlyScope::TReadOnlyScope(TDatabase& db) : m_db(db)
{
    db.BeginReadOnly();
}

TReadOnlyScope::~TReadOnlyScope()
{
    if (m_done)
        return;
    try {
        m_db.EndReadOnly();
    } catch (const KogError& e) {
        qWarning("%s: ending read-only failed: %s", qUtf8Printable(m_db.AliasName), qUtf8Printable(e.message()));
    } catch (...) {
        qWarning("%s: ending read-only failed", qUtf8Printable(m_db.AliasName));
    }
}

void TReadOnlyScope::End()
{
    if (m_done)
        return;
    // Marked done before ending, so a failing EndReadOnly is reported once here and the destructor
    // does not try it again.
    m_done = true;
    m_db.EndReadOnly();
}
