#pragma once
#include "SearchFixture.h"
#include "core/U_DM.h"
#include "platform/db/TDatabase.h"

#include <QVariantMap>
#include <memory>

// A company database with DM and its configuration row, and a second database
// of the same engine as the head office: on SQLite in a server folder of its
// own, on PostgreSQL on the same server. The ping to the head office is the
// test's: it answers at the answerAt-th echo (0: never).
struct CustomerFixture {
    SearchFixture fx;
    TDM* dm = nullptr; // owned by fx
    std::unique_ptr<TDatabase> head; // alias "HEADSEED", for the test's own rows
    QString headServer, headName;
    int answerAt = 1;
    int echoes = 0;

    CustomerFixture();
    ~CustomerFixture();

    // The head-office link in the configuration row (read again at once).
    void link(const QString& use, const QString& dbName, const QString& server);
    void linkOn() { link("Y", headName, headServer); }
    void setConfig(const QString& column, const QVariant& value);

    // A statement with :name values on the company ("DMDATA") or head ("HEADSEED") database.
    void exec(const QString& alias, const QString& sql, const QVariantMap& values = {});
    QVariant value(const QString& alias, const QString& sql, const QVariantMap& values = {});
    // The id of a new row with the given column values.
    int insert(const QString& alias, const QString& table, const QVariantMap& values);
    // A customer, not blocked, with salesman S1, tax V7 and province BKK (made when missing) unless given.
    int customer(const QString& alias, const QString& code, const QVariantMap& more = {});
};
