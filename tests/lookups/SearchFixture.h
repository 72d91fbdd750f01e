#pragma once
#include "TestServer.h"
#include "core/Dm_Config.h"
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

    SearchFixture();
    ~SearchFixture();
    void exec(const QString& sql) { db->ExecSQL(sql); }
    int count(const QString& sql);
};

// Shows a dialog without a modal loop and makes it the active window.
void ShowActive(QWidget* w);
