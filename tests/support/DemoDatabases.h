#pragma once
#include "TestServer.h"

#include <QString>

// A test server holding KOG_CONFIG and the company database DEMO, both with the
// demo data, and a current directory whose Server.Dat names the server. The
// previous current directory comes back at the end.
class DemoDatabases {
public:
    explicit DemoDatabases(bool withCompanyDemo = true);
    ~DemoDatabases();

    TestServer server;
    QString workDir() const { return m_dir.path(); }
    void writeServerDat(const QByteArray& content);
    void removeServerDat();

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};
