#pragma once
#include <QString>

// Money of a cash bill without widgets or data sets: the discount string a
// line is priced with, the amounts and VAT of one line, and the bill totals
// with the three end-of-bill discounts. Plain structs go in and come out; the
// sale form moves the values between its queries and these routines.
//
// How the sale form wires it (QDt = line query, QHd = header query, QConfig =
// the company configuration row):
//
// ApplyPriceAndDiscount / FrPOS (line pricing)
//   PosPricingIn.LineBase        <- the line's remembered base discount: a
//                                   form-side string per line (not a table
//                                   column), set to Discount when a bill is
//                                   loaded and when the cashier types a
//                                   discount (GetDisc), to PosDiscount.Base
//                                   after every pricing
//   PosPricingIn.CustomerDisc    <- FaGetCustomer1.QCustomer DiscountStr
//   PosPricingIn.ProductDisc     <- QChkProduct.Discount ("P"), QChkService.Discount ("S"), 0 ("M")
//   PosPricingIn.PriceQuantity   <- TDmProduct.PriceQuantity after GetPrice
//   PosPricingIn.PriceDiscount   <- TDmProduct.PriceDiscount after GetPrice
//   PosPricingIn.SpecialApplies  <- SpecialDiscountApplies(QConfig UseSpecialDisc,
//                                   ProductPriceIE, the checked row's PriceIE, SpecialDiscStr)
//   PosPricingIn.SpecialDiscStr  <- QConfig SpecialDiscStr
//   product entry: ProductEntryDiscount(); unit change: UnitChangeDiscount();
//   QDt Discount <- .Discount, the line's base <- .Base.
//   Price type of the unit change: UnitPriceType(PriceLevel, QConfig POS_PriceType).
//   Line TaxRate: LineTaxRate(QHd TaxRate, DM->GetTaxRate(QDt TaxCode)).
//
// CalculateDtRecord (one line)
//   PosLineIn.Product/Quantity/Price/Discount/Fraction/TaxRate <- QDt fields of those names
//   PosLineIn.FractionMode      <- FractionMode(QConfig SearchProductNo, QDt PrintFrac,
//                                  QConfig DisplayFraction)
//   PosLineIn.StockFraction     <- in fraction mode the Fraction of TDmProduct.QStockUnit
//                                  for the line's product, 0 when it has no row
//   PosLineIn.Held              <- QDt StockUnitFraction, Total, DiscountAmt,
//                                  ProductAmount, TaxTotal as they stand
//   PosVat.Exclusive            <- QHd Price_IE == "E";  PosVat.BillTaxRate <- QHd TaxRate
//   CalcLine() -> QDt StockUnitFraction, Total, DiscountAmt, ProductAmount, TaxTotal.
//   It throws KogError for a discount string it cannot read; nothing is then
//   written, so the line keeps its amounts and the error goes on to the handler.
//
// CalculateAll / CalDiscount (the bill)
//   zero QHd TaxAmt, NoTaxAmt, TaxTotal, Total and SumDiscount first (an error
//   in a line leaves them so); then for every QDt row: CalculateDtRecord and
//   PosLineSums::Add(its amounts, Exclusive).
//   PosBillIn.Exclusive/TaxRate <- QHd Price_IE == "E", TaxRate
//   PosBillIn.Disc[i]           <- QHd DiscRate<i+1>, DiscAmt<i+1> as they stand
//   CalcBill() -> QHd TaxAmt, NoTaxAmt, TaxTotal, Total, DiscRate1..3,
//   DiscAmt1..3; SumDiscount edit <- .SumDiscount; labels TaxAmt, NoTaxAmt,
//   AmountProduct, TaxTotal <- .TaxAmt, .NoTaxAmt, .AmountProduct, .TaxTotal
//   with "###,###,##0.00"; when .ShowMixedMessage, show MixedBillMessage().

// --- line pricing: the discount string -----------------------------------

struct PosPricingIn {
    QString LineBase;          // the line's base discount: typed, or from its last pricing
    QString CustomerDisc;      // the customer's discount string
    double ProductDisc = 0;    // the product's (or service's) discount in percent
    double PriceQuantity = 0;  // the price-list row's quantity; its discount counts when > 0
    QString PriceDiscount;     // the price-list row's discount string
    bool SpecialApplies = false;
    QString SpecialDiscStr;
};

struct PosDiscount {
    QString Base;      // what the line remembers as its base from now on
    QString Discount;  // the line's discount string
};

// A product's percentage as a discount step: 5 gives "5%", 2.5 gives "2.5%",
// 0.00001 gives "0.00001%" (never an exponent), 0 or less gives "".
QString ProductDiscountText(double Percent);

// The discount string built from its parts: Base, then the price-list part,
// then the special part, each trimmed. Every part's percentage steps stay in
// order; the fixed amounts of all parts are added into one amount at the end
// (customer "20" and promotion "5%" give "5%20", never "205%"). Parts without
// a fixed amount before the last are simply joined ("3%" "5%" "2%" give
// "3%5%2%"). A part that is not a discount string is joined as it stands, so
// the line's computation reports it.
QString AssembleDiscount(const QString& Base, const QString& PriceDisc, const QString& SpecialDisc);

// Pricing of a product entry: the base is the customer's string when there is
// one, else the line's base, else the product's percentage; then the
// price-list and special parts. Rebuilt from the parts on every call, so
// pricing a line again never repeats a part.
PosDiscount ProductEntryDiscount(const PosPricingIn& In);

// Pricing after a change of unit: the line's base with the new price-list and
// special parts; customer and product discounts are not looked at again.
PosDiscount UnitChangeDiscount(const PosPricingIn& In);

// The special discount is added only to products priced VAT-inclusive.
bool SpecialDiscountApplies(bool UseSpecialDisc, bool ProductPriceIE, const QString& PriceIE,
                            const QString& SpecialDiscStr);

// Price type of a unit change: the customer's when 0 or more, else the
// terminal configuration's POS_PriceType.
int UnitPriceType(int PriceLevel, int PosPriceType);

// The line's VAT rate: its tax code's rate, or 0 on a bill without VAT.
double LineTaxRate(double HeaderTaxRate, double TaxCodeRate);

// A line quantity as the bill's columns keep it: four decimals, rounded half
// away from zero. Checks and prices take this value, so 0.00004 is a quantity of 0.
double StoredQuantity(double Quantity);

// Lines priced per stock unit while sold in a smaller unit.
bool FractionMode(int SearchProductNo, const QString& PrintFrac, const QString& DisplayFraction);

// --- one line ---------------------------------------------------------------

struct PosLineAmounts {
    double StockUnitFraction = 1;
    double Total = 0;         // after the discount string
    double DiscountAmt = 0;   // taken off by the discount string
    double ProductAmount = 0; // without VAT
    double TaxTotal = 0;      // VAT of the line
};

struct PosLineIn {
    int Product = 0;
    double Quantity = 0;
    double Price = 0;        // per line unit; per stock unit in fraction mode
    QString Discount;
    double Fraction = 1;     // base units in the line's unit
    double TaxRate = 0;      // the line's rate in percent
    bool FractionMode = false;
    double StockFraction = 0; // base units in the stock unit (fraction mode)
    PosLineAmounts Held;      // what the line holds now
};

struct PosVat {
    bool Exclusive = false;   // Price_IE "E"
    double BillTaxRate = 0;
};

// The line's amounts. A line without a product keeps Held. Throws KogError
// when the discount string cannot be read or leaves the line no finite amount.
PosLineAmounts CalcLine(const PosLineIn& Line, const PosVat& Vat);

// A line counts as taxable when it comes out with VAT (also a VAT below 0).
bool IsTaxableLine(const PosLineAmounts& Line);

// --- the bill ---------------------------------------------------------------

struct PosEndDiscount {
    double Rate = 0; // percent; 0 means Amt is typed
    double Amt = 0;
};

// Taxable (T) and non-taxable (N) sums of the lines before end discounts.
struct PosLineSums {
    double Taxable = 0;
    double NonTaxable = 0;
    // Adds ProductAmount on a VAT-exclusive bill, Total otherwise.
    void Add(const PosLineAmounts& Line, bool Exclusive);
};

struct PosBillIn {
    bool Exclusive = false;
    double TaxRate = 0;           // the bill's rate (R)
    PosEndDiscount Disc[3];       // as the header holds them before this recalculation
    PosLineSums Sums;
};

struct PosBillOut {
    double TaxAmt = 0;        // T
    double NoTaxAmt = 0;      // N
    double TaxTotal = 0;
    double Total = 0;
    PosEndDiscount Disc[3];
    double SumDiscount = 0;   // D, the exact sum of the three amounts
    double AmountProduct = 0; // the goods value of the totals panel
    double DiscountBase = 0;  // what the end discounts reduce: T or N; 0 on a mixed bill
    bool ShowMixedMessage = false;
    bool Mixed = false;       // taxable and untaxed lines: no end discount
};

// The end discounts in cascade: a rate other than 0 sets its amount from what
// the earlier discounts left; every amount is then taken off. Returns the rest.
double CalDiscount(double Amount, PosEndDiscount (&Disc)[3]);

// Header money of the bill. A bill that mixes taxable and non-taxable lines
// gets no end discounts; they are cleared, with the message when they held
// something and N is positive.
PosBillOut CalcBill(const PosBillIn& Bill);

// The three lines of the message about a mixed bill, separated by CR.
QString MixedBillMessage();
// Its first two lines: why an end discount typed on a mixed bill is refused.
QString MixedBillRefusal();
