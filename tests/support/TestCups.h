#pragma once
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private CUPS server for one test, on a socket in a temporary folder, that
// this thread's print calls (libcups and Qt's printers) talk to. Each queue's
// device stores the bytes of a job in a file. Without a CUPS server on the
// machine (Debian package cups-daemon) it does not run and says why.
class TestCups {
public:
    struct Queue {
        QString name;
        bool accepting = true;
    };
    explicit TestCups(const QList<Queue>& queues, const QString& defaultQueue = QString());
    ~TestCups();
    TestCups(const TestCups&) = delete;
    TestCups& operator=(const TestCups&) = delete;

    bool running() const { return m_why.isEmpty(); }
    QString whyNotRunning() const { return m_why; }

    // The bytes of the queue's last job, waiting up to 15 s for them; empty when none came.
    QByteArray waitForJob(const QString& queue) const;
    int jobCount(const QString& queue) const;
    // The server's own output and the end of its error log, for failure messages.
    QString log();

private:
    QString path(const QString& rel) const { return m_dir.filePath(rel); }
    bool writeFile(const QString& rel, const QString& text, QFile::Permissions perms = {});
    bool writeServerFiles(const QString& cupsExec, const QList<Queue>& queues, const QString& defaultQueue);
    bool answers(const QList<Queue>& queues) const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_socket;
    QByteArray m_oldEnv;
    bool m_hadEnv = false;
    QString m_why;
};
