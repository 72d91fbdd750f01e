// Saving the bill on the sale form and printing its documents.
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/Clock.h"
#include "platform/KogError.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_CreditCardInfo.h"
#include "pos/Fr_DocPrintForm.h"
#include "pos/Fr_POS.h"
#include "pos/U_PosAfterSave.h"
#include "pos/U_PosCalc.h"
#include "pos/U_PosSaveChecks.h"
#include "pos/U_PosSaveHook.h"
#include "pos/U_PosStock.h"
#include "pos/U_PosStoredBill.h"

#include <QDebug>
#include <QSet>
#include <QUuid>

#include <exception>

namespace {
QString configText(const char* column)
{
    return DM->QConfig->FieldByName(column).AsString();
}

double fieldAmount(const TDataSet& ds, const char* field)
{
    const TField& f = ds.FieldByName(field);
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// Every column of a bill the sale form owns; the full tax invoice and the
// cancellation write the others.
const char* const kHdColumns[] = {
    "DelFlag", "PosType", "PsNo", "PosShiftNo", "PosNo", "PosDate", "Department", "Salesman", "Warehouse",
    "Project", "Customer", "TaxCode", "TaxRate", "Price_IE", "NoTaxAmt", "TaxAmt", "TaxTotal", "Total",
    "DiscName1", "DiscName2", "DiscName3", "DiscRate1", "DiscRate2", "DiscRate3", "DiscAmt1", "DiscAmt2",
    "DiscAmt3", "Posted", "Cash", "CardAmount", "Coupon", "BankAmount", "Change", "Transfer", "CompanyBank",
    "PosPrintDateTime", "Imported", "Remark", "ShipAddr1", "ShipAddr2", "ShipAddr3", "ShipProvince",
    "ShipZipCode", "ShipPhone", "Printed", "ShiftClose", "CurrencyId", "Rate", "SaveToken", "EditToken"};

const char* const kDtColumns[] = {"PosHd", "PosRecNo", "PosDate", "Product", "Quantity", "ProductUnits",
                                  "Fraction", "TaxCode", "TaxRate", "Warehouse", "LotNo", "SerialNo", "Price",
                                  "Discount", "DiscountAmt", "Total", "ProductAmount", "MemoLine"};

template <size_t N> TUpdateSQL updateSql(const QString& table, const char* const (&columns)[N])
{
    QStringList names, values, sets;
    for (const char* c : columns) {
        names << c;
        values << QString(":") + c;
        sets << QString("%1 = :%1").arg(c);
    }
    TUpdateSQL u;
    u.InsertSQL = {QString("INSERT INTO %1 (%2)").arg(table, names.join(", ")),
                   QString("VALUES (%1)").arg(values.join(", "))};
    u.ModifySQL = {QString("UPDATE %1 SET %2").arg(table, sets.join(", ")), "WHERE Id = :OLD_Id"};
    u.DeleteSQL = {QString("DELETE FROM %1 WHERE Id = :OLD_Id").arg(table)};
    return u;
}

// A receipt, drawer or printer that fails after the commit: the bill is stored.
QString AfterSaveError(const QString& billNo, const std::exception& e)
{
    const QString error = ExceptionGuard::Message(e);
    qWarning() << "after the save of" << billNo << ":" << error;
    try {
        if (DmConfig)
            DmConfig->AddErrorLog(error);
    } catch (const std::exception&) {
        // the message still reaches the cashier
    }
    return UserText("บันทึกบิลเลขที่ ", "Bill ") + billNo.trimmed() + UserText(" เรียบร้อยแล้ว", " is saved") + QChar(13)
           + UserText("แต่เปิดลิ้นชักหรือพิมพ์ไม่สำเร็จ: ", "but the drawer or the printing failed: ") + error + QChar(13);
}

// An error the cashier is told of goes to the error log too. A server that
// ended the program's sessions ended the configuration one as well: the first
// write finds that out, a second connects anew.
void LogError(const QString& error)
{
    for (int attempt = 0; attempt < 2 && DmConfig; ++attempt) {
        try {
            DmConfig->AddErrorLog(error);
            return;
        } catch (const KogError& e) {
            if (e.kind() != KogError::ConnectionLost)
                return;
        } catch (const std::exception&) {
            return; // the message still reaches the cashier
        }
    }
}
} // namespace

void TFrPos::BuildSaveQueries()
{
    UHd = updateSql("PosHd", kHdColumns);
    // A bill printed while it was on the form stays printed.
    UHd.ModifySQL.replaceInStrings("Printed = :Printed", "Printed = CASE WHEN Printed = 'Y' THEN 'Y' ELSE :Printed END");
    // A stored bill is written back only as this form read it: its version
    // (which the form's own print mark raises for it), valid, not posted, and
    // numbered for a full tax invoice as it was.
    UHd.ModifySQL.last() += " AND " + PosStoredBill::Writable(PosStoredBill::TPosted::Refused);
    UHd.ModifySQL << "  AND COALESCE(FullTaxNo, '') = COALESCE(:OLD_FullTaxNo, '')";
    UHd.VersionField = PosStoredBill::Version;
    UDt = updateSql("PosDt", kDtColumns);
    UDt.ModifySQL.last() += " AND PosHd = :OLD_PosHd";
    UDt.DeleteSQL.last() += " AND PosHd = :OLD_PosHd";
    UDt.ExpectOneRow = true;
    QPrint = new TQuery("DMDATA", {}, this);
    QPrint->Name = "QPrint";
    QMarkPrinted = new TQuery("DMDATA", {}, this);
    QMarkPrinted->Name = "QMarkPrinted";
    SetupPrintQuery(*QPrint, *QMarkPrinted);
}

bool TFrPos::CheckComplete()
{
    bool ok = true;
    const auto fail = [&ok](const QString& msg) {
        Modal::ShowMessage(msg);
        ok = false;
    };
    const auto ShowLineError = [&](const QString& Msg) {
        fail(UserText("สินค้า %1 %2", "Product %1: %2").arg(QDt->FieldByName("ProductCode").AsString().trimmed(), Msg));
    };
    const auto line = [this](const char* f) -> TField& { return QDt->FieldByName(f); };

    if (QHd->FieldByName("Customer").AsInteger() <= 0) {
        fail(UserText("ท่านยังไม่ได้ป้อนรหัสลูกค้า", "Enter the customer code"));
    } else if (fieldAmount(*QHd, "BankAmount") > 0 && QHd->FieldByName("CompanyBank").AsInteger() <= 0) {
        RefuseMissingBank();
        ok = false;
    } else {
        int counted = 0;
        QSet<int> serials;
        QSet<int> warehouses; // found already: most lines share one
        {
            TControlsHeld held(*QDt);
            // The empty line appended for entry is dropped before posting it.
            if (QDt->State() != TDataSetState::dsBrowse && !QDt->IsEmpty() && line("Product").AsInteger() <= 0)
                QDt->Delete();
            QDt->First();
            while (!QDt->Eof() && ok) {
                if (line("Product").AsInteger() <= 0) {
                    QDt->Delete();
                    continue;
                }
                if (line("LotControl").AsString() == "Y" && line("LotNoCode").AsString().trimmed().isEmpty())
                    ShowLineError(UserText("ไม่ได้ระบุ Lot No.", "no lot number"));
                if (line("UseSerial").AsString() == "Y") {
                    if (line("Serial").AsString().trimmed().isEmpty())
                        ShowLineError(UserText("ไม่ได้ระบุ Serial No.", "no serial number"));
                    else if (const QString p = SerialProblem(line("Product").AsInteger(), line("SerialNo").Value(),
                                                             line("Serial").AsString(),
                                                             line("SerialNo").OldValue(), serials);
                             !p.isEmpty())
                        ShowLineError(p);
                }
                if (line("ProductUnits").AsInteger() <= 0)
                    ShowLineError(UserText("ไม่ได้ระบุ หน่วยนับ", "no unit"));
                if (PosType == "P" && !warehouses.contains(line("Warehouse").AsInteger())) {
                    if (const QString p = WarehouseProblem(line("Warehouse").Value()); !p.isEmpty())
                        ShowLineError(p);
                    else
                        warehouses.insert(line("Warehouse").AsInteger());
                }
                if (StoredQuantity(fieldAmount(*QDt, "Quantity")) <= 0)
                    ShowLineError(UserText("ไม่ได้ระบุ จำนวน", "no quantity"));
                if (!AllowZeroPrice && fieldAmount(*QDt, "Price") < 0.001)
                    ShowLineError(UserText("ไม่อนุญาติให้ขายราคา 0", "a price of 0 may not be sold"));
                if (!ok)
                    break;
                ++counted;
                QDt->Next();
            }
            held.Release();
        }
        if (ok && counted == 0)
            fail(UserText("ท่านยังไม่ได้ป้อนรายการสินค้า", "Enter the bill's items"));
    }
    if (configText("RequireDepartment") == "Y" && FaGetDepartment1->Department->text().trimmed().isEmpty())
        fail(UserText("ท่านยังไม่ได้ป้อนแผนก", "Enter the department"));
    return ok;
}

void TFrPos::RefuseMissingBank()
{
    Modal::ShowMessage(UserText("ท่านยังไม่ได้ป้อนรหัสธนาคารที่รับโอนจากลูกค้า",
                                "Enter the code of the bank the customer transferred to"));
    // The cursor waits where the code goes.
    if (ShowPage(SheetReceipt, FaGetCompanyBank1->CompanyBank))
        FaGetCompanyBank1->CompanyBank->setFocus();
}

void TFrPos::AcSaveExecute(QObject*)
{
    m_saveStage = TSaveStage::Checking;
    try {
        SaveBill();
    } catch (const KogError& e) {
        // Once the bill is stored, what fails is no failed save.
        if (m_saveStage == TSaveStage::Stored) {
            ReportAfterStored(m_storedNo, e);
            return;
        }
        // Only an answer that never came leaves the outcome open; a commit the
        // engine refused (a full disk) was rolled back, and the bill is not stored.
        if (m_saveStage == TSaveStage::Committing && e.kind() == KogError::ConnectionLost)
            m_pendingToken = m_saveToken;
        // An earlier attempt still unheard may be stored, whatever stopped this one.
        ReportSaveError(e, !m_pendingToken.isEmpty());
    }
}

void TFrPos::ReportAfterStored(const QString& BillNo, const std::exception& e)
{
    const QString error = ExceptionGuard::Message(e);
    qWarning() << "after the save of" << BillNo << ":" << error;
    LogError(error);
    Modal::MessageDlg(UserText("บันทึกบิลเลขที่ %1 เรียบร้อยแล้ว\rแต่เริ่มบิลใหม่ไม่สำเร็จ กด F3 เพื่อเริ่มบิลใหม่",
                               "Bill %1 is saved.\rThe next bill could not be started: press F3 to start it.")
                              .arg(BillNo.trimmed())
                          + QChar(13) + UserText("รายละเอียด: ", "Detail: ") + error,
                      MsgIcon::Warning, mbOK);
}

namespace {
QString UnheardText()
{
    return UserText("ไม่ได้รับคำตอบการบันทึกจากเครื่องแม่ข่ายฐานข้อมูล จึงยังไม่ทราบว่าบิลนี้ถูกบันทึกแล้วหรือไม่\r"
                    "กด F10 อีกครั้ง โปรแกรมจะตรวจสอบก่อน และจะไม่บันทึกบิลนี้ซ้ำ",
                    "The database server's answer to the save was lost: the bill may already be stored.\r"
                    "Press F10 again: the program looks for it first and never stores it twice.");
}
} // namespace

void TFrPos::ReportSaveError(const std::exception& e, bool InDoubt)
{
    const QString error = ExceptionGuard::Message(e);
    qWarning() << "save of a bill:" << error;
    LogError(error);
    const auto* k = dynamic_cast<const KogError*>(&e);
    QString told;
    if (InDoubt)
        told = UnheardText();
    else if (k && k->kind() == KogError::Busy)
        told = UserText("อีกเครื่องหนึ่งถือข้อมูลที่บิลนี้ต้องใช้ไว้นานเกินไป ระบบไม่ได้บันทึกบิลนี้\r"
                        "บิลยังอยู่บนหน้าจอ รอสักครู่แล้วกด F10 อีกครั้ง",
                        "Another terminal has held what this bill needs for too long; the bill was not stored.\r"
                        "It is still on the screen: wait a moment and press F10 again.");
    else if (k && k->kind() == KogError::ConnectionLost)
        told = UserText("การเชื่อมต่อกับเครื่องแม่ข่ายฐานข้อมูลขาดหาย ระบบไม่ได้บันทึกบิลนี้\r"
                        "บิลยังอยู่บนหน้าจอ กด F10 อีกครั้ง โปรแกรมจะเชื่อมต่อใหม่ให้เอง",
                        "The connection to the database server was lost; the bill was not stored.\r"
                        "It is still on the screen: press F10 again and the program connects anew.");
    else
        told = UserText("บันทึกบิลไม่สำเร็จ ระบบไม่ได้บันทึกข้อมูลใดของบิลนี้\r"
                        "บิลยังอยู่บนหน้าจอ แก้ไขแล้วกด F10 เพื่อบันทึกอีกครั้งได้",
                        "The bill could not be saved; nothing of it was stored.\r"
                        "It is still on the screen: correct it and press F10 to save it again.");
    Modal::MessageDlg(told + QChar(13) + UserText("รายละเอียด: ", "Detail: ") + error, MsgIcon::Warning, mbOK);
}

bool TFrPos::TookStoredAttempt()
{
    const PosStoredBill::TSavedAttempt stored = PosStoredBill::FindSaveAttempt(m_pendingToken);
    if (stored.Id == 0)
        return false; // not stored (yet): saved anew under the same token, which only one bill can hold
    m_saveStage = TSaveStage::Stored;
    const QString no = stored.No.trimmed();
    m_storedNo = no;
    Modal::MessageDlg(UserText("บิลเลขที่ %1 ถูกบันทึกไว้แล้วจากการกด F10 ครั้งก่อน ระบบไม่ได้บันทึกซ้ำ",
                               "Bill %1 was stored by the previous F10; it was not stored again.")
                          .arg(no),
                      MsgIcon::Information, mbOK);
    // Printed as it is stored, whatever the form holds since. The attempt stays
    // unheard until the stored bill is on the form: should the loading fail,
    // the bill still on the form is looked for again, never saved anew.
    PosNo->setText(no);
    try {
        PosNoExit(this);
    } catch (const KogError& e) {
        ReportAfterStored(no, e);
        return true;
    }
    if (IsNewBill || !QHd->Active() || QHd->FieldByName("Id").AsInteger() != stored.Id) {
        StartNextBill(no);
        return true;
    }
    TSavedBill bill;
    bill.Id = stored.Id;
    bill.No = QHd->FieldByName("PosNo").AsString();
    bill.Year = YearOfDate(stored.Date);
    try {
        AfterCommit(bill);
    } catch (const std::exception& e) {
        ReportAfterSaveError(bill, e);
    }
    StartNextBill(no);
    return true;
}

void TFrPos::SaveBill()
{
    if (!QHd->Active() || QHd->IsEmpty() || !QDt->Active())
        return;
    // The last attempt's commit may have gone through unheard.
    if (!m_pendingToken.isEmpty()) {
        m_saveStage = TSaveStage::Committing;
        if (TookStoredAttempt())
            return;
        m_saveStage = TSaveStage::Checking;
    }
    QHd->Edit();
    QHd->FieldByName("Cash").setAsFloat(CashRcpt->Value());
    QHd->FieldByName("CardAmount").setAsFloat(CardAmount->Value());
    QHd->FieldByName("Coupon").setAsFloat(Coupon->Value());
    QHd->FieldByName("BankAmount").setAsFloat(BankAmount->Value());

    // The action may have been enabled under other rights or another date.
    if (!SaveRightHeld(IsNewBill, DmConfig->RightAdd, DmConfig->RightModify)) {
        Modal::ShowMessage(UserText("ท่านไม่มีสิทธิ์บันทึกบิลนี้", "You have no right to save this bill"));
        return;
    }
    if (!DM->CheckPeriodOpen(QHd->FieldByName("PosDate").AsDateTime()))
        return;
    // From the write until the form starts over, the bill's controls show it as
    // the cashier finished it (the save changes only fields they do not show):
    // refreshing them on the way would cost as much as writing the lines. A
    // save that stops short gives them back, before any message it shows.
    TControlsHeld held;
    const auto paymentRefused = [this, &held] {
        if (PaymentAllowsSave())
            return false;
        held.Release();
        Modal::ShowMessage(UserText("ยอดรับชำระไม่พอกับยอดบิล หรือเงินทอนเกินเงินสดที่รับ", "The payment does not cover the bill, or the change is more than the cash received"));
        return true;
    };
    const auto amountRefused = [this, &held] {
        const QString problem = AmountProblem(*QHd, *QDt);
        if (problem.isEmpty())
            return false;
        held.Release();
        Modal::ShowMessage(problem);
        return true;
    };
    if (amountRefused() || paymentRefused())
        return;

    if (BankAmount->Value() > 0 && FaGetCompanyBank1->CompanyBank->text().trimmed().isEmpty()) {
        RefuseMissingBank();
        return;
    }
    if (!CardAmountMatchesSlips()) {
        Modal::ShowMessage(UserText("ท่านยังไม่ได้ป้อนรายละเอียดบัตรเครดิต", "Enter the card slips"));
        BCreditCardClick(this);
        return;
    }
    if (!CheckComplete())
        return;
    if (!DM->ConfirmBox(DmConfig->MsgSave))
        return;

    FaGetRemark1->Remark->setFocus();
    // The change is stored as it follows from the recalculated total.
    InputsChanged();
    held = TControlsHeld({QHd, QDt});
    QDt->First();
    // Again on the recalculated total, just before anything is written.
    if (amountRefused() || paymentRefused())
        return;

    // A refusal while an earlier attempt of this bill is unheard may be that
    // attempt's late commit meeting this one (its number taken, its version
    // raised, its token held): that attempt is looked for again first, and a
    // bill found is the bill saved.
    const auto storedMeanwhile = [this, &held] {
        if (m_pendingToken.isEmpty())
            return false;
        held.Release();
        m_saveStage = TSaveStage::Committing;
        if (TookStoredAttempt())
            return true;
        m_saveStage = TSaveStage::Writing;
        return false;
    };
    // Nothing was stored by this attempt: the bill stays on the form and the
    // cashier is told why, and that an earlier attempt still unheard may be.
    const auto refused = [this, &held](const QString& why) {
        held.Release();
        Modal::MessageDlg(m_pendingToken.isEmpty() ? why : why + QChar(13) + UnheardText(), MsgIcon::Warning, mbOK);
    };
    TSavedBill bill;
    for (int attempt = 1;; ++attempt) {
        try {
            bill = WriteBill();
            break;
        } catch (const TRowChanged&) {
            if (storedMeanwhile())
                return;
            held.Release();
            ShowStoredBill();
            return;
        } catch (const PosStoredBill::TNumberTaken& e) {
            if (!storedMeanwhile())
                refused(e.message());
            return;
        } catch (const PosStock::TStockShort& e) {
            // Another terminal's bill took the stock first.
            if (!storedMeanwhile())
                refused(e.message());
            return;
        } catch (const KogError& e) {
            if (m_saveStage != TSaveStage::Writing || e.kind() == KogError::ConnectionLost)
                throw; // given back on the way out
            if (storedMeanwhile())
                return;
            // The unique number of a valid bill, taken meanwhile by a save that
            // did not take turns for it (a writer outside the program).
            const QString no = QHd->FieldByName("PosNo").AsString();
            if (!IsNewBill || no.trimmed().isEmpty() || !PosStoredBill::NumberTaken(PosType, no, 0))
                throw;
            if (!DM->DocAutoRun) {
                refused(PosStoredBill::NumberTakenMessage(no));
                return;
            }
            // A drawn number: the next draw passes over it, within this F10.
            if (attempt >= 3)
                throw;
        }
    }
    m_saveStage = TSaveStage::Stored;
    m_storedNo = bill.No;
    m_pendingToken.clear();

    // Written: a later save of the same rows updates them.
    QHd->CommitUpdates();
    QDt->CommitUpdates();
    if (FrCreditCardInfo)
        FrCreditCardInfo->QCreditCard->CommitUpdates();

    try {
        AfterCommit(bill);
    } catch (const std::exception& e) {
        ReportAfterSaveError(bill, e);
    }
    // The next bill ends the hold, once the saved bill's data sets are closed.
    m_savedBillControls = std::move(held);
    StartNextBill(bill.No);
}

void TFrPos::StartNextBill(const QString& SavedNo)
{
    try {
        PosSaveStep("next bill");
        AcNewExecute(this);
    } catch (const KogError& e) {
        // The bill is stored: the form lets it go, whatever stopped the next
        // one (a bill left on the form would be saved again as new), and the
        // cashier is told it is saved.
        m_savedBillControls.Release();
        QHd->Close();
        QDt->Close();
        ReportAfterStored(SavedNo, e);
    }
}

// Runs with the bill's controls held (AcSaveExecute): the fields it sets on the
// way are not shown one by one.
TFrPos::TSavedBill TFrPos::WriteBill()
{
    TSavedBill bill;
    m_saveStage = TSaveStage::Writing;
    // A retry after an unheard commit reuses that attempt's token: should the
    // commit land late, the token's unique index refuses this write.
    m_saveToken = m_pendingToken.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m_pendingToken;
    TDbTransaction tr(*DM->DMdata);
    try {
        QHd->Edit();
        // The attempt that first stores a bill stays its own for good: an edit
        // elsewhere never hides it from that attempt's retry.
        if (IsNewBill)
            QHd->FieldByName("SaveToken").setAsString(m_saveToken);
        QHd->FieldByName("EditToken").setAsString(m_saveToken);
        QHd->FieldByName("DelFlag").setAsString("N");
        QHd->FieldByName("PosShiftNo").setAsInteger(ShiftId);
        QHd->FieldByName("Posted").setAsString("N");
        QHd->FieldByName("Imported").setAsString("N");
        QHd->FieldByName("PosPrintDateTime").setValue(Clock::now());
        const QDateTime date = QHd->FieldByName("PosDate").AsDateTime();
        // Lines, stock and slips are written before a new bill takes its
        // number, drawn or typed, which other terminals wait for until this commit.
        TDM::TDocumentBody body;
        body.NumberTable = "PosHd";
        // A drawn number a valid bill holds already (typed ahead, brought in)
        // is passed over; a typed one is refused.
        body.Taken = [this](const QString& no) {
            PosStoredBill::TakeNumberTurn(PosType, no);
            if (PosStoredBill::NumberTaken(PosType, no, 0)) {
                if (!DM->DocAutoRun)
                    throw PosStoredBill::TNumberTaken(PosStoredBill::NumberTakenMessage(no));
                return true;
            }
            PosSaveStep("number free");
            return false;
        };
        body.Write = [&](int id) {
            PosSaveStep("header");
            int n = 0;
            for (QDt->First(); !QDt->Eof(); QDt->Next()) {
                QDt->Edit();
                QDt->FieldByName("PosHd").setAsInteger(id);
                QDt->FieldByName("PosRecNo").setAsInteger(++n);
                QDt->FieldByName("PosDate").setValue(date);
                QDt->Post();
            }
            QDt->ApplyUpdates();
            PosSaveStep("line");
            PosStock::KeepBill(id, IsNewBill);
            PosSaveStep("stock");

            if (FrCreditCardInfo) {
                FrCreditCardInfo->RcptDocId = id;
                FrCreditCardInfo->SaveCardSlips();
            }
            PosSaveStep("slips");
        };
        if (DM->DocAutoRun)
            bill.Id = DM->SaveDocumentNewNo(*QHd, "GetNo", "PosNo", DocCode, date, body);
        else
            bill.Id = DM->SaveDocumentGivenNo(*QHd, "GetNo", "PosNo", DocCode, date,
                                              QHd->FieldByName("PosNo").AsString(), body);
        PosSaveStep("number");
        DM->AddUserLog(1, 0, QHd->FieldByName("PosNo").AsString());
        bill.No = QHd->FieldByName("PosNo").AsString();
        bill.Year = YearOfDate(date);
        // From here an error leaves it unknown whether the server committed:
        // the commit's reply may be what was lost.
        m_saveStage = TSaveStage::Committing;
        PosSaveStep("commit");
        tr.Commit();
        PosSaveStep("committed");
    } catch (...) {
        // The bill stays on the form as it was, to be corrected and saved again.
        if (QHd->State() == TDataSetState::dsBrowse)
            QHd->Edit();
        if (QDt->State() == TDataSetState::dsBrowse && !QDt->IsEmpty())
            QDt->Edit();
        throw;
    }
    return bill;
}

void TFrPos::AfterCommit(const TSavedBill& Bill)
{
    OpenCashDrawer(ComPort, QMachineNo->FieldByName("CashDrawer").AsString(),
                   QMachineNo->FieldByName("BaudRate").Value());
    PrintSavedBill(Bill);
}

void TFrPos::ReportAfterSaveError(const TSavedBill& Bill, const std::exception& e)
{
    QString told = AfterSaveError(Bill.No, e);
    // The document print dialog of a reopened bill prints documents, not the
    // text receipt: that one is printed again from the bill still on the form.
    if (configText("Pos1_PrintType") != "T") {
        Modal::MessageDlg(told + UserText("พิมพ์ซ้ำได้โดยเรียกบิลนี้แล้วกด Ctrl+P", "To print it again, open the bill and press Ctrl+P"), MsgIcon::Warning, mbOK);
        return;
    }
    while (Modal::MessageDlg(told + UserText("พิมพ์ใบเสร็จของบิลนี้ใหม่หรือไม่", "Print this bill's receipt again?"), MsgIcon::Warning, mbYes | mbNo)
           == mrYes) {
        try {
            PrintSavedBill(Bill);
            return;
        } catch (const std::exception& again) {
            told = AfterSaveError(Bill.No, again);
        }
    }
}

void TFrPos::PrintSavedBill(const TSavedBill& Bill)
{
    if (configText("PrintOldDocument") != "Y" && BillPrinted(*QPrint, Bill.Id)) {
        Modal::ShowMessage(UserText("เอกสารเลขที่ ", "Document ") + Bill.No + QChar(13) + UserText("เคยถูกสั่งพิมพ์ไปแล้ว", "was printed already")
                           + QChar(13) + UserText("จะต้องสั่งพิมพ์ที่เมนูพิมพ์ย้อนหลัง", "Print it from the reprint menu"));
        return;
    }
    if (configText("Pos1_PrintType") != "T") {
        m_printBillId = Bill.Id;
        try {
            PrintDocument(Bill.No, Bill.Year, DocCode);
        } catch (...) {
            m_printBillId = 0;
            throw;
        }
        m_printBillId = 0;
        return;
    }
    TTextReceipt r;
    r.MachineCode = QMachineNo->FieldByName("MachineCode").AsString();
    r.PrinterCode = QMachineNo->FieldByName("PrinterCode").AsString();
    r.Layout = DM->QConfig->FieldByName("PosFormTextNo").AsInteger();
    r.TaxRemark = QMachineNo->FieldByName("Remark").AsString();
    r.SalesmanCode = QMachineNo->FieldByName("CodeSalesman").AsString();
    r.Header = QHd;
    r.Lines = QDt;
    r.LinesToo = configText("Pos1_PrintLine") != "Y";
    PrintTextReceipt(r);
    MarkPrinted(Bill.Id, Bill.No);
}

void TFrPos::MarkPrinted(int BillId, const QString& BillNo)
{
    // The form's own mark on the stored bill it shows is no change by another terminal.
    const bool shown = !IsNewBill && QHd->Active() && !QHd->IsEmpty() && QHd->FieldByName("Id").AsInteger() == BillId;
    if (MarkBillPrinted(*QPrint, *QMarkPrinted, BillId, shown ? QHd : nullptr) == TMarkPrinted::NotFound)
        Modal::ShowMessage("Impossible Error Not Found " + BillNo);
}

void TFrPos::ShowStoredBill()
{
    const QString no = QHd->FieldByName("PosNo").AsString();
    const PosStoredBill::TState state = PosStoredBill::StateOf("PosHd", QHd->FieldByName("Id").AsInteger());
    Modal::MessageDlg(PosStoredBill::ChangedMessage(no, state), MsgIcon::Warning, mbOK);
    if (state == PosStoredBill::TState::Cancelled) {
        AcNewExecute(this);
        return;
    }
    PosNo->setText(no);
    PosNoExit(this);
}

void TFrPos::PrintDocument(const QString& DocNo, int DocYear, const QString& DocCode)
{
    // The bill being saved, else the saved bill open on the form.
    int billId = m_printBillId;
    if (billId == 0 && !IsNewBill && QHd->Active() && !QHd->IsEmpty())
        billId = QHd->FieldByName("Id").AsInteger();
    if (ShowDocPrintForm(DocNo, DocYear, DocCode))
        MarkPrinted(billId, DocNo);
}
