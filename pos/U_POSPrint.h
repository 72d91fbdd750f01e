#pragma once
#include <QString>

class TDataSet;

// The cash-bill receipt on the terminal's 40-column text printer, over the
// printer stream of U_PrinterText. Layout 1 is Thai, layout 2 English. The
// save prints the lines and the footer of a bill, then the header of the next
// receipt with the paper cut, so a receipt's header is the one the receipt
// before it left on the strip.
//
// Text taken from data (names, codes, bill number, company, remarks) has its
// control characters replaced by blanks before it is laid out, so no field
// can send printer commands; only the layout puts markers into a line.

// Receipt settings; the save sets all of them before each text receipt.
extern int POSPrintLayout;          // 1 Thai, 2 English; other values print only rules
extern QString ReceiptTaxRemark;    // the terminal's Remark (layout 2's tax registration)
extern QString ReceiptSalesmanCode; // the terminal's default salesman (layout 2)
// The bill header (PosNo, Total, TaxAmt, NoTaxAmt, TaxTotal, Price_IE, Cash,
// CardAmount, DiscAmt1..3) and its lines (PosName, UnitName, Quantity, Price,
// Total, ProductCode, BarCode, DiscountAmt): the sale form's QHd and QDt.
extern TDataSet* ReceiptHeader;
extern TDataSet* ReceiptLines;

// Opens the receipt output (PrinterTextOutputName), selects the printer code
// ("KU" or TIS), resets the printer and sets draft or letter quality.
bool POSPrintOpen(const QString& CodeMode, bool Draft);
// Company name and tax number from DmConfig->QCompany, reread every time;
// with Cut the paper is cut below it.
void POSPrintHeader(bool Cut);
// Every line of ReceiptLines from the first.
void POSPrintLines();
// Totals, VAT, payment, bill number, date and cashier or salesman.
void POSPrintFooter();
void POSPrintClose();
