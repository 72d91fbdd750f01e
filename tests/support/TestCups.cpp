/*
 * Runs a private cupsd in a temporary folder with its own configuration and one queue per Queue;
 * each queue's device is a shell backend that writes a job to <folder>/<queue>.bin. The
 * constructor writes the files, starts the server, points libcups and CUPS_SERVER at its socket,
 * then polls until every queue answers. Any failure leaves a reason in m_why instead of throwing.
 * The destructor restores the variable and stops the server. Built without CUPS, only the reason
 * is set and jobCount returns 0.
 */
#include "TestCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#ifdef KOG_HAVE_CUPS
#include <cups/cups.h>
#endif

TestCups::TestCups(const QList<Queue>& queues, const QString& defaultQueue)
{
#ifndef KOG_HAVE_CUPS
    Q_UNUSED(queues);
    Q_UNUSED(defaultQueue);
    m_why = "built without CUPS";
#else
    const QString cupsd = QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"});
    const QString cupsExec = "/usr/lib/cups/daemon/cups-exec";
    if (cupsd.isEmpty() || !QFile::exists(cupsExec)) {
        m_why = "no CUPS server here (Debian package cups-daemon)";
        return;
    }
    // An invalid m_dir means the temporary folder could not be made.
    if (!m_dir.isValid() || !writeServerFiles(cupsExec, queues, defaultQueue)) {
        m_why = "the server's files cannot be written";
        return;
    }
    m_server.setProgram(cupsd);
    // -f keeps cupsd in the foreground, so m_server follows its life; -c and -s name the two files
    // written by writeServerFiles.
    m_server.setArguments({"-f", "-c", path("conf/cupsd.conf"), "-s", path("conf/cups-files.conf")});
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start();
    if (!m_server.waitForStarted(5000)) {
        m_why = "cupsd did not start: " + m_server.errorString();
        return;
    }
    // m_socket is set only once the server has started; the destructor restores CUPS_SERVER only
    // when it is set.
    m_socket = QFile::encodeName(path("cups.sock"));
    m_hadEnv = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldEnv = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", m_socket);
    // cupsSetServer steers libcups calls in this thread; the environment variable reaches code
    // that reads CUPS_SERVER.
    cupsSetServer(m_socket.constData());
    const QDeadlineTimer deadline(15000);
    // Polls every 100 ms for up to 15 s, and stops early if cupsd has exited, so a bad
    // configuration is reported with its log.
    while (!answers(queues)) {
        if (deadline.hasExpired() || m_server.state() != QProcess::Running) {
            m_why = "cupsd did not come up: " + log();
            return;
        }
        QThread::msleep(100);
    }
#endif
}

TestCups::~TestCups()
{
#ifdef KOG_HAVE_CUPS
    if (!m_socket.isEmpty()) {
        cupsSetServer(nullptr);
        if (m_hadEnv)
            qputenv("CUPS_SERVER", m_oldEnv);
        else
            qunsetenv("CUPS_SERVER");
    }
#endif
    // terminate sends SIGTERM; a server still running after 5 s is killed.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
}

bool TestCups::writeFile(const QString& rel, const QString& text, QFile::Permissions perms)
{
    QFile f(path(rel));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    f.close();
    // Empty perms leaves the mode as created; the backend is given its execute bit here.
    return !perms || f.setPermissions(perms);
}

bool TestCups::writeServerFiles(const QString& cupsExec, const QList<Queue>& queues, const QString& defaultQueue)
{
    for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "bin/backend", "bin/daemon"})
        if (!QDir().mkpath(path(sub)))
            return false;
    // The system cups-exec is linked into bin/daemon of the ServerBin set in cups-files.conf.
    if (!QFile::link(cupsExec, path("bin/daemon/cups-exec")))
        return false;
    QString printers;
    // The default queue gets a DefaultPrinter section instead of Printer; e.g. queues A and B with
    // default B give <Printer A>…</Printer> then <DefaultPrinter B>…</DefaultPrinter>. A default
    // name that matches no queue leaves no default.
    for (const Queue& q : queues)
        printers += QString("<%1 %2>\nDeviceURI capture:%3\nState Idle\nAccepting %4\nShared No\n</%5>\n")
                        .arg(q.name == defaultQueue ? "DefaultPrinter" : "Printer", q.name, path(q.name + ".bin"),
                             q.accepting ? "Yes" : "No", q.name == defaultQueue ? "DefaultPrinter" : "Printer");
    // cupsd listens only on the socket in the folder, with browsing and the web interface off. The
    // backend copies $6 (or standard input when $6 is empty) into $out.part and then renames it,
    // so waitForJob, which waits only for the file to exist, never reads a half-written job.
    return writeFile("conf/cupsd.conf",
                     QString("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                             "DefaultAuthType None\n<Location />\nOrder allow,deny\nAllow all\n</Location>\n")
                         .arg(path("cups.sock")))
           && writeFile("conf/cups-files.conf",
                        QString("ServerRoot %1/conf\nServerBin %1/bin\nRequestRoot %1/spool\n"
                                "TempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                                "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                "PageLog %1/log/page_log\nPrintcap %1/printcap\n")
                            .arg(m_dir.path()))
           && writeFile("conf/printers.conf", printers)
           // The device: a backend that stores the job's bytes in the file its URI names.
           && writeFile("bin/backend/capture",
                        "#!/bin/sh\n"
                        "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"File\"'; exit 0; }\n"
                        "out=\"${DEVICE_URI#capture:}\"\n"
                        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                        "mv \"$out.part\" \"$out\"\n",
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TestCups::answers(const QList<Queue>& queues) const
{
#ifdef KOG_HAVE_CUPS
    // No libcups call is made before the socket file exists.
    if (!QFile::exists(path("cups.sock")))
        return false;
    for (const Queue& q : queues) {
        // CUPS_HTTP_DEFAULT goes to the server set by cupsSetServer, that is, the private one.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, q.name.toUtf8().constData(), nullptr);
        if (!dest)
            return false;
        cupsFreeDests(1, dest);
    }
    return true;
#else
    Q_UNUSED(queues);
    return false;
#endif
}

int TestCups::jobCount(const QString& queue) const
{
#ifdef KOG_HAVE_CUPS
    cups_job_t* jobs = nullptr;
    // CUPS_WHICHJOBS_ALL counts finished jobs as well as pending ones.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
#else
    Q_UNUSED(queue);
    return 0;
#endif
}

QByteArray TestCups::waitForJob(const QString& queue) const
{
    const QString file = path(queue + ".bin");
    const QDeadlineTimer deadline(15000);
    // Polls every 50 ms; after 15 s the open below fails and the result is empty. A file left by
    // an earlier job is returned at once.
    while (!QFile::exists(file) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TestCups::log()
{
    QFile errors(path("log/error_log"));
    const QByteArray text = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
    // The server's merged output comes first, then at most the last 2000 bytes of the error log.
    return QString::fromUtf8(m_server.readAll() + text.right(2000));
}
