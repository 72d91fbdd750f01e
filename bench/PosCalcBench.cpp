// One line change on a bill: the quantity of one line changes, then every
// line is recomputed and the bill totalled, as the sale form's CalculateAll
// does through the money unit. Bills of 10, 100 and 500 lines, with fraction
// mode off and on; the time shown is per change.
#include "pos/U_PosCalc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<PosLineIn> makeBill(int lines, bool fractionMode)
{
    static const char* const kDiscounts[] = {"", "5%", "10%5%", "3%20", ""};
    std::vector<PosLineIn> bill(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        PosLineIn& l = bill[static_cast<std::size_t>(i)];
        l.Product = i + 1;
        l.Quantity = 1 + i % 7;
        l.Price = 12.5 + i;
        l.Discount = kDiscounts[i % 5];
        l.TaxRate = i % 4 == 0 ? 0 : 7;
        l.FractionMode = fractionMode;
        l.Fraction = 1;
        l.StockFraction = i % 3 == 0 ? 1 : 12;
    }
    return bill;
}

void BM_OneLineChange(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    std::vector<PosLineIn> bill = makeBill(lines, state.range(1) != 0);
    const PosVat vat{false, 7};
    PosBillIn header;
    header.TaxRate = 7;
    header.Disc[0] = {5, 0};
    int changed = 0;
    for (auto _ : state) {
        PosLineIn& line = bill[static_cast<std::size_t>(changed++ % lines)];
        line.Quantity += 1;
        header.Sums = PosLineSums{};
        for (PosLineIn& l : bill) {
            l.Held = CalcLine(l, vat);
            header.Sums.Add(l.Held, vat.Exclusive);
        }
        const PosBillOut out = CalcBill(header);
        benchmark::DoNotOptimize(out.Total);
    }
}

BENCHMARK(BM_OneLineChange)
    ->ArgNames({"lines", "fraction"})
    ->ArgsProduct({{10, 100, 500}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
