/*
 * Lets a cashier pick a date, a terminal and a shift number, count the opening money per
 * denomination, and store the shift together with its money lines. Each non-spontaneous show calls
 * Reset, which empties the check and gives the bound edits a row to edit. Leaving any of the three
 * key edits runs ShiftFieldExit: it checks that the terminal is not blocked, loads the open shift
 * or starts a blank one, and ShiftMoney loads the money lines or builds one line per coin.
 * CalculateRecord keeps each line's Amount and the total in step with the counts. BtOkClick stores
 * everything in one transaction, and a conflict rolls back and reloads the shift through
 * ShowShiftAgain.
 */
#include "pos/Fr_PosShiftNo.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "platform/db/FieldValue.h"
#include "platform/db/TControlsHeld.h"
#include "platform/db/TDbTransaction.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBEditGrid.h"
#include "platform/ui/TKIdLookup.h"
#include "pos/Fr_POS_State.h"
#include "pos/Fr_SearchPosMachineNo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

// Set by CreatePosShiftNo and cleared by the destructor only while it still points at the dialog
// being destroyed.
TFrPosShiftNo* FrPosShiftNo = nullptr;

namespace {
const int FnShift = 4; // user-activity log: shift

// Midnight of the day, so a stored ShiftDate and a searched date carry no time part and compare by
// day alone.
QDateTime dayOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// A shift is found by its date, terminal and number.
void openTriple(TQuery& q, const QDate& date, int machine, int shift)
{
    // Closed before the parameters change, so the reopen reads the new triple.
    q.Close();
    q.ParamByName("GetDate").setAsDateTime(dayOf(date));
    q.ParamByName("GetMachine").setAsInteger(machine);
    q.ParamByName("GetShift").setAsInteger(shift);
    q.Open();
}
} // namespace

// The dialog is a child of saleForm, so Qt deletes it with that form, and the destructor then
// clears the global.
TFrPosShiftNo* CreatePosShiftNo(QWidget* saleForm)
{
    FrPosShiftNo = new TFrPosShiftNo(saleForm);
    return FrPosShiftNo;
}

TFrPosShiftNo::TFrPosShiftNo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrPosShiftNo");
    setWindowTitle(UserText("กำหนดรอบทำงาน", "Cashier shift"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // Holds the edited shift row. With cached updates, an insert stays pending until ApplyUpdates
    // in BtOkClick. There is no ModifySQL: an existing shift is rewritten only through QUpdShift.
    QPosShiftNo = new TQuery("DMDATA",
                             {"SELECT Id, ShiftDate, ShiftNo, PosMachineNo, OpenTime, OpenMoney, Closed, CloseTime,",
                              "  CloseMoney, SaleAmount FROM PosShiftNo",
                              "WHERE ShiftDate = :GetDate AND PosMachineNo = :GetMachine AND ShiftNo = :GetShift"},
                             this);
    QPosShiftNo->Name = "QPosShiftNo";
    QPosShiftNo->CachedUpdates = true;
    QPosShiftNo->UpdateObject = &UpdPosShiftNo;
    UpdPosShiftNo.InsertSQL = {"INSERT INTO PosShiftNo (ShiftDate, ShiftNo, PosMachineNo, OpenTime, OpenMoney, Closed,",
                               "  CloseTime, CloseMoney, SaleAmount)",
                               "VALUES (:ShiftDate, :ShiftNo, :PosMachineNo, :OpenTime, :OpenMoney, :Closed,",
                               "  :CloseTime, :CloseMoney, :SaleAmount)"};
    UpdPosShiftNo.DeleteSQL = {"DELETE FROM PosShiftNo WHERE Id = :OLD_Id"};
    // An open shift entered again gets its count only, and only while it still is
    // what this dialog read: its date, terminal and number never change, and a
    // shift another terminal has counted again or closed meanwhile is not overwritten.
    QUpdShift = new TQuery("DMDATA",
                           {"UPDATE PosShiftNo SET OpenTime = :OpenTime, CloseTime = :CloseTime, OpenMoney = :OpenMoney,",
                            "  Closed = 'N', CloseMoney = 0, SaleAmount = 0",
                            "WHERE Id = :Id AND ShiftDate = :ShiftDate AND PosMachineNo = :PosMachineNo",
                            "  AND ShiftNo = :ShiftNo AND Closed = 'N'",
                            "  AND CAST(ROUND(COALESCE(OpenMoney, 0) * 100) AS BIGINT) = :ReadSatang"},
                           this);
    QUpdShift->Name = "QUpdShift";

    // Description and Fraction come from Coin for display and for CalculateRecord. The insert and
    // modify SQL never write them back.
    QPosShiftMoney = new TQuery("DMDATA",
                                {"SELECT M.Id, M.PosShiftNo, M.Closed, M.Coin, M.Quantity, M.Amount,",
                                 "  C.Description, C.Fraction",
                                 "FROM PosShiftMoney M INNER JOIN Coin C ON C.Id = M.Coin",
                                 "WHERE M.PosShiftNo = :GetShiftNo", "ORDER BY C.Fraction DESC, M.Id"},
                                this);
    QPosShiftMoney->Name = "QPosShiftMoney";
    QPosShiftMoney->CachedUpdates = true;
    QPosShiftMoney->UpdateObject = &UpdPosShiftMoney;
    UpdPosShiftMoney.InsertSQL = {"INSERT INTO PosShiftMoney (PosShiftNo, Closed, Coin, Quantity, Amount)",
                                  "VALUES (:PosShiftNo, :Closed, :Coin, :Quantity, :Amount)"};
    UpdPosShiftMoney.ModifySQL = {"UPDATE PosShiftMoney SET PosShiftNo = :PosShiftNo, Closed = :Closed,",
                                  "  Coin = :Coin, Quantity = :Quantity, Amount = :Amount",
                                  "WHERE Id = :OLD_Id"};
    UpdPosShiftMoney.DeleteSQL = {"DELETE FROM PosShiftMoney WHERE Id = :OLD_Id"};

    // An empty result counts as blocked in ShiftFieldExit, just like a Blocked value other than
    // 'N'.
    QChkMachineNo = new TQuery("DMDATA", {"SELECT Blocked FROM PosMachineNo WHERE MachineCode = :getcode"}, this);
    QChkMachineNo->Name = "QChkMachineNo";
    // A separate query, so checking whether a triple exists does not replace the row being edited
    // in QPosShiftNo.
    QChkShift = new TQuery("DMDATA",
                           {"SELECT Id, ShiftDate, ShiftNo, PosMachineNo, OpenTime, Closed, CloseTime FROM PosShiftNo",
                            "WHERE ShiftDate = :GetDate AND PosMachineNo = :GetMachine AND ShiftNo = :GetShift"},
                           this);
    QChkShift->Name = "QChkShift";
    // Gives one money line per denomination, largest first, when a shift has no lines yet.
    QCoin = new TQuery("DMDATA", {"SELECT Id, Description, Fraction FROM Coin ORDER BY Fraction DESC, Id"}, this);
    QCoin->Name = "QCoin";

    LbDate = new QLabel(this);
    ShiftDate = new TDBDateEdit(this);
    ShiftDate->setObjectName("ShiftDate");
    ShiftDate->SetDataSource(QPosShiftNo);
    ShiftDate->SetDataField("ShiftDate");

    LbMachine = new QLabel(this);
    PosMachineNo = new TKIdLookup(this);
    PosMachineNo->setObjectName("PosMachineNo");
    SetCharCaseUpper(PosMachineNo);
    PosMachineNo->setMaxLength(20);
    PosMachineNo->K_LookupDataBase = "DMDATA";
    PosMachineNo->K_LookupTableName = "PosMachineNo";
    PosMachineNo->K_LookupIDField = "ID";
    PosMachineNo->K_LookupEditField = "MachineCode";
    PosMachineNo->K_DescriptionField = "Location";
    PosMachineNo->K_AllowNull = false;
    PosMachineNo->K_RefuseUnknown = false; // an unknown terminal gets the blocked-terminal message
    MachineNo = new QLabel(this);
    MachineNo->setObjectName("MachineNo");
    PosMachineNo->K_DescriptionLabel = MachineNo;
    // The bound field stores the terminal's ID, while the edit shows its MachineCode.
    // ShiftFieldExit reads the ID from the field and the code from the edit.
    PosMachineNo->SetDataSource(QPosShiftNo);
    PosMachineNo->SetDataField("PosMachineNo");
    BtSearch = new QToolButton(this);
    BtSearch->setObjectName("BtSearch");
    BtSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtSearch->setFocusPolicy(Qt::NoFocus);
    BtSearch->setCursor(Qt::PointingHandCursor);

    LbShift = new QLabel(this);
    PosShiftNo = new TDBEdit(this);
    PosShiftNo->setObjectName("PosShiftNo");
    // Up to six digits, and empty is allowed while typing; ShiftFieldExit waits while the number
    // is empty.
    PosShiftNo->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), PosShiftNo));
    PosShiftNo->SetDataSource(QPosShiftNo);
    PosShiftNo->SetDataField("ShiftNo");

    GbMoney = new QGroupBox(this);
    // Runs after each open of the lines. A Quantity set to null becomes 0, so Amount is always a
    // product of two numbers.
    QPosShiftMoney->AfterOpen = [](TDataSet& ds) {
        ds.FieldByName("Amount").DisplayFormat = "#,##0.00";
        // An emptied count is no notes at all.
        ds.FieldByName("Quantity").OnChange = [](TField& f) {
            if (f.IsNull())
                f.setAsInteger(0);
        };
    };
    DgShiftMoney = new TDBEditGrid(GbMoney);
    DgShiftMoney->setObjectName("DgShiftMoney");
    // One fixed line per denomination: the grid neither adds nor removes lines.
    DgShiftMoney->AllowInsert = false;
    DgShiftMoney->AllowDelete = false;
    DgShiftMoney->SetDataSet(QPosShiftMoney);
    QuantityEditor = new QLineEdit;
    QuantityEditor->setObjectName("QuantityEditor");
    QuantityEditor->setFrame(false);
    QuantityEditor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count is a whole number from 0 to 999999.
    QuantityEditor->setValidator(new QIntValidator(0, 999999, QuantityEditor));
    DgShiftMoney->SetEditor("Quantity", TCellEditor{QuantityEditor, {}, {}});
    LbTotal = new QLabel(GbMoney);
    Total = new QLabel(GbMoney);
    Total->setObjectName("Total");
    Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = Total->font();
    big.setBold(true);
    Total->setFont(big);
    auto* gm = new QVBoxLayout(GbMoney);
    gm->addWidget(DgShiftMoney);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(LbTotal);
    totalRow->addWidget(Total);
    gm->addLayout(totalRow);

    BtOk = new QPushButton("OK", this);
    BtOk->setObjectName("BtOk");
    BtOk->setAutoDefault(false);

    auto* g = new QGridLayout;
    g->addWidget(LbDate, 0, 0);
    g->addWidget(ShiftDate, 0, 1, Qt::AlignLeft);
    for (QWidget* w : std::initializer_list<QWidget*>{ShiftDate, PosMachineNo, PosShiftNo})
        w->setFixedWidth(130);
    g->addWidget(LbMachine, 1, 0);
    auto* machineRow = new QHBoxLayout;
    machineRow->addWidget(PosMachineNo);
    machineRow->addWidget(BtSearch);
    machineRow->addWidget(MachineNo, 1);
    g->addLayout(machineRow, 1, 1);
    g->addWidget(LbShift, 2, 0);
    g->addWidget(PosShiftNo, 2, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOk);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(GbMoney, 1);
    v->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized.
    v->setSizeConstraint(QLayout::SetFixedSize);
    RefreshCaptions();
    // Computed after RefreshCaptions has set the columns: the header length plus both frames and
    // the vertical scrollbar, so every column shows without a horizontal scrollbar.
    DgShiftMoney->setMinimumSize(DgShiftMoney->horizontalHeader()->length() + 2 * DgShiftMoney->frameWidth()
                                     + DgShiftMoney->verticalScrollBar()->sizeHint().width(),
                                 300);

    ActionList1 = new TActionList(this);
    AcOk = ActionList1->Add("AcOk", "OK", QString(), -1, QKeySequence(Qt::Key_F10));
    AcOk->OnExecute = [this](QObject* o) { BtOkClick(o); };
    // F10 stays off until the grid is entered (FocusChanged) and is turned off again whenever a
    // new triple is checked.
    AcOk->setEnabled(false);
    KeyPreview = new TKeyPreview(this);
    KeyPreview->Actions = ActionList1;
    KeyPreview->OnKeyDown = [this](QObject* o, int& k, Qt::KeyboardModifiers m) { FormKeyDown(o, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* o, QChar& k) { FormKeyPress(o, k); };
    // The three key edits share one check, so leaving any of them re-examines the whole triple.
    ShiftDate->OnExit = [this](QObject* o) { ShiftFieldExit(o); };
    PosMachineNo->OnExit = [this](QObject* o) { ShiftFieldExit(o); };
    PosShiftNo->OnExit = [this](QObject* o) { ShiftFieldExit(o); };
    // Only counts are typed: entering the grid or another column leads to Quantity.
    DgShiftMoney->OnEnter = [this](QObject*) { DgShiftMoney->SetActiveField("Quantity"); };
    DgShiftMoney->OnColEnter = [this](QObject*) { DgShiftMoney->SetActiveField("Quantity"); };
    // Moving to another line recomputes every Amount and the total, so a count just typed shows at
    // once.
    DgShiftMoney->OnRowChanged = [this](QObject*) { CalculateRecord(); };
    DgShiftMoney->OnKeyDown = [this](QObject* o, int& k, Qt::KeyboardModifiers m) { DgShiftMoneyKeyDown(o, k, m); };
    // Every column except Quantity is painted grey to mark it as not typed into.
    DgShiftMoney->OnGetCellParams = [](int, TField* f, QColor& bg, QColor&, bool) {
        if (f->FieldName.compare("Quantity", Qt::CaseInsensitive) != 0)
            bg = ToQColor(clSilver);
    };
    connect(BtSearch, &QToolButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(BtOk); });
    // Focus changes across the whole application decide when KeyPreview is switched and when OK
    // becomes available.
    connect(qApp, &QApplication::focusChanged, this, &TFrPosShiftNo::FocusChanged);
}

TFrPosShiftNo::~TFrPosShiftNo()
{
    // Deleting the controls moves the focus: no focus handler may run on what is left of this dialog.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The kept terminal search goes with this dialog.
    if (FrSearchMachineNo && FrSearchMachineNo->parent() == this) {
        // The search dialog is deleted only while this dialog still owns it.
        delete FrSearchMachineNo;
        FrSearchMachineNo = nullptr;
    }
    if (FrPosShiftNo == this)
        FrPosShiftNo = nullptr;
}

void TFrPosShiftNo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show requested by code resets the form; a window-system re-show, such as after a
    // restore, keeps what was typed.
    if (!e->spontaneous())
        FormShow(this);
}

void TFrPosShiftNo::done(int r)
{
    // QDialog::reject passes 0, which is turned into mrCancel so callers see a cancel result.
    QDialog::done(r == 0 ? int(mrCancel) : r);
}

void TFrPosShiftNo::FormShow(QObject*)
{
    Reset();
}

void TFrPosShiftNo::RefreshCaptions()
{
    LbDate->setText(UserText("วันที่", "Date"));
    LbMachine->setText(UserText("หมายเลขเครื่อง", "Cashier No"));
    LbShift->setText(UserText("หมายเลขกะ", "Round"));
    GbMoney->setTitle(UserText("เงินทอนเริ่มต้น", "Change Moneys"));
    // Widths in characters of the grid's font.
    DgShiftMoney->SetColumns({{"Description", 22, UserText("รายละเอียด", "Description"), {}, true},
                              {"Quantity", 10, UserText("จำนวน", "Qnty")},
                              {"Amount", 12, UserText("รวม", "Amount"), {}, true}});
    LbTotal->setText(UserText("รวม", "Total"));
}

// Starts every showing from scratch. An empty m_checked forces the next field exit to check again,
// and the grid and OK stay disabled until a triple passes.
void TFrPosShiftNo::Reset()
{
    m_checked.clear();
    RefreshCaptions();
    DM->QConfig->Close();
    DM->QConfig->Open();
    // No config row means the date is not locked. With LockPosDate 'Y' the date edit is disabled
    // and focus starts at the terminal.
    const bool locked = !DM->QConfig->IsEmpty() && DM->QConfig->FieldByName("LockPosDate").AsString() == "Y";
    ShiftDate->setEnabled(!locked);
    DgShiftMoney->setEnabled(false);
    SetOkEnabled(false);
    QPosShiftMoney->Close();
    QPosShiftNo->Close();
    // Terminal 0 and shift 0 give the bound edits a current row; Edit then lets them accept
    // typing.
    OpenShiftRow(TDBDateEdit::Today(), 0, 0);
    PosMachineNo->clear();
    MachineNo->clear();
    QPosShiftNo->Edit();
    CalculateRecord();
    RefocusLater(locked ? static_cast<QWidget*>(PosMachineNo) : ShiftDate);
}

QDate TFrPosShiftNo::TypedDate() const
{
    const QDate d = ShiftDate->Date();
    // A blank or invalid date edit counts as today, both for the check and for the stored
    // ShiftDate.
    return d.isValid() ? d : TDBDateEdit::Today();
}

void TFrPosShiftNo::OpenShiftRow(const QDate& date, int machine, int shift)
{
    openTriple(*QPosShiftNo, date, machine, shift);
}

bool TFrPosShiftNo::ShiftExists(const QDate& date, int machine, int shift)
{
    openTriple(*QChkShift, date, machine, shift);
    return !QChkShift->IsEmpty();
}

QString TFrPosShiftNo::TypedShift() const
{
    // Joins the ISO date, the trimmed code and the trimmed number with '|'. Comparing this with
    // m_checked tells whether the typed shift differs from the one whose lines are shown.
    return TypedDate().toString(Qt::ISODate) + '|' + PosMachineNo->text().trimmed() + '|'
           + PosShiftNo->text().trimmed();
}

void TFrPosShiftNo::ShiftFieldExit(QObject*)
{
    const QString code = PosMachineNo->text().trimmed();
    const QString shiftText = PosShiftNo->text().trimmed();
    // Passing through the fields again must not reload the lines and lose the counts.
    const QString typed = TypedShift();
    if (typed == m_checked)
        return;
    // Any change voids the earlier check: OK and the grid stay off until the new triple passes.
    m_checked.clear();
    SetOkEnabled(false);
    DgShiftMoney->setEnabled(false);
    // An incomplete triple is waited on silently.
    if (code.isEmpty() || shiftText.isEmpty())
        return;
    QChkMachineNo->Close();
    QChkMachineNo->ParamByName("getcode").setAsString(code);
    QChkMachineNo->Open();
    // m_checked stays empty here, so the next exit checks the terminal again.
    if (QChkMachineNo->IsEmpty() || QChkMachineNo->FieldByName("Blocked").AsString() != "N") {
        Modal::MessageDlg(UserText("เครื่องขายสดนี้ ถูกระงับการใช้งาน !!!!!", "This terminal is blocked!"), MsgIcon::Warning, mbOK);
        return;
    }
    const QDate date = TypedDate();
    // The terminal's ID as the look-up stored it in the bound field, not the typed code.
    const int machine = QPosShiftNo->FieldByName("PosMachineNo").AsInteger();
    // At most six digits, so the value always fits in an int.
    const int shift = shiftText.toInt();
    m_checked = typed;
    if (!ShiftExists(date, machine, shift)) {
        // A new shift always starts on a blank row, even after an open shift was shown.
        OpenShiftRow(date, machine, shift);
        QPosShiftNo->Edit();
        QPosShiftNo->FieldByName("ShiftDate").setAsDateTime(dayOf(date));
        QPosShiftNo->FieldByName("PosMachineNo").setAsInteger(machine);
        QPosShiftNo->FieldByName("ShiftNo").setAsInteger(shift);
        ShowChecked(date, code, shiftText);
        ShiftMoney();
    } else if (QChkShift->FieldByName("Closed").AsString() == "N") {
        OpenShiftRow(date, machine, shift);
        QPosShiftNo->Edit();
        ShowChecked(date, code, shiftText);
        ShiftMoney();
    } else {
        // A closed shift cannot be opened again: the whole form is reset.
        m_checked.clear();
        Modal::MessageDlg(UserText("กะนี้ปิดแล้ว", "This shift is closed"), MsgIcon::Warning, mbOK);
        Reset();
    }
}

void TFrPosShiftNo::ShowChecked(const QDate& date, const QString& code, const QString& shiftText)
{
    // The reopened row refreshes the bound edits, but the one holding the focus
    // keeps its text, which the reopen has cleared: each shows what was checked.
    if (ShiftDate->Date() != date)
        ShiftDate->SetDate(date);
    if (PosMachineNo->text().trimmed() != code)
        PosMachineNo->setText(code);
    if (PosShiftNo->text().trimmed() != shiftText)
        PosShiftNo->setText(shiftText);
}

void TFrPosShiftNo::ShiftMoney()
{
    // A new shift has no Id yet, so 0 is sent as the parameter.
    const QVariant shiftId = QPosShiftNo->FieldByName("Id").Value();
    QPosShiftMoney->Close();
    QPosShiftMoney->ParamByName("GetShiftNo").setAsInteger(shiftId.isNull() ? 0 : shiftId.toInt());
    QPosShiftMoney->Open();
    if (QPosShiftMoney->IsEmpty()) {
        QCoin->Close();
        QCoin->Open();
        // The bound controls are held while the lines are appended and released once all are
        // posted.
        TControlsHeld held(*QPosShiftMoney);
        for (QCoin->First(); !QCoin->Eof(); QCoin->Next()) {
            QPosShiftMoney->Append();
            // Null for a new shift; BtOkClick sets the real Id on every line before they are
            // applied.
            QPosShiftMoney->FieldByName("PosShiftNo").setValue(shiftId);
            QPosShiftMoney->FieldByName("Closed").setAsString("N");
            QPosShiftMoney->FieldByName("Coin").setValue(QCoin->FieldByName("Id").Value());
            QPosShiftMoney->FieldByName("Quantity").setAsInteger(0);
            QPosShiftMoney->FieldByName("Amount").setAsFloat(0);
            QPosShiftMoney->FieldByName("Description").setValue(QCoin->FieldByName("Description").Value());
            // Copied from Coin because appended lines are not read through the join, yet the grid
            // and CalculateRecord need them.
            QPosShiftMoney->FieldByName("Fraction").setValue(QCoin->FieldByName("Fraction").Value());
            QPosShiftMoney->Post();
        }
        held.Release();
    }
    QPosShiftMoney->First();
    DgShiftMoney->SetActiveField("Quantity");
    DgShiftMoney->setEnabled(true);
    CalculateRecord();
    RefocusLater(DgShiftMoney);
}

// For each line, Amount is the count's whole part times Fraction; for example, a count of 3 with
// Fraction 20 gives 60. A line is written only when its Amount is null or differs. The sum goes
// into ShiftMoneyTotal, and the bookmark puts the cursor back on the line it was on.
void TFrPosShiftNo::CalculateRecord()
{
    ShiftMoneyTotal = 0;
    // With no lines open, the total stays 0.
    if (QPosShiftMoney->Active() && !QPosShiftMoney->IsEmpty()) {
        const TBookmark here = QPosShiftMoney->GetBookmark();
        TControlsHeld held(*QPosShiftMoney);
        for (QPosShiftMoney->First(); !QPosShiftMoney->Eof(); QPosShiftMoney->Next()) {
            const double amount = std::trunc(QPosShiftMoney->FieldByName("Quantity").AsFloat())
                                  * QPosShiftMoney->FieldByName("Fraction").AsFloat();
            if (QPosShiftMoney->FieldByName("Amount").IsNull()
                || QPosShiftMoney->FieldByName("Amount").AsFloat() != amount) {
                QPosShiftMoney->Edit();
                QPosShiftMoney->FieldByName("Amount").setAsFloat(amount);
                QPosShiftMoney->Post();
            }
            ShiftMoneyTotal += QPosShiftMoney->FieldByName("Amount").AsFloat();
        }
        QPosShiftMoney->GotoBookmark(here);
        held.Release();
    }
    Total->setText(FormatFloat("###,###,##0.00", ShiftMoneyTotal));
}

void TFrPosShiftNo::BtSearchClick(QObject*)
{
    // Created once, as a child of this dialog, and kept for later searches.
    if (!FrSearchMachineNo)
        FrSearchMachineNo = new TFrSearchMachineNo(this);
    FrSearchMachineNo->setWindowTitle(UserText("ค้นหา ", "Search ") + windowTitle());
    if (Modal::ShowModal(FrSearchMachineNo) == mrOk) {
        // Focus returns to the terminal edit, so leaving it runs the look-up and the shift check
        // for the chosen code.
        PosMachineNo->setText(FrSearchMachineNo->SelectedCode);
        PosMachineNo->setFocus();
    }
}

void TFrPosShiftNo::BtOkClick(QObject*)
{
    // The F10 action and the button both arrive here, so nothing is stored before the grid has
    // been entered.
    if (!BtOk->isEnabled())
        return;
    // F10 may come before a date, terminal or number just typed was left: the
    // field is left as Enter leaves it, so its check runs (the terminal looked
    // up first), and the shift it names is shown to be counted, not the one
    // shown before confirmed in its place.
    if (TypedShift() != m_checked) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == ShiftDate || focus == PosMachineNo || focus == PosShiftNo)
            SelectNextControl(this, focus, true);
        else
            PosMachineNo->DoExit(); // the look-up, then ShiftFieldExit
        return;
    }
    // A count still being typed is posted first; if it is refused, the dialog stays as it is.
    if (!DgShiftMoney->CommitPendingEdit())
        return;
    CalculateRecord();
    // Only a row the cache holds as inserted is a new shift; any other row is an open shift loaded
    // from the database.
    const bool isNew = QPosShiftNo->UpdateStatus() == TUpdateStatus::usInserted;
    const QDate date = TypedDate();
    const int machine = QPosShiftNo->FieldByName("PosMachineNo").AsInteger();
    const int shift = QPosShiftNo->FieldByName("ShiftNo").AsInteger();
    int id = 0;
    try {
        // Everything below is one unit: an exception before Commit leaves both the shift and its
        // lines unstored.
        TDbTransaction tr(*DM->DMdata);
        QPosShiftNo->Edit();
        QPosShiftNo->FieldByName("ShiftDate").setAsDateTime(dayOf(date));
        QPosShiftNo->FieldByName("ShiftNo").setAsInteger(shift);
        // Only a new shift gets open and close times, both from the server clock; an open shift
        // keeps the times it was stored with.
        if (QPosShiftNo->FieldByName("OpenTime").IsNull()) {
            QPosShiftNo->FieldByName("OpenTime").setAsDateTime(DM->ServerTime());
            QPosShiftNo->FieldByName("CloseTime").setAsDateTime(DM->ServerTime());
        }
        QPosShiftNo->FieldByName("OpenMoney").setAsFloat(ShiftMoneyTotal);
        QPosShiftNo->FieldByName("CloseMoney").setAsFloat(0);
        QPosShiftNo->FieldByName("SaleAmount").setAsFloat(0);
        QPosShiftNo->FieldByName("Closed").setAsString("N");
        if (isNew) {
            // The new row is written first, so GetNewId can give its Id for the lines and the user
            // log.
            QPosShiftNo->ApplyUpdates();
            id = DM->GetNewId();
            DM->AddUserLog(FnShift, id, QString());
        } else {
            id = QPosShiftNo->FieldByName("Id").AsInteger();
            WriteOpenShift(); // refused, it is rolled back before the cashier is told
        }
        TControlsHeld held(*QPosShiftMoney);
        // Every line gets the shift's Id and its recomputed Amount, because lines built for a new
        // shift had no Id.
        for (QPosShiftMoney->First(); !QPosShiftMoney->Eof(); QPosShiftMoney->Next()) {
            QPosShiftMoney->Edit();
            QPosShiftMoney->FieldByName("PosShiftNo").setAsInteger(id);
            QPosShiftMoney->FieldByName("Amount").setAsFloat(
                std::trunc(QPosShiftMoney->FieldByName("Quantity").AsFloat())
                * QPosShiftMoney->FieldByName("Fraction").AsFloat());
            QPosShiftMoney->Post();
        }
        held.Release();
        // The lines are applied after the shift row, once the Id they point to is known.
        QPosShiftMoney->ApplyUpdates();
        tr.Commit();
    } catch (const TRowChanged&) {
        return ShowShiftAgain(UserText("กะนี้ถูกแก้ไขจากเครื่องอื่นแล้ว ระบบแสดงกะนี้ให้ใหม่ "
                                       "กรุณาตรวจนับเงินแล้วกด OK อีกครั้ง",
                                       "This shift has just been changed on another terminal; it is shown again. "
                                       "Count the money and press OK once more."));
    } catch (...) {
        // Rolled back: both caches stay as typed, so OK may be pressed again.
        QPosShiftNo->Edit();
        // Another terminal stored the same new shift first: show that shift instead.
        if (isNew && ShiftExists(date, machine, shift))
            return ShowShiftAgain(UserText("กะนี้เพิ่งถูกเปิดจากเครื่องอื่น ระบบแสดงกะนี้ให้ใหม่ "
                                           "กรุณาตรวจนับเงินแล้วกด OK อีกครั้ง",
                                           "This shift has just been opened on another terminal; it is shown "
                                           "again. Count the money and press OK once more."));
        throw;
    }
    // The caches are committed only after the transaction commits; on failure they keep their
    // pending changes so OK can be pressed again.
    QPosShiftNo->CommitUpdates();
    QPosShiftMoney->CommitUpdates();
    ::ShiftId = id;
    ::ShiftDate = dayOf(date);
    done(mrOk);
}

// New values for the times and the money, the read (old) values for the key and the money
// compared. No matching row means another terminal changed or closed the shift.
void TFrPosShiftNo::WriteOpenShift()
{
    // The key as read, whatever the bound edits hold now.
    const auto read = [this](const char* field) { return QPosShiftNo->FieldByName(field).OldValue(); };
    const auto now = [this](const char* field) { return QPosShiftNo->FieldByName(field).Value(); };
    QUpdShift->ParamByName("OpenTime").setValue(now("OpenTime"));
    QUpdShift->ParamByName("CloseTime").setValue(now("CloseTime"));
    QUpdShift->ParamByName("OpenMoney").setAsFloat(ShiftMoneyTotal);
    QUpdShift->ParamByName("Id").setValue(read("Id"));
    QUpdShift->ParamByName("ShiftDate").setValue(read("ShiftDate"));
    QUpdShift->ParamByName("PosMachineNo").setValue(read("PosMachineNo"));
    QUpdShift->ParamByName("ShiftNo").setValue(read("ShiftNo"));
    // Rounded the same way as the SQL side; for example, 1234.5 read becomes 123450.
    QUpdShift->ParamByName("ReadSatang").setAsInteger(std::llround(FieldValue::asFloat(read("OpenMoney")) * 100));
    QUpdShift->ExecRow();
}

void TFrPosShiftNo::ShowShiftAgain(const QString& text)
{
    // Rolled back: the shift as stored now is loaded again, counts and all.
    Modal::MessageDlg(text, MsgIcon::Warning, mbOK);
    // With m_checked empty, ShiftFieldExit does not stop early, so it reads the shift as stored
    // now and reloads its lines.
    m_checked.clear();
    ShiftFieldExit(this);
}

void TFrPosShiftNo::SetOkEnabled(bool on)
{
    BtOk->setEnabled(on);
    AcOk->setEnabled(on);
}

bool TFrPosShiftNo::InGrid(QWidget* w) const
{
    return w && (w == DgShiftMoney || DgShiftMoney->isAncestorOf(w));
}

void TFrPosShiftNo::FocusChanged(QWidget* old, QWidget* now)
{
    // Entering the grid turns KeyPreview off and OK on. Leaving it for another widget turns
    // KeyPreview back on, while focus leaving the application (now null) changes nothing.
    const bool inOld = InGrid(old), inNow = InGrid(now);
    if (inNow && !inOld) {
        // The grid serves its own keys; entering it makes the count confirmable.
        KeyPreview->Enabled = false;
        SetOkEnabled(true);
    } else if (inOld && !inNow && now) {
        KeyPreview->Enabled = true;
    }
}

void TFrPosShiftNo::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // Enter moves to the next control, and leaving a key edit that way runs its check.
    if (IsEnterKey(Key)) {
        if (focus && isAncestorOf(focus))
            SelectNextControl(this, focus, true);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        done(mrCancel);
    } else if (Key == Qt::Key_F5 && (focus == ShiftDate || focus == PosMachineNo || focus == PosShiftNo)) {
        Key = 0;
        BtSearchClick(this);
    }
}

void TFrPosShiftNo::DgShiftMoneyKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    if (IsEnterKey(Key)) {
        // Posts the count and goes to the next line; the total follows the line change.
        Key = 0;
        // On the last line there is no line change to trigger the recount, so it is done directly.
        if (QPosShiftMoney->Active() && QPosShiftMoney->RecNo() < QPosShiftMoney->RecordCount())
            QPosShiftMoney->Next();
        else
            CalculateRecord();
    } else if (Key == Qt::Key_Escape) {
        // A count being typed goes back first; otherwise Esc leaves the dialog.
        const bool typing = QuantityEditor->isVisible() && QPosShiftMoney->Active() && !QPosShiftMoney->IsEmpty()
                            && QuantityEditor->text() != QPosShiftMoney->FieldByName("Quantity").Text();
        // Esc while a count is unchanged closes the dialog as cancelled.
        if (!typing) {
            Key = 0;
            done(mrCancel);
        }
    } else if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) {
        // Tab leaves the grid: there is only one column to type in.
        const bool back = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
        Key = 0;
        (back ? static_cast<QWidget*>(PosShiftNo) : BtOk)->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
}

void TFrPosShiftNo::FormKeyPress(QObject*, QChar& Key)
{
    // The carriage return already handled as Enter in FormKeyDown is swallowed so it does not act
    // a second time.
    if (Key == QChar('\r'))
        Key = QChar();
}
