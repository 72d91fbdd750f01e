#pragma once
#include <functional>

class TDatabase;

// Runs work inside one transaction of the connection and commits. When work
// or the commit throws, the transaction is rolled back, onFailure restores the
// caller's state, and the first error is thrown again: a failing rollback
// never hides it.
void RunInTransaction(TDatabase& db, const std::function<void()>& work,
                      const std::function<void()>& onFailure = {});
