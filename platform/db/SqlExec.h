#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

class TDatabase;

// Prepares a statement with :Name parameters on the connection, binds each
// occurrence through valueOf(name) and executes it. Throws KogError on failure.
QSqlQuery execWithParams(TDatabase& db, const QString& sql,
                         const std::function<QVariant(const QString&)>& valueOf);
