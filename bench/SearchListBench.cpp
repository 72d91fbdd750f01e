// The large search lists on 100,000 rows each: the customer search, the bill
// search and the product-unit search, with empty criteria, with a criterion
// that few rows meet and with one that no row meets. For each: the time from
// the search's start until its first rows (or its empty list) are painted in
// the grid, and until the whole list is in, against the same statement run
// bare (prepared once, read to its first row, and to its end, every value read).
// Before a figure is printed, both sides are checked to have read the whole
// list: its row count, and its first row. The embedded engine by default; with
// KOGPOS_BENCH_PG=host:port (and KOGPOS_DB_USER / KOGPOS_DB_PASSWORD) on that
// PostgreSQL server.
#include "BenchCompany.h"
#include "lookups/Fr_SearchPosNo.h"
#include "lookups/U_SearchCustomer.h"
#include "lookups/U_SearchProductUnits.h"

#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

constexpr int Rows = 100000;

// Rows written a few hundred to a statement, so that a shared server is filled quickly too.
class Bulk {
public:
    Bulk(TDatabase& db, const QString& table, const QStringList& columns) : m_db(db), m_table(table), m_columns(columns) {}
    ~Bulk() { flush(); }
    void add(const QVariantList& values)
    {
        m_values << values;
        if (++m_rows == kBatch)
            flush();
    }
    void flush()
    {
        if (m_rows == 0)
            return;
        // A full batch's statement is prepared once and run again for each batch.
        std::unique_ptr<QSqlQuery> last;
        QSqlQuery* q = nullptr;
        if (m_rows == kBatch) {
            if (!m_full)
                m_full = prepared(kBatch);
            q = m_full.get();
        } else {
            last = prepared(m_rows);
            q = last.get();
        }
        for (int i = 0; i < m_values.size(); ++i)
            q->bindValue(i, m_values[i]);
        if (!q->exec())
            throw std::runtime_error(("insert failed: " + q->lastError().text()).toStdString());
        m_values.clear();
        m_rows = 0;
    }

private:
    static constexpr int kBatch = 200;
    std::unique_ptr<QSqlQuery> prepared(int rows) const
    {
        const QString row = "(" + QStringList(m_columns.size(), "?").join(", ") + ")";
        auto q = std::make_unique<QSqlQuery>(m_db.Sql());
        q->prepare(QString("INSERT INTO %1 (%2) VALUES %3")
                       .arg(m_table, m_columns.join(", "), QStringList(rows, row).join(", ")));
        return q;
    }
    std::unique_ptr<QSqlQuery> m_full;
    TDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    QVariantList m_values;
    int m_rows = 0;
};

struct Company : BenchCompany {
    explicit Company(const QString& pg) : BenchCompany(pg)
    {
        DmConfig->ThaiLanguage = true;
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "%s: generated %d customers, bills and priced product units in %.1f s\n",
                     qPrintable(engine()), Rows, timer.elapsed() / 1000.0);
        DM->OpenConfig();
    }

    void generate()
    {
        TDatabase& db = *DM->DMdata;
        db.StartTransaction();
        db.ExecSQL("INSERT INTO Config (Id, RunYear, ShowLastSearch) VALUES (1, 2024, 'N')");
        {
            Bulk misc(db, "Misc", {"Id", "GroupCode", "Code", "Description"});
            for (int p = 1; p <= 77; ++p)
                misc.add({p, "PROVINCE", QString("P%1").arg(p, 2, 10, QChar('0')), QString::fromUtf8("จังหวัด %1").arg(p)});
            Bulk salesman(db, "Salesman", {"Id", "Code", "Name", "SurName"});
            for (int s = 1; s <= 50; ++s)
                salesman.add({s, QString("S%1").arg(s, 3, 10, QChar('0')), QString::fromUtf8("พนักงาน %1").arg(s),
                              QString::fromUtf8("นามสกุล %1").arg(s)});
        }
        Bulk customer(db, "Customer", {"Id", "Code", "Name", "NameEng", "Address1", "Address2", "Province", "Salesman",
                                       "PhoneNo", "FaxNo", "Blocked"});
        Bulk bill(db, "PosHd", {"Id", "PosNo", "PosType", "PosDate", "Salesman", "Customer", "Total", "DelFlag",
                                "DelRemark", "Printed"});
        Bulk product(db, "Product", {"Id", "Code", "ThaiName", "ProductType", "Blocked"});
        Bulk unit(db, "ProductUnits", {"Id", "Product", "UnitName", "Fraction", "BarCode", "SaleFlag"});
        Bulk price(db, "ProductPrice", {"Product", "ProductUnits", "PriceType", "Price"});
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        for (int c = 1; c <= Rows; ++c) {
            const QString code = QString("C%1").arg(c, 6, 10, QChar('0'));
            customer.add({c, code, QString::fromUtf8("ลูกค้า %1").arg(code), QString("Customer %1").arg(code),
                          QString("%1 Moo %2").arg(c % 300).arg(c % 12), QString("Road %1").arg(c % 41), 1 + c % 77,
                          1 + c % 50, QString("02-%1").arg(c, 7, 10, QChar('0')),
                          c % 4 ? QVariant() : QVariant(QString("02-9%1").arg(c, 6, 10, QChar('0'))), "N"});
            const bool cancelled = c % 40 == 0;
            bill.add({c, QString("PS%1").arg(c, 8, 10, QChar('0')), "C", start.addSecs(qint64(c) * 300), 1 + c % 50,
                      1 + (c * 7) % Rows, double(c % 5000) + 0.25, cancelled ? "Y" : "N",
                      cancelled ? QVariant("wrong price") : QVariant(), "Y"});
            const QString item = QString("P%1").arg(c, 6, 10, QChar('0'));
            product.add({c, item, QString::fromUtf8("สินค้า %1").arg(item), "P", "N"});
            unit.add({c, c, QString::fromUtf8("ชิ้น"), 1, QString("885%1").arg(c, 8, 10, QChar('0')), "Y"});
            price.add({c, c, 1, double(1 + c % 900)});
        }
        for (Bulk* b : {&customer, &bill, &product, &unit, &price})
            b->flush();
        db.Commit();
        db.ExecSQL("ANALYZE");
    }
};

// A search dialog as the benchmark drives it, with one of its criteria typed.
struct Search {
    std::function<QDialog*()> make;
    std::function<TQuery*(QDialog*)> query;
    std::function<TDBGrid*(QDialog*)> grid;
    std::function<void(QDialog*)> run;
    const char* key; // the column that names a row
};

Search customerSearch(const QString& name)
{
    return {[] { return new TF_SearchCustomer; },
            [](QDialog* d) { return static_cast<TF_SearchCustomer*>(d)->QSearch; },
            [](QDialog* d) { return static_cast<TF_SearchCustomer*>(d)->ListData; },
            [name](QDialog* d) {
                auto* s = static_cast<TF_SearchCustomer*>(d);
                s->CustomerName->setText(name);
                s->BtSearch->click();
            },
            "Code"};
}

Search billSearch(const QString& number)
{
    return {[] { return new TFrSearchPos; },
            [](QDialog* d) { return static_cast<TFrSearchPos*>(d)->QSearch; },
            [](QDialog* d) { return static_cast<TFrSearchPos*>(d)->DgSearch; },
            [number](QDialog* d) {
                auto* s = static_cast<TFrSearchPos*>(d);
                s->Code->setText(number);
                s->BtSearch->click();
            },
            "PosNo"};
}

Search unitSearch(const QString& name)
{
    return {[] {
                auto* d = new TF_SearchProductUnits;
                d->PriceType = 1;
                return d;
            },
            [](QDialog* d) { return static_cast<TF_SearchProductUnits*>(d)->Query1; },
            [](QDialog* d) { return static_cast<TF_SearchProductUnits*>(d)->SearchGrid; },
            [name](QDialog* d) {
                auto* s = static_cast<TF_SearchProductUnits*>(d);
                s->InputName->setText(name);
                s->BSearch->click();
            },
            "BarCode"};
}

struct Case {
    std::string name;
    Search search;
    // What each side read, checked before the figures are printed.
    int rows = -1;          // the list as the engine counts it
    QString firstKey;       // its first row
    QStringList faults;
};

std::vector<Case>& cases()
{
    static std::vector<Case> all;
    return all;
}

void fault(Case& c, const QString& what)
{
    if (!c.faults.contains(what))
        c.faults << what;
}

QString keyOf(const TQuery* q, const char* key)
{
    return q->Active() && !q->IsEmpty() ? q->RowValue(0, q->FieldByName(key).Index()).toString() : QString();
}

// One search through the dialog, timed to its first rows painted or to its last row in.
void BM_Dialog(benchmark::State& state, Case& c, bool full)
{
    std::unique_ptr<QDialog> dlg(c.search.make());
    dlg->show();
    QApplication::processEvents();
    TQuery* q = c.search.query(dlg.get());
    for (auto _ : state) {
        c.search.run(dlg.get());
        c.search.grid(dlg.get())->viewport()->repaint();
        if (full)
            while (!q->FetchComplete())
                QApplication::processEvents();
        state.PauseTiming();
        const int got = q->RecordCount();
        state.counters["rows"] = got;
        if (full && got != c.rows)
            fault(c, QString("the dialog's list held %1 of %2 rows").arg(got).arg(c.rows));
        if (!full && (c.rows > 0) != (got > 0))
            fault(c, QString("the dialog showed %1 first rows of a list of %2").arg(got).arg(c.rows));
        if (keyOf(q, c.search.key) != c.firstKey)
            fault(c, QString("the dialog's first row was \"%1\", not \"%2\"").arg(keyOf(q, c.search.key), c.firstKey));
        q->Close();
        state.ResumeTiming();
    }
}

// The statement the dialog runs, prepared once and read row by row.
void BM_Bare(benchmark::State& state, Case& c, bool full)
{
    std::unique_ptr<QDialog> dlg(c.search.make());
    dlg->show();
    QApplication::processEvents();
    c.search.run(dlg.get());
    BareStatement bare(*c.search.query(dlg.get()));
    c.search.query(dlg.get())->Close();
    for (auto _ : state) {
        const int got = bare.Read(full);
        state.PauseTiming();
        if (got != (full ? c.rows : std::min(c.rows, 1)))
            fault(c, QString("the bare statement read %1 rows of %2").arg(got).arg(c.rows));
        state.ResumeTiming();
    }
}

// The list as the engine counts it and its first row, read apart from both sides.
void count(Case& c)
{
    std::unique_ptr<QDialog> dlg(c.search.make());
    dlg->show();
    c.search.run(dlg.get());
    TQuery* q = c.search.query(dlg.get());
    c.firstKey = keyOf(q, c.search.key);
    q->Close();
    c.rows = ListedRows(*q);
    // One untimed search through the dialog as well, so that no figure pays for the process's first large list.
    c.search.run(dlg.get());
    while (!q->FetchComplete())
        QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto* company = new Company(qEnvironmentVariable("KOGPOS_BENCH_PG"));
    auto& all = cases();
    all.push_back({"customer_all", customerSearch("")});
    all.push_back({"customer_name_999", customerSearch("999")});
    all.push_back({"bill_all", billSearch("")});
    all.push_back({"bill_ends_99", billSearch("99")});
    all.push_back({"bill_ends_Z", billSearch("Z")});
    all.push_back({"units_all", unitSearch("")});
    all.push_back({"units_name_999", unitSearch("999")});
    all.push_back({"units_name_Z", unitSearch("Z")});
    for (Case& c : all) {
        count(c);
        // Medians of three repetitions: the machine may be busy with other work.
        benchmark::RegisterBenchmark(("BM_DialogFirstRows/" + c.name).c_str(), [&c](benchmark::State& s) { BM_Dialog(s, c, false); })
            ->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_BareFirstRow/" + c.name).c_str(), [&c](benchmark::State& s) { BM_Bare(s, c, false); })
            ->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_DialogFullList/" + c.name).c_str(), [&c](benchmark::State& s) { BM_Dialog(s, c, true); })
            ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_BareFullList/" + c.name).c_str(), [&c](benchmark::State& s) { BM_Bare(s, c, true); })
            ->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
    }
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int code = 0;
    std::printf("search lists on %s, %d rows each:\n", qPrintable(company->engine()), Rows);
    for (Case& c : all) {
        auto timeOf = [&](const char* bm, int iterations) {
            return reporter.TimeOf(std::string(bm) + "/" + c.name + "/iterations:" + std::to_string(iterations)
                                   + "/repeats:3_median");
        };
        const double first = timeOf("BM_DialogFirstRows", 5), full = timeOf("BM_DialogFullList", 3),
                     bareFirst = timeOf("BM_BareFirstRow", 5), bareFull = timeOf("BM_BareFullList", 3);
        if (!c.faults.isEmpty()) {
            std::printf("  %s: NOT MEASURED: %s\n", c.name.c_str(), qPrintable(c.faults.join("; ")));
            code = 1;
        } else if (first <= 0 || full <= 0 || bareFirst <= 0 || bareFull <= 0) {
            continue; // left out by a filter
        } else {
            std::printf("  %s (%d rows): first rows %.1f ms (target < 50 ms), bare first row %.3f ms;"
                        " full list %.1f ms, bare %.1f ms, ratio %.2f (target < 2)\n",
                        c.name.c_str(), c.rows, first, bareFirst, full, bareFull, full / bareFull);
        }
    }
    delete company;
    benchmark::Shutdown();
    return code;
}
