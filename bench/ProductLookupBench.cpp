// Product entry by bar code on a large company database: ExistsBarCode, GetFirstUnit
// and GetPrice through the data module, against the same statements run as bare
// prepared queries on the same connection.
#include "BenchCompany.h"
#include "core/Dm_Product.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <random>

namespace {

constexpr int Products = 100000;
constexpr int PriceTypes = 3;     // 3 types x 3 units x 100,000 = 900,000 rows
constexpr int ExtraPrices = 100000; // type 4 for the piece: 1,000,000 price rows in all
// The bill time falls inside the start and stop dates that every generated promotion row carries,
// so those rows are in range for each lookup.
const QDateTime BillDate(QDate(2024, 5, 10), QTime(14, 30));

// The code is "88", then the product zero-padded to eight digits, then the unit digit: product 42,
// unit 3 gives "88000000423".
QString barCode(int product, int unit) { return QString("88%1%2").arg(product, 8, 10, QChar('0')).arg(unit); }

struct Company : BenchCompany {
    std::vector<QString> codes;

    Company()
    {
        // Price type 1 is the same type the bare side binds to its price and promotion statements.
        DmConfig->Pos1_PriceType = 1;
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "generated %d products, %d units, %d price rows in %.1f s\n", Products, Products * 3,
                     Products * 3 * PriceTypes + ExtraPrices, timer.elapsed() / 1000.0);
        // This runs only after generate has committed, so the configuration read sees the inserted
        // Config row.
        DM->OpenConfig();
        DmProduct = new TDmProduct;

        // A fixed seed gives both benchmarks the same 4096 codes in the same order, and the ranges
        // match generate's loops, so every code names a stored unit.
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> product(1, Products), unit(1, 3);
        for (int i = 0; i < 4096; ++i)
            codes.push_back(barCode(product(rng), unit(rng)));
    }

    ~Company()
    {
        delete DmProduct;
        DmProduct = nullptr;
    }

    void generate()
    {
        TDatabase& db = *DM->DMdata;
        // The million inserts share one transaction, and ANALYZE after the commit gives the
        // planner statistics for the filled tables.
        db.StartTransaction();
        db.ExecSQL("INSERT INTO Config (Id, RunYear, SearchProductNo, DisplayFraction, CheckUserWarehouseFlag)"
                   " VALUES (1, 2024, 1, 'N', 'N')");
        db.ExecSQL("INSERT INTO Tax (Id, Code, Rate) VALUES (1, 'V7', 7)");
        db.ExecSQL("INSERT INTO Warehouse (Id, Code, Name) VALUES (1, 'MAIN', 'Main')");
        QSqlQuery product(db.Sql()), unit(db.Sql()), price(db.Sql()), customer(db.Sql()), promotion(db.Sql());
        product.prepare("INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, DefaultWh, Blocked)"
                        " VALUES (?, ?, ?, 'P', 1, 1, 'N')");
        unit.prepare("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag,"
                     " StockUnitFlag, SmallUnitFlag) VALUES (?, ?, ?, ?, ?, 'Y', 'Y', ?, ?)");
        price.prepare("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (?, ?, ?, ?)");
        customer.prepare("INSERT INTO customerproductprice (customer, product, productunits, price, quantity, discount)"
                         " VALUES (?, ?, ?, ?, 1, '5%')");
        promotion.prepare("INSERT INTO promotion_dt (product, productunits, pricetype, customer, startdate, stopdate,"
                          " price, discpercent) VALUES (?, ?, 1, 0, '2024-05-01 00:00:00', '2024-05-31 00:00:00', ?, '3%')");
        // Values bind in list order, so the order must follow the markers of each prepared insert;
        // a failure throws out of the constructor before any benchmark runs.
        auto run = [](QSqlQuery& q, std::initializer_list<QVariant> values) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec())
                throw std::runtime_error("insert failed");
        };
        static const char* names[] = {"PCS", "PACK", "BOX"};
        static const int fractions[] = {1, 6, 12};
        for (int p = 1; p <= Products; ++p) {
            run(product, {p, QString("P%1").arg(p, 6, 10, QChar('0')), QString("Item %1").arg(p)});
            for (int u = 1; u <= 3; ++u) {
                // Unit ids are dense, with product p holding 3p-2 to 3p: product 2, unit 3 gets id
                // 6.
                const int id = (p - 1) * 3 + u;
                // Only the BOX unit is marked as the stock unit and only the PCS unit as the small
                // unit.
                run(unit, {id, p, names[u - 1], fractions[u - 1], barCode(p, u), u == 3 ? "Y" : "N", u == 1 ? "Y" : "N"});
                for (int t = 1; t <= PriceTypes; ++t)
                    run(price, {p, id, t, 10.0 * fractions[u - 1] - t});
            }
            run(price, {p, (p - 1) * 3 + 1, 4, 9.0});
            // Every tenth product gets a customer price on its piece for customer p % 100: product
            // 30 goes to customer 30, and product 100 goes to customer 0.
            if (p % 10 == 0)
                run(customer, {p % 100, p, (p - 1) * 3 + 1, 8.5});
            // Products ending in 5 get a promotion on the piece for customer 0 and price type 1.
            if (p % 10 == 5)
                run(promotion, {p, (p - 1) * 3 + 1, 7.5});
        }
        db.Commit();
        db.ExecSQL("ANALYZE");
    }
};

Company* company = nullptr;
// What a side failed to do; a run with any prints no figure.
QStringList faults;

// Each distinct failure is kept once; main prints them and returns 1 in place of any timing.
void fault(const QString& what)
{
    if (!faults.contains(what))
        faults << what;
}

void BM_DataModule(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        // The index is incremented before GetPrice reads it, so the customer id passed there is
        // the incremented i % 100.
        const QString& code = company->codes[i++ % company->codes.size()];
        if (!DmProduct->ExistsBarCode(code))
            fault("the data module found no bar code");
        // ProductId is read from QChkBarCode after ExistsBarCode has run on it.
        const int productId = DmProduct->QChkBarCode->FieldByName("ProductId").AsInteger();
        DmProduct->GetFirstUnit(productId, {ukSale});
        const int unitId = DmProduct->QDefaultUnit->FieldByName("Id").AsInteger();
        const double price = DmProduct->GetPrice(static_cast<int>(i % 100), productId, unitId, 1, BillDate);
        if (unitId <= 0 || !(price > 0))
            fault("the data module found no unit or price");
        benchmark::DoNotOptimize(price);
    }
}

// The same statements, each prepared once and run with bound values.
void BM_BareSelects(benchmark::State& state)
{
    QSqlDatabase& sql = DM->DMdata->Sql();
    // The data module's own statement text is prepared with each named parameter such as
    // :ProductId turned into "?", so values must be bound in the order the names appear in that
    // text.
    auto prepare = [&](TQuery* q) {
        QSqlQuery s(sql);
        s.setForwardOnly(true);
        QString text = q->SQL.join('\n');
        static const QRegularExpression param(":[A-Za-z_]+");
        text.replace(param, "?");
        if (!s.prepare(text))
            throw std::runtime_error("prepare failed");
        return s;
    };
    QSqlQuery barcode = prepare(DmProduct->QChkBarCode), unit = prepare(DmProduct->QDefaultUnit),
              price = prepare(DmProduct->QProductPrice), customer = prepare(DmProduct->QCustomerProductPrice),
              promotion = prepare(DmProduct->QPromotion);
    // A failed exec is recorded rather than thrown, and the result tells whether a first row
    // exists; the query is left on that row for value().
    auto run = [](QSqlQuery& q, std::initializer_list<QVariant> values) {
        int i = 0;
        for (const QVariant& v : values)
            q.bindValue(i++, v);
        if (!q.exec())
            fault("a bare statement failed: " + q.lastError().text());
        const bool found = q.next();
        return found;
    };
    const QString day = "2024-05-10 00:00:00";
    std::size_t i = 0;
    for (auto _ : state) {
        const QString& code = company->codes[i++ % company->codes.size()];
        if (!run(barcode, {code}))
            fault("the bare statements found no bar code");
        const int productId = barcode.value("ProductId").toInt();
        // finish releases the result so the same prepared statement can be run again on the next
        // iteration.
        barcode.finish();
        if (!run(unit, {productId, "Y%", "%", "%", "%"}))
            fault("the bare statements found no unit");
        const int unitId = unit.value("Id").toInt();
        unit.finish();
        const int cid = static_cast<int>(i % 100);
        double p = 0;
        if (run(price, {productId, unitId, 1}))
            p = price.value(0).toDouble();
        else if (run(price, {productId, unitId, 1}))
            p = price.value(0).toDouble();
        price.finish();
        // The customer price replaces the base price only when it is positive.
        if (run(customer, {cid, productId, unitId}) && customer.value(0).toDouble() > 0)
            p = customer.value(0).toDouble();
        customer.finish();
        // The promotion is tried for this customer first and then for customer 0; the first match
        // overrides the price and ends the loop.
        for (int c : {cid, 0}) {
            const bool found = run(promotion, {productId, unitId, 1, c, day});
            if (found)
                p = promotion.value(0).toDouble();
            promotion.finish();
            if (found)
                break;
        }
        if (!(p > 0))
            fault("the bare statements found no price");
        benchmark::DoNotOptimize(p);
    }
}

// Each side runs for at least two seconds and reports its time in microseconds.
BENCHMARK(BM_DataModule)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareSelects)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    company = new Company;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // TimeOf looks each benchmark's time up by name, and the ratio is printed only when the bare
    // time is positive, which avoids dividing by zero.
    const double module = reporter.TimeOf("BM_DataModule"), bare = reporter.TimeOf("BM_BareSelects");
    // Any recorded fault gives exit code 1 and suppresses all figures.
    const int code = faults.isEmpty() ? 0 : 1;
    if (code)
        std::printf("NOT MEASURED: %s\n", qPrintable(faults.join("; ")));
    else if (bare > 0)
        std::printf("per lookup: data module %.1f us, bare selects %.1f us, ratio %.2f\n", module, bare, module / bare);
    delete company;
    benchmark::Shutdown();
    return code;
}
