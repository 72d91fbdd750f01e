#pragma once
// The whole program as an installation runs it: the admin command makes the
// demo on this test's server, and kogpos runs as a process on the offscreen
// platform, driven by a key script. Its drawer port is a pseudo-terminal.
#include "PseudoTerminal.h"
#include "TestServer.h"
#include "platform/db/TQuery.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        dropFixed();
        QFile dat(work.filePath("Server.Dat"));
        ASSERT_TRUE(dat.open(QIODevice::WriteOnly));
        dat.write(server.serverName().toUtf8() + "\r\n");
    }
    void TearDown() override
    {
        for (auto& p : m_running) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        m_running.clear();
        company.reset();
        dropFixed();
    }

    void dropFixed()
    {
        for (const char* n : {"KOG_CONFIG", "DEMO"})
            DbEngine::current().dropDatabase(server.target(), n);
    }

    // The installation's settings for the processes: this test's server, its
    // own home (no user settings file, its own window placement), and the
    // drawer port COM1: on the pseudo-terminal.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("KOGPOS_ENGINE", server.settings().engine);
        env.insert("KOGPOS_DATA_DIR", server.settings().dataDir);
        env.insert("KOGPOS_LAYOUT_DIR", work.filePath("layouts"));
        env.insert("KOGPOS_DB_USER", server.settings().dbUser);
        if (server.settings().dbPassword.isEmpty())
            env.remove("KOGPOS_DB_PASSWORD");
        else
            env.insert("KOGPOS_DB_PASSWORD", server.settings().dbPassword);
        env.insert("KOGPOS_COM_PORTS", "COM1=" + drawer.path());
        env.remove("KOGPOS_RECEIPT_OUTPUT");
        env.remove("KOGPOS_MODAL_ECHO");
        return env;
    }

    // kogpos-admin demo, as the installer runs it.
    void createDemo()
    {
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setProcessEnvironment(environment());
        p.start(KOGPOS_ADMIN_BINARY, {"--server", server.serverName(), "demo"});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        company = std::make_unique<TDatabase>("E2E");
        company->Params = server.paramsFor("DEMO");
    }

    // Starts the program with a key script (none when empty: a real keyboard
    // drives it); the process runs on.
    QProcess* start(const QStringList& args, const QString& script, const QString& program = KOGPOS_BINARY,
                    const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = environment();
        if (!script.isEmpty()) {
            const QString path = work.filePath(QString("script%1.txt").arg(m_running.size()));
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(script.toUtf8());
            f.close();
            env.insert("KOGPOS_KEY_SCRIPT", path);
        }
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(work.path());
        p->setProcessEnvironment(env);
        p->start(program, args);
        p->waitForStarted(10000);
        m_running.push_back(std::move(p));
        return m_running.back().get();
    }

    // Waits until the process wrote the line, ended, or the time ran out;
    // everything it wrote so far is kept in out.
    bool waitForLine(QProcess* p, const QString& line, int timeoutMs, QString& out)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            p->waitForReadyRead(50);
            out += QString::fromUtf8(p->readAllStandardOutput());
            if (out.contains(line + "\n"))
                return true;
            if (p->state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    // One value of the company database.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        TQuery q("E2E", {sql});
        for (int i = 0; i < params.size(); ++i)
            q.ParamByName(QString("P%1").arg(i + 1)).setValue(params[i]);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    // A statement of the test's own on the company database.
    void exec(const QString& sql)
    {
        TQuery q("E2E", {sql});
        q.ExecSQL();
    }

    QByteArray receipt() const
    {
        QFile f(QDir(server.settings().dataDir).filePath("receipt.prn"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestServer server;
    QTemporaryDir work;
    QTemporaryDir home;
    PseudoTerminal drawer;
    std::unique_ptr<TDatabase> company;

private:
    std::vector<std::unique_ptr<QProcess>> m_running;
};
