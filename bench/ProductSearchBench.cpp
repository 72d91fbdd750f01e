// The multi-select product search on 100,000 products in layout 0: the time
// until the first rows stand in the grid and until the whole list is in,
// against the same statement run bare (prepared, every value read).
#include "BenchCompany.h"
#include "lookups/Fr_SearchProductServiceMulSelect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int Products = 100000;

struct Company : BenchCompany {
    Company()
    {
        DmConfig->ThaiLanguage = true;
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "generated %d products in %.1f s\n", Products, timer.elapsed() / 1000.0);
        DM->OpenConfig();
    }

    void generate()
    {
        TDatabase& db = *DM->DMdata;
        db.StartTransaction();
        db.ExecSQL("INSERT INTO Config (Id, RunYear, SearchProductNo, SearchProductMethod, ShowLastSearch)"
                   " VALUES (1, 2024, 0, 0, 'N')");
        QSqlQuery product(db.Sql());
        product.prepare("INSERT INTO Product (Id, Code, ThaiName, ProductType, Remark, Picture1, Blocked)"
                        " VALUES (?, ?, ?, 'P', ?, ?, ?)");
        static const char* const names[] = {"น้ำดื่ม", "ข้าวสาร", "น้ำตาล", "สบู่", "ยาสีฟัน"};
        for (int p = 1; p <= Products; ++p) {
            // Ten code families of 10,000 each: "B0..." is one of them.
            const QString code = QString("%1%2").arg(QChar('A' + p % 10)).arg(p, 6, 10, QChar('0'));
            for (const QVariant& v : {QVariant(p), QVariant(code), QVariant(QString::fromUtf8(names[p % 5]) + " " + code),
                                      p % 3 ? QVariant(QString("shelf %1").arg(p % 97)) : QVariant(),
                                      QVariant(code.toLower() + ".jpg"), QVariant(p % 50 ? "N" : "Y")})
                product.addBindValue(v);
            if (!product.exec())
                throw std::runtime_error("insert failed");
        }
        db.Commit();
        db.ExecSQL("ANALYZE");
    }
};

Company* company = nullptr;

QString prefixOf(int which)
{
    return which == 0 ? QString() : QString("B0");
}

// The rows of each search as the engine counts them, and what a side failed to
// read; a run with any failure prints no figure.
int expectedRows[2] = {-1, -1};
QStringList faults;

void check(bool ok, const QString& what)
{
    if (!ok && !faults.contains(what))
        faults << what;
}

// One search through the dialog, timed to its first rows or to its last.
void BM_Search(benchmark::State& state, bool full)
{
    TFrSearchProductServiceMulSelect dlg;
    dlg.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        dlg.Code->setText(prefixOf(static_cast<int>(state.range(0))));
        state.ResumeTiming();
        dlg.BtSearch->click();
        if (full)
            while (!dlg.QSearch->FetchComplete())
                QApplication::processEvents();
        state.PauseTiming();
        const int rows = dlg.QSearch->RecordCount(), expected = expectedRows[state.range(0)];
        state.counters["rows"] = rows;
        check(full ? rows == expected : (rows > 0) == (expected > 0),
              QString("the dialog read %1 rows of a list of %2").arg(rows).arg(expected));
        dlg.Fetch->Stop();
        dlg.QSearch->Close();
        state.ResumeTiming();
    }
}

void BM_DialogFirstRows(benchmark::State& state) { BM_Search(state, false); }
void BM_DialogFullList(benchmark::State& state) { BM_Search(state, true); }

// The statement the dialog runs, prepared once and read row by row.
void BM_Bare(benchmark::State& state, bool full)
{
    TFrSearchProductServiceMulSelect dlg;
    dlg.show();
    QApplication::processEvents();
    dlg.Code->setText(prefixOf(static_cast<int>(state.range(0))));
    dlg.BtSearch->click();
    BareStatement bare(*dlg.QSearch);
    dlg.QSearch->Close();
    const int expected = expectedRows[state.range(0)];
    for (auto _ : state) {
        const int rows = bare.Read(full);
        check(rows == (full ? expected : std::min(expected, 1)),
              QString("the bare statement read %1 rows of a list of %2").arg(rows).arg(expected));
    }
}

void BM_BareFirstRow(benchmark::State& state) { BM_Bare(state, false); }
void BM_BareFullList(benchmark::State& state) { BM_Bare(state, true); }

// Argument 0: an empty filter; 1: a typed prefix of two characters.
// Medians of three repetitions: the machine may be busy with other work.
BENCHMARK(BM_DialogFirstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFirstRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DialogFullList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFullList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    company = new Company;
    for (int which : {0, 1}) {
        // One untimed search of each first, so that no figure pays for the process's first large list;
        // its statement counted apart from both sides.
        TFrSearchProductServiceMulSelect warm;
        warm.show();
        warm.Code->setText(prefixOf(which));
        warm.BtSearch->click();
        warm.Fetch->FetchAll();
        expectedRows[which] = ListedRows(*warm.QSearch);
    }
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (!faults.isEmpty()) {
        std::printf("NOT MEASURED: %s\n", qPrintable(faults.join("; ")));
        delete company;
        benchmark::Shutdown();
        return 1;
    }
    for (const char* arg : {"0", "1"}) {
        const std::string suffix = std::string("/") + arg + "/iterations";
        auto timeOf = [&](const std::string& name) {
            return reporter.TimeOf(name + (name.find("FirstRow") != std::string::npos ? ":5" : ":3") + "/repeats:3_median");
        };
        const double first = timeOf("BM_DialogFirstRows" + suffix), full = timeOf("BM_DialogFullList" + suffix),
                     bareFirst = timeOf("BM_BareFirstRow" + suffix), bareFull = timeOf("BM_BareFullList" + suffix);
        if (bareFull > 0)
            std::printf("%s: first rows %.1f ms (bare %.1f ms); full list %.1f ms, bare %.1f ms, ratio %.2f (target < 2)\n",
                        *arg == '0' ? "empty filter" : "prefix \"B0\"", first, bareFirst, full, bareFull, full / bareFull);
    }
    delete company;
    benchmark::Shutdown();
    return 0;
}
