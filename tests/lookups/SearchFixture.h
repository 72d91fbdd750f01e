#pragma once
#include "TestServer.h"
#include "Widgets.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/db/TDatabase.h"

#include <QApplication>
#include <QTest>
#include <memory>

// A fresh company database reachable as "DMDATA" and a login context (DmConfig)
// for the search-dialog tests.
struct SearchFixture {
    TestServer server;
    QString name;
    std::unique_ptr<TDatabase> db;
    std::unique_ptr<TDMConfig> config;
    std::unique_ptr<TDM> dm;

    SearchFixture();
    ~SearchFixture();
    // The company data module (DM) on this database, its configuration row open.
    TDM* openCompany();
    void exec(const QString& sql) { db->ExecSQL(sql); }
    int count(const QString& sql);
};
