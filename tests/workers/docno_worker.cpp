// One terminal drawing document numbers, for the concurrency test and benchmark.
//   docno_worker draw   SERVER DATABASE COUNT SEED CODE YEAR
//   docno_worker insert SERVER DATABASE COUNT
// The engine, data folder, user and password come from the installation's
// settings (KOGPOS_ENGINE, KOGPOS_DATA_DIR, KOGPOS_DB_USER, KOGPOS_DB_PASSWORD).
// "draw" commits about two draws in three and rolls the rest back; it prints
// each committed number on its own line, in commit order. "insert" writes
// single-row inserts, each in its own transaction, as a baseline.
#include "platform/KogError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TStoredProc.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QTextStream>
#include <random>

namespace {

int draw(TDatabase& db, int count, unsigned seed, const QString& code, int year, QTextStream& out)
{
    std::mt19937 rng(seed);
    TStoredProc sp(db.AliasName, "NewDocumentNo");
    for (int i = 0; i < count; ++i) {
        db.StartTransaction();
        try {
            sp.ParamByName("@DocCode").setAsString(code);
            sp.ParamByName("@DocYear").setAsInteger(year);
            sp.ExecProc();
        } catch (...) {
            db.Rollback();
            throw;
        }
        const QString no = sp.ParamByName("@NewNo").AsString();
        if (rng() % 3 == 0) {
            db.Rollback();
            continue;
        }
        db.Commit();
        out << no << '\n';
        out.flush();
    }
    return 0;
}

int insert(TDatabase& db, int count)
{
    TQuery ins(db.AliasName, {"INSERT INTO UserLog (LogDate, UserId, Remark) VALUES (:LogDate, :UserId, :Remark)"});
    for (int i = 0; i < count; ++i) {
        db.StartTransaction();
        ins.ParamByName("LogDate").setAsDateTime(QDateTime::currentDateTime());
        ins.ParamByName("UserId").setAsInteger(i);
        ins.ParamByName("Remark").setAsString("baseline");
        ins.ExecSQL();
        db.Commit();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList a = app.arguments();
    const bool isDraw = a.size() == 8 && a[1] == "draw";
    const bool isInsert = a.size() == 5 && a[1] == "insert";
    if (!isDraw && !isInsert) {
        err << "usage: docno_worker draw SERVER DATABASE COUNT SEED CODE YEAR\n"
               "       docno_worker insert SERVER DATABASE COUNT\n";
        return 2;
    }
    try {
        Settings::set(Settings::load());
        Schema::RegisterProcedures();
        TDatabase db("DMDATA");
        db.Params = {"DATABASE NAME=" + a[3], "SERVER NAME=" + a[2]};
        db.Open();
        const int count = a[4].toInt();
        return isDraw ? draw(db, count, a[5].toUInt(), a[6], a[7].toInt(), out) : insert(db, count);
    } catch (const KogError& e) {
        err << "docno_worker: " << e.message() << '\n';
        return 1;
    }
}
