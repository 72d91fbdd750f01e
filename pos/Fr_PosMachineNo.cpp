/*
 * Maintains PosMachineNo rows one at a time through a single cached-update query whose INSERT,
 * UPDATE and DELETE text is generated from one column list. FormShow opens the database and calls
 * AcNewExecute, which opens the query on a null code so nothing is loaded and saving or deleting
 * is off. Leaving the code edit (CodeExit) looks up the trimmed code, sets IsNewMachine, fills
 * defaults and locks the code. AcSave and AcDel check rights, apply in a transaction and return to
 * AcNewExecute. The two test buttons send the fields as currently edited to their serial ports.
 */
#include "pos/Fr_PosMachineNo.h"
#include "pos/Fr_Form.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_GetDepartment.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_GetWarehouse.h"
#include "platform/KogError.h"
#include "platform/text/ThaiCodePage.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TColor.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/CharCase.h"
#include "pos/Fr_SearchPosMachineNo.h"
#include "platform/db/TDbTransaction.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

TFrPosMachineNo* FrPosMachineNo = nullptr;

namespace {
// Every bound column except Id. Its order builds the SELECT list and the generated INSERT and
// UPDATE, so a column added here is read and written with no other SQL change.
const QStringList kColumns = {"MachineCode", "Location",         "Blocked",          "Remark",
                              "PrinterName", "PrinterCode",      "WareHouse",        "Salesman",
                              "Department",  "CashDrawer",       "BaudRate",         "PosDisplayHello1",
                              "PosDisplayHello2", "PosDisplayBaudRate", "PosDisplayComport"};

// Creates an edit bound to one field of ds; parenting it lets Qt delete it with the form.
TDBEdit* newEdit(QWidget* parent, const QString& name, TDataSet* ds, const QString& field)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(ds);
    e->SetDataField(field);
    return e;
}

TDBComboBox* newCombo(QWidget* parent, const QString& name, TDataSet* ds, const QString& field,
                      const QStringList& items)
{
    auto* c = new TDBComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->SetDataSource(ds);
    c->SetDataField(field);
    return c;
}

// Accepts up to seven digits and nothing else, an empty edit included; the edit owns the
// validator.
void digitsOnly(TDBEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,7}"), e));
}

// A baud rate typed into the form: a number, or null when the edit is empty.
QVariant baudValue(const QVariant& typed)
{
    // Example: " 9600 " gives 9600, while "" or "abc" gives null because toInt fails on both. An
    // int 9600 passes through as 9600.
    bool ok = false;
    const int v = typed.toString().trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}
} // namespace

TFrPosMachineNo::TFrPosMachineNo(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FrPosMachineNo");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    // At most the rows whose MachineCode equals GetCode. With cached updates, edits stay in memory
    // until ApplyUpdates runs inside the save or delete transaction.
    QPosMachine = new TQuery("DMDATA",
                             {"SELECT Id, " + kColumns.join(", "), "FROM PosMachineNo",
                              "WHERE MachineCode = :GetCode"},
                             this);
    QPosMachine->Name = "QPosMachine";
    QPosMachine->CachedUpdates = true;
    QPosMachine->UpdateObject = &UpdPosMachine;
    // For the first two columns this gives params ":MachineCode, :Location" and sets "MachineCode
    // = :MachineCode, Location = :Location". Update and delete find the row by its old Id, and Id
    // is never written.
    QStringList params, sets;
    for (const QString& c : kColumns) {
        params << ":" + c;
        sets << c + " = :" + c;
    }
    UpdPosMachine.InsertSQL = {"INSERT INTO PosMachineNo (" + kColumns.join(", ") + ")",
                               "VALUES (" + params.join(", ") + ")"};
    UpdPosMachine.ModifySQL = {"UPDATE PosMachineNo SET " + sets.join(", "), "WHERE Id = :OLD_Id"};
    UpdPosMachine.DeleteSQL = {"DELETE FROM PosMachineNo WHERE Id = :OLD_Id"};

    ActionList1 = new TActionList(this);
    QStyle* s = style();
    // The icon order matches the image indexes 0 to 3 given to the four actions below.
    ActionList1->Images = {s->standardIcon(QStyle::SP_FileIcon), s->standardIcon(QStyle::SP_TrashIcon),
                           s->standardIcon(QStyle::SP_DialogSaveButton),
                           s->standardIcon(QStyle::SP_DialogCloseButton)};
    AcNew = ActionList1->Add("AcNew", "New", "New Record", 0, QKeySequence(Qt::Key_F3));
    AcDel = ActionList1->Add("AcDel", "Delete", "Delete Record", 1, QKeySequence(Qt::Key_F8));
    AcSave = ActionList1->Add("AcSave", "Save", "Save Record", 2, QKeySequence(Qt::Key_F10));
    AcExit = ActionList1->Add("AcExit", "Exit", "Exit Program", 3, QKeySequence(Qt::CTRL | Qt::Key_X));
    AcNew->OnExecute = [this](QObject* o) { AcNewExecute(o); };
    AcDel->OnExecute = [this](QObject* o) { AcDelExecute(o); };
    AcSave->OnExecute = [this](QObject* o) { AcSaveExecute(o); };
    AcExit->OnExecute = [this](QObject* o) { AcExitExecute(o); };

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(42);
    auto* tl = new QHBoxLayout(ToolBar1);
    tl->setContentsMargins(2, 2, 2, 2);
    tl->setSpacing(0);
    auto button = [&](TAction* a, const QString& name) { return ActionList1->AddToolButton(a, tl, name); };
    BNew = button(AcNew, "BNew");
    BDel = button(AcDel, "BDel");
    BSave = button(AcSave, "BSave");
    BExit = button(AcExit, "BExit");
    tl->addStretch();
    // The filter turns a left click on the bare toolbar into a language switch (ToolBar1Click).
    ToolBar1->installEventFilter(this);

    auto* body = new QWidget(this);
    auto* g = new QGridLayout(body);
    auto label = [&](const QString& name) {
        auto* l = new QLabel(body);
        l->setObjectName(name);
        return l;
    };
    LbCode = label("LbCode");
    Code = newEdit(body, "Code", QPosMachine, "MachineCode");
    // Codes are upper-cased as they are typed and capped at 20 characters.
    SetCharCaseUpper(Code);
    Code->setMaxLength(20);
    BtSearch = new QToolButton(body);
    BtSearch->setObjectName("BtSearch");
    BtSearch->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    BtSearch->setFocusPolicy(Qt::NoFocus);
    BtSearch->setCursor(Qt::PointingHandCursor);
    LbLocation = label("LbLocation");
    Location = newEdit(body, "Location", QPosMachine, "Location");
    Location->setMaxLength(100);
    Blocked = new TDBCheckBox(QString(), body);
    Blocked->setObjectName("Blocked");
    Blocked->SetDataSource(QPosMachine);
    Blocked->SetDataField("Blocked");
    LbRemark = label("LbRemark");
    Remark = newEdit(body, "Remark", QPosMachine, "Remark");
    Remark->setMaxLength(255);

    // Shown, not edited: how a terminal gets its defaults is left to other tools.
    FaGetSalesman1 = new TFaGetSalesman(body);
    FaGetSalesman1->Salesman->SetDataSource(QPosMachine);
    FaGetSalesman1->Salesman->SetDataField("Salesman");
    FaGetWarehouse1 = new TFaGetWarehouse(body);
    FaGetWarehouse1->Warehouse->SetDataSource(QPosMachine);
    FaGetWarehouse1->Warehouse->SetDataField("WareHouse");
    FaGetDepartment1 = new TFaGetDepartment(body);
    FaGetDepartment1->Department->SetDataSource(QPosMachine);
    FaGetDepartment1->Department->SetDataField("Department");
    // Only the value edits are disabled here; AcNewExecute disables their search buttons each time
    // it runs.
    for (QWidget* w : std::initializer_list<QWidget*>{FaGetSalesman1->Salesman, FaGetWarehouse1->Warehouse,
                                                      FaGetDepartment1->Department})
        w->setEnabled(false);

    LbPrinterName = label("LbPrinterName");
    PrinterName = newEdit(body, "PrinterName", QPosMachine, "PrinterName");
    PrinterName->setMaxLength(100);
    LbPrinterCode = label("LbPrinterCode");
    PrinterCode = newCombo(body, "PrinterCode", QPosMachine, "PrinterCode", {"TIS", "KU"});
    PrinterCode->setMinimumWidth(100);

    GbDrawer = new QGroupBox(UserText("ข้อมูลลิ้นชักเก็บเงิน", "Cash drawer"), body);
    auto* gd = new QGridLayout(GbDrawer);
    LbCashDrawer = new QLabel(GbDrawer);
    // The drawer and display combos share the same six port names, and both are upper-cased.
    const QStringList ports = {"COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:"};
    CashDrawer = newCombo(GbDrawer, "CashDrawer", QPosMachine, "CashDrawer", ports);
    CashDrawer->SetCharCaseUpper();
    CashDrawer->setMinimumWidth(140);
    LbBaudRate = new QLabel(GbDrawer);
    BaudRate = newEdit(GbDrawer, "BaudRate", QPosMachine, "BaudRate");
    // Only digits are allowed; at save, PrepareRowForSave turns an empty rate into null.
    digitsOnly(BaudRate);
    BTest = new QPushButton("Test", GbDrawer);
    BTest->setObjectName("BTest");
    QFont bold = BTest->font();
    bold.setBold(true);
    BTest->setFont(bold);
    BTest->setStyleSheet(QString("color: %1").arg(ToQColor(clRed).name()));
    BTest->setAutoDefault(false);
    gd->addWidget(LbCashDrawer, 0, 0);
    gd->addWidget(CashDrawer, 0, 1);
    gd->addWidget(LbBaudRate, 1, 0);
    gd->addWidget(BaudRate, 1, 1);
    gd->addWidget(BTest, 2, 1);

    GbDisplay = new QGroupBox(UserText("ข้อมูลจอ Display", "Customer display"), body);
    auto* gv = new QGridLayout(GbDisplay);
    LbHello1 = new QLabel(GbDisplay);
    PosDisplayHello1 = newEdit(GbDisplay, "PosDisplayHello1", QPosMachine, "PosDisplayHello1");
    PosDisplayHello1->setMaxLength(20);
    LbHello2 = new QLabel(GbDisplay);
    PosDisplayHello2 = newEdit(GbDisplay, "PosDisplayHello2", QPosMachine, "PosDisplayHello2");
    PosDisplayHello2->setMaxLength(20);
    LbDisplayPort = new QLabel(GbDisplay);
    PosDisplayComport = newCombo(GbDisplay, "PosDisplayComport", QPosMachine, "PosDisplayComport", ports);
    PosDisplayComport->SetCharCaseUpper();
    LbDisplayBaudRate = new QLabel(GbDisplay);
    PosDisplayBaudRate = newEdit(GbDisplay, "PosDisplayBaudRate", QPosMachine, "PosDisplayBaudRate");
    digitsOnly(PosDisplayBaudRate);
    Dtest = new QPushButton("Test", GbDisplay);
    Dtest->setObjectName("Dtest");
    Dtest->setToolTip(UserText("ทดสอบแสดงข้อความไปจอแสดงผล", "Test the customer display"));
    Dtest->setAutoDefault(false);
    gv->addWidget(LbHello1, 0, 0);
    gv->addWidget(PosDisplayHello1, 0, 1);
    gv->addWidget(LbHello2, 1, 0);
    gv->addWidget(PosDisplayHello2, 1, 1);
    gv->addWidget(LbDisplayPort, 2, 0);
    gv->addWidget(PosDisplayComport, 2, 1);
    gv->addWidget(LbDisplayBaudRate, 3, 0);
    gv->addWidget(PosDisplayBaudRate, 3, 1);
    gv->addWidget(Dtest, 4, 1);

    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(Code);
    codeRow->addWidget(BtSearch);
    codeRow->addStretch();
    g->addWidget(LbCode, 0, 0);
    g->addLayout(codeRow, 0, 1);
    g->addWidget(LbLocation, 1, 0);
    g->addWidget(Location, 1, 1);
    g->addWidget(Blocked, 2, 1);
    g->addWidget(LbRemark, 3, 0);
    g->addWidget(Remark, 3, 1);
    g->addWidget(FaGetSalesman1, 4, 0, 1, 2);
    g->addWidget(FaGetWarehouse1, 5, 0, 1, 2);
    g->addWidget(FaGetDepartment1, 6, 0, 1, 2);
    g->addWidget(LbPrinterName, 7, 0);
    g->addWidget(PrinterName, 7, 1);
    g->addWidget(LbPrinterCode, 8, 0);
    g->addWidget(PrinterCode, 8, 1, Qt::AlignLeft);
    auto* devices = new QHBoxLayout;
    devices->addWidget(GbDrawer, 1);
    devices->addWidget(GbDisplay, 2);
    g->addLayout(devices, 9, 0, 1, 2);
    g->setColumnMinimumWidth(1, 380);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(ToolBar1);
    v->addWidget(body);
    // SetFixedSize keeps the window at exactly its layout's size hint, so it cannot be resized.
    v->setSizeConstraint(QLayout::SetFixedSize);
    // Captions are set here, again on each application show, and on each language switch.
    RefreshScreen();

    KeyPreview = new TKeyPreview(this);
    KeyPreview->Actions = ActionList1;
    KeyPreview->OnKeyDown = [this](QObject* o, int& k, Qt::KeyboardModifiers m) { FormKeyDown(o, k, m); };
    KeyPreview->OnKeyPress = [this](QObject* o, QChar& k) { FormKeyPress(o, k); };
    // Leaving the code edit is what loads an existing terminal or starts a new one. F5 in the edit
    // opens the search.
    Code->OnExit = [this](QObject* o) { CodeExit(o); };
    Code->OnKeyDown = [this](QObject* o, int& k, Qt::KeyboardModifiers m) { CodeKeyDown(o, k, m); };
    connect(BtSearch, &QToolButton::clicked, this, [this] { BtSearchClick(BtSearch); });
    connect(BTest, &QPushButton::clicked, this, [this] { BTestClick(BTest); });
    connect(Dtest, &QPushButton::clicked, this, [this] { DtestClick(Dtest); });
}

TFrPosMachineNo::~TFrPosMachineNo()
{
    if (FrPosMachineNo == this)
        FrPosMachineNo = nullptr;
}

void TFrPosMachineNo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only a show sent by the application reloads the form and reopens the database. A show from
    // the window system, such as restoring a minimised window, does not.
    if (!e->spontaneous())
        FormShow(this);
}

void TFrPosMachineNo::closeEvent(QCloseEvent* e)
{
    // Closes the connection that FormShow opened; this is skipped when DM is null.
    if (DM)
        DM->DMdata->Close();
    e->accept();
}

bool TFrPosMachineNo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ToolBar1Click(ToolBar1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrPosMachineNo::FormShow(QObject*)
{
    RefreshScreen();
    setWindowTitle(DmConfig ? DmConfig->MenuCaption : QString());
    DM->DMdata->Open();
    AcNewExecute(this);
}

void TFrPosMachineNo::RefreshScreen()
{
    CaptionFormActions(*ActionList1);
    auto set = [](QLabel* l, const char* thai, const char* english) { l->setText(UserText(thai, english)); };
    set(LbCode, "รหัสเครื่องขายสด", "Cashier No");
    set(LbLocation, "ตำแหน่งที่ตั้ง", "Location");
    Blocked->setText(UserText("ระงับการใช้งาน", "Blocked"));
    set(LbRemark, "หมายเหตุ", "Remark");
    set(FaGetSalesman1->Label1, "รหัสพนักงานขาย", "Salesman");
    set(FaGetWarehouse1->Label1, "คลังสินค้า", "WareHouse");
    set(FaGetDepartment1->Label1, "แผนก", "Department");
    set(LbPrinterName, "ชื่อเครื่องพิมพ์", "Priter Name");
    set(LbPrinterCode, "รหัสภาษาไทย", "Thai Code");
    set(LbCashDrawer, "COM ลิ้นชัก", "Cash Drawer");
    set(LbBaudRate, "ความเร็ว (BaudRate)", "BaudRate");
    LbHello1->setText(UserText("ข้อความต้อนรับบรรทัด 1", "Welcome line 1"));
    LbHello2->setText(UserText("ข้อความต้อนรับบรรทัด 2", "Welcome line 2"));
    set(LbDisplayPort, "พอร์ต COM", "COM port");
    set(LbDisplayBaudRate, "ความเร็ว (BaudRate)", "BaudRate");
    BTest->setText(UserText("ทดสอบ", "Test"));
    Dtest->setText(UserText("ทดสอบ", "Test"));
}

void TFrPosMachineNo::AcNewExecute(QObject*)
{
    QPosMachine->Close();
    QPosMachine->ParamByName("GetCode").setValue(QVariant()); // matches no terminal, not even one without a code
    QPosMachine->Open();
    // Edit on the empty result leaves nothing to save; only the code and its search button stay
    // usable.
    QPosMachine->Edit();
    Code->setEnabled(true);
    BtSearch->setEnabled(true);
    AcDel->setEnabled(false);
    AcSave->setEnabled(false);
    // The lookup buttons stay off because these fields are shown only.
    FaGetSalesman1->BtSearchSalesman->setEnabled(false);
    FaGetWarehouse1->BtSearchWarehouse->setEnabled(false);
    FaGetDepartment1->BtSearchDepartment->setEnabled(false);
    Code->setFocus();
}

void TFrPosMachineNo::CodeExit(QObject*)
{
    // Trailing blanks never make another terminal.
    const QString code = Code->text().trimmed();
    // Reopening on the typed code replaces whatever row was loaded before.
    QPosMachine->Close();
    QPosMachine->ParamByName("GetCode").setAsString(code);
    QPosMachine->Open();
    // IsNewMachine decides which right AcSave checks, and whether it first checks that the code is
    // free.
    IsNewMachine = QPosMachine->IsEmpty();
    if (IsNewMachine)
        Blocked->setChecked(false);
    else
        AcDel->setEnabled(true);
    QPosMachine->Edit();
    QPosMachine->FieldByName("MachineCode").setAsString(code);
    // Blocked is never saved as null: a new row, or an old one without a value, gets "N".
    if (QPosMachine->FieldByName("Blocked").IsNull())
        QPosMachine->FieldByName("Blocked").setAsString("N");
    // Only a new terminal gets the 9600 default; an existing row's rate is kept even when it is
    // null.
    if (IsNewMachine)
        QPosMachine->FieldByName("BaudRate").setAsInteger(9600);
    AcSave->setEnabled(true);
    // The code stays locked until AcNewExecute, so the looked-up row and the typed code cannot
    // drift apart.
    Code->setEnabled(false);
    BtSearch->setEnabled(false);
}

void TFrPosMachineNo::CodeKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5) {
        // The key is cleared so the edit does not also handle F5.
        Key = 0;
        BtSearchClick(this);
    }
}

void TFrPosMachineNo::BtSearchClick(QObject*)
{
    TFrSearchMachineNo dlg(this);
    dlg.setWindowTitle(UserText("ค้นหา ", "Search ") + windowTitle());
    if (Modal::ShowModal(&dlg) == mrOk) {
        Code->setText(dlg.SelectedCode);
        // Focus goes back to the code edit so that leaving it again runs CodeExit on the chosen
        // code.
        Code->setFocus();
    }
}

void TFrPosMachineNo::Say(const QString& text)
{
    Modal::MessageDlg(text, MsgIcon::Warning, mbOK);
}

// Returns true when the caller must stop, and warns only in that case; Refused(false, text) always
// warns.
bool TFrPosMachineNo::Refused(bool allowed, const QString& text)
{
    if (!allowed)
        Say(text);
    return !allowed;
}

void TFrPosMachineNo::PrepareRowForSave()
{
    QPosMachine->Edit();
    TField& code = QPosMachine->FieldByName("MachineCode");
    code.setAsString(code.AsString().trimmed());
    // Each rate is rewritten only when it differs from its parsed form: " 9600 " becomes 9600 and
    // "" becomes null.
    for (const char* f : {"BaudRate", "PosDisplayBaudRate"}) {
        TField& baud = QPosMachine->FieldByName(f);
        const QVariant typed = baud.Value();
        if (typed != baudValue(typed))
            baud.setValue(baudValue(typed));
    }
}

// Any row with this code counts, a blocked one included.
bool TFrPosMachineNo::CodeTaken(const QString& code)
{
    TQuery q("DMDATA", {"SELECT Id FROM PosMachineNo WHERE MachineCode = :Code"});
    q.ParamByName("Code").setAsString(code);
    q.Open();
    return !q.IsEmpty();
}

// Counts the shift rows that point at this terminal's Id. AcDelExecute calls it twice: before the
// question, and again inside the transaction.
bool TFrPosMachineNo::MachineHasShifts()
{
    TQuery q("DMDATA", {"SELECT COUNT(*) FROM PosShiftNo WHERE PosMachineNo = :Id"});
    q.ParamByName("Id").setAsInteger(QPosMachine->FieldByName("Id").AsInteger());
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

void TFrPosMachineNo::AcSaveExecute(QObject*)
{
    // Adding needs RightAdd and changing an existing terminal needs RightModify; the warning names
    // the missing right.
    if (IsNewMachine
            ? Refused(DmConfig->RightAdd, UserText("คุณไม่มีสิทธิ์เพิ่มข้อมูล", "You have no right to add data."))
            : Refused(DmConfig->RightModify, UserText("คุณไม่มีสิทธิ์แก้ไขข้อมูล", "You have no right to modify data.")))
        return;
    PrepareRowForSave();
    const QString code = QPosMachine->FieldByName("MachineCode").AsString();
    // The duplicate check runs only for a new terminal, as a plain read before the transaction; an
    // existing one keeps its looked-up code.
    if (IsNewMachine && CodeTaken(code)) {
        Say(UserText("รหัสเครื่องขายสด %1 มีอยู่แล้ว", "Cashier No %1 already exists.").arg(code));
        return;
    }
    if (!DM->ConfirmBox(DmConfig->MsgSave))
        return;
    try {
        TDbTransaction tr(*DM->DMdata);
        // ApplyUpdates runs the generated INSERT or UPDATE. CommitUpdates below is reached only
        // after a successful commit.
        QPosMachine->ApplyUpdates();
        tr.Commit();
    } catch (...) {
        QPosMachine->Edit(); // rolled back: the terminal stays as typed
        // The error is rethrown unchanged after the row is put back into edit.
        throw;
    }
    QPosMachine->CommitUpdates();
    AcNewExecute(this);
}

void TFrPosMachineNo::AcDelExecute(QObject*)
{
    if (Refused(DmConfig->RightDelete, UserText("คุณไม่มีสิทธิ์ลบข้อมูล", "You have no right to delete data.")))
        return;
    const QString inUse = UserText("เครื่องขายสดนี้มีกะทำงานอ้างถึงอยู่ ลบไม่ได้ ให้ใช้ระงับการใช้งานแทน",
                                   "This cashier has shifts and cannot be deleted; block it instead.");
    if (Refused(!MachineHasShifts(), inUse))
        return;
    if (!DM->ConfirmBox(DmConfig->MsgDelete))
        return;
    bool hasShifts = false;
    try {
        TDbTransaction tr(*DM->DMdata);
        // A shift may have been opened on it since the question.
        hasShifts = MachineHasShifts();
        if (!hasShifts) {
            // Delete marks the cached row, and ApplyUpdates then runs DeleteSQL on its old Id.
            QPosMachine->Delete();
            QPosMachine->ApplyUpdates();
        }
        tr.Commit();
    } catch (...) {
        // Rolled back: the terminal is shown again as it was.
        QPosMachine->CancelUpdates();
        QPosMachine->Edit();
        throw;
    }
    // A shift found inside the transaction gives the same refusal as before the question. Nothing
    // was deleted, so the terminal stays on screen for blocking.
    if (hasShifts) {
        Refused(false, inUse);
        return;
    }
    QPosMachine->CommitUpdates();
    AcNewExecute(this);
}

void TFrPosMachineNo::AcExitExecute(QObject*)
{
    if (DM->ConfirmBox(DmConfig->MsgExit))
        close();
}

void TFrPosMachineNo::ToolBar1Click(QObject*)
{
    // Flips the language and recaptions the whole form at once.
    DmConfig->ThaiLanguage = !DmConfig->ThaiLanguage;
    RefreshScreen();
}

void TFrPosMachineNo::BTestClick(QObject*)
{
    // Uses the values as currently edited, even ones not yet saved.
    Comport.PortName = QPosMachine->FieldByName("CashDrawer").AsString();
    // The sale's drawer opens at 9600 when no rate is set; the test does the same.
    const int baud = baudValue(QPosMachine->FieldByName("BaudRate").Value()).toInt();
    Comport.BaudRate = baud > 0 ? baud : 9600;
    try {
        Comport.Connect();
        // Sends a fixed byte string and disconnects. On a KogError the port is disconnected before
        // the message is shown.
        Comport.SendString(QByteArray("^G"));
        Comport.Disconnect();
    } catch (const KogError& e) {
        Comport.Disconnect();
        Say(UserText("ทดสอบลิ้นชักเก็บเงินไม่สำเร็จ\n", "Cash drawer test failed.\n") + e.message());
    }
}

void TFrPosMachineNo::DtestClick(QObject*)
{
    DisplayPort.PortName = QPosMachine->FieldByName("PosDisplayComport").AsString();
    // An empty or non-numeric display rate reaches the port as 0, with no 9600 default as in the
    // drawer test.
    DisplayPort.BaudRate = baudValue(QPosMachine->FieldByName("PosDisplayBaudRate").Value()).toInt();
    try {
        // Each step opens and closes the port itself; the catch disconnects in case a failed step
        // left it open.
        DisplayReset(1);
        DisplayLine(1, QPosMachine->FieldByName("PosDisplayHello1").AsString());
        DisplayLine(2, QPosMachine->FieldByName("PosDisplayHello2").AsString());
    } catch (const KogError& e) {
        DisplayPort.Disconnect();
        Say(UserText("ทดสอบจอแสดงผลไม่สำเร็จ\n", "Customer display test failed.\n") + e.message());
    }
}

void TFrPosMachineNo::DisplayReset(int Mode)
{
    DisplayPort.Connect();
    // The mode goes in as its decimal digits between fixed bytes, so Mode 1 adds the single
    // character '1'.
    DisplayPort.SendString(QByteArray("\x04\x01\x4D") + QByteArray::number(Mode) + QByteArray("\x17"));
    DisplayPort.SendString(QByteArray("\x1B\x40"));
    DisplayPort.Disconnect();
}

void TFrPosMachineNo::DisplayLine(int Line, const QString& Text)
{
    const QByteArray bytes = DisplayLineBytes(Text);
    DisplayPort.Connect();
    DisplayPort.SendString(Line == 1 ? QByteArray("\x0B") : QByteArray("\x0B\x0A"));
    // The text is always sent as exactly 20 bytes.
    DisplayPort.SendString(bytes);
    DisplayPort.Disconnect();
}

void TFrPosMachineNo::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // Enter moves focus to the next control, but only when focus is inside this form.
    if (IsEnterKey(Key)) {
        if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w))
            SelectNextControl(this, w, true);
    }
}

void TFrPosMachineNo::FormKeyPress(QObject*, QChar& Key)
{
    // The carriage return is swallowed so that the Enter used for moving focus never reaches an
    // edit as a character.
    if (Key == QChar('\r'))
        Key = QChar();
}

QByteArray DisplayLineBytes(const QString& text)
{
    // Cut after conversion, so the limit counts bytes. "Welcome" gives 7 bytes plus 13 blanks, and
    // a 25-byte text keeps its first 20.
    QByteArray bytes = ThaiCodePage::fromUnicode(text).left(20);
    return bytes + QByteArray(20 - bytes.size(), ' ');
}
