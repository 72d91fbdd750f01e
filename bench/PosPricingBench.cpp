// One line change on the sale form: the quantity of one line changes, then
// CalculateAll recomputes every line through the form's queries and totals the
// bill. Bills of 10, 100 and 500 lines, fraction mode off and on. The baseline,
// measured in the same run, is the same bill through the money unit alone.
// Every line is taxable, so the bill is not mixed and its end-of-bill discount
// is computed on every change; a message box would be answered, and counted.
#include "BenchCompany.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "pos/Fr_POS.h"
#include "platform/ui/Modal.h"
#include "pos/U_PosCalc.h"

#include <QApplication>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

namespace {

constexpr int MaxLines = 500;
constexpr double TargetMs = 16; // one change on the longest bill
// Every line keeps a positive amount, in fraction mode too: a negative one would make the bill mixed.
const char* const kDiscounts[] = {"", "5%", "10%5%", "3%0.5", ""};

struct Shop : BenchCompany {
    Shop()
    {
        TDatabase& db = *DM->DMdata;
        db.StartTransaction();
        db.ExecSQL("INSERT INTO Config (Id, RunYear, SearchProductNo, DisplayFraction) VALUES (1, 2026, 2, 'N')");
        db.ExecSQL("INSERT INTO Tax (Id, Code, Rate) VALUES (1, 'V7', 7), (2, 'V0', 0)");
        QSqlQuery product(db.Sql()), unit(db.Sql());
        product.prepare("INSERT INTO Product (Id, Code, ThaiName, ProductType, TaxCode, PrintFrac)"
                        " VALUES (?, ?, ?, 'P', 1, 'Y')");
        unit.prepare("INSERT INTO ProductUnits (Id, Product, UnitName, Fraction, SaleFlag, StockUnitFlag)"
                     " VALUES (?, ?, ?, ?, 'Y', ?)");
        for (int p = 1; p <= MaxLines; ++p) {
            for (const QVariant& v : {QVariant(p), QVariant(QString("P%1").arg(p)), QVariant(QString("Item %1").arg(p))})
                product.addBindValue(v);
            product.exec();
            for (int u = 0; u < 2; ++u) {
                for (const QVariant& v : {QVariant(p * 2 + u), QVariant(p), QVariant(u ? "BOX" : "PCS"),
                                          QVariant(u ? 12 : 1), QVariant(u ? "Y" : "N")})
                    unit.addBindValue(v);
                unit.exec();
            }
        }
        db.Commit();
        DM->OpenConfig();
        DmProduct = new TDmProduct;
        DmService = new TDmService;
    }
    ~Shop()
    {
        delete DmService;
        DmService = nullptr;
        delete DmProduct;
        DmProduct = nullptr;
    }

    static void setFractionMode(bool on)
    {
        DM->QConfig->Close();
        DM->DMdata->ExecSQL(QString("UPDATE Config SET DisplayFraction = '%1'").arg(on ? "Y" : "N"));
        DM->QConfig->Open();
    }
};

Shop* shop = nullptr;
// The form skipped part of the work it is timed for: no figure is printed.
bool g_notWhole = false;

// A new bill on the form with the lines: every line a small unit, so fraction
// mode prices it per stock unit.
std::unique_ptr<TFrPos> billOnForm(int lines)
{
    auto f = std::make_unique<TFrPos>();
    f->PosType = "P";
    f->QHd->Close();
    f->QHd->ParamByName("GetNo").setAsString("");
    f->QHd->ParamByName("GetType").setAsString("P");
    f->QHd->Open();
    f->QHd->Insert();
    f->QHd->FieldByName("Price_IE").setAsString("I");
    f->QHd->FieldByName("TaxRate").setAsFloat(7);
    f->QDt->Close();
    f->QDt->ParamByName("GetHdId").setAsInteger(0);
    f->QDt->Open();
    for (int i = 0; i < lines; ++i) {
        f->QDt->Append();
        const auto set = [&](const char* field, const QVariant& v) { f->QDt->FieldByName(field).setValue(v); };
        // Taxed before it has an amount: every change of the line totals the bill.
        set("TaxCode", 1);
        set("TaxRate", 7);
        set("Product", i + 1);
        set("ProductUnits", (i + 1) * 2);
        set("Fraction", 1);
        set("StockUnitFraction", 1);
        set("Quantity", 1 + i % 7);
        set("Price", 12.5 + i);
        set("Discount", kDiscounts[i % 5]);
        set("PrintFrac", "Y");
    }
    f->QDt->Post();
    f->QHd->Edit();
    f->QHd->FieldByName("DiscRate1").setAsFloat(5);
    return f;
}

void BM_FormLineChange(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    Shop::setFractionMode(state.range(1) != 0);
    std::unique_ptr<TFrPos> f = billOnForm(lines);
    int changed = 0;
    for (auto _ : state) {
        f->QDt->setRecNo(changed++ % lines + 1);
        f->QDt->Edit();
        f->QDt->FieldByName("Quantity").setAsFloat(f->QDt->FieldByName("Quantity").AsFloat() + 1);
        f->CalculateAll();
        benchmark::DoNotOptimize(f->QHd->FieldByName("Total").AsFloat());
    }
    if (!(f->QHd->FieldByName("DiscAmt1").AsFloat() > 0)) {
        state.SkipWithError("the end-of-bill discount was not computed: the bill is mixed");
        g_notWhole = true;
    }
}

// The same bill and change through the money unit alone, with the stock-unit
// fractions already known.
void BM_UnitLineChange(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    std::vector<PosLineIn> bill(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        PosLineIn& l = bill[static_cast<std::size_t>(i)];
        l.Product = i + 1;
        l.Quantity = 1 + i % 7;
        l.Price = 12.5 + i;
        l.Discount = kDiscounts[i % 5];
        l.TaxRate = 7;
        l.FractionMode = state.range(1) != 0;
        l.StockFraction = 12;
    }
    PosBillIn header;
    header.TaxRate = 7;
    header.Disc[0] = {5, 0};
    const PosVat vat{false, 7};
    int changed = 0;
    for (auto _ : state) {
        bill[static_cast<std::size_t>(changed++ % lines)].Quantity += 1;
        header.Sums = PosLineSums{};
        for (PosLineIn& l : bill) {
            l.Held = CalcLine(l, vat);
            header.Sums.Add(l.Held, vat.Exclusive);
        }
        benchmark::DoNotOptimize(CalcBill(header).Total);
    }
}

BENCHMARK(BM_FormLineChange)->ArgNames({"lines", "fraction"})->ArgsProduct({{10, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitLineChange)->ArgNames({"lines", "fraction"})->ArgsProduct({{10, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    int messages = 0;
    Modal::setResponder([&](ModalRequest& r) {
        ++messages;
        return Modal::DefaultAnswer(r);
    });
    shop = new Shop;
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_notWhole) {
        std::printf("NOT MEASURED: the form did not compute the whole bill\n");
        Modal::clearResponder();
        delete shop;
        benchmark::Shutdown();
        return 1;
    }
    for (int fraction : {0, 1})
        for (int lines : {10, 100, 500}) {
            const std::string args = "/lines:" + std::to_string(lines) + "/fraction:" + std::to_string(fraction);
            const double form = reporter.TimeOf("BM_FormLineChange" + args);
            const double unit = reporter.TimeOf("BM_UnitLineChange" + args);
            if (form <= 0)
                continue;
            std::printf("fraction %s, %3d lines: %.3f ms per change, %.1f us per line, %.1f x the money unit",
                        fraction ? "on " : "off", lines, form, form * 1000 / lines, unit > 0 ? form / unit : 0.0);
            if (lines == MaxLines)
                std::printf(" (target below %.0f ms: %s)", TargetMs, form < TargetMs ? "met" : "MISSED");
            std::printf("\n");
        }
    if (messages > 0)
        std::printf("%d message boxes were answered while timing: the figures include them\n", messages);
    Modal::clearResponder();
    delete shop;
    benchmark::Shutdown();
    return 0;
}
