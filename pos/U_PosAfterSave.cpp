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

void SetupPrintQuery(TQuery& QPrint, TUpdateSQL& UPrint)
{
    QPrint.SQL = QStringList{"SELECT Id, Printed, ChangeNo FROM PosHd WHERE Id = :GetId"};
    UPrint.ModifySQL = QStringList{QString("UPDATE PosHd SET Printed = :Printed, ") + PosStoredBill::Bump,
                                   "WHERE Id = :OLD_Id AND ChangeNo = :OLD_ChangeNo"};
    UPrint.ExpectOneRow = true;
    QPrint.UpdateObject = &UPrint;
    QPrint.CachedUpdates = true;
}

namespace {
void openBill(TQuery& QPrint, int BillId)
{
    QPrint.Close();
    QPrint.ParamByName("GetId").setAsInteger(BillId);
    QPrint.Open();
}
} // namespace

bool BillPrinted(TQuery& QPrint, int BillId)
{
    openBill(QPrint, BillId);
    return !QPrint.IsEmpty() && QPrint.FieldByName("Printed").AsString() == QLatin1String("Y");
}

TMarkPrinted MarkBillPrinted(TQuery& QPrint, int BillId)
{
    // Another terminal writing the bill between the read and the mark: read again.
    for (int attempt = 1;; ++attempt) {
        openBill(QPrint, BillId);
        if (QPrint.IsEmpty())
            return TMarkPrinted::NotFound;
        if (QPrint.FieldByName("Printed").AsString() == QLatin1String("Y"))
            return TMarkPrinted::WasPrinted;
        try {
            QPrint.Edit();
            QPrint.FieldByName("Printed").setAsString("Y");
            QPrint.Post();
            TDbTransaction tr(QPrint.Database());
            QPrint.ApplyUpdates();
            tr.Commit();
            QPrint.CommitUpdates();
            return TMarkPrinted::Marked;
        } catch (const TRowChanged&) {
            QPrint.CancelUpdates();
            if (attempt < 3)
                continue;
            qWarning() << "QPrint: the bill kept changing";
            return TMarkPrinted::NotWritten;
        } catch (const std::exception& e) {
            // The bill is stored; a flag that cannot be written only allows one more print.
            qWarning() << "QPrint:" << e.what();
            QPrint.CancelUpdates();
            return TMarkPrinted::NotWritten;
        }
    }
}
