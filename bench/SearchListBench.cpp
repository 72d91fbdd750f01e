// The customer search and the bill search on 100,000 rows: the time from the
// search's start until its first rows are painted in the grid, and until the
// whole list is in, against the same statement run bare (a prepared query read
// to its first row, and to its end, every value read).
#include "BenchCompany.h"
#include "lookups/Fr_SearchPosNo.h"
#include "lookups/U_SearchCustomer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rows = 100000;

struct Company : BenchCompany {
    Company()
    {
        DmConfig->ThaiLanguage = true;
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "generated %d customers and %d bills in %.1f s\n", Rows, Rows, timer.elapsed() / 1000.0);
        DM->OpenConfig();
    }

    static void exec(QSqlQuery& q, const QVariantList& values)
    {
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw std::runtime_error("insert failed");
    }

    void generate()
    {
        TDatabase& db = *DM->DMdata;
        db.StartTransaction();
        db.ExecSQL("INSERT INTO Config (Id, RunYear, ShowLastSearch) VALUES (1, 2024, 'N')");
        QSqlQuery misc(db.Sql()), salesman(db.Sql()), customer(db.Sql()), bill(db.Sql());
        misc.prepare("INSERT INTO Misc (Id, GroupCode, Code, Description) VALUES (?, 'PROVINCE', ?, ?)");
        salesman.prepare("INSERT INTO Salesman (Id, Code, Name, SurName) VALUES (?, ?, ?, ?)");
        customer.prepare("INSERT INTO Customer (Id, Code, Name, NameEng, Address1, Address2, Province, Salesman,"
                         " PhoneNo, FaxNo, Blocked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')");
        bill.prepare("INSERT INTO PosHd (Id, PosNo, PosType, PosDate, Salesman, Customer, Total, DelFlag, DelRemark,"
                     " Printed) VALUES (?, ?, 'C', ?, ?, ?, ?, ?, ?, 'Y')");
        for (int p = 1; p <= 77; ++p)
            exec(misc, {p, QString("P%1").arg(p, 2, 10, QChar('0')), QString::fromUtf8("จังหวัด %1").arg(p)});
        for (int s = 1; s <= 50; ++s)
            exec(salesman, {s, QString("S%1").arg(s, 3, 10, QChar('0')), QString::fromUtf8("พนักงาน %1").arg(s),
                            QString::fromUtf8("นามสกุล %1").arg(s)});
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        for (int c = 1; c <= Rows; ++c) {
            const QString code = QString("C%1").arg(c, 6, 10, QChar('0'));
            exec(customer, {c, code, QString::fromUtf8("ลูกค้า %1").arg(code), QString("Customer %1").arg(code),
                            QString("%1 Moo %2").arg(c % 300).arg(c % 12), QString("Road %1").arg(c % 41),
                            1 + c % 77, 1 + c % 50, QString("02-%1").arg(c, 7, 10, QChar('0')),
                            c % 4 ? QVariant() : QVariant(QString("02-9%1").arg(c, 6, 10, QChar('0')))});
            const bool cancelled = c % 40 == 0;
            exec(bill, {c, QString("PS%1").arg(c, 8, 10, QChar('0')), start.addSecs(qint64(c) * 300), 1 + c % 50,
                        1 + (c * 7) % Rows, double(c % 5000) + 0.25, cancelled ? "Y" : "N",
                        cancelled ? QVariant("wrong price") : QVariant()});
        }
        db.Commit();
        db.ExecSQL("ANALYZE");
    }
};

// A search dialog as the benchmark drives it.
struct Search {
    std::function<QDialog*()> make;
    std::function<TQuery*(QDialog*)> query;
    std::function<TDBGrid*(QDialog*)> grid;
    std::function<void(QDialog*)> run;
};

Search customerSearch()
{
    return {[] { return new TF_SearchCustomer; },
            [](QDialog* d) { return static_cast<TF_SearchCustomer*>(d)->QSearch; },
            [](QDialog* d) { return static_cast<TF_SearchCustomer*>(d)->ListData; },
            [](QDialog* d) { static_cast<TF_SearchCustomer*>(d)->BtSearch->click(); }};
}

Search billSearch()
{
    return {[] { return new TFrSearchPos; },
            [](QDialog* d) { return static_cast<TFrSearchPos*>(d)->QSearch; },
            [](QDialog* d) { return static_cast<TFrSearchPos*>(d)->DgSearch; },
            [](QDialog* d) { static_cast<TFrSearchPos*>(d)->BtSearch->click(); }};
}

Search searchOf(int which)
{
    return which == 0 ? customerSearch() : billSearch();
}

// One search through the dialog, timed to its first rows painted or to its last row in.
void BM_Dialog(benchmark::State& state, bool full)
{
    const Search s = searchOf(static_cast<int>(state.range(0)));
    std::unique_ptr<QDialog> dlg(s.make());
    dlg->show();
    QApplication::processEvents();
    TQuery* q = s.query(dlg.get());
    for (auto _ : state) {
        s.run(dlg.get());
        s.grid(dlg.get())->viewport()->repaint();
        if (full)
            while (!q->FetchComplete())
                QApplication::processEvents();
        state.PauseTiming();
        state.counters["rows"] = q->RecordCount();
        q->Close();
        state.ResumeTiming();
    }
}

void BM_DialogFirstRows(benchmark::State& state) { BM_Dialog(state, false); }
void BM_DialogFullList(benchmark::State& state) { BM_Dialog(state, true); }

// The statement the dialog runs, prepared once and read row by row.
void BM_Bare(benchmark::State& state, bool full)
{
    const Search s = searchOf(static_cast<int>(state.range(0)));
    std::unique_ptr<QDialog> dlg(s.make());
    dlg->show();
    QApplication::processEvents();
    s.run(dlg.get());
    BareStatement bare(*s.query(dlg.get()));
    s.query(dlg.get())->Close();
    for (auto _ : state)
        bare.Read(full);
}

void BM_BareFirstRow(benchmark::State& state) { BM_Bare(state, false); }
void BM_BareFullList(benchmark::State& state) { BM_Bare(state, true); }

// Argument 0: the customer search; 1: the bill search; both with empty criteria.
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
    auto* company = new Company;
    for (int which : {0, 1}) {
        // One untimed search of each first, so that no figure pays for the process's first large list.
        const Search s = searchOf(which);
        std::unique_ptr<QDialog> warm(s.make());
        warm->show();
        s.run(warm.get());
        while (!s.query(warm.get())->FetchComplete())
            QApplication::processEvents();
    }
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* arg : {"0", "1"}) {
        const std::string suffix = std::string("/") + arg + "/iterations";
        auto timeOf = [&](const std::string& name) {
            return reporter.TimeOf(name + (name.find("First") != std::string::npos ? ":5" : ":3") + "/repeats:3_median");
        };
        const double first = timeOf("BM_DialogFirstRows" + suffix), full = timeOf("BM_DialogFullList" + suffix),
                     bareFirst = timeOf("BM_BareFirstRow" + suffix), bareFull = timeOf("BM_BareFullList" + suffix);
        if (bareFull > 0 && bareFirst > 0)
            std::printf("%s search: first rows %.1f ms, bare first row %.3f ms, ratio %.0f (target < 50 ms);"
                        " full list %.1f ms, bare %.1f ms, ratio %.2f (target < 2)\n",
                        *arg == '0' ? "customer" : "bill", first, bareFirst, first / bareFirst, full, bareFull,
                        full / bareFull);
    }
    delete company;
    benchmark::Shutdown();
    return 0;
}
