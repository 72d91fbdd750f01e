/*
 * Writes a text receipt through the PrinterText stream. The header holds the company's name and
 * tax number, the lines come from ReceiptLines, and the footer comes from ReceiptHeader;
 * POSPrintLayout chooses the form of each part. The caller sets the receipt globals, calls
 * POSPrintOpen before any printing and ends with POSPrintClose. Every field read goes through
 * dataText, and a null numeric field reads as 0. A missing dataset or company configuration throws
 * KogError instead of printing.
 */
#include "pos/U_POSPrint.h"
#include "core/Dm_Config.h"
#include "core/U_Utility.h"
#include "platform/Clock.h"
#include "platform/KogError.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TQuery.h"
#include "pos/U_PosPayment.h"
#include "pos/U_PrinterText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

int POSPrintLayout = 1;
QString ReceiptTaxRemark;
QString ReceiptSalesmanCode;
TDataSet* ReceiptHeader = nullptr;
TDataSet* ReceiptLines = nullptr;

namespace {

// The quantity mask has one decimal place; the amount mask has thousands grouping and two
// decimals.
const QString kQty = QStringLiteral("##.#");
const QString kAmount = QStringLiteral("#,##0.00");
// Every rule, centred line and padded line is 40 columns wide.
constexpr int kWidth = 40;

// Data text as the receipt prints it: blanks and control characters around it
// removed, control characters inside it made blanks. A marker byte in a name
// would otherwise switch the printer's fonts or worse.
QString dataText(const QString& s)
{
    // Trims every code point up to 32 at both ends, then blanks inner controls. For example, "\t
    // AB\x01C \n" becomes "AB\x01C" and then "AB C".
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from].unicode() <= 32)
        ++from;
    while (to > from && s[to - 1].unicode() <= 32)
        --to;
    QString out = s.mid(from, to - from);
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return out;
}

TDataSet& dataSet(TDataSet* ds, const char* what)
{
    // A null dataset throws, naming what is missing, for example "The receipt has no bill lines".
    if (!ds)
        throw KogError(QStringLiteral("The receipt has no %1").arg(QLatin1String(what)));
    return *ds;
}

QString text(const TDataSet& ds, const char* field)
{
    return dataText(ds.FieldByName(QLatin1String(field)).AsString());
}

double number(const TDataSet& ds, const char* field)
{
    const TField& f = ds.FieldByName(QLatin1String(field));
    // A null field reads as 0, so an empty Change or discount prints as 0.00.
    return f.IsNull() ? 0.0 : f.AsFloat();
}

QString amount(double v)
{
    return FormatFloatPadded(kAmount, v);
}

QString bold(const QString& s)
{
    return MarkBoldOn + s + MarkBoldOff;
}

void rule()
{
    PrinterTextWriteRaw(ReplicateStr(QStringLiteral("-"), kWidth));
}

// A 31-column caption, a blank and a bold amount: the totals of the footer.
void totalLine(const QString& caption, double v)
{
    // The line is the caption padded to 31 columns, a blank, then the amount; the bold markers
    // wrap only the amount.
    PrinterTextPrintLine(PadRightThai(caption, 31) + u' ' + bold(amount(v)));
}

void blankRaw(int n)
{
    for (int i = 0; i < n; ++i)
        PrinterTextWriteRaw(QStringLiteral(" "));
}

void blankLines(int n)
{
    for (int i = 0; i < n; ++i)
        PrinterTextPrintLine(QStringLiteral(" "));
}

QString printedAt(const char* format)
{
    // The C locale keeps the digits and AM/PM in ASCII whatever the system locale is.
    return QLocale::c().toString(Clock::now(), QLatin1String(format)).trimmed();
}

struct Payment {
    double total, received, change, endDiscounts;
};

// Everything received is the bill and its change, as the change was worked
// out: cash, card, coupon and transfer, less the card charges, which pay
// nothing of the bill. A short payment is never stored, so no change is below 0.
Payment payment(const TDataSet& hd)
{
    const double total = number(hd, "Total");
    const double change = std::max(0.0, number(hd, "Change"));
    // Received is the total as ShownSatang gives it in satang, turned back to baht, plus the
    // change.
    return {total, ShownSatang(total) / 100.0 + change, change,
            number(hd, "DiscAmt1") + number(hd, "DiscAmt2") + number(hd, "DiscAmt3")};
}

void discountLine(double discount)
{
    // The discount prints negated, so 20 shows as -20.00, after a caption padded to 30 columns.
    PrinterTextPrintLine(PadRightThai(QStringLiteral("ส่วนลด"), 30) + u' ' + bold(amount(-discount)));
}

void thaiLine(const TDataSet& dt)
{
    const double qty = number(dt, "Quantity");
    const double discount = number(dt, "DiscountAmt");
    // The name is padded to 21 columns, then the quantity, the unit padded to 4 columns and the
    // line total.
    PrinterTextPrintLine(PadRightThai(text(dt, "PosName"), 21) + u' ' + FormatFloatPadded(kQty, qty) + u' '
                         + PadRightThai(text(dt, "UnitName"), 4) + u' ' + amount(number(dt, "Total")));
    // The price and the line's discount, so that the line's amount adds up.
    if (std::round(qty) >= 2 || Satang(discount) != 0)
        PrinterTextPrintLine(FormatFloat(QStringLiteral("@##,##0.00"), number(dt, "Price")));
    if (Satang(discount) != 0)
        discountLine(discount);
}

void englishLine(const TDataSet& dt)
{
    const double discount = number(dt, "DiscountAmt");
    // Code padded to 15 columns, a comma, then the barcode padded to 20.
    PrinterTextPrintLine(PadRightThai(text(dt, "ProductCode"), 15) + u',' + PadRightThai(text(dt, "BarCode"), 20));
    PrinterTextPrintLine(PadRightThai(text(dt, "PosName"), 16) + u' ' + FormatFloatPadded(kQty, number(dt, "Quantity"))
                         + u' ' + amount(number(dt, "Price")) + u' ' + amount(number(dt, "Total") + discount));
    if (Satang(discount) != 0)
        discountLine(discount);
}

void thaiFooter(const TDataSet& hd)
{
    const Payment p = payment(hd);
    const double taxTotal = number(hd, "TaxTotal");
    // The total appears in words in parentheses, then as a bold amount.
    PrinterTextPrintLine(PadRightThai(u'(' + ThaiBahtText(p.total, 2) + u')', 31) + u' ' + bold(amount(p.total)));
    PrinterTextPrintLine(PadRightThai(QStringLiteral("สินค้ามีภาษี    ") + amount(number(hd, "TaxAmt"))
                                          + QStringLiteral("  Vat       ") + amount(taxTotal),
                                      kWidth));
    PrinterTextPrintLine(PadRightThai(QStringLiteral("สินค้าไม่มีภาษี  ") + amount(number(hd, "NoTaxAmt"))
                                          + QStringLiteral("  ราคาสินค้า  ") + amount(p.total - taxTotal),
                                      kWidth));
    rule();
    PrinterTextPrintLine(PadRightThai(QStringLiteral("- ขอบคุณ - เงินรับ ") + amount(p.received)
                                          + QStringLiteral(" เงินทอน ") + amount(p.change),
                                      kWidth));
    PrinterTextWriteRaw(QStringLiteral("# ") + text(hd, "PosNo") + u' ' + printedAt("dd/MM/yyyy hh:mm AP"));
    blankRaw(2);
    // Only "I" prints Tax Included; any other value, blank included, prints Tax Excluded.
    const bool included = text(hd, "Price_IE") == u"I";
    // Without DmConfig the user code is left empty.
    PrinterTextWriteRaw(QStringLiteral("User ") + dataText(DmConfig ? DmConfig->UserCode : QString()) + u' '
                        + (included ? QStringLiteral("-=Tax Included=-") : QStringLiteral("-=Tax Excluded=-")));
    blankRaw(1);
    blankLines(5);
}

void englishFooter(const TDataSet& hd)
{
    const Payment p = payment(hd);
    // TOTAL adds the end discounts back. A total of 450 with discounts of 50 prints TOTAL 500.00,
    // DISCOUNT 50.00 and TOTAL PAYMENT 450.00.
    totalLine(QStringLiteral("** TOTAL"), p.total + p.endDiscounts);
    totalLine(QStringLiteral("BANK CARD/CASH"), p.received);
    totalLine(QStringLiteral("DISCOUNT"), p.endDiscounts);
    totalLine(QStringLiteral("CHANGE"), p.change);
    rule();
    PrinterTextPrintLine(CenterThai(QStringLiteral("******* Thank you *******"), kWidth));
    rule();
    totalLine(QStringLiteral("TOTAL PAYMENT"), p.total);
    // Fixed text whatever the bill's rate.
    totalLine(QStringLiteral("VAT 7 %"), number(hd, "TaxTotal"));
    PrinterTextPrintLine(QStringLiteral("Sales ") + dataText(ReceiptSalesmanCode) + QStringLiteral("      Date  ")
                         + printedAt("dd/MM/yyyy"));
    blankRaw(2);
    PrinterTextPrintLine(QStringLiteral("RECEIPT NO# ") + text(hd, "PosNo"));
    blankRaw(1);
    blankLines(3);
}

} // namespace

bool POSPrintOpen(const QString& CodeMode, bool Draft)
{
    PrinterTextOpen();
    PrinterTextCodeMode = CodeMode;
    PrinterTextReset();
    if (Draft)
        PrinterTextSetDraft();
    else
        PrinterTextSetNLQ();
    return true;
}

void POSPrintHeader(bool Cut)
{
    // The company record comes from DmConfig, so printing cannot go on without it.
    if (!DmConfig)
        throw KogError(QStringLiteral("The receipt has no company record"));
    TQuery& company = *DmConfig->QCompany;
    company.Close();
    company.Open();
    const QString name = text(company, "Namethai");
    const QString taxNo = text(company, "Taxno");
    // Layout 1 left-aligns the name and prints the column captions; layout 2 centres the name and
    // prints the tax invoice captions. Any other layout prints no header text.
    if (POSPrintLayout == 1) {
        PrinterTextPrintLine(PadRightThai(name, kWidth));
        if (!taxNo.isEmpty())
            PrinterTextPrintLine(
                PadRightThai(MarkItalicOn + QStringLiteral("เลขประจำตัวผู้เสียภาษี ") + taxNo + MarkItalicOff, kWidth));
        company.Close();
        rule();
        PrinterTextPrintLine(QStringLiteral("Description             Qnty.     Amount"));
        rule();
    } else if (POSPrintLayout == 2) {
        PrinterTextPrintLine(CenterThai(name, kWidth));
        if (!taxNo.isEmpty())
            PrinterTextPrintLine(CenterThai(MarkItalicOn + QStringLiteral("Comparny Tax Id ") + taxNo + MarkItalicOff, kWidth));
        PrinterTextPrintLine(CenterThai(QStringLiteral("TAX INVOICE (ABB.) VAT Included"), kWidth));
        PrinterTextPrintLine(CenterThai(QStringLiteral("TAX Rd ") + dataText(ReceiptTaxRemark), kWidth));
        company.Close();
        rule();
    }
    // The cut is made for every layout, after whatever the header printed.
    if (Cut)
        PrinterTextCut();
}

void POSPrintLines()
{
    TDataSet& dt = dataSet(ReceiptLines, "bill lines");
    // ReceiptLines is checked before the layout, so it must be set even for a layout that prints
    // no lines.
    if (POSPrintLayout != 1 && POSPrintLayout != 2)
        return;
    // The walk starts from First and leaves the cursor at Eof.
    for (dt.First(); !dt.Eof(); dt.Next()) {
        if (POSPrintLayout == 1)
            thaiLine(dt);
        else
            englishLine(dt);
    }
}

void POSPrintFooter()
{
    TDataSet& hd = dataSet(ReceiptHeader, "bill header");
    // The header dataset is checked first and the rule prints for every layout; only layouts 1 and
    // 2 add a footer.
    rule();
    if (POSPrintLayout == 1)
        thaiFooter(hd);
    else if (POSPrintLayout == 2)
        englishFooter(hd);
}

void POSPrintClose()
{
    PrinterTextClose();
}
