#include "pos/Fr_PosFullTran.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_DocPrintForm.h"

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
        if (value.size() <= w.Width)
            continue;
        Modal::MessageDlg(QString::fromUtf8("%1 ยาวเกิน %2 ตัวอักษร").arg(QString::fromUtf8(w.Label)).arg(w.Width),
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
    const QString series = FullTaxSeries(DocCode, DmConfig && DmConfig->CustomerFlagYip, billDate.date());
    if (!DM->ConfirmBox(QString::fromUtf8("ยืนยันพิมพ์ใบกำกับภาษีอย่างเต็ม ?")))
        return;
    StoreInvoice(series);
    ShowDocPrintForm(QHd->FieldByName("PosNo").AsString().trimmed(), YearOfDate(billDate), DocCode);
    AcNewExecute(this);
}

void TFrPosFullTran::StoreInvoice(const QString& series)
{
    if (BranchHead->isChecked()) {
        QHd->Edit();
        QHd->FieldByName("BranchCode").Clear();
        QHd->Post();
    }
    const QDateTime billDate = QHd->FieldByName("PosDate").AsDateTime();
    // A second pass only when another clerk numbered the bill meanwhile: the
    // number drawn here goes back with the rollback and theirs is kept.
    for (int pass = 0; pass < 2; ++pass) {
        TDbTransaction tr(*DM->DMdata);
        if (IsNewFullTax) {
            const QString number = DM->NewDocumentNo(series, billDate);
            if (!ClaimFullTaxNo(number)) {
                IsNewFullTax = false;
                continue;
            }
        }
        QHd->ApplyUpdates();
        tr.Commit();
        QHd->CommitUpdates();
        return;
    }
}

bool TFrPosFullTran::ClaimFullTaxNo(const QString& number)
{
    TQuery claim("DMDATA", m_claimSql);
    claim.Name = "QClaimFullTaxNo";
    claim.ParamByName("FullTaxNo").setAsString(number);
    claim.ParamByName("Id").setAsInteger(QHd->FieldByName("Id").AsInteger());
    claim.ExecSQL();
    return claim.RowsAffected() == 1;
}
