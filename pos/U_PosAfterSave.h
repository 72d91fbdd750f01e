#pragma once
#include <QString>
#include <QVariant>

class TDataSet;
class TQuery;
class TSerialPort;

// What follows the commit of a bill: the cash drawer, the text receipt and the
// bill's printed flag. The sale form's save runs them in this order.

// Opens the drawer through ComPort on the terminal's port (PosMachineNo.CashDrawer)
// by sending the two characters "^G". The rate is the terminal's BaudRate, 9600
// when it is 0 or empty. False, with no port touched, when the terminal has no
// drawer port; a port that fails raises KogError naming it, and is left closed.
bool OpenCashDrawer(TSerialPort& ComPort, const QString& CashDrawer, const QVariant& BaudRate);

// One text receipt: the bill's lines and footer, then the header of the next
// receipt and the paper cut, on the output named by the installation's
// receipt_output setting for the terminal's code. LinesToo false prints only
// the footer and the next header (the receipt mode without lines). Output
// errors raise; a stream that fails half way is not sent on.
struct TTextReceipt {
    QString MachineCode;  // the terminal's code: chooses the output
    QString PrinterCode;  // "KU" or TIS
    int Layout = 1;       // configuration PosFormTextNo
    QString TaxRemark;    // the terminal's Remark
    QString SalesmanCode; // the terminal's default salesman
    TDataSet* Header = nullptr;
    TDataSet* Lines = nullptr;
    bool LinesToo = true;
};
void PrintTextReceipt(const TTextReceipt& Receipt);

// QPrint of the sale form: Id and Printed of the bill with the Id GetId. The
// saved bill is addressed by its Id: its number and kind can also name a
// cancelled bill. QMarkPrinted sets Printed of the bill with the Id Id to "Y".
void SetupPrintQuery(TQuery& QPrint, TQuery& QMarkPrinted);

// The bill's Printed is "Y" in the database (read through QPrint).
bool BillPrinted(TQuery& QPrint, int BillId);

enum class TMarkPrinted {
    Marked,      // Printed became "Y"
    WasPrinted,  // it was "Y" already; nothing written
    NotFound,    // no bill has this Id
    NotWritten,  // writing the flag failed; rolled back, not reported
};
// Sets the bill's Printed to "Y" in a transaction of its own on QMarkPrinted's
// connection, raising the bill's version. Shown, when given, holds the bill as
// a form read it: while the bill stands so, the mark is that form's own write
// (its version follows, so the form still saves the bill); otherwise it is
// marked all the same.
TMarkPrinted MarkBillPrinted(TQuery& QPrint, TQuery& QMarkPrinted, int BillId, TQuery* Shown = nullptr);
