// Scan-to-line on the sale form at 100,000 products: a bar code typed into the
// line grid's product cell and Enter, through the real grid controller on an
// offscreen form. The line is filled (product, unit, warehouse, price, stock
// check, bill totals) when the form opens the next line; the step ends when the
// cursor waits in that line's product cell. Against the bare statements the
// fill runs (bar code, product, tax rate, price list, customer price,
// promotions of the customer and of all customers, on-hand in the line's
// warehouse).
#include "../tests/pos/SaleFixture.h"
#include "BenchCompany.h"
#include "core/Dm_Product.h"
#include "core/U_DM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

namespace {

constexpr int Products = 100000;
constexpr int FirstId = 1000;

QString barCode(int product, int unit) { return QString("77%1%2").arg(product, 8, 10, QChar('0')).arg(unit); }

struct Shop : SaleFixture {
    std::vector<QString> codes;
    std::unique_ptr<TFrPos> form;

    Shop()
    {
        QElapsedTimer timer;
        timer.start();
        generate();
        std::fprintf(stderr, "generated %d products in %.1f s\n", Products, timer.elapsed() / 1000.0);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> product(0, Products - 1), unit(1, 2);
        for (int i = 0; i < 4096; ++i)
            codes.push_back(barCode(FirstId + product(rng), unit(rng)));

        form = show<TFrPos>("P");
        enterBillNo(*form, "");
        form->FaGetCustomer1->Customer->setText("C001");
        form->DgDt->setFocus();
        QApplication::processEvents();
    }

    void generate()
    {
        exec("UPDATE Config SET PosUseBarCode = 'Y'");
        exec("UPDATE Customer SET PriceLevel = 1 WHERE Code = 'C001'");
        TDatabase& db = *DM->DMdata;
        db.Open();
        db.StartTransaction();
        QSqlQuery product(db.Sql()), unit(db.Sql()), onhand(db.Sql()), price(db.Sql());
        product.prepare("INSERT INTO Product (Id, Code, ThaiName, PosName, ProductType, TaxCode, DefaultWh, UseSerial,"
                        " LotControl, Negative, Blocked, PriceIE, PrintFrac) VALUES (?, ?, ?, ?, 'P', 1, 1, 'N', 'N',"
                        " 'N', 'N', 'I', 'N')");
        unit.prepare("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, BarCode, SaleFlag, PurcFlag,"
                     " StockUnitFlag, SmallUnitFlag) VALUES (?, ?, ?, ?, ?, 'Y', 'Y', ?, ?)");
        onhand.prepare("INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity)"
                       " VALUES (?, ?, ?, 2026, 1000000)");
        price.prepare("INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES (?, ?, 1, ?)");
        auto run = [](QSqlQuery& q, std::initializer_list<QVariant> values) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (!q.exec())
                throw std::runtime_error("insert failed");
        };
        for (int p = FirstId; p < FirstId + Products; ++p) {
            const QString name = QString::fromUtf8("สินค้า %1").arg(p);
            run(product, {p, QString("B%1").arg(p, 6, 10, QChar('0')), name, name});
            run(unit, {2 * p, p, QString::fromUtf8("ชิ้น"), 1, barCode(p, 1), "Y", "Y"});
            run(unit, {2 * p + 1, p, QString::fromUtf8("กล่อง"), 12, barCode(p, 2), "N", "N"});
            for (int w : {1, 2})
                run(onhand, {p, 2 * p, w});
            run(price, {p, 2 * p, 25});
            run(price, {p, 2 * p + 1, 290});
        }
        db.Commit();
        db.ExecSQL("ANALYZE");
    }
};

Shop* shop = nullptr;

// Keeps the bill short: lines beyond a few dozen are dropped between runs.
void trimBill(TFrPos& f)
{
    if (f.QDt->RecordCount() < 50)
        return;
    f.QDt->Close();
    f.QDt->Open();
    f.QDt->Append();
    f.DgDt->SetActiveField("ProductCode");
    QApplication::processEvents();
}

using Clock = std::chrono::steady_clock;
double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

std::size_t nextCode = 0;

struct ScanTimes {
    double keys, filled, ready;
};

// One scan: the code's keys into the product cell, then Enter. The line is
// filled when the next one is inserted.
ScanTimes scan(TFrPos& f)
{
    const QString& code = shop->codes[nextCode++ % shop->codes.size()];
    QWidget* cell = QApplication::focusWidget();
    std::optional<Clock::time_point> filledAt;
    const QMetaObject::Connection watch = QObject::connect(f.QDt, &TDataSet::RowInserted, [&] {
        if (!filledAt)
            filledAt = Clock::now();
    });
    const Clock::time_point start = Clock::now();
    QTest::keyClicks(cell, code);
    const Clock::time_point typed = Clock::now();
    QTest::keyClick(cell, Qt::Key_Return);
    const Clock::time_point done = Clock::now();
    QObject::disconnect(watch);
    // The previous line holds the product and the cursor waits in the next one.
    const int filled = f.QDt->RecNo() - 1;
    if (!filledAt || QApplication::focusWidget() != f.ProductCode || filled < 1
        || f.QDt->RowValue(filled - 1, f.QDt->FieldByName("Product").Index()).toInt() < FirstId)
        throw std::runtime_error("the scan did not fill a line");
    trimBill(f);
    return {micros(typed - start), micros(*filledAt - typed), micros(done - typed)};
}

// The statements of the step, prepared once, run with bound values and read
// to their last row.
class BareStatements {
public:
    BareStatements()
        : barcode(prepare(DmProduct->QChkBarCode)), product(prepare(DmProduct->QChkProduct)),
          tax(prepare(DM->QTaxRate)), price(prepare(DmProduct->QProductPrice)),
          customer(prepare(DmProduct->QCustomerProductPrice)), promotion(prepare(DmProduct->QPromotion)),
          wh(prepare(DmProduct->QOnhandWH))
    {
    }

    // The statements of one scan; throws unless each ran and those the line
    // needs found their row, so that the time is of the whole work.
    double runOnce()
    {
        const QString& code = shop->codes[nextCode++ % shop->codes.size()];
        const Clock::time_point start = Clock::now();
        bool found = run(barcode, {{"GetCode", code}});
        const QString productCode = barcode.value("Code").toString();
        const int unit = barcode.value("Id").toInt();
        done(barcode);
        found = run(product, {{"GetCode", productCode}}) && found;
        const int id = product.value("Id").toInt();
        const int taxCode = product.value("TaxCode").toInt();
        done(product);
        found = run(tax, {{"GetCode", taxCode}}) && found;
        benchmark::DoNotOptimize(tax.value(0));
        done(tax);
        found = run(price, {{"GetProduct", id}, {"GetUnits", unit}, {"GetType", 1}}) && found;
        benchmark::DoNotOptimize(price.value(0));
        done(price);
        run(customer, {{"cid", 1}, {"pid", id}, {"uid", unit}});
        done(customer);
        for (int c : {1, 0}) {
            const bool promoted = run(promotion, {{"pid", id}, {"uid", unit}, {"tid", 1}, {"cid", c}, {"pdate", day}});
            done(promotion);
            if (promoted)
                break;
        }
        found = run(wh, {{"pid", id}, {"wid", 1}, {"yid", 2026}}) && found;
        benchmark::DoNotOptimize(wh.value(0));
        done(wh);
        const double took = micros(Clock::now() - start);
        if (!found || id < FirstId)
            throw std::runtime_error(("the bare statements found no bar code, product, tax, price or on-hand row for "
                                      + code).toStdString());
        return took;
    }

private:
    static QSqlQuery prepare(TQuery* q)
    {
        QSqlQuery s(DM->DMdata->Sql());
        s.setForwardOnly(true);
        if (!s.prepare(q->SQL.join('\n')))
            throw std::runtime_error("prepare failed");
        return s;
    }
    // Each statement runs to its end, as the data layer reads it.
    static void done(QSqlQuery& q)
    {
        while (q.next()) {
        }
        q.finish();
    }
    static bool run(QSqlQuery& q, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [name, v] : values)
            q.bindValue(QString(":") + name, v);
        if (!q.exec())
            throw std::runtime_error(("a bare statement failed: " + q.lastError().text()).toStdString());
        return q.next();
    }
    const QString day = "2026-12-14 00:00:00";
    QSqlQuery barcode, product, tax, price, customer, promotion, wh;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int measure();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return measure();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_LineEntryBench: %s\n", e.what());
        return 1;
    }
}

// Scans and bare statements take turns in short rounds, so that a change of
// the machine's load during the run falls on both; each figure is the median
// over the rounds. Either side that does not do its whole work stops the run.
int measure()
{
    shop = new Shop;
    BareStatements bare;
    constexpr int Rounds = 15, PerRound = 150;
    std::vector<double> keys, filled, ready, statements, ratioFilled, ratioReady, ratioWhole;
    for (int round = 0; round <= Rounds; ++round) {
        ScanTimes sum{0, 0, 0};
        double b = 0;
        for (int i = 0; i < PerRound; ++i) {
            const ScanTimes t = scan(*shop->form);
            sum.keys += t.keys;
            sum.filled += t.filled;
            sum.ready += t.ready;
            b += bare.runOnce();
        }
        if (round == 0)
            continue; // warming up
        keys.push_back(sum.keys / PerRound);
        filled.push_back(sum.filled / PerRound);
        ready.push_back(sum.ready / PerRound);
        statements.push_back(b / PerRound);
        ratioFilled.push_back(sum.filled / b);
        ratioReady.push_back(sum.ready / b);
        ratioWhole.push_back((sum.keys + sum.ready) / b);
    }
    std::printf("scan to line, %d products, median of %d rounds of %d scans:\n", Products, Rounds, PerRound);
    std::printf("  the code's keys:                 %7.1f us\n", median(keys));
    std::printf("  Enter to the filled line:        %7.1f us\n", median(filled));
    std::printf("  Enter to the next line's cell:   %7.1f us\n", median(ready));
    std::printf("  bare statements of the fill:     %7.1f us\n", median(statements));
    std::printf("  ratio, Enter to the filled line: %7.2f (target below 2)\n", median(ratioFilled));
    std::printf("  ratio, Enter to the next cell:   %7.2f\n", median(ratioReady));
    std::printf("  ratio, keys to the next cell:    %7.2f\n", median(ratioWhole));
    delete shop;
    return 0;
}
