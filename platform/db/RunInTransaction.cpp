/*
 * Brackets work in a transaction on db, committing when it returns and, on any throw, rolling
 * back, running onFailure and rethrowing.
 */
#include "platform/db/RunInTransaction.h"
#include "platform/db/TDatabase.h"

void RunInTransaction(TDatabase& db, const std::function<void()>& work, const std::function<void()>& onFailure)
{
    db.StartTransaction();
    try {
        work();
        db.Commit();
    } catch (...) {
        // onFailure still runs when the rollback itself fails.
        try {
            db.Rollback();
        } catch (...) {
        }
        try {
            if (onFailure)
                onFailure();
        } catch (...) {
        }
        throw;
    }
}
