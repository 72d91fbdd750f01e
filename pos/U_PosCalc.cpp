#include "pos/U_PosCalc.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Formulas are worked out in extended precision and stored as doubles, the
// way the amounts of the bill have always been computed, so every figure
// comes out as the cashiers know it.
using Ext = long double;

namespace {

// One part of a discount string split into its percentage steps (text up to
// and including the last "%" or "/") and its fixed amount.
struct DiscountPart {
    QString text;
    QString steps;
    double fixed = 0;
    bool hasFixed = false;
    bool readable = true;
};

DiscountPart splitPart(const QString& raw)
{
    DiscountPart p;
    p.text = raw.trimmed();
    // A lone "%" means no discount; joined after other steps it would not read.
    if (p.text == u"%" || p.text == u"/")
        p.text.clear();
    try {
        ApplyDiscountText(p.text, 100.0);
    } catch (const KogError&) {
        p.readable = false;
        return p;
    }
    const qsizetype last = std::max(p.text.lastIndexOf(u'%'), p.text.lastIndexOf(u'/'));
    p.steps = p.text.left(last + 1);
    const QString rest = p.text.mid(last + 1).trimmed();
    if (!rest.isEmpty()) {
        p.hasFixed = true;
        p.fixed = rest.toDouble();
    }
    return p;
}

// A sum is treated as zero when it is below half a satang: a residue of
// floating-point additions must not make a bill count as mixed.
bool nonZeroInSatang(double v)
{
    return RoundHalfUp(v, 15, 2) != 0.0;
}

bool aboveZeroInSatang(double v)
{
    return RoundHalfUp(v, 15, 2) > 0.0;
}

Ext calDiscount(Ext amount, PosEndDiscount (&disc)[3])
{
    for (PosEndDiscount& d : disc) {
        if (d.Rate != 0)
            d.Amt = static_cast<double>(static_cast<Ext>(d.Rate) / 100 * amount);
        amount = amount - d.Amt;
    }
    return amount;
}

} // namespace

QString ProductDiscountText(double Percent)
{
    if (!(Percent > 0))
        return QString();
    // The discount reader takes plain decimals only: 0.00001 must not read "1e-05".
    return NumberText::ShortestText(Percent) + u'%';
}

QString AssembleDiscount(const QString& Base, const QString& PriceDisc, const QString& SpecialDisc)
{
    std::vector<DiscountPart> parts;
    for (const QString& raw : {Base, PriceDisc, SpecialDisc}) {
        DiscountPart p = splitPart(raw);
        if (!p.text.isEmpty())
            parts.push_back(std::move(p));
    }
    bool allReadable = true;
    bool fixedBeforeLast = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        allReadable = allReadable && parts[i].readable;
        if (i + 1 < parts.size() && parts[i].hasFixed)
            fixedBeforeLast = true;
    }
    if (!allReadable || !fixedBeforeLast) {
        QString joined;
        for (const DiscountPart& p : parts)
            joined += p.text;
        return joined;
    }
    // Rule: every part's percentage steps in their order, then one fixed
    // amount, the sum of the parts' fixed amounts.
    QString steps;
    double fixed = 0;
    for (const DiscountPart& p : parts) {
        steps += p.steps;
        fixed += p.fixed;
    }
    if (fixed != 0)
        steps += NumberText::ShortestText(fixed);
    return steps;
}

PosDiscount ProductEntryDiscount(const PosPricingIn& In)
{
    QString base = In.LineBase.trimmed();
    if (base.isEmpty())
        base = ProductDiscountText(In.ProductDisc);
    // The customer's discount replaces the product's and a typed one.
    if (!In.CustomerDisc.trimmed().isEmpty())
        base = In.CustomerDisc.trimmed();
    PosPricingIn rest = In;
    rest.LineBase = base;
    return UnitChangeDiscount(rest);
}

PosDiscount UnitChangeDiscount(const PosPricingIn& In)
{
    const QString price = In.PriceQuantity > 0 ? In.PriceDiscount : QString();
    const QString special = In.SpecialApplies ? In.SpecialDiscStr : QString();
    const QString base = In.LineBase.trimmed();
    return {base, AssembleDiscount(base, price, special)};
}

bool SpecialDiscountApplies(bool UseSpecialDisc, bool ProductPriceIE, const QString& PriceIE,
                            const QString& SpecialDiscStr)
{
    return UseSpecialDisc && ProductPriceIE && PriceIE == u"I" && !SpecialDiscStr.trimmed().isEmpty();
}

int UnitPriceType(int PriceLevel, int PosPriceType)
{
    return PriceLevel >= 0 ? PriceLevel : PosPriceType;
}

double LineTaxRate(double HeaderTaxRate, double TaxCodeRate)
{
    return HeaderTaxRate > 0 ? TaxCodeRate : 0.0;
}

double StoredQuantity(double Quantity)
{
    return std::isfinite(Quantity) ? RoundHalfUp(Quantity, 15, 4) : Quantity;
}

bool FractionMode(int SearchProductNo, const QString& PrintFrac, const QString& DisplayFraction)
{
    return SearchProductNo == 2 && PrintFrac == u"Y" && DisplayFraction == u"Y";
}

PosLineAmounts CalcLine(const PosLineIn& Line, const PosVat& Vat)
{
    if (Line.Product <= 0)
        return Line.Held;
    PosLineAmounts out = Line.Held;

    // A product without a stock-unit row is priced the normal way: dividing
    // by its missing fraction would leave the line without an amount.
    bool byStockUnit = false;
    if (Line.FractionMode && Line.StockFraction > 0) {
        out.StockUnitFraction = Line.StockFraction;
        byStockUnit = Line.StockFraction != Line.Fraction;
    }
    const double gross = byStockUnit
        ? RoundHalfUp(static_cast<double>(Line.Quantity * (static_cast<Ext>(Line.Price) / Line.StockFraction)),
                      15, 2)
        : static_cast<double>(static_cast<Ext>(Line.Quantity) * Line.Price);
    const double total = ApplyDiscountText(Line.Discount, gross);
    // No amount at all (a discount string of hundreds of digits): the line is
    // refused as for a discount that cannot be read, before any total takes it.
    if (!std::isfinite(total))
        throw KogError(QStringLiteral("'%1' gives the line no amount").arg(Line.Discount.left(40)));
    out.Total = total;
    out.DiscountAmt = gross - total;

    const Ext rate = Line.TaxRate;
    if (Vat.Exclusive) {
        out.ProductAmount = total;
        out.TaxTotal = Vat.BillTaxRate > 0 ? static_cast<double>(rate / 100 * total) : 0.0;
    } else if (Vat.BillTaxRate > 0) {
        out.ProductAmount = static_cast<double>(static_cast<Ext>(total) * 100 / (rate + 100));
        out.TaxTotal = static_cast<double>(static_cast<Ext>(total) * rate / (rate + 100));
    } else {
        out.ProductAmount = total;
        out.TaxTotal = 0;
    }
    return out;
}

bool IsTaxableLine(const PosLineAmounts& Line)
{
    return Line.TaxTotal != 0;
}

void PosLineSums::Add(const PosLineAmounts& Line, bool Exclusive)
{
    const double amount = Exclusive ? Line.ProductAmount : Line.Total;
    if (IsTaxableLine(Line))
        Taxable += amount;
    else
        NonTaxable += amount;
}

double CalDiscount(double Amount, PosEndDiscount (&Disc)[3])
{
    return static_cast<double>(calDiscount(Amount, Disc));
}

PosBillOut CalcBill(const PosBillIn& Bill)
{
    PosBillOut out;
    const double t = Bill.Sums.Taxable;
    const double n = Bill.Sums.NonTaxable;
    const Ext r = Bill.TaxRate;
    for (int i = 0; i < 3; ++i)
        out.Disc[i] = Bill.Disc[i];
    out.TaxAmt = t;
    out.NoTaxAmt = n;

    const double heldDiscounts = Bill.Disc[0].Amt + Bill.Disc[1].Amt + Bill.Disc[2].Amt;
    out.ShowMixedMessage = Bill.TaxRate > 0 && aboveZeroInSatang(t) && aboveZeroInSatang(n)
                           && aboveZeroInSatang(heldDiscounts);
    const bool hasT = nonZeroInSatang(t);
    const bool hasN = nonZeroInSatang(n);

    out.Mixed = hasT && hasN;
    if (out.Mixed) {
        for (PosEndDiscount& d : out.Disc)
            d = PosEndDiscount{};
        if (Bill.Exclusive) {
            out.Total = static_cast<double>((r + 100) * t / 100 + n);
            out.TaxTotal = static_cast<double>(t * r / 100);
        } else {
            out.Total = static_cast<double>(static_cast<Ext>(n) + t);
            out.TaxTotal = static_cast<double>((r * t) / (r + 100));
        }
    } else if (hasT) {
        out.DiscountBase = t;
        const Ext rest = calDiscount(t, out.Disc);
        if (Bill.Exclusive) {
            out.Total = static_cast<double>(rest * (r + 100) / 100);
            const double d = out.Disc[0].Amt + out.Disc[1].Amt + out.Disc[2].Amt;
            out.TaxTotal = static_cast<double>((static_cast<Ext>(t) - d) * r / 100);
        } else {
            out.Total = static_cast<double>(rest);
            const double net = RoundHalfUp(static_cast<double>(static_cast<Ext>(out.Total) * 100 / (r + 100)), 18, 2);
            out.TaxTotal = out.Total - net;
        }
    } else {
        out.DiscountBase = n;
        out.Total = static_cast<double>(calDiscount(n, out.Disc));
    }

    out.SumDiscount = out.Disc[0].Amt + out.Disc[1].Amt + out.Disc[2].Amt;
    const Ext goods = static_cast<Ext>(t) + n - out.SumDiscount;
    out.AmountProduct = static_cast<double>(Bill.Exclusive ? goods : goods - out.TaxTotal);
    return out;
}

QString MixedBillRefusal()
{
    return UserText("รายการสินค้า มีแบบ มีภาษี และ ไม่มีภาษี\r"
                    "ไม่สามารถกำหนดส่วนลดท้ายบิลได้",
                    "The bill has items with VAT and items without.\r"
                    "It cannot have end-of-bill discounts");
}

QString MixedBillMessage()
{
    return MixedBillRefusal() + UserText("\rโปรแกรมจะกำหนดให้ส่วนลดท้ายบิลเป็น 0", ":\rthey are set to 0.");
}
