// The sale form's pricing: a line's tax rate, price, stock-unit fraction and
// discount string; its amounts and VAT; the bill totals with the end-of-bill
// discounts. The arithmetic is U_PosCalc's; here values move between the
// form's queries and it.
#include "core/Dm_Config.h"
#include "platform/text/UserText.h"
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/db/FieldValue.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_POS.h"
#include "pos/U_PosCalc.h"
#include "pos/U_PosLimits.h"
#include "pos/U_PosPayment.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

TQuery* config()
{
    TQuery* q = DM->QConfig;
    if (!q->Active())
        q->Open();
    return q;
}

QString configText(const char* column)
{
    const TField* f = config()->FindField(column);
    return f ? f->AsString() : QString();
}

int configInt(const char* column)
{
    const TField* f = config()->FindField(column);
    return f ? f->AsInteger() : 0;
}

bool lineFractionMode(const TQuery* dt)
{
    return FractionMode(configInt("SearchProductNo"), dt->FieldByName("PrintFrac").AsString(),
                        configText("DisplayFraction"));
}

// A field of a row that may be closed or empty (the customer row, a check's
// product row): null when there is none.
QVariant rowValue(const TQuery* q, const char* field)
{
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    const TField* f = q->FindField(field);
    return f ? f->Value() : QVariant();
}

double number(const TDataSet* ds, const char* field)
{
    const TField& f = ds->FieldByName(field);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// Every write puts its row back into edit state first: a write can make the
// line grid recompute the bill, and that walk posts the line.
void put(TField& f, const QVariant& v)
{
    f.DataSet().Edit();
    f.setValue(v);
}

// The stock-unit fraction of every product of the bill priced per stock unit,
// read in a few statements instead of one per line; a product without a stock
// unit gets 0, as its own query would give.
void prefetchStockFractions(const TQuery* dt, QHash<int, int>& fractions)
{
    if (configInt("SearchProductNo") != 2 || configText("DisplayFraction") != "Y")
        return;
    const int productField = dt->FieldByName("Product").Index();
    const int printFracField = dt->FieldByName("PrintFrac").Index();
    QList<int> ids;
    for (int row = 0; row < dt->RecordCount(); ++row) {
        const int id = dt->RowValue(row, productField).toInt();
        if (id > 0 && dt->RowValue(row, printFracField).toString() == "Y" && !fractions.contains(id)) {
            fractions.insert(id, 0);
            ids << id;
        }
    }
    constexpr int chunk = 100;
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        const QList<int> part = ids.mid(from, chunk);
        QStringList names;
        for (qsizetype i = 0; i < part.size(); ++i)
            names << QString(":P%1").arg(i);
        TQuery q("DMDATA", {"SELECT Product, Fraction FROM ProductUnits",
                            "WHERE StockUnitFlag = 'Y' AND Product IN (" + names.join(", ") + ")"});
        q.Name = "QBillStockUnits";
        for (qsizetype i = 0; i < part.size(); ++i)
            q.ParamByName(QString("P%1").arg(i)).setAsInteger(part[i]);
        // Several stock units of a product: the first, as the product's own query reads it.
        q.Open();
        QSet<int> seen;
        for (q.First(); !q.Eof(); q.Next()) {
            const int id = q.FieldByName("Product").AsInteger();
            if (!seen.contains(id)) {
                seen.insert(id);
                fractions.insert(id, q.FieldByName("Fraction").AsInteger());
            }
        }
    }
}

const char* const kDiscRate[] = {"DiscRate1", "DiscRate2", "DiscRate3"};
const char* const kDiscAmt[] = {"DiscAmt1", "DiscAmt2", "DiscAmt3"};

} // namespace

void TFrPos::WirePricing()
{
    DgDtEditors["UnitName"].OnExit = [this](QObject* s, bool&) { FrPOS(s); };
    for (TCalcEdit* e : {DiscRate1, DiscRate2, DiscRate3, DiscAmt1, DiscAmt2, DiscAmt3}) {
        e->DisplayFormat = ",0.00";
        e->EditDecimals = 2; // an amount worked out from a rate shows as the sum does
        e->OnExit = [this](QObject*) { InputsChanged(); };
        e->AllowNegative = false;
    }
    // An end discount takes off at most what the discounts before it left.
    for (int i = 0; i < 3; ++i) {
        DiscRate(i)->FieldName = {ThaiText("ส่วนลด(%) ที่ %1").arg(i + 1), QString("Discount(%) %1").arg(i + 1)};
        DiscRate(i)->OnCheck = [this, i](double Rate) {
            return Rate <= 100 ? QString()
                               : UserText("%1 ต้องไม่เกิน 100", "%1 cannot be above 100").arg(DiscRate(i)->FieldName.text());
        };
        DiscAmt(i)->FieldName = {ThaiText("ส่วนลด(บาท) ที่ %1").arg(i + 1), QString("Discount(Baht) %1").arg(i + 1)};
        DiscAmt(i)->OnCheck = [this, i](double Amount) {
            if (m_mixedBill && Satang(Amount) > 0)
                return MixedBillRefusal();
            double left = m_endDiscountBase;
            for (int before = 0; before < i; ++before)
                left -= number(QHd, kDiscAmt[before]);
            if (Satang(Amount) <= Satang(std::max(left, 0.0)))
                return QString();
            return UserText("%1 ต้องไม่เกินยอดที่ลดได้ %2", "%1 cannot be more than the %2 it reduces")
                .arg(DiscAmt(i)->FieldName.text(), FormatFloat(",0.00", std::max(left, 0.0)));
        };
    }
}

TCalcEdit* TFrPos::DiscRate(int Index) const
{
    TCalcEdit* const rates[] = {DiscRate1, DiscRate2, DiscRate3};
    return rates[Index];
}

TCalcEdit* TFrPos::DiscAmt(int Index) const
{
    TCalcEdit* const amounts[] = {DiscAmt1, DiscAmt2, DiscAmt3};
    return amounts[Index];
}

const TQuery* TFrPos::BillCustomerRow()
{
    // The customer frame's row is the last customer looked up, not always the
    // bill's: a saved bill opened after a lookup keeps the looked-up row.
    TQuery* row = FaGetCustomer1->QCustomer;
    const TField& customer = QHd->FieldByName("Customer");
    if (customer.IsNull())
        return nullptr;
    if (rowValue(row, "Id").toInt() == customer.AsInteger())
        return row;
    TQuery code("DMDATA", {"SELECT Code FROM Customer WHERE Id = :Id"});
    code.Name = "QBillCustomer";
    code.ParamByName("Id").setAsInteger(customer.AsInteger());
    code.Open();
    row->Close();
    if (code.IsEmpty())
        return nullptr;
    row->ParamByName("GetCode").setAsString(code.FieldByName("Code").AsString());
    row->Open();
    return row;
}

double TFrPos::GetPrice(int ProductId, int UnitId, int PriceType)
{
    return DmProduct->GetPrice(QHd->FieldByName("Customer").AsInteger(), ProductId, UnitId, PriceType,
                               QHd->FieldByName("PosDate").AsDateTime());
}

// The discount of a line is rebuilt from its base (typed, the customer's or the
// product's) on every pricing. A line whose discount no longer reads as the one
// its last pricing built was typed or loaded: that text is its base now.
namespace {

QString lineBase(const TQuery* dt)
{
    const TField& priced = dt->FieldByName("PricedDiscount");
    const QString discount = dt->FieldByName("Discount").AsString().trimmed();
    if (!priced.IsNull() && priced.AsString().trimmed() == discount)
        return dt->FieldByName("BaseDiscount").AsString();
    return discount;
}

void storeDiscount(TQuery* dt, const PosDiscount& d)
{
    put(dt->FieldByName("BaseDiscount"), d.Base);
    put(dt->FieldByName("PricedDiscount"), d.Discount);
    if (dt->FieldByName("Discount").AsString() != d.Discount)
        put(dt->FieldByName("Discount"), d.Discount);
}

// The product row of the last check: the service's in a service sale.
TQuery* checkedRow(const QString& posType)
{
    return posType == "S" ? DmService->QChkService : DmProduct->QChkProduct;
}

// What every pricing of a line adds to its base: the price list's discount
// left by the last price lookup and the special discount.
PosPricingIn pricingIn(const TQuery* dt, const QString& posType)
{
    PosPricingIn in;
    in.LineBase = lineBase(dt);
    in.PriceQuantity = DmProduct->PriceQuantity;
    in.PriceDiscount = DmProduct->PriceDiscount;
    in.SpecialDiscStr = configText("SpecialDiscStr");
    in.SpecialApplies = SpecialDiscountApplies(configText("UseSpecialDisc") == "Y", configText("ProductPriceIE") == "Y",
                                               rowValue(checkedRow(posType), "PriceIE").toString(), in.SpecialDiscStr);
    return in;
}

} // namespace

void TFrPos::ApplyPriceAndDiscount(bool SameProduct)
{
    const auto line = [this](const char* f) -> TField& { return QDt->FieldByName(f); };
    QDt->Edit();
    const double headerRate = number(QHd, "TaxRate");
    put(line("TaxRate"), LineTaxRate(headerRate, headerRate > 0 ? DM->GetTaxRate(line("TaxCode").AsInteger()) : 0));
    // The product the line already holds keeps its price, fraction and discount.
    if (line("Price").AsFloat() != 0 && SameProduct)
        return;

    const TQuery* customer = BillCustomerRow();
    put(line("Price"), GetPrice(line("Product").AsInteger(), line("ProductUnits").AsInteger(),
                                rowValue(customer, "PriceLevel").toInt()));
    put(line("StockUnitFraction"),
        lineFractionMode(QDt) ? rowValue(DmProduct->QStockUnitPrice, "Fraction").toInt() : 1);

    PosPricingIn in = pricingIn(QDt, PosType);
    in.CustomerDisc = rowValue(customer, "DiscountStr").toString();
    if (PosType == "P" || PosType == "S")
        in.ProductDisc = rowValue(checkedRow(PosType), "Discount").toDouble();
    storeDiscount(QDt, ProductEntryDiscount(in));
}

void TFrPos::FrPOS(QObject*)
{
    if (!QDt->Active())
        return;
    const auto line = [this](const char* f) -> TField& { return QDt->FieldByName(f); };
    const int productId = line("Product").AsInteger();
    // The line's price is the price of the unit it held until now; a line
    // that shows another unit is priced as a fresh pick of that unit.
    const int pricedUnit = line("ProductUnits").AsInteger();
    const auto priceTheShownUnit = [&] {
        if (line("ProductUnits").AsInteger() == pricedUnit)
            return;
        const int priceType =
            UnitPriceType(rowValue(BillCustomerRow(), "PriceLevel").toInt(), configInt("POS_PriceType"));
        put(line("Price"), GetPrice(productId, line("ProductUnits").AsInteger(), priceType));
        storeDiscount(QDt, UnitChangeDiscount(pricingIn(QDt, PosType)));
    };
    // In bar-code mode the product cell shows the bar code of the line's unit,
    // as a stored bill shows it; a unit without one leaves the code as it is.
    const auto showUnitBarCode = [&](const QVariant& barCode) {
        if (DmProduct->UseBarCode && !barCode.toString().trimmed().isEmpty()
            && line("ProductCode").AsString() != barCode.toString())
            put(line("ProductCode"), barCode);
    };
    if (!DmProduct->ExistsProductUnit(productId, UnitName->text(), {ukSale})) {
        // The previous unit comes back with its own fraction and price, so
        // that the line's unit, fraction and price never disagree.
        QDt->Edit();
        put(line("UnitName"), RowUnitName);
        put(line("ProductUnits"), RowProductUnits);
        TQuery previous("DMDATA", {"SELECT Fraction, BarCode FROM ProductUnits WHERE Id = :Id"});
        previous.Name = "QPreviousUnit";
        previous.ParamByName("Id").setAsInteger(RowProductUnits);
        previous.Open();
        if (!previous.IsEmpty()) {
            put(line("Fraction"), previous.FieldByName("Fraction").AsInteger());
            showUnitBarCode(previous.FieldByName("BarCode").Value());
        }
        UnitName->setText(RowUnitName);
        priceTheShownUnit();
        return;
    }
    TQuery* unit = DmProduct->QChkUnit;
    QDt->Edit();
    put(line("UnitName"), unit->FieldByName("UnitName").Value());
    put(line("ProductUnits"), unit->FieldByName("Id").AsInteger());
    put(line("Fraction"), unit->FieldByName("Fraction").AsInteger());
    showUnitBarCode(unit->FieldByName("BarCode").Value());
    priceTheShownUnit();
    QuantityExit(this);
}

namespace {

// Where a line's values stand in QDt's rows, so that the lines are read
// without moving the cursor or looking fields up by name for each of them.
struct LineColumns {
    int Product, Quantity, Price, Discount, Fraction, TaxRate, PrintFrac, StockUnitFraction, Total, DiscountAmt,
        ProductAmount, TaxTotal;
    explicit LineColumns(const TDataSet& dt)
        : Product(dt.FieldByName("Product").Index()), Quantity(dt.FieldByName("Quantity").Index()),
          Price(dt.FieldByName("Price").Index()), Discount(dt.FieldByName("Discount").Index()),
          Fraction(dt.FieldByName("Fraction").Index()), TaxRate(dt.FieldByName("TaxRate").Index()),
          PrintFrac(dt.FieldByName("PrintFrac").Index()),
          StockUnitFraction(dt.FieldByName("StockUnitFraction").Index()), Total(dt.FieldByName("Total").Index()),
          DiscountAmt(dt.FieldByName("DiscountAmt").Index()), ProductAmount(dt.FieldByName("ProductAmount").Index()),
          TaxTotal(dt.FieldByName("TaxTotal").Index())
    {
    }
};

double rowNumber(const TDataSet& dt, int row, int column)
{
    const QVariant& v = dt.RowValue(row, column);
    return v.isNull() ? 0.0 : FieldValue::asFloat(v);
}

PosLineAmounts heldAmounts(const TDataSet& dt, int row, const LineColumns& c)
{
    return {rowNumber(dt, row, c.StockUnitFraction), rowNumber(dt, row, c.Total), rowNumber(dt, row, c.DiscountAmt),
            rowNumber(dt, row, c.ProductAmount), rowNumber(dt, row, c.TaxTotal)};
}

// The fraction of the product's stock unit, from the bill's prefetched ones
// when there are any.
int stockFraction(int product, QHash<int, int>* fractions)
{
    if (fractions) {
        const auto cached = fractions->constFind(product);
        if (cached != fractions->constEnd())
            return *cached;
    }
    TQuery* stock = DmProduct->QStockUnit;
    stock->Close();
    stock->ParamByName("GetId").setAsInteger(product);
    stock->Open();
    const int fraction = rowValue(stock, "Fraction").toInt();
    if (fractions)
        fractions->insert(product, fraction);
    return fraction;
}

// The settings that decide whether a line is priced per stock unit.
struct FractionSettings {
    int SearchProductNo = configInt("SearchProductNo");
    QString DisplayFraction = configText("DisplayFraction");
};

// What CalcLine needs of a row; a line without a product has only its held amounts.
PosLineIn lineInput(const TDataSet& dt, int row, const LineColumns& c, const FractionSettings& settings,
                    QHash<int, int>* fractions)
{
    PosLineIn in;
    in.Held = heldAmounts(dt, row, c);
    in.Product = FieldValue::asInteger(dt.RowValue(row, c.Product));
    if (in.Product <= 0)
        return in;
    in.Quantity = rowNumber(dt, row, c.Quantity);
    in.Price = rowNumber(dt, row, c.Price);
    in.Discount = FieldValue::asString(dt.RowValue(row, c.Discount));
    in.Fraction = rowNumber(dt, row, c.Fraction);
    in.TaxRate = rowNumber(dt, row, c.TaxRate);
    in.FractionMode = FractionMode(settings.SearchProductNo, FieldValue::asString(dt.RowValue(row, c.PrintFrac)),
                                   settings.DisplayFraction);
    if (in.FractionMode)
        in.StockFraction = stockFraction(in.Product, fractions);
    return in;
}

bool differs(const TDataSet& dt, int row, int column, double v)
{
    const QVariant& held = dt.RowValue(row, column);
    return held.isNull() || FieldValue::asFloat(held) != v;
}

// True when storing the amounts would change the row.
bool amountsDiffer(const TDataSet& dt, int row, const LineColumns& c, const PosLineIn& in, const PosLineAmounts& out)
{
    return (in.FractionMode && differs(dt, row, c.StockUnitFraction, out.StockUnitFraction))
           || differs(dt, row, c.Total, out.Total) || differs(dt, row, c.DiscountAmt, out.DiscountAmt)
           || differs(dt, row, c.ProductAmount, out.ProductAmount) || differs(dt, row, c.TaxTotal, out.TaxTotal);
}

// Into the current row; only changed values are written.
void storeAmounts(TDataSet& dt, const LineColumns& c, const PosLineIn& in, const PosLineAmounts& out)
{
    if (in.FractionMode)
        TFrPos::SetIfChanged(dt.Fields(c.StockUnitFraction), out.StockUnitFraction);
    TFrPos::SetIfChanged(dt.Fields(c.Total), out.Total);
    TFrPos::SetIfChanged(dt.Fields(c.DiscountAmt), out.DiscountAmt);
    TFrPos::SetIfChanged(dt.Fields(c.ProductAmount), out.ProductAmount);
    TFrPos::SetIfChanged(dt.Fields(c.TaxTotal), out.TaxTotal);
}

} // namespace

TFrPos::TLineFit TFrPos::LineFitsWith(const QString& Field, const QVariant& Value)
{
    const auto is = [&Field](const char* name) {
        return Field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if ((is("Quantity") || is("Price")) && !FitsStoredNumber(Value.toDouble()))
        return TLineFit::TooLarge;
    if (!QDt->Active() || QDt->IsEmpty())
        return TLineFit::Fits;
    const LineColumns c(*QDt);
    const int row = QDt->CurrentRow();
    PosLineIn in = lineInput(*QDt, row, c, FractionSettings(), nullptr);
    if (in.Product <= 0)
        return TLineFit::Fits;
    if (is("Quantity"))
        in.Quantity = Value.toDouble();
    else if (is("Price"))
        in.Price = Value.toDouble();
    else if (is("Discount"))
        in.Discount = Value.toString();
    const PosLineAmounts out = CalcLine(in, BillVat());
    for (double amount : {out.Total, out.DiscountAmt, out.ProductAmount, out.TaxTotal})
        if (!FitsStoredNumber(amount))
            return TLineFit::TooLarge;
    // A discount takes off at most the line's whole amount, and never adds to it.
    if (Satang(out.Total) < 0 || Satang(out.DiscountAmt) < 0)
        return TLineFit::OutOfRange;
    // The bill's total is the lines' together.
    double lines = out.Total;
    for (int r = 0; r < QDt->RecordCount(); ++r)
        if (r != row)
            lines += rowNumber(*QDt, r, c.Total);
    return FitsStoredNumber(lines) ? TLineFit::Fits : TLineFit::TooLarge;
}

void TFrPos::SetIfChanged(TField& f, double v)
{
    if (f.IsNull() || f.AsFloat() != v)
        put(f, v);
}

PosVat TFrPos::BillVat() const
{
    return {QHd->FieldByName("Price_IE").AsString() == "E", number(QHd, "TaxRate")};
}

void TFrPos::CalculateDtRecord(QObject*)
{
    if (!QDt->Active() || QDt->IsEmpty())
        return;
    const LineColumns c(*QDt);
    const int row = QDt->RecNo() - 1;
    const PosLineIn in = lineInput(*QDt, row, c, FractionSettings(), nullptr);
    if (in.Product <= 0)
        return;
    // Throws for a discount string it cannot read, before anything is written.
    storeAmounts(*QDt, c, in, CalcLine(in, BillVat()));
}

double TFrPos::CalDiscount(double Amount)
{
    PosEndDiscount disc[3];
    for (int i = 0; i < 3; ++i)
        disc[i] = {number(QHd, kDiscRate[i]), number(QHd, kDiscAmt[i])};
    const double rest = ::CalDiscount(Amount, disc);
    QHd->Edit();
    for (int i = 0; i < 3; ++i)
        if (disc[i].Rate != 0)
            QHd->FieldByName(kDiscAmt[i]).setAsFloat(disc[i].Amt);
    return rest;
}

void TFrPos::CalculateAll()
{
    // No bill on the form: nothing to total, and no header row to start.
    if (!QHd->Active() || QHd->IsEmpty() || !QDt->Active())
        return;
    const PosVat vat = BillVat();
    const bool exclusive = vat.Exclusive;
    const auto clearTotals = [this] {
        QHd->Edit();
        for (const char* f : {"TaxAmt", "NoTaxAmt", "TaxTotal", "Total"})
            QHd->FieldByName(f).setAsFloat(0);
        SumDiscount->setText(FormatFloat(",0.00;-,0.00", 0));
    };

    PosBillIn bill;
    bill.Exclusive = exclusive;
    bill.TaxRate = vat.BillTaxRate;
    for (int i = 0; i < 3; ++i)
        bill.Disc[i] = {number(QHd, kDiscRate[i]), number(QHd, kDiscAmt[i])};

    const bool editing = QDt->State() == TDataSetState::dsEdit || QDt->State() == TDataSetState::dsInsert;
    const LineColumns c(*QDt);
    const FractionSettings settings;
    QHash<int, int> stockFractions;
    prefetchStockFractions(QDt, stockFractions);
    TControlsHeld held(*QDt);
    const TBookmark current = QDt->GetBookmark();
    // However the walk ends, the cashier's line is current again and the grid shows it.
    const auto restore = [&] {
        if (current != 0 && QDt->BookmarkValid(current))
            QDt->GotoBookmark(current);
        // The walk posted the cashier's line; it is left in edit as it was found.
        if (editing && !QDt->IsEmpty())
            QDt->Edit();
    };
    try {
        // The lines are read where they stand; the cursor goes only to a line
        // whose amounts change. A line that cannot be computed stops the walk
        // before anything is written.
        QDt->CheckBrowseMode();
        if (!m_totalled.Known || m_totalled.Vat.Exclusive != vat.Exclusive
            || m_totalled.Vat.BillTaxRate != vat.BillTaxRate || m_totalled.SearchProductNo != settings.SearchProductNo
            || m_totalled.DisplayFraction != settings.DisplayFraction)
            m_totalled = {true, vat, settings.SearchProductNo, settings.DisplayFraction, {}};
        const int rows = QDt->RecordCount();
        std::vector<PosLineIn> ins(rows);
        std::vector<PosLineAmounts> outs(rows);
        std::vector<quint64> stamps(rows);
        std::vector<char> kept(rows, 0);
        for (int row = 0; row < rows; ++row) {
            stamps[row] = QDt->RowStamp(row);
            const auto was = m_totalled.Lines.constFind(QDt->RowBookmark(row));
            // A stock unit's fraction comes from the products, not the line.
            if (was != m_totalled.Lines.constEnd() && was->Stamp == stamps[row]
                && (!was->FractionMode || stockFractions.value(was->Product, -1) == was->StockFraction)) {
                kept[row] = 1;
                ins[row].Held = was->Held;
                ins[row].Product = was->Product;
                continue;
            }
            ins[row] = lineInput(*QDt, row, c, settings, &stockFractions);
            outs[row] = CalcLine(ins[row], vat);
        }
        for (int row = 0; row < rows; ++row) {
            if (kept[row]) {
                bill.Sums.Add(ins[row].Held, exclusive);
                continue;
            }
            const TBookmark line = QDt->RowBookmark(row);
            TTotalledLine done{stamps[row], ins[row].Held, ins[row].FractionMode, ins[row].Product,
                               ins[row].StockFraction};
            bool known = true;
            if (ins[row].Product > 0 && amountsDiffer(*QDt, row, c, ins[row], outs[row])) {
                QDt->setRecNo(row + 1);
                // Only this walk's own amounts may have changed the line since it was read.
                known = QDt->RowStamp(row) == stamps[row];
                storeAmounts(*QDt, c, ins[row], outs[row]);
                done.Held = heldAmounts(*QDt, row, c);
                done.Stamp = QDt->RowStamp(row);
            }
            bill.Sums.Add(done.Held, exclusive);
            if (known)
                m_totalled.Lines.insert(line, done);
            else
                m_totalled.Lines.remove(line);
        }
        QDt->CheckBrowseMode();
        // Lines gone from the bill.
        if (m_totalled.Lines.size() > QDt->RecordCount())
            m_totalled.Lines.removeIf([this](const auto& line) { return !QDt->BookmarkValid(line.key()); });
    } catch (...) {
        restore();
        clearTotals();
        throw;
    }
    restore();
    held.Release();

    const PosBillOut out = CalcBill(bill);
    m_endDiscountBase = out.DiscountBase;
    m_mixedBill = out.Mixed;
    if (out.ShowMixedMessage)
        Modal::ShowMessage(MixedBillMessage());
    QHd->Edit();
    for (int i = 0; i < 3; ++i) {
        SetIfChanged(QHd->FieldByName(kDiscRate[i]), out.Disc[i].Rate);
        SetIfChanged(QHd->FieldByName(kDiscAmt[i]), out.Disc[i].Amt);
    }
    SetIfChanged(QHd->FieldByName("TaxTotal"), out.TaxTotal);
    SetIfChanged(QHd->FieldByName("Total"), out.Total);
    SetIfChanged(QHd->FieldByName("TaxAmt"), out.TaxAmt);
    SetIfChanged(QHd->FieldByName("NoTaxAmt"), out.NoTaxAmt);

    SumDiscount->setText(FormatFloat(",0.00;-,0.00", out.SumDiscount));
    const QString money = "###,###,##0.00";
    TaxAmt->setText(FormatFloat(money, out.TaxAmt));
    NoTaxAmt->setText(FormatFloat(money, out.NoTaxAmt));
    AmountProduct->setText(FormatFloat(money, out.AmountProduct));
    TaxTotal->setText(FormatFloat(money, out.TaxTotal));
}
