// The bill's life on the sale form: showing the form with its shift, starting
// a new bill, opening a bill by its number, the keys and pages, closing.
#include "pos/Fr_POS.h"
#include "core/Dm_Config.h"
#include "core/Dm_Product.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchPosNo.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_PosShiftNo.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>

namespace {
QString configText(const char* column)
{
    return DM->QConfig->FieldByName(column).AsString();
}

// A header value, null while no bill is open.
QVariant headerValue(const TQuery* hd, const char* field)
{
    const TField* f = hd->Active() ? hd->FindField(field) : nullptr;
    return f ? f->Value() : QVariant();
}
} // namespace

void TFrPos::FormShow(QObject*)
{
    DM->DMdata->Open();
    RefreshScreen();
    setWindowTitle(DmConfig->MenuCaption.trimmed() + " (" + VersionTag + ")");
    SetStatusText(0, DmConfig->CompanyNameThai);
    TFrForm::FormShow(this);
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    DmProduct->UseBarCode = configText("PosUseBarCode") == "Y";
    AcSave->setEnabled(false);
    FaGetRemark1->GroupCode = "REM_SALE";
    if (ShowShiftDialog()) {
        ClosingWithoutShift = false;
        AcNewExecute(this);
    } else {
        // No sale without an open shift.
        ClosingWithoutShift = true;
        close();
    }
}

bool TFrPos::ShowShiftDialog()
{
    // The program block makes the dialog with the form; a form made on its own gets one here.
    if (!FrPosShiftNo)
        FrPosShiftNo = CreatePosShiftNo(this);
    return Modal::ShowModal(FrPosShiftNo) == mrOk;
}

void TFrPos::AcNewExecute(QObject*)
{
    // The form moves the focus itself while it starts over: the number edit and
    // the header's fields are not left by the cashier, and their leave checks
    // (opening a bill by number, a required code) must not run.
    TLeaveChecksHeld held;
    // A saved bill's controls show it as the cashier finished it until its data sets are closed.
    TControlsHeld savedBill = std::move(m_savedBillControls);
    TFrForm::AcNewExecute(this);
    // The last bill leaves the form first, before anything is asked of the
    // server: however that goes, no bill stays on the form half gone.
    QHd->Close();
    QDt->Close();
    QCreditcard->Close();
    // However the last bill ended (saved, given up, a failed save, a card
    // dialog closed), its slips are not the next bill's.
    if (FrCreditCardInfo)
        FrCreditCardInfo->CloseCardSlips();
    savedBill.Release();
    SetStatusText(1, QString());
    DocCode = "POS-" + PosType;
    DocNoLength = DM->GetDocumentLength(DocCode);
    DM->QConfig->Close();
    DM->QConfig->Open();
    QMachineNo->Close();
    QMachineNo->ParamByName("getid").setAsInteger(ShiftId);
    QMachineNo->Open();

    PosNo->setEnabled(true);
    BSearchPosNo->setEnabled(true);
    PosNo->clear();
    FaGetSalesman1->setEnabled(true);
    if (PosType == "P")
        FaGetWarehouse1->setEnabled(true);
    ShowPrintAction(false);
    FaGetTaxCode1->setEnabled(true);
    FaGetTaxCode1->RateFieldName = "TaxRate";
    // From another page the focus would pass through the bill date into the
    // grid and enter the pages: the next bill would start with its warehouse fixed.
    ShowPage(SheetProduct, nullptr);
    DM->QTax->Close();
    AcSave->setEnabled(false);
    if (PosType != "P") {
        WhCode->hide();
        LotNoCode->hide();
    }
    Serial->hide();
    Quantity->hide();
    GetDisc->hide();
    for (QLabel* l : {TaxAmt, NoTaxAmt, TaxTotal, AmountProduct})
        l->setText("0.00");
    FaGetRemark1->Remark->setFocus();

    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    // Every bill starts with its customer open to typing, whatever the date
    // lock: a saved bill shown without the right to change its customer
    // closed the frame.
    SetCustomerFrameEnabled(true);
    if (configText("LockPosDate") == "N") {
        PosNo->setFocus();
    } else {
        ClearCustomer();
        if (DM->DocAutoRun) {
            PosNoExit(this);
            FocusCustomer();
        } else {
            PosNo->setFocus();
        }
    }
    FaGetTaxCode1->setEnabled(configText("PosLockTax") != "Y");
}

QString TFrPos::JustifiedBillNo(const QString& typed, bool* tooLong) const
{
    const QString t = typed.trimmed();
    const bool over = t.size() > DocNoLength;
    if (tooLong)
        *tooLong = over;
    return over ? QString() : PadLeftChar(t, DocNoLength, u' ');
}

void TFrPos::OpenBill(const QString& BillNo)
{
    DM->QConfig->Close();
    DM->QConfig->Open();
    DM->QTax->Open();
    QCreditcard->Open();
    QDt->Close();
    if (PosType != "P")
        QDt->SQL[QDtWarehouseLine] = "Left JOIN Warehouse W On (W.Id = D.Warehouse)";
    QHd->Close();
    QHd->ParamByName("GetNo").setAsString(JustifiedBillNo(BillNo));
    QHd->ParamByName("GetType").setAsString(PosType);
    QHd->Open();
    IsNewBill = QHd->IsEmpty();
    QDt->ParamByName("GetHdId").setAsInteger(IsNewBill ? 0 : QHd->FieldByName("Id").AsInteger());
    QDt->Open();
    // Only now has the form moved on from the bill of an unheard save attempt:
    // up to here that bill may still be on the form, to be looked for again.
    m_pendingToken.clear();
}

void TFrPos::PosNoExit(QObject*)
{
    TLeaveChecksHeld held;
    bool tooLong = false;
    const QString no = JustifiedBillNo(PosNo->text(), &tooLong);
    if (tooLong) {
        // Cutting the number could open another bill: the cashier corrects it.
        RefuseEdit(PosNo, UserText("เลขที่บิลยาวเกิน %1 ตัวอักษร", "The bill number is longer than %1 characters")
                              .arg(DocNoLength));
        return;
    }

    OpenBill(PosNo->text());
    m_cashFilled = false;
    OpenCardSlips(IsNewBill ? 0 : QHd->FieldByName("Id").AsInteger());
    SetDgDtColumn(this);
    AcDel->setEnabled(!IsNewBill && DmConfig->RightDelete);
    if (!IsNewBill) {
        ReceiptChange(this);
        AcSave->setEnabled(DmConfig->RightModify);
        ShowPrintAction(true);
        // A bill of a locked period can be viewed and reprinted only.
        if (!DM->CheckPeriodOpen(QHd->FieldByName("PosDate").AsDateTime())) {
            AcDel->setEnabled(false);
            AcSave->setEnabled(false);
        }
    } else {
        ClearCustomer();
        FaGetCustomer1CustomerExit(this);
        AcSave->setEnabled(DmConfig->RightAdd);
        ShowPrintAction(false);
    }

    if (IsNewBill) {
        QHd->Append();
        if (DM->DocAutoRun) {
            // The number is drawn when the bill is saved.
            PosNo->clear();
            QHd->FieldByName("PosNo").setAsString(QString());
            FocusCustomer();
        } else {
            PosNo->setText(no);
            QHd->FieldByName("PosNo").setAsString(no);
            if (no.trimmed().isEmpty()) {
                Modal::ShowMessage(UserText("ท่านไม่ได้ป้อนเลขที่", "No number was entered") + QChar(13)
                                   + UserText("ขณะนี้อยู่ในระบบเลขที่เอกสารไม่ Run อัตโนมัติ", "Document numbers are not given automatically here"));
                AcNewExecute(this);
                return;
            }
        }
        const auto set = [this](const char* field, const QVariant& v) { QHd->FieldByName(field).setValue(v); };
        set("ShiftClose", "N");
        set("Transfer", "N");
        set("Printed", "N");
        set("PosDate", QDateTime(ShiftDate.date(), QTime(0, 0)));
        for (const char* f : {"NoTaxAmt", "TaxAmt", "TaxTotal", "Total"})
            set(f, 0.0);
        set("Price_IE", DM->QConfig->FieldByName("POS_IE").Value());
        set("PosType", PosType);
        set("TaxCode", DM->QConfig->FieldByName("DefaultTax").Value());
        if (PosType == "P")
            set("Warehouse", QMachineNo->FieldByName("warehouse").Value());
        set("Salesman", QMachineNo->FieldByName("salesman").Value());
        set("Department", QMachineNo->FieldByName("department").Value());
        FocusCustomer();
        ClearCustomer();
        if (QHd->FieldByName("CurrencyId").IsNull()) {
            set("CurrencyId", DM->MainCurrencyId);
            set("Rate", 1.0);
        }
        QDt->Append();
    } else {
        QHd->Edit();
        if (DmProduct->UseBarCode) {
            // The grid shows the scanned codes; the stored product stays.
            TControlsHeld held(*QDt);
            for (QDt->First(); !QDt->Eof(); QDt->Next()) {
                QDt->Edit();
                QDt->FieldByName("ProductCode").setValue(QDt->FieldByName("BarCode").Value());
            }
            QDt->First();
            held.Release();
        }
        CalculateAll();
        if (!DmConfig->CanModifyCusSale)
            SetCustomerFrameEnabled(false);
    }

    ERate->setEnabled(QHd->FieldByName("CurrencyId").AsInteger() != DM->MainCurrencyId);
    PosNo->setEnabled(IsNewBill);
    BSearchPosNo->setEnabled(IsNewBill);
    FaGetDate1->DocDate->setEnabled(configText("LockPosDate") != "Y");
}

void TFrPos::PosNoEnter(QObject*)
{
    FaGetSalesman1->BtSearchSalesman->setEnabled(false);
    FaGetWarehouse1->BtSearchWarehouse->setEnabled(false);
    FaGetDepartment1->BtSearchDepartment->setEnabled(false);
    FaGetRemark1->BtSearch->setEnabled(false);
}

void TFrPos::PosNoKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BSearchPosNoClick(this);
}

void TFrPos::BSearchPosNoClick(QObject*)
{
    if (!FrSearchPos)
        FrSearchPos = new TFrSearchPos(this);
    FrSearchPos->PurgeTable = "PosHd";
    FrSearchPos->KeyField = "PosNo";
    FrSearchPos->TypeFilter = PosType;
    if (Modal::ShowModal(FrSearchPos) != mrOk)
        return;
    PosNo->setText(FrSearchPos->ResultCode);
    PosNo->setFocus();
}

void TFrPos::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // The payment page's last stop leads back to its first, not out of the page.
    if (IsEnterKey(Key) && QApplication::focusWidget() == FaGetCompanyBank1->CompanyBank) {
        CashRcpt->setFocus(Qt::TabFocusReason);
        Key = 0;
        return;
    }
    TFrForm::FormKeyDown(Sender, Key, Shift);
    switch (Key) {
    case Qt::Key_F7:
        ShowPage(SheetProduct, DgDt);
        break;
    case Qt::Key_F8:
        ShowPage(SheetDiscount, DiscRate1);
        break;
    case Qt::Key_F9:
        GoToPayment();
        break;
    case Qt::Key_F10:
        TellWhySaveIsOff();
        break;
    default:
        break;
    }
}

bool TFrPos::ShowPage(QWidget* Sheet, QWidget* Control)
{
    // A page hidden with the focus in it hands the focus on to the next
    // control in tab order, outside the pages (the bill date, whose leave
    // check would run): the focus waits on the tabs and goes to the page's
    // control. A focus outside the pages stays where it is.
    QWidget* left = PosPage->currentWidget();
    const bool onPage = left != Sheet && left->isAncestorOf(focusWidget());
    if (onPage) {
        PosPage->setFocus();
        // The control refused what it holds and has said why: its page stays.
        if (left->isAncestorOf(focusWidget()) || FocusEventsHeldFor(PosPage))
            return false;
    }
    {
        const QScopedValueRollback<bool> byKey(m_showingPage, true);
        PosPage->setCurrentWidget(Sheet);
    }
    if (onPage && Control)
        Control->setFocus();
    return true;
}

void TFrPos::PosPageEnter(QObject*)
{
    if (headerValue(QHd, "Salesman").toDouble() <= 0) {
        if (headerValue(QHd, "Customer").toString().trimmed().isEmpty()) {
            Modal::ShowMessage(UserText("ท่านยังไม่ได้ป้อนรหัสลูกค้า", "Enter the customer code"));
            FocusCustomer();
        } else {
            Modal::ShowMessage(UserText("ยังไม่ได้ระบุพนักงานขาย", "Enter the salesman"));
            FaGetSalesman1->Salesman->setFocus();
        }
        return;
    }
    if (headerValue(QHd, "TaxCode").toDouble() <= 0) {
        Modal::ShowMessage(UserText("ยังไม่ได้ระบุรหัสภาษี", "Enter the tax code"));
        return;
    }
    // The bill's warehouse is fixed once lines may be entered.
    if (PosType == "P")
        FaGetWarehouse1->setEnabled(false);
    if (PosPage->currentWidget() == SheetProduct) {
        QDt->Edit();
        DgDt->setFocus();
    } else if (PosPage->currentWidget() == SheetReceipt) {
        GoToPayment();
    }
}

void TFrPos::PosPageChange(QObject*)
{
    BtDeleteLine->setEnabled(PosPage->currentWidget() == SheetProduct);
    // The payment page's tab clicked: the cursor goes to the cash, as with F9.
    if (!m_showingPage && PosPage->currentWidget() == SheetReceipt)
        GoToPayment();
}

void TFrPos::FocusChanged(QWidget* old, QWidget* now)
{
    // Entering the page control from another control of this form; the focus
    // coming back from a message box or another window is not an entry.
    if (!now || !PosPage->isAncestorOf(now) || !old || old->window() != this)
        return;
    // A control getting its focus back after a refusal: the focus only passes.
    if (FocusEventsHeldFor(nullptr))
        return;
    if (old == PosPage || PosPage->isAncestorOf(old))
        return;
    const QPointer<QWidget> chosen = now;
    PosPageEnter(PosPage);
    // A control the cashier clicked (or tabbed) into keeps the cursor, where
    // the page would put it elsewhere, unless the page's checks sent it away.
    // (The line grid places a click itself.)
    QWidget* page = PosPage->currentWidget();
    QWidget* focus = QApplication::focusWidget();
    if (chosen && page != SheetProduct && chosen != focus && page->isAncestorOf(chosen) && focus
        && page->isAncestorOf(focus)
        && chosen->isVisible() && chosen->isEnabled())
        chosen->setFocus(Qt::MouseFocusReason);
}

void TFrPos::AcPrintExecute(QObject*)
{
    const QDateTime date = QHd->FieldByName("PosDate").AsDateTime();
    PrintDocument(QHd->FieldByName("PosNo").AsString(), YearOfDate(date), DocCode);
}

void TFrPos::FormClose(QObject* Sender, TCloseAction& Action)
{
    if (ClosingWithoutShift)
        Action = TCloseAction::caHide;
    else
        TFrForm::FormClose(Sender, Action);
    if (Action == TCloseAction::caNone)
        return;
    QMachineNo->Close();
    DM->QConfig->Close();
}

void TFrPos::ShowPrintAction(bool on)
{
    AcPrint->setVisible(on);
    AcPrint->setEnabled(on);
    BPrint->setVisible(on);
}

void TFrPos::SetCustomerFrameEnabled(bool on)
{
    FaGetCustomer1->setEnabled(on);
    FaGetCustomer1->Customer->setEnabled(on);
    FaGetCustomer1->BtSearchCustomer->setEnabled(on);
}

void TFrPos::ClearCustomer()
{
    FaGetCustomer1->Customer->clear();
    FaGetCustomer1->CustomerName->clear();
}

void TFrPos::FocusCustomer()
{
    FaGetCustomer1->Customer->setFocus();
}
