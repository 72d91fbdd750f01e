// Document numbers drawn per second by eight terminals at once, against plain
// single-row inserts (one per transaction) by eight terminals, in the same run.
//   bench_DocumentNo [DRAWS_PER_TERMINAL]
// SQLite in a temporary data folder by default; with KOGPOS_BENCH_PG=host:port
// (and KOGPOS_DB_USER / KOGPOS_DB_PASSWORD) against that PostgreSQL server.
#include "platform/KogError.h"
#include "platform/db/DbEngine.h"
#include "platform/db/TDatabase.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"
#include "tests/workers/WorkerPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Each phase runs this many worker processes at once, and each one does the number of operations
// given on the command line.
constexpr int kTerminals = 8;

// Measures the wall time of a whole phase, so worker start-up is counted too. Any worker that did
// not finish or exited nonzero throws. For example, 8 × 200 = 1600 operations in 2 s gives 800 per
// second.
double perSecond(const QString& what, const std::vector<QStringList>& args, const QProcessEnvironment& env,
                 int total)
{
    QElapsedTimer t;
    t.start();
    const auto results = runWorkers(KOG_DOCNO_WORKER, args, env, 600000);
    const double secs = t.nsecsElapsed() / 1e9;
    for (const WorkerResult& r : results)
        if (!r.finished || r.exitCode != 0)
            throw KogError(what + ": a worker failed: " + r.err);
    return total / secs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Defaults to 200; a non-numeric argument gives 0.
    const int count = argc > 1 ? QString(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    Settings s = Settings::load();
    QString server = "KOG";
    const QString pg = qEnvironmentVariable("KOGPOS_BENCH_PG");
    if (!pg.isEmpty()) {
        s.engine = "postgresql";
        server = pg;
    } else {
        s.engine = "sqlite";
        s.dataDir = dir.path();
    }
    Settings::set(s);
    DbTarget t{server, QString(), s.dbUser, s.dbPassword};
    const QString name = "KOG_BENCH_DOCNO";
    try {
        const DbEngine& engine = DbEngine::current();
        engine.createServer(t);
        // Dropped first so a database left over from a failed run does not block the create.
        engine.dropDatabase(t, name);
        engine.createDatabase(t, name);
        {
            TDatabase db("BENCH");
            db.Params = {"DATABASE NAME=" + name, "SERVER NAME=" + server};
            Schema::Apply(db, Schema::Kind::Company);
            // The only DocumentNo row, with LastNo at 0. Every draw worker asks for code CS and
            // year 2025, so all eight contend for this row. The block closes the connection before
            // the workers start.
            db.ExecSQL("INSERT INTO DocumentNo (Code, DocYear, Prefix, LastNo, DocumentLength) "
                       "VALUES ('CS', 2025, 'CS', 0, 10)");
        }
        const QProcessEnvironment env = workerEnvironment(s.engine, s.dataDir, s.dbUser, s.dbPassword);
        std::vector<QStringList> inserts, draws;
        for (int i = 0; i < kTerminals; ++i) {
            inserts.push_back({"insert", server, name, QString::number(count)});
            draws.push_back({"draw", server, name, QString::number(count), QString::number(i), "CS", "2025"});
        }
        const int total = kTerminals * count;
        // Inserts run first, then draws, one phase after the other; the printed ratio is drawn
        // divided by base.
        const double base = perSecond("insert", inserts, env, total);
        const double drawn = perSecond("draw", draws, env, total);
        out << QString("engine %1, %2 terminals x %3\n").arg(s.engine).arg(kTerminals).arg(count);
        out << QString("  single-row inserts: %1 per second\n").arg(base, 0, 'f', 0);
        out << QString("  document-number draws (a third rolled back): %1 per second (%2 of the inserts' rate)\n")
                   .arg(drawn, 0, 'f', 0)
                   .arg(drawn / base, 0, 'f', 2);
        // Dropped only on success; after a KogError the database stays until the next run drops
        // it.
        engine.dropDatabase(t, name);
    } catch (const KogError& e) {
        QTextStream(stderr) << "bench_DocumentNo: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
