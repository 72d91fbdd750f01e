/*
 * Prints a full tax invoice for the loaded bill. AcPrintExecute checks that every buyer field fits
 * its column width and asks for confirmation. StoreInvoice then writes the header and, for a new
 * invoice, claims a document number, both in one transaction. Only after that does it open the
 * print form and reset to a new bill. When the stored row changed meanwhile (TRowChanged),
 * ShowStoredBill drops the cached edits, says why, and either reloads the bill as stored or clears
 * the form if the bill was cancelled or is gone.
 */
#include "pos/Fr_PosFullTran.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/U_PosStoredBill.h"

// A monthly series adds the bill's two-digit month to the trimmed code, so DocCode "IV " with a
// March bill gives "IV03". A non-monthly series returns DocCode as is, untrimmed.
QString TFrPosFullTran::FullTaxSeries(const QString& DocCode, bool Monthly, const QDate& BillDate)
{
    if (!Monthly)
        return DocCode;
    return DocCode.trimmed() + QString("%1").arg(BillDate.month(), 2, 10, QChar('0'));
}

bool TFrPosFullTran::BuyerFitsColumns()
{
    for (const TColumnWidth& w : BuyerWidths()) {
        const QString value = QHd->FieldByName(w.Field).AsString();
        // Stops at the first field over its width, with a value exactly Width long passing. It
        // warns, and gives focus back to the edit named after that field only if one exists and is
        // enabled.
        if (value.size() <= w.Width)
            continue;
        Modal::MessageDlg(UserText("%1 ยาวเกิน %2 ตัวอักษร", "%1 is longer than %2 characters").arg(UserText(w.Label, w.English)).arg(w.Width),
                          MsgIcon::Warning, mbOK);
        if (auto* edit = findChild<TDBEdit*>(w.Field); edit && edit->isEnabled())
            GiveFocusBack(edit);
        return false;
    }
    return true;
}

void TFrPosFullTran::AcPrintExecute(QObject*)
{
    if (!BillLoaded())
        return;
    QHd->CheckBrowseMode();
    if (!BuyerFitsColumns())
        return;
    const QDateTime billDate = QHd->FieldByName("PosDate").AsDateTime();
    // The series is monthly only when the config is loaded and CustomerFlagYip is set.
    const QString series = FullTaxSeries(DocCode, DmConfig && DmConfig->CustomerFlagYip, billDate.date());
    if (!DM->ConfirmBox(UserText("ยืนยันพิมพ์ใบกำกับภาษีอย่างเต็ม ?", "Print the full tax invoice?")))
        return;
    if (!StoreInvoice(series))
        return;
    ShowDocPrintForm(QHd->FieldByName("PosNo").AsString().trimmed(), YearOfDate(billDate), DocCode);
    AcNewExecute(this);
}

bool TFrPosFullTran::StoreInvoice(const QString& series)
{
    QHd->Edit();
    if (BranchHead->isChecked())
        QHd->FieldByName("BranchCode").Clear();
    else
        QHd->FieldByName("BranchHead").setAsString("N"); // an unticked box is a branch, never unknown
    // Written whether edited or not: the write is what checks the bill.
    QHd->Edit();
    QHd->Post();
    const QDateTime billDate = QHd->FieldByName("PosDate").AsDateTime();
    try {
        TDbTransaction tr(*DM->DMdata);
        // The buyer first: a bill changed meanwhile draws no number.
        QHd->ApplyUpdates();
        // When IsNewFullTax is false, only the buyer's write is committed and no number is drawn.
        if (IsNewFullTax)
            ClaimFullTaxNo(DM->NewDocumentNo(series, billDate));
        tr.Commit();
    } catch (const TRowChanged&) {
        ShowStoredBill();
        return false;
    }
    // Cached updates are marked as applied only once the transaction has committed.
    QHd->CommitUpdates();
    return true;
}

void TFrPosFullTran::ShowStoredBill()
{
    const QString number = QHd->FieldByName("PosNo").AsString().trimmed();
    TQuery q("DMDATA", {"SELECT DelFlag, DelRemark, FullTaxNo FROM " + m_tables.Header + " WHERE Id = :Id"});
    q.Name = "QStoredBill";
    q.ParamByName("Id").setAsInteger(QHd->FieldByName("Id").AsInteger());
    q.Open();
    QHd->CancelUpdates();
    // A row that can no longer be found is handled like a cancelled bill, with an empty remark.
    if (q.IsEmpty() || q.FieldByName("DelFlag").AsString() == "Y") {
        ShowCancelled(q.IsEmpty() ? QString() : q.FieldByName("DelRemark").AsString());
        AcNewExecute(this);
        return;
    }
    const QString stored = q.FieldByName("FullTaxNo").AsString().trimmed();
    const QString notStored = UserText("ระบบไม่ได้บันทึกข้อมูลที่ท่านป้อน และแสดงข้อมูลตามที่บันทึกไว้ให้ใหม่",
                                       "What you entered was not stored; the stored details are shown again.");
    QString text;
    // The other-terminal message is chosen only when this form was issuing a new invoice and the
    // stored row now holds a number. Every other change gets the generic changed line.
    if (IsNewFullTax && !stored.isEmpty())
        text = UserText("บิลเลขที่ %1 ได้ออกใบกำกับภาษีอย่างเต็ม เลขที่ %2 จากเครื่องอื่นแล้ว",
                        "Bill %1 got its full tax invoice number %2 on another terminal meanwhile.")
                   .arg(number, stored);
    else
        text = PosStoredBill::ChangedLine(number);
    Modal::MessageDlg(text + QChar(13) + notStored, MsgIcon::Warning, mbOK);
    // The bill as stored, with its number locked again as after any load.
    AcNewExecute(this);
    EdShotNo->setText(number);
    LoadBill(number);
}

void TFrPosFullTran::ClaimFullTaxNo(const QString& number)
{
    // Passes the drawn number and the header's Id to m_claimSql.
    TQuery claim("DMDATA", m_claimSql);
    claim.Name = "QClaimFullTaxNo";
    claim.ParamByName("FullTaxNo").setAsString(number);
    claim.ParamByName("Id").setAsInteger(QHd->FieldByName("Id").AsInteger());
    // Right after the buyer's write of this transaction, which holds the row.
    claim.ExecRow(PosStoredBill::Version);
}
