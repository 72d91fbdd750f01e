#pragma once
// What the benchmarks share: a throwaway company database on the embedded
// engine with fresh data modules on it, and a reporter that keeps each run's time.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/db/DbEngine.h"
#include "platform/db/TQuery.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <map>
#include <string>

// The company database BENCH in a temporary folder, its schema applied, with DM
// and DmConfig on it; the benchmark fills it and then opens DM's configuration.
// Given a PostgreSQL server ("host:port", the user and password from the
// installation's settings), the database KOG_BENCH is made there instead, and
// dropped at the end.
struct BenchCompany {
    QTemporaryDir dir;
    QString pg;

    explicit BenchCompany(const QString& pgServer = QString()) : pg(pgServer)
    {
        Settings s = pg.isEmpty() ? Settings::defaults() : Settings::load();
        s.engine = pg.isEmpty() ? "sqlite" : "postgresql";
        s.dataDir = dir.path();
        Settings::set(s);
        const DbTarget t = target();
        DbEngine::current().createServer(t);
        if (!pg.isEmpty())
            DbEngine::current().dropDatabase(t, database());
        DbEngine::current().createDatabase(t, database());
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig;
        DM = new TDM;
        DM->DMdata->BeforeConnect = nullptr;
        DM->DMdata->AfterConnect = nullptr;
        DM->DMdata->Params = QStringList{"DATABASE NAME=" + database(), "SERVER NAME=" + t.server};
        Schema::Apply(*DM->DMdata, Schema::Kind::Company);
    }

    ~BenchCompany()
    {
        delete DM;
        DM = nullptr;
        delete DmConfig;
        DmConfig = nullptr;
        if (!pg.isEmpty())
            DbEngine::current().dropDatabase(target(), database());
    }

    QString engine() const { return pg.isEmpty() ? "SQLite" : "PostgreSQL"; }

private:
    QString database() const { return pg.isEmpty() ? "BENCH" : "KOG_BENCH"; }
    DbTarget target() const
    {
        const Settings& s = Settings::get();
        return DbTarget{pg.isEmpty() ? QString("KOG") : pg, QString(), s.dbUser, s.dbPassword};
    }
};

// The console report, keeping each run's real time by benchmark name.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the first run whose name starts with prefix, 0 when none ran.
    double TimeOf(const std::string& prefix) const
    {
        for (const auto& [name, t] : m_times)
            if (name.rfind(prefix, 0) == 0)
                return t;
        return 0.0;
    }

private:
    std::map<std::string, double> m_times;
};

// The statement a query ran, as the baseline runs it: prepared once on the
// company connection, bound with the query's values, every value read.
class BareStatement {
public:
    explicit BareStatement(TQuery& query) : m_q(DM->DMdata->Sql())
    {
        const QString sql = query.SQL.join('\n');
        static const QRegularExpression param(":([A-Za-z_]+)");
        for (auto it = param.globalMatch(sql); it.hasNext();)
            m_values << query.ParamByName(it.next().captured(1)).Value;
        QString positional = sql;
        positional.replace(param, "?");
        m_q.setForwardOnly(true);
        if (!m_q.prepare(positional))
            throw std::runtime_error("prepare failed");
    }
    // Runs it and reads its first row, or every row when full; the rows read.
    int Read(bool full)
    {
        for (int i = 0; i < m_values.size(); ++i)
            m_q.bindValue(i, m_values[i]);
        if (!m_q.exec())
            throw std::runtime_error(("bare statement: " + m_q.lastError().text()).toStdString());
        const int columns = m_q.record().count();
        int rows = 0;
        while (m_q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(m_q.value(c));
            if (++rows == 1 && !full)
                break;
        }
        if (m_q.lastError().isValid())
            throw std::runtime_error(("bare statement: " + m_q.lastError().text()).toStdString());
        m_q.finish();
        return rows;
    }

private:
    QSqlQuery m_q;
    QVariantList m_values;
};

// The rows of the statement a query holds, with its parameters' values, as the
// engine counts them: what each side of a list benchmark must have read.
inline int ListedRows(TQuery& query)
{
    TQuery counted(query.DatabaseName, QStringList{"SELECT COUNT(*) FROM ("} + query.SQL + QStringList{") Listed"});
    for (int i = 0; i < query.Params().Count(); ++i)
        counted.ParamByName(query.Params().Items(i).Name).Value = query.Params().Items(i).Value;
    counted.Open();
    return counted.Fields(0).AsInteger();
}
