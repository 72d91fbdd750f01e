/*
 * Cancel form for cash bills. Leaving the number edit looks the bill up, offering a chooser when
 * several kinds share the number, and shows it read-only. The delete action checks the right,
 * reloads the bill, and asks for confirmation and a reason. It then marks the bill cancelled,
 * returns its stock and logs it in one transaction. QNull carries the chosen bill's id from lookup
 * to delete, and QPosHd holds the bill with cached updates applied through UPosHd.
 */
#include "pos/Fr_CancelPOS.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/Fr_Search.h"
#include "platform/db/TDbTransaction.h"
#include "pos/U_PosStock.h"
#include "platform/ui/Modal.h"
#include "pos/U_PosStoredBill.h"

#include <QFontDatabase>
#include <QGridLayout>

// The open form; the destructor clears it only while it still points at this one.
TFrCancelPos* FrCancelPos = nullptr;
// Set on each new entry: the document code and the number length that PosNoChange pads the typed
// number to.
QString CancelDocCode;
int CancelDocLength = 0;

namespace {
// The bill with what the form shows of it. Only a bill that is neither cancelled
// nor posted, and whose salesman, shift and terminal rows exist, is offered.
const QStringList billSelect = {
    "SELECT H.Id, H.DelFlag, H.PosNo, H.PosType, H.PosDate, H.Total, H.DelRemark, H.ChangeNo,",
    "  S.Name, S.SurName, N.ShiftNo, M.MachineCode, M.Location,",
    "  (SELECT C.Name FROM Customer C WHERE C.Id = H.Customer) CustomerName",
    "FROM PosHd H",
    "INNER JOIN Salesman S ON (S.Id = H.Salesman)",
    "INNER JOIN PosShiftNo N ON (N.Id = H.PosShiftNo)",
    "INNER JOIN PosMachineNo M ON (M.Id = N.PosMachineNo)",
};

// Every bill query here goes through this, so only bills that PosStoredBill::Writable accepts for
// alias H are found, chosen or reloaded.
QStringList billsWhere(const QString& condition)
{
    return billSelect
           + QStringList{"WHERE " + condition + " AND "
                         + PosStoredBill::Writable(PosStoredBill::TPosted::Refused, "H")};
}

// Bills of different kinds may share a number: the user chooses which one.
class TFrChoosePos : public TFrSearch {
public:
    // The list is filled from the number alone: the code edit and search button are hidden, and
    // KeyField Id makes ResultCode the chosen bill's id.
    explicit TFrChoosePos(const QString& number, QWidget* parent) : TFrSearch(parent)
    {
        setWindowTitle(UserText("เลือกบิลขายสด", "Choose the cash bill"));
        QSearch->DatabaseName = "DMDATA";
        QSearch->SQL = billsWhere("TRIM(H.PosNo) = :GetNo") + QStringList{"ORDER BY H.PosType, H.Id"};
        QSearch->ParamByName("GetNo").setAsString(number);
        DgSearch->AddColumn("PosType", 60, UserText("ประเภท", "Kind"));
        DgSearch->AddColumn("PosNo", 110, UserText("เลขที่", "No."), Qt::AlignRight | Qt::AlignVCenter);
        DgSearch->AddColumn("PosDate", 90, UserText("วันที่", "Date"));
        DgSearch->AddColumn("Total", 100, UserText("รวมเงิน", "Total"), Qt::AlignRight | Qt::AlignVCenter);
        DgSearch->AddColumn("CustomerName", 200, UserText("ชื่อลูกค้า", "Customer name"));
        for (QWidget* w : std::initializer_list<QWidget*>{Label3, Code, BtSearch})
            w->hide();
        KeyField = "Id";
        // TFrSearch's own show handling runs first, then the search fires at once since nothing is
        // left to type.
        OnShow = [this](QObject* s) {
            TFrSearch::FormShow(s);
            TFrSearch::BtSearchClick(s);
        };
    }
};

// Display-only fields take no focus, so Tab stops only at the number edits.
QLineEdit* readOnlyText(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}
} // namespace

TFrCancelPos::TFrCancelPos(QWidget* parent) : TFrForm(parent)
{
    setObjectName("FrCancelPos");
    FrCancelPos = this;

    PosNo = new TDBEdit(ClientPanel);
    PosNo->setObjectName("PosNo");
    DBEdit1 = new TDBEdit(ClientPanel);
    DBEdit1->setObjectName("DBEdit1");
    DBEdit1->setReadOnly(true);
    DBPosDate = readOnlyText(ClientPanel, "DBPosDate");
    DBCustomerName = readOnlyText(ClientPanel, "DBCustomerName");
    DBSalesName = readOnlyText(ClientPanel, "DBSalesName");
    DBMachineCode = readOnlyText(ClientPanel, "DBMachineCode");
    DBLocation = readOnlyText(ClientPanel, "DBLocation");
    DBShiftNo = readOnlyText(ClientPanel, "DBShiftNo");
    DBTotal = readOnlyText(ClientPanel, "DBTotal");
    DBTotal->setAlignment(Qt::AlignRight);

    // The panel font is two points larger, and the fixed font below takes the same size.
    QFont readable = ClientPanel->font();
    readable.setPointSize(readable.pointSize() + 2);
    ClientPanel->setFont(readable);
    auto* grid = new QGridLayout(ClientPanel);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(12);
    const QList<QPair<QString, QWidget*>> rows = {
        {UserText("หมายเลขบิล", "Bill number"), PosNo},
        {UserText("เลขที่บิล", "Bill No."), DBEdit1},
        {UserText("วันที่", "Date"), DBPosDate},
        {UserText("ชื่อลูกค้า", "Customer name"), DBCustomerName},
        {UserText("พนักงานขาย", "Salesman"), DBSalesName},
        {UserText("หมายเลขเครื่อง", "Terminal"), DBMachineCode},
        {UserText("ตำแหน่งที่ตั้ง", "Location"), DBLocation},
        {UserText("หมายเลขกะ", "Shift"), DBShiftNo},
        {UserText("รวมเงิน", "Total"), DBTotal},
    };
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, ClientPanel);
        label->setBuddy(rows[i].second);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(rows.size(), 1);
    // Numbers right-justified with blanks only line up in a fixed-pitch font.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(readable.pointSize());
    for (QLineEdit* e : {static_cast<QLineEdit*>(PosNo), static_cast<QLineEdit*>(DBEdit1)}) {
        e->setFont(fixed);
        // Sized to the width of twenty zeros in the fixed font.
        e->setFixedWidth(QFontMetrics(fixed).horizontalAdvance(QString(20, '0')));
    }
    for (QLineEdit* e : {DBPosDate, DBMachineCode, DBShiftNo, DBTotal})
        e->setFixedWidth(160);
    for (QLineEdit* e : {DBCustomerName, DBSalesName, DBLocation})
        e->setMinimumWidth(360);

    // A scratch record kept in edit; its PosId carries the bill id from PosNoExit to AcDelExecute.
    QNull = new TQuery("DMDATA", {"Select 0 PosId From NullTable"}, this);
    QNull->Name = "QNull";
    QNull->CachedUpdates = true;
    QPosHd = new TQuery("DMDATA", billsWhere("H.Id = :GetId"), this);
    QPosHd->Name = "QPosHd";
    QPosHd->CachedUpdates = true;
    QPosHd->UpdateObject = &UPosHd;
    // A bill cancelled, posted or changed elsewhere since it was shown is left alone.
    UPosHd.ModifySQL = {"UPDATE PosHd SET DelFlag = :DelFlag, DelRemark = :DelRemark",
                        "WHERE Id = :OLD_Id AND " + PosStoredBill::Writable(PosStoredBill::TPosted::Refused)};
    UPosHd.VersionField = PosStoredBill::Version;

    OnShow = [this](QObject* s) { FormShow(s); };
    AcNew->OnExecute = [this](QObject* s) { AcNewExecute(s); };
    AcDel->OnExecute = [this](QObject* s) { AcDelExecute(s); };
    connect(PosNo, &QLineEdit::textChanged, this, [this] { PosNoChange(PosNo); });
    PosNo->OnExit = [this](QObject* s) { PosNoExit(s); };
    DBEdit1->OnEnter = [this](QObject* s) { DBEdit1Enter(s); };
}

TFrCancelPos::~TFrCancelPos()
{
    if (FrCancelPos == this)
        FrCancelPos = nullptr;
}

void TFrCancelPos::FormShow(QObject* Sender)
{
    // Opens the connection before anything queries it, then resets the form through AcNewExecute.
    DM->DMdata->Open();
    setWindowTitle(DmConfig->MenuCaption);
    SetStatusText(0, DmConfig->CompanyNameThai);
    TFrForm::FormShow(Sender);
    AcNewExecute(Sender);
}

void TFrCancelPos::AcNewExecute(QObject* Sender)
{
    TFrForm::AcNewExecute(Sender);
    CancelDocCode = "POS-P";
    // Read again on each new entry, so a changed document length applies to the next number.
    CancelDocLength = DM->GetDocumentLength(CancelDocCode);
    SetNumberText(QString());
    QNull->Close();
    QNull->Open();
    // Reopened and put in edit so PosId can be set without posting; it starts at the query's 0.
    QNull->Edit();
    QPosHd->Close();
    ShowBill();
    PosNo->setFocus();
}

void TFrCancelPos::SetNumberText(const QString& text)
{
    // The flag keeps textChanged from reformatting this text; PosNoChange is then called directly
    // once the flag is down, so even an empty number is padded.
    m_settingNumber = true;
    PosNo->setText(text);
    m_settingNumber = false;
    PosNoChange(PosNo);
}

void TFrCancelPos::PosNoChange(QObject*)
{
    if (m_settingNumber)
        return;
    const QString typed = PosNo->text().trimmed().toUpper();
    // A number longer than the field is refused rather than cut to another bill's number.
    const QString shown = typed.size() > CancelDocLength ? m_shownNumber : PadLeftChar(typed, CancelDocLength, ' ');
    m_shownNumber = shown;
    // setText fires textChanged again, which the flag turns away; the cursor goes to the end so
    // typing continues after the padding.
    m_settingNumber = true;
    PosNo->setText(shown);
    PosNo->setCursorPosition(shown.size());
    PosNo->deselect();
    m_settingNumber = false;
}

void TFrCancelPos::PosNoExit(QObject*)
{
    // Guards against re-entry while the lookup or the chooser it may open is running; the catch
    // lowers it before rethrowing.
    if (m_exiting)
        return;
    m_exiting = true;
    try {
        const QString number = PosNo->text().trimmed();
        // An empty number gives id 0, which closes the bill and disables delete.
        const int id = number.isEmpty() ? 0 : FindBill(number);
        QNull->FieldByName("PosId").setAsInteger(id);
        OpenBill(id);
    } catch (...) {
        m_exiting = false;
        throw;
    }
    m_exiting = false;
}

int TFrCancelPos::FindBill(const QString& number)
{
    TQuery find("DMDATA", billsWhere("TRIM(H.PosNo) = :GetNo"));
    find.Name = "QFindPos";
    find.ParamByName("GetNo").setAsString(number);
    find.Open();
    if (find.RecordCount() <= 1)
        return find.IsEmpty() ? 0 : find.FieldByName("Id").AsInteger();
    TFrChoosePos choose(number, this);
    // A chooser closed without OK also gives 0, so no bill is shown.
    const bool chosen = Modal::ShowModal(&choose) == mrOk;
    // Back from the list the cursor stands in the number again, ready for F8.
    RefocusLater(PosNo);
    return chosen ? choose.ResultCode.toInt() : 0;
}

void TFrCancelPos::OpenBill(int id)
{
    // What stands on the screen is always the bill of the number typed, or none.
    QPosHd->Close();
    if (id > 0) {
        QPosHd->ParamByName("GetId").setAsInteger(id);
        QPosHd->Open();
    }
    // Delete is enabled only while a bill is loaded; AcDelExecute reads this to tell whether a
    // lookup found one.
    AcDel->setEnabled(QPosHd->Active() && !QPosHd->IsEmpty());
    ShowBill();
}

void TFrCancelPos::ShowBill()
{
    const bool shown = QPosHd->Active() && !QPosHd->IsEmpty();
    auto text = [&](const char* field) { return shown ? QPosHd->FieldByName(field).AsString() : QString(); };
    DBEdit1->setText(text("PosNo"));
    DBPosDate->setText(shown ? QPosHd->FieldByName("PosDate").AsDateTime().toString("dd/MM/yyyy") : QString());
    DBCustomerName->setText(text("CustomerName"));
    // Name and surname joined and trimmed, so a missing surname leaves no trailing space.
    DBSalesName->setText(shown ? (text("Name") + " " + text("SurName")).trimmed() : QString());
    DBMachineCode->setText(text("MachineCode"));
    DBLocation->setText(text("Location"));
    DBShiftNo->setText(text("ShiftNo"));
    DBTotal->setText(shown ? FormatFloat("#,##0.00", QPosHd->FieldByName("Total").AsFloat()) : QString());
}

void TFrCancelPos::DBEdit1Enter(QObject*)
{
    // DBEdit1 only shows the loaded number; focus entering it goes back to the number edit.
    PosNo->setFocus();
}

void TFrCancelPos::AcDelExecute(QObject*)
{
    if (!DmConfig->RightDelete) {
        Modal::MessageDlg(UserText("ท่านไม่มีสิทธิ์ยกเลิกบิลขายสด", "You have no right to cancel cash bills"), MsgIcon::Warning, mbOK);
        return;
    }
    // F8 does not leave the number: a number typed since the bill was shown is looked up first.
    if (PosNo->text().trimmed() != DBEdit1->text().trimmed()) {
        PosNoExit(PosNo);
        // A number that finds no bill disables delete, and the cleared fields already say so.
        if (!AcDel->isEnabled())
            return;
    }
    const int id = QNull->FieldByName("PosId").AsInteger();
    const QString refused = UserText("บิลนี้ถูกยกเลิกหรือผ่านรายการไปแล้ว", "This bill is cancelled or posted");
    // Reloads the bill by id just before confirming, so one made unwritable since it was shown is
    // no longer found; the user is told and the form starts over.
    OpenBill(id);
    if (!AcDel->isEnabled()) {
        Modal::MessageDlg(refused, MsgIcon::Warning, mbOK);
        AcNewExecute(this);
        return;
    }
    if (Modal::MessageDlg(UserText("ยกเลิกบิลขายสด ?", "Cancel the cash bill?"), MsgIcon::Confirmation, mbYes | mbNo) != mrYes)
        return;

    QString reason;
    // Repeats until a non-blank reason of at most DelRemarkWidth characters, or until the user
    // cancels. A blank reason is cleared and an overlong one kept for editing.
    for (;;) {
        if (!Modal::InputQuery(UserText("ป้อนสาเหตุการยกเลิก ? ", "Reason for the cancellation? "), UserText("เหตุผล", "Reason"), reason))
            return;
        if (reason.trimmed().isEmpty()) {
            Modal::ShowMessage(UserText("กรุณาป้อนสาเหตุการยกเลิก", "Please type the reason for the cancellation"));
            reason.clear();
        } else if (reason.size() > DelRemarkWidth) {
            Modal::ShowMessage(UserText("สาเหตุการยกเลิกยาวเกิน %1 ตัวอักษร", "The reason is longer than %1 characters").arg(DelRemarkWidth));
        } else {
            break;
        }
    }

    const QString number = QPosHd->FieldByName("PosNo").AsString();
    bool cancelled = false;
    try {
        // Edit and Post only change the cached record. ApplyUpdates writes it inside the
        // transaction with the stock return and the log, and CommitUpdates runs only after Commit.
        QPosHd->Edit();
        QPosHd->FieldByName("DelFlag").setAsString("Y");
        QPosHd->FieldByName("DelRemark").setAsString(reason);
        QPosHd->Post();
        TDbTransaction tr(*DM->DMdata);
        QPosHd->ApplyUpdates();
        // What the bill took from the stock goes back with it.
        PosStock::GiveBack(id);
        DM->AddUserLog(3, id, number);
        tr.Commit();
        QPosHd->CommitUpdates();
        cancelled = true;
    } catch (const TRowChanged&) {
        QPosHd->CancelUpdates();
    } catch (...) {
        // Rolled back: the bill stays on the form as it was loaded.
        QPosHd->CancelUpdates();
        throw;
    }
    // Example: a bill altered elsewhere but still valid is reloaded and shown, while one no longer
    // valid gets the refused message.
    if (!cancelled && PosStoredBill::StateOf("PosHd", id) == PosStoredBill::TState::Valid) {
        // Changed, not cancelled: the supervisor sees the bill as it now stands.
        Modal::MessageDlg(PosStoredBill::ChangedLine(number) + QChar(13)
                              + UserText("ระบบยังไม่ได้ยกเลิกบิลนี้ และแสดงบิลตามที่บันทึกไว้ให้ใหม่",
                                         "The bill was not cancelled; it is shown again as it is stored."),
                          MsgIcon::Warning, mbOK);
        OpenBill(id);
        return;
    }
    if (!cancelled)
        Modal::MessageDlg(refused, MsgIcon::Warning, mbOK);
    // After a cancel or a refusal, FormShow reopens the connection and clears the form for the
    // next number.
    FormShow(this);
}
