#include "pos/U_PosAfterSave.h"
#include "platform/KogError.h"
#include "platform/db/TDbTransaction.h"
#include "platform/db/TQuery.h"
#include "platform/serial/TSerialPort.h"
#include "platform/settings/Settings.h"
#include "pos/U_POSPrint.h"
#include "pos/U_PrinterText.h"
#include "pos/U_PosStoredBill.h"

#include <QDebug>

bool OpenCashDrawer(TSerialPort& ComPort, const QString& CashDrawer, const QVariant& BaudRate)
{
    const QString port = CashDrawer.trimmed();
    if (port.isEmpty())
        return false;
    bool ok = false;
    const int baud = BaudRate.toString().trimmed().toInt(&ok);
    ComPort.PortName = port;
    ComPort.BaudRate = ok && baud > 0 ? baud : 9600;
    try {
        ComPort.Connect();
        // A caret and a capital G, as the drawers of the shops expect; not BEL.
        ComPort.SendString(QByteArrayLiteral("^G"));
    } catch (...) {
        ComPort.Disconnect();
        throw;
    }
    ComPort.Disconnect();
    return true;
}

void PrintTextReceipt(const TTextReceipt& Receipt)
{
    const Settings& settings = Settings::get();
    PrinterTextOutputName = settings.ReceiptOutputFor(Receipt.MachineCode);
    try {
        POSPrintOpen(Receipt.PrinterCode, false);
    } catch (const KogError& e) {
        // Where the output came from is what the user must change.
        PrinterTextFile.reset();
        throw e.withMessage(QString("%1 (setting %2)").arg(e.message(), settings.ReceiptOutputSetting(Receipt.MachineCode)));
    }
    try {
        POSPrintLayout = Receipt.Layout;
        ReceiptTaxRemark = Receipt.TaxRemark;
        ReceiptSalesmanCode = Receipt.SalesmanCode;
        ReceiptHeader = Receipt.Header;
        ReceiptLines = Receipt.Lines;
        if (Receipt.LinesToo)
            POSPrintLines();
        POSPrintFooter();
        POSPrintHeader(true);
        POSPrintClose();
    } catch (...) {
        // Dropped unsent: a printer must not get half a receipt as if it were whole.
        PrinterTextFile.reset();
        throw;
    }
}

void SetupPrintQuery(TQuery& QPrint, TQuery& QMarkPrinted)
{
    QPrint.SQL = QStringList{"SELECT Id, Printed FROM PosHd WHERE Id = :GetId"};
    // Printed only goes from "N" to "Y": the mark holds whatever else another
    // terminal wrote meanwhile, so all it expects is a bill not marked yet.
    QMarkPrinted.SQL = QStringList{"UPDATE PosHd SET Printed = 'Y'",
                                   "WHERE Id = :Id AND COALESCE(Printed, 'N') <> 'Y'"};
}

bool BillPrinted(TQuery& QPrint, int BillId)
{
    QPrint.Close();
    QPrint.ParamByName("GetId").setAsInteger(BillId);
    QPrint.Open();
    return !QPrint.IsEmpty() && QPrint.FieldByName("Printed").AsString() == QLatin1String("Y");
}

TMarkPrinted MarkBillPrinted(TQuery& QPrint, TQuery& QMarkPrinted, int BillId, TQuery* Shown)
{
    QMarkPrinted.ParamByName("Id").setAsInteger(BillId);
    try {
        TDbTransaction tr(QMarkPrinted.Database());
        bool marked = false;
        if (Shown) {
            try {
                QMarkPrinted.ExecRow(*Shown);
                marked = true;
            } catch (const TRowChanged&) {
                // Changed since the form read it: marked all the same, and the
                // form's version stays behind, as its save must find.
            }
        }
        if (!marked)
            QMarkPrinted.ExecRow(PosStoredBill::Version);
        tr.Commit();
        return TMarkPrinted::Marked;
    } catch (const TRowChanged&) {
        // Nothing to mark: printed already (here or on another terminal), or gone.
    } catch (const std::exception& e) {
        // The bill is stored; a flag that cannot be written only allows one more print.
        qWarning() << "QPrint:" << e.what();
        return TMarkPrinted::NotWritten;
    }
    if (BillPrinted(QPrint, BillId))
        return TMarkPrinted::WasPrinted;
    return QPrint.IsEmpty() ? TMarkPrinted::NotFound : TMarkPrinted::NotWritten;
}
