#include "platform/KogError.h"
#include "platform/output/ByteOutput.h"
#include "platform/output/OutputRetry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef KOG_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

// A private CUPS server on a socket in a temporary folder, with a queue
// "receipt" whose device is a file and a queue "stopped" that refuses jobs.
class CupsOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef KOG_HAVE_CUPS
        GTEST_SKIP() << "built without CUPS";
#else
        OutputRetry::setSleeper([this](std::chrono::milliseconds) { ++waits; });
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString cupsExec = QStringLiteral("/usr/lib/cups/daemon/cups-exec");
        if (cupsd.isEmpty() || !QFile::exists(cupsExec))
            GTEST_SKIP() << "no CUPS server here (Debian package cups-daemon)";
        ASSERT_TRUE(dir.isValid());
        writeServerFiles(cupsExec);

        server.setProgram(cupsd);
        server.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("conf/cupsd.conf"),
                             QStringLiteral("-s"), path("conf/cups-files.conf")});
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start();
        if (!server.waitForStarted(5000))
            GTEST_SKIP() << "cupsd did not start: " << server.errorString().toStdString();

        socketName = QFile::encodeName(path("cups.sock"));
        cupsSetServer(socketName.constData());
        const QDeadlineTimer deadline(15000);
        while (!serverAnswers()) {
            if (deadline.hasExpired() || server.state() != QProcess::Running)
                GTEST_SKIP() << "cupsd did not come up: " << serverLog().toStdString();
            QThread::msleep(100);
        }
#endif
    }

    void TearDown() override
    {
#ifdef KOG_HAVE_CUPS
        cupsSetServer(nullptr);
#endif
        OutputRetry::setSleeper({});
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(2000);
            }
        }
    }

    QString path(const char* rel) const { return dir.filePath(QString::fromLatin1(rel)); }

    void writeFile(const char* rel, const QString& text, QFile::Permissions perms = {})
    {
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << rel;
        f.write(text.toUtf8());
        f.close();
        if (perms)
            f.setPermissions(perms);
    }

    void writeServerFiles(const QString& cupsExec)
    {
        for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "bin/backend",
                                "bin/daemon"})
            ASSERT_TRUE(QDir().mkpath(path(sub)));
        ASSERT_TRUE(QFile::link(cupsExec, path("bin/daemon/cups-exec")));
        writeFile("conf/cupsd.conf",
                  QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                 "DefaultAuthType None\n<Location />\nOrder allow,deny\n"
                                 "Allow all\n</Location>\n")
                      .arg(path("cups.sock")));
        writeFile("conf/cups-files.conf",
                  QStringLiteral("ServerRoot %1/conf\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                 "TempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                 "PageLog %1/log/page_log\nPrintcap %1/printcap\n")
                      .arg(dir.path()));
        writeFile("conf/printers.conf",
                  QStringLiteral("<Printer receipt>\nDeviceURI capture:%1\nState Idle\n"
                                 "Accepting Yes\nShared No\n</Printer>\n"
                                 "<Printer stopped>\nDeviceURI capture:%2\nState Idle\n"
                                 "Accepting No\nShared No\n</Printer>\n")
                      .arg(path("receipt.bin"), path("stopped.bin")));
        // The device: a backend that stores the job's bytes in the file its URI names.
        writeFile("bin/backend/capture",
                  QStringLiteral("#!/bin/sh\n"
                                 "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"File\"'; exit 0; }\n"
                                 "out=\"${DEVICE_URI#capture:}\"\n"
                                 "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; "
                                 "else cat > \"$out.part\"; fi\n"
                                 "mv \"$out.part\" \"$out\"\n"),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

#ifdef KOG_HAVE_CUPS
    bool serverAnswers()
    {
        if (!QFile::exists(path("cups.sock")))
            return false;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, "receipt", nullptr);
        if (!dest)
            return false;
        cupsFreeDests(1, dest);
        return true;
    }

    int jobCount(const char* queue)
    {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n, jobs);
        return n;
    }
#endif

    QString serverLog()
    {
        QFile log(path("log/error_log"));
        const QByteArray text = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        return QString::fromUtf8(server.readAll() + text.right(2000));
    }

    QByteArray waitForFile(const QString& file)
    {
        const QDeadlineTimer deadline(15000);
        while (!QFile::exists(file) && !deadline.hasExpired())
            QThread::msleep(50);
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QProcess server;
    QByteArray socketName;
    int waits = 0;
};

} // namespace

TEST_F(CupsOutputTest, SendsTheWholeStreamAsOneRawJob)
{
#ifdef KOG_HAVE_CUPS
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));

    // Dropped without close: a half receipt is never printed.
    openByteOutput(QStringLiteral("receipt"))->write(QByteArray("half"));

    auto out = openByteOutput(QStringLiteral("receipt"));
    out->write(bytes.left(100));
    out->flush();
    out->write(bytes.mid(100));
    out->close();

    EXPECT_EQ(waitForFile(path("receipt.bin")), bytes) << serverLog().toStdString();
    EXPECT_EQ(jobCount("receipt"), 1);
    EXPECT_EQ(waits, 0);
#endif
}

TEST_F(CupsOutputTest, MissingOrRefusingQueueRaisesNamingIt)
{
#ifdef KOG_HAVE_CUPS
    try {
        openByteOutput(QStringLiteral("nosuchqueue"));
        ADD_FAILURE() << "a missing queue was opened";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nosuchqueue"))) << e.what();
    }
    EXPECT_EQ(waits, OutputRetry::kAttempts - 1);

    auto out = openByteOutput(QStringLiteral("stopped"));
    out->write(QByteArray("\x1B\x40", 2));
    try {
        out->close();
        ADD_FAILURE() << "a queue that refuses jobs took one";
    } catch (const KogError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("stopped"))) << e.what();
    }
#endif
}
