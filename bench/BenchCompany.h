#pragma once
// What the benchmarks share: a throwaway company database on the embedded
// engine with fresh data modules on it, and a reporter that keeps each run's time.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/db/DbEngine.h"
#include "platform/settings/Settings.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <map>
#include <string>

// The company database BENCH in a temporary folder, its schema applied, with DM
// and DmConfig on it; the benchmark fills it and then opens DM's configuration.
struct BenchCompany {
    QTemporaryDir dir;

    BenchCompany()
    {
        Settings s = Settings::defaults();
        s.engine = "sqlite";
        s.dataDir = dir.path();
        Settings::set(s);
        DbTarget t;
        t.server = "KOG";
        DbEngine::current().createServer(t);
        DbEngine::current().createDatabase(t, "BENCH");
        Schema::RegisterProcedures();
        DmConfig = new TDMConfig;
        DM = new TDM;
        DM->DMdata->BeforeConnect = nullptr;
        DM->DMdata->AfterConnect = nullptr;
        DM->DMdata->Params = QStringList{"DATABASE NAME=BENCH", "SERVER NAME=KOG"};
        Schema::Apply(*DM->DMdata, Schema::Kind::Company);
    }

    ~BenchCompany()
    {
        delete DM;
        DM = nullptr;
        delete DmConfig;
        DmConfig = nullptr;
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
