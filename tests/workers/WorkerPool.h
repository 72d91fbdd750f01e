/*
 * Starts one process per argument list, all with the same environment, then waits for each in turn
 * and gathers its exit code and output into a WorkerResult. A worker that times out or exits
 * abnormally is killed before its output is read. workerEnvironment builds that shared environment
 * from the current one plus the installation's engine, data folder, user and password.
 */
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Runs several copies of a program at once and collects what each wrote.
struct WorkerResult {
    // True only when the worker ended by itself within the timeout; a crash or a kill leaves it
    // false.
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

inline std::vector<WorkerResult> runWorkers(const QString& program, const std::vector<QStringList>& argsPerWorker,
                                            const QProcessEnvironment& env, int timeoutMs)
{
    // Every worker is started before any is waited on, so they run side by side. Each wait's
    // timeout starts when that wait begins, so later workers get longer in total.
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& args : argsPerWorker) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(program, args);
        procs.push_back(std::move(p));
    }
    std::vector<WorkerResult> out;
    for (auto& p : procs) {
        WorkerResult r;
        r.finished = p->waitForFinished(timeoutMs) && p->exitStatus() == QProcess::NormalExit;
        if (!r.finished) {
            // A stuck worker must not outlive the run.
            p->kill();
            p->waitForFinished(5000);
        }
        r.exitCode = p->exitCode();
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        out.push_back(r);
    }
    return out;
}

// The environment that hands a worker the installation's settings.
inline QProcessEnvironment workerEnvironment(const QString& engine, const QString& dataDir, const QString& user,
                                             const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KOGPOS_ENGINE", engine);
    env.insert("KOGPOS_DATA_DIR", dataDir);
    env.insert("KOGPOS_DB_USER", user);
    // An empty password removes any inherited KOGPOS_DB_PASSWORD rather than setting it to an
    // empty value.
    if (password.isEmpty())
        env.remove("KOGPOS_DB_PASSWORD");
    else
        env.insert("KOGPOS_DB_PASSWORD", password);
    return env;
}
