/*
 * Loads a saved cash bill by its number, fills the buyer's name, address, tax number and branch
 * from the bill's customer or from a buyer search, and lets the clerk edit them in QHd's cache.
 * UseTables builds all the SQL over one header/detail pair: the header-with-customer query, its
 * cached-update statement, the FullTaxNo claim and the line query. The constructor calls it for
 * PosHd/PosDt, and a descendant may call it again. Leaving the number edit runs LoadBill, which
 * either keeps a bill loaded and locks the number or starts over through AcNewExecute.
 */
#include "pos/Fr_PosFullTran.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_GetProvince.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/Fr_SearchCustomerPosHd.h"
#include "lookups/Fr_SearchPosNo.h"
#include "platform/ui/EditEvents.h"
#include "platform/ui/Modal.h"
#include "platform/ui/TColor.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TKIdLookup.h"
#include "pos/U_PosStoredBill.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// Set by whoever creates the form; the destructor clears it only when it still points at the form
// being destroyed.
TFrPosFullTran* FrPosFullTran = nullptr;

namespace {
// Older company databases may lack the buyer's tax and branch columns.
const char* const kSchemaScript =
    "{IF NO COLUMN PosHeader.TaxCustomer} ALTER TABLE PosHeader ADD TaxCustomer VARCHAR(15) NULL\n/\n"
    "{IF NO COLUMN PosHd.TaxCustomer} ALTER TABLE PosHd ADD TaxCustomer VARCHAR(15) NULL\n/\n"
    "{IF NO COLUMN PosHeader.BranchHead} ALTER TABLE PosHeader ADD BranchHead CHAR(1) NULL\n/\n"
    "{IF NO COLUMN PosHeader.BranchCode} ALTER TABLE PosHeader ADD BranchCode VARCHAR(5) NULL\n/\n"
    "{IF NO COLUMN PosHd.BranchHead} ALTER TABLE PosHd ADD BranchHead CHAR(1) NULL\n/\n"
    "{IF NO COLUMN PosHd.BranchCode} ALTER TABLE PosHd ADD BranchCode VARCHAR(5) NULL\n/\n";

// The columns the form writes after FullTaxNo, which only the claim writes.
const QStringList kBuyerColumns = {"CustomerName", "ShipAddr1",   "ShipAddr2",  "ShipAddr3", "ShipProvince",
                                   "ShipZipCode",  "ShipPhone",   "TaxCustomer", "BranchHead", "BranchCode"};

// Makes a data-aware edit bound to the column of the same name in ds.
TDBEdit* newEdit(QWidget* parent, const QString& name, TDataSet* ds, int width)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(ds);
    e->SetDataField(name);
    // The column's width: longer typed text could not be stored.
    e->setMaxLength(width);
    return e;
}

// Makes a bold red, read-only, unfocusable box for values the form shows but never binds;
// ShowBillTotals fills the date and the amount.
QLineEdit* shownOnly(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QFont bold = e->font();
    bold.setBold(true);
    e->setFont(bold);
    e->setStyleSheet(QString("color: %1").arg(ToQColor(clRed).name()));
    return e;
}

QLabel* newLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// Finds the field by exact name in BuyerWidths, or returns 0 when it is absent. For example,
// "ShipProvince" has no entry, so it returns 0.
int widthOf(const char* field)
{
    for (const auto& w : TFrPosFullTran::BuyerWidths())
        if (QLatin1String(w.Field) == QLatin1String(field))
            return w.Width;
    return 0;
}
} // namespace

// Built once, on the first call. TaxCustomer at 15 and BranchCode at 5 match the sizes the schema
// script gives those columns.
const QList<TFrPosFullTran::TColumnWidth>& TFrPosFullTran::BuyerWidths()
{
    static const QList<TColumnWidth> widths = {
        {"TaxCustomer", 15, "เลขที่ผู้เสียภาษี", "Tax ID"}, {"CustomerName", 100, "ชื่อลูกค้า", "Customer name"},
        {"ShipAddr1", 100, "ที่อยู่", "Address"},            {"ShipAddr2", 100, "ที่อยู่", "Address"},
        {"ShipAddr3", 100, "ที่อยู่", "Address"},            {"ShipZipCode", 10, "รหัสไปรษณีย์", "Postal code"},
        {"ShipPhone", 40, "โทรศัพท์", "Telephone"},            {"BranchCode", 5, "รหัสสาขา", "Branch code"},
    };
    return widths;
}

TFrPosFullTran::TFrPosFullTran(QWidget* parent) : TFrForm(parent)
{
    setObjectName("FrPosFullTran");
    resize(800, 600);

    // With cached updates, edits stay in QHd until they are applied through UHd's statements.
    QHd = new TQuery(this);
    QHd->Name = "QHd";
    QHd->DatabaseName = "DMDATA";
    QHd->CachedUpdates = true;
    QHd->UpdateObject = &UHd;
    QDt = new TQuery(this);
    QDt->Name = "QDt";
    QDt->DatabaseName = "DMDATA";
    // Runs on every open, so each loaded bill's prices and totals show thousands separators and
    // two decimals, e.g. 1234.5 as 1,234.50.
    QDt->AfterOpen = [](TDataSet& ds) {
        for (const char* f : {"Price", "Total"})
            ds.FieldByName(f).DisplayFormat = "#,##0.00";
    };

    // Child widgets inherit the panel font, so every caption and edit is two points larger.
    QWidget* body = ClientPanel;
    QFont readable = body->font();
    readable.setPointSize(readable.pointSize() + 2);
    body->setFont(readable);

    Label1 = newLabel(body, "Label1", UserText("ใบกำกับภาษีอย่างย่อ เลขที่     ", "Abbreviated tax invoice no.     "));
    // Has no data source: the typed number is only the PosNo parameter for LoadBill and is never
    // written back.
    EdShotNo = new TDBEdit(body);
    EdShotNo->setObjectName("EdShotNo");
    EdShotNo->setMaxLength(15);
    BSearchShotNo = NewFrameSearchButton(body, "BSearchShotNo", UserText("ค้นหาบิลขายสดอย่างเต็ม", "Search cash bills for a full tax invoice"));
    Label2 = newLabel(body, "Label2", UserText("วันที่", "Date"));
    PosDate = shownOnly(body, "PosDate");
    Label3 = newLabel(body, "Label3", UserText("ยอดเงิน", "Amount"));
    Total = shownOnly(body, "Total");
    Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label4 = newLabel(body, "Label4", UserText("เลขที่ผู้เสียภาษี", "Tax ID"));
    TaxCustomer = newEdit(body, "TaxCustomer", QHd, widthOf("TaxCustomer"));
    Label5 = newLabel(body, "Label5", UserText("ชื่อลูกค้า", "Customer name"));
    CustomerName = newEdit(body, "CustomerName", QHd, widthOf("CustomerName"));
    BSearchName = NewFrameSearchButton(body, "BSearchName", UserText("ค้นหาชื่อลูกค้า", "Search customer names"));
    Label6 = newLabel(body, "Label6", UserText("ที่อยู่", "Address"));
    ShipAddr1 = newEdit(body, "ShipAddr1", QHd, widthOf("ShipAddr1"));
    ShipAddr2 = newEdit(body, "ShipAddr2", QHd, widthOf("ShipAddr2"));
    ShipAddr3 = newEdit(body, "ShipAddr3", QHd, widthOf("ShipAddr3"));
    // The province frame writes ShipProvince in QHd.
    FaGetProvince1 = new TFaGetProvince(body);
    FaGetProvince1->setObjectName("FaGetProvince1");
    FaGetProvince1->Province->SetDataSource(QHd);
    FaGetProvince1->Province->SetDataField("ShipProvince");
    // The province comes from the customer or the buyer search only.
    FaGetProvince1->Province->setEnabled(false);
    Label8 = newLabel(body, "Label8", UserText("รหัสไปรษณีย์", "Postal code"));
    ShipZipCode = newEdit(body, "ShipZipCode", QHd, widthOf("ShipZipCode"));
    Label9 = newLabel(body, "Label9", UserText("โทรศัพท์", "Telephone"));
    ShipPhone = newEdit(body, "ShipPhone", QHd, widthOf("ShipPhone"));
    BranchHead = new TDBCheckBox(UserText("เป็นสำนักงานใหญ่", "Head office"), body);
    BranchHead->setObjectName("BranchHead");
    BranchHead->SetDataSource(QHd);
    BranchHead->SetDataField("BranchHead");
    Label10 = newLabel(body, "Label10", UserText("รหัสสาขา", "Branch code"));
    BranchCode = newEdit(body, "BranchCode", QHd, widthOf("BranchCode"));

    GroupBox1 = new QGroupBox(UserText(" รายการสินค้า ", " Items "), body);
    GroupBox1->setObjectName("GroupBox1");
    DgDt = new TDBGrid(GroupBox1);
    DgDt->setObjectName("DgDt");
    DgDt->SetDataSet(QDt);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DgDt->AddColumn("ThaiName", 330, UserText(" สินค้า ", " Product "));
    DgDt->AddColumn("UnitName", 90, UserText("หน่วยนับ", "Unit"));
    DgDt->AddColumn("Price", 100, UserText("ราคา/หน่วย", "Price/unit"), right);
    DgDt->AddColumn("Quantity", 80, UserText("จำนวน", "Quantity"), right);
    DgDt->AddColumn("Total", 110, UserText("รวม", "Total"), right);
    auto* gl = new QVBoxLayout(GroupBox1);
    gl->addWidget(DgDt);

    // Layout: the bill's number, date and amount on top, the buyer below, the lines last.
    for (QLineEdit* e : {static_cast<QLineEdit*>(EdShotNo), PosDate})
        e->setFixedWidth(QFontMetrics(readable).horizontalAdvance("00/00/00000000") + 16);
    Total->setFixedWidth(QFontMetrics(readable).horizontalAdvance("0,000,000.00") + 24);
    TaxCustomer->setFixedWidth(QFontMetrics(readable).horizontalAdvance(QString(17, '0')) + 12);
    ShipZipCode->setFixedWidth(QFontMetrics(readable).horizontalAdvance(QString(10, '0')) + 12);
    BranchCode->setFixedWidth(QFontMetrics(readable).horizontalAdvance(QString(7, '0')) + 12);
    auto row = [](std::initializer_list<QWidget*> ws, bool stretch) {
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        for (QWidget* w : ws)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        return h;
    };
    // Captions sit in column 0 and fields in column 1. Row 8 (the lines) takes spare height and
    // column 1 takes spare width.
    auto* g = new QGridLayout(body);
    g->setContentsMargins(12, 8, 12, 8);
    g->setVerticalSpacing(4);
    g->setHorizontalSpacing(6);
    g->addWidget(Label1, 0, 0);
    auto* top = row({EdShotNo, BSearchShotNo}, false);
    top->addSpacing(24);
    top->addWidget(Label2);
    top->addWidget(PosDate);
    top->addSpacing(24);
    top->addWidget(Label3);
    top->addWidget(Total);
    top->addStretch();
    g->addLayout(top, 0, 1);
    g->addWidget(Label4, 1, 0);
    auto* tax = row({TaxCustomer}, false);
    tax->addSpacing(24);
    tax->addWidget(BranchHead);
    tax->addSpacing(24);
    tax->addWidget(Label10);
    tax->addWidget(BranchCode);
    tax->addStretch();
    g->addLayout(tax, 1, 1);
    g->addWidget(Label5, 2, 0);
    g->addLayout(row({CustomerName, BSearchName}, false), 2, 1);
    g->addWidget(Label6, 3, 0);
    g->addWidget(ShipAddr1, 3, 1);
    g->addWidget(ShipAddr2, 4, 1);
    g->addWidget(ShipAddr3, 5, 1);
    // Spans both columns because the frame carries its own caption in column 0's place.
    g->addWidget(FaGetProvince1, 6, 0, 1, 2);
    auto* contact = row({ShipZipCode}, false);
    contact->addSpacing(24);
    contact->addWidget(Label9);
    contact->addWidget(ShipPhone, 1);
    g->addWidget(Label8, 7, 0);
    g->addLayout(contact, 7, 1);
    g->addWidget(GroupBox1, 8, 0, 1, 2);
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 1);
    // The province frame brings its own caption: one width for every caption
    // lines its edit up with the others.
    int captionWidth = 0;
    // Takes the widest caption first, then gives that width to every caption, so all the edits
    // start at the same x.
    for (QLabel* l : {Label1, Label4, Label5, Label6, Label8, FaGetProvince1->Label1})
        captionWidth = std::max(captionWidth, l->sizeHint().width());
    for (QLabel* l : {Label1, Label4, Label5, Label6, Label8, FaGetProvince1->Label1})
        l->setMinimumWidth(captionWidth);
    // Tab order follows the invoice: tax number, name, address, postal code, telephone, branch.
    QWidget* order[] = {EdShotNo, TaxCustomer, CustomerName, ShipAddr1,  ShipAddr2, ShipAddr3,
                        ShipZipCode, ShipPhone, BranchHead, BranchCode, DgDt};
    // Chains each widget to the next: EdShotNo→TaxCustomer, TaxCustomer→CustomerName and so on up
    // to DgDt.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The detail's column PosHd holds the header Id. With the inner join, a bill whose customer
    // row is missing is not found.
    UseTables({"PosHd", "PosDt", "PosHd", true});

    // The two search handlers go through std::function members, so both the buttons and F5 reach
    // whatever a descendant binds there.
    OnShow = [this](QObject* s) { FormShow(s); };
    AcNew->OnExecute = [this](QObject* s) { AcNewExecute(s); };
    AcPrint->OnExecute = [this](QObject* s) { AcPrintExecute(s); };
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    OnSearchShotNo = [this](QObject* s) { BSearchShotNoClick(s); };
    OnSearchName = [this](QObject* s) { BSearchNameClick(s); };
    EdShotNo->OnExit = [this](QObject* s) { EdShotNoExit(s); };
    EdShotNo->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { EdShotNoKeyDown(s, k, m); };
    CustomerName->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { CustomerNameKeyDown(s, k, m); };
    connect(BSearchShotNo, &QToolButton::clicked, this, [this] {
        if (OnSearchShotNo)
            OnSearchShotNo(BSearchShotNo);
    });
    connect(BSearchName, &QToolButton::clicked, this, [this] {
        if (OnSearchName)
            OnSearchName(BSearchName);
    });
    connect(BranchHead, &QCheckBox::toggled, this, [this] { BranchHeadClick(BranchHead); });
    // Until a bill loads, the buyer edits are read-only and the buyer search and branch controls
    // are disabled.
    SetBillControls(false);
}

TFrPosFullTran::~TFrPosFullTran()
{
    if (FrPosFullTran == this)
        FrPosFullTran = nullptr;
}

void TFrPosFullTran::UseTables(const TFullTaxTables& Tables)
{
    m_tables = Tables;
    const QString hd = Tables.Header;
    QHd->Close();
    // Numbers match after trimming. When one number has several rows, non-cancelled rows come
    // first and then the lowest Id, and LoadBill reads the first row.
    QHd->SQL = {
        "SELECT H.Id, H.PosNo, H.PosDate, H.Total, H.DelFlag, H.DelRemark, H.FullTaxNo, H.ChangeNo,",
        "  H.CustomerName, H.ShipAddr1, H.ShipAddr2, H.ShipAddr3, H.ShipProvince, H.ShipZipCode, H.ShipPhone,",
        "  H.TaxCustomer, H.BranchHead, H.BranchCode,",
        "  C.Name, TRIM(C.Address1) Address1, TRIM(C.Address2) Address2, TRIM(C.Address3) Address3,",
        "  C.Province, C.ZipCode, C.PhoneNo, C.TaxNumber",
        "FROM " + hd + " H",
        QString(Tables.CustomerInner ? "INNER" : "LEFT") + " JOIN Customer C ON (C.Id = H.Customer)",
        "WHERE TRIM(H.PosNo) = :PosNo",
        // A cancelled bill's number typed again for a new bill: the valid one is meant.
        "ORDER BY CASE WHEN H.DelFlag = 'Y' THEN 1 ELSE 0 END, H.Id",
    };
    // Builds one assignment per buyer column, e.g. "CustomerName = :CustomerName, ShipAddr1 =
    // :ShipAddr1, …" for all ten.
    QStringList sets;
    for (const QString& c : kBuyerColumns)
        sets << c + " = :" + c;
    // With no insert or delete statement, only edits to the loaded row have SQL behind them.
    UHd.InsertSQL.clear();
    UHd.DeleteSQL.clear();
    // The buyer is written only while the bill stands as it was loaded: not
    // cancelled, numbered as it was, changed by no other terminal.
    // A posted bill still gets its full tax invoice.
    const QString writable = PosStoredBill::Writable(PosStoredBill::TPosted::Allowed);
    // COALESCE makes NULL and '' equal. A bill loaded with FullTaxNo NULL and still NULL compares
    // '' = '' and is updated; one numbered meanwhile no longer matches.
    UHd.ModifySQL = {"UPDATE " + hd + " SET " + sets.join(", "), "WHERE Id = :OLD_Id AND " + writable,
                     "  AND COALESCE(FullTaxNo, '') = COALESCE(:OLD_FullTaxNo, '')"};
    UHd.VersionField = PosStoredBill::Version;
    // Written only while the bill has no number and is not cancelled, so two
    // clerks printing the same bill at once cannot both number it.
    m_claimSql = {"UPDATE " + hd + " SET FullTaxNo = :FullTaxNo",
                  "WHERE Id = :Id AND COALESCE(TRIM(FullTaxNo), '') = '' AND " + writable};
    // Left joins keep a line whose product or unit row is missing; its name or unit then shows
    // blank. Lines come in PosRecNo order, then by Id.
    QDt->Close();
    QDt->SQL = {
        "SELECT P.ThaiName, U.UnitName, D.Price, D.Quantity, D.Total",
        "FROM " + Tables.Detail + " D",
        "LEFT JOIN Product P ON (P.Id = D.Product)",
        "LEFT JOIN ProductUnits U ON (U.Id = D.ProductUnits)",
        "WHERE D." + Tables.DetailKey + " = :Id",
        "ORDER BY D.PosRecNo, D.Id",
    };
}

// False after AcNewExecute or a refused load, because both close QHd.
bool TFrPosFullTran::BillLoaded() const
{
    return QHd->Active() && !QHd->IsEmpty();
}

// m_schemaDone is set only after ExecScript returns, so a script that throws runs again on the
// next show.
void TFrPosFullTran::RunSchemaScript()
{
    if (m_schemaDone)
        return;
    DM->DMdata->ExecScript(kSchemaScript);
    m_schemaDone = true;
}

// The schema script must run before any QHd open, because QHd selects TaxCustomer, BranchHead and
// BranchCode, which older databases lack.
void TFrPosFullTran::FormShow(QObject* Sender)
{
    DM->DMdata->Open();
    RunSchemaScript();
    setWindowTitle(DmConfig->MenuCaption);
    SetStatusText(0, DmConfig->CompanyNameThai);
    TFrForm::FormShow(Sender);
    // Hidden after the base FormShow, so the base cannot show these buttons again.
    for (QToolButton* b : {BDel, BSave, BHist, BCopy})
        b->hide();
    if (!DM->QConfig->Active())
        DM->QConfig->Open();
    AcNewExecute(Sender);
}

// Resets to an empty form: both queries are closed, the number edit and its search are enabled,
// and printing stays disabled until LoadBill succeeds.
void TFrPosFullTran::AcNewExecute(QObject* Sender)
{
    TFrForm::AcNewExecute(Sender);
    QDt->Close();
    QHd->Close();
    EdShotNo->clear();
    EdShotNo->setEnabled(true);
    BSearchShotNo->setEnabled(true);
    IsNewFullTax = true;
    AcPrint->setEnabled(false);
    BPrint->show();
    SetBillControls(false);
    // Called after the closes, so BillLoaded is false and the date and amount are cleared.
    ShowBillTotals();
    EdShotNo->setFocus();
}

// BranchCode is editable only with a bill loaded and the head-office box unchecked.
void TFrPosFullTran::SetBillControls(bool loaded)
{
    for (TDBEdit* e : {TaxCustomer, CustomerName, ShipAddr1, ShipAddr2, ShipAddr3, ShipZipCode, ShipPhone, BranchCode})
        e->setReadOnly(!loaded);
    BSearchName->setEnabled(loaded);
    BranchHead->setEnabled(loaded);
    BranchCode->setEnabled(loaded && !BranchHead->isChecked());
}

void TFrPosFullTran::ShowBillTotals()
{
    const bool loaded = BillLoaded();
    // With no bill, both boxes are emptied rather than left showing the previous bill.
    PosDate->setText(loaded ? QHd->FieldByName("PosDate").AsDateTime().toString("dd/MM/yyyy") : QString());
    Total->setText(loaded ? FormatFloat(",0.00", QHd->FieldByName("Total").AsFloat()) : QString());
}

void TFrPosFullTran::EdShotNoKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // Setting Key to 0 consumes F5, so nothing else handles it.
    if (Key == Qt::Key_F5) {
        Key = 0;
        if (OnSearchShotNo)
            OnSearchShotNo(EdShotNo);
    }
}

void TFrPosFullTran::CustomerNameKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5) {
        Key = 0;
        if (OnSearchName)
            OnSearchName(CustomerName);
    }
}

// Only an OK result is taken. KeyField and TypeFilter restrict the search to bills by PosNo.
void TFrPosFullTran::BSearchShotNoClick(QObject*)
{
    TFrSearchPos search(this);
    search.KeyField = "PosNo";
    search.TypeFilter = "P";
    if (Modal::ShowModal(&search) == mrOk)
        TakeSearchedNumber(search.ResultCode);
}

void TFrPosFullTran::TakeSearchedNumber(const QString& number)
{
    // Leaving the edit afterwards loads the bill.
    EdShotNo->setText(number);
    EdShotNo->setFocus();
}

// m_exiting blocks re-entry while LoadBill shows messages or moves focus, which can fire this exit
// again. A disabled edit means a bill is already loaded, so leaving it does not reload.
void TFrPosFullTran::EdShotNoExit(QObject*)
{
    if (m_exiting || !EdShotNo->isEnabled())
        return;
    m_exiting = true;
    try {
        LoadBill(EdShotNo->text().trimmed());
    } catch (...) {
        m_exiting = false;
        throw;
    }
    m_exiting = false;
}

// Refuses a missing, cancelled or combined-invoice bill and returns to an empty form. Otherwise it
// locks the number, puts QHd in edit, opens the lines and enables printing.
void TFrPosFullTran::LoadBill(const QString& number)
{
    auto startOver = [this] {
        AcNewExecute(this);
        // The focus is on its way elsewhere: bring it back once it got there.
        GiveFocusBack(EdShotNo);
    };
    // Both queries are closed before the parameter changes, so the old bill's lines never show
    // under a new header.
    QDt->Close();
    QHd->Close();
    QHd->ParamByName("PosNo").setAsString(number);
    QHd->Open();
    if (QHd->IsEmpty()) {
        Modal::ShowMessage(UserText("ไม่พบ เอกสารเลขที่ : ", "Document not found: ") + number);
        startOver();
        return;
    }
    if (QHd->FieldByName("DelFlag").AsString() == "Y") {
        // Refused as the bill search refuses a cancelled bill.
        ShowCancelled(QHd->FieldByName("DelRemark").AsString());
        startOver();
        return;
    }
    const QString stored = QHd->FieldByName("FullTaxNo").AsString().trimmed();
    IsNewFullTax = stored.isEmpty();
    // Checked only for a bill that already has a number, because a combined number is one shared
    // with other bills of its period.
    if (!IsNewFullTax && IsCombinedInvoice(stored)) {
        Modal::ShowMessage(UserText("ได้ออกใบกำกับภาษีอย่างเต็ม แบบรวม ณ สิ้นวัน แล้ว", "A full tax invoice was issued for the day's total already"));
        startOver();
        return;
    }
    AcPrint->setEnabled(true);
    // The edit takes the stored PosNo in place of the typed text, and is then locked so the loaded
    // bill cannot change under the clerk.
    EdShotNo->setText(QHd->FieldByName("PosNo").AsString());
    EdShotNo->setEnabled(false);
    BSearchShotNo->setEnabled(false);

    QHd->Edit();
    // Only an unnumbered bill gets its customer's details. A numbered bill keeps the buyer stored
    // with it.
    if (IsNewFullTax) {
        auto copy = [this](const char* to, const char* from) {
            QHd->FieldByName(to).setValue(QHd->FieldByName(from).Value());
        };
        copy("TaxCustomer", "TaxNumber");
        copy("CustomerName", "Name");
        copy("ShipAddr1", "Address1");
        copy("ShipAddr2", "Address2");
        copy("ShipAddr3", "Address3");
        copy("ShipProvince", "Province");
        copy("ShipZipCode", "ZipCode");
        copy("ShipPhone", "PhoneNo");
    }
    // The lines are keyed by the header's Id, not by the number, so rows that share a number do
    // not mix their lines.
    QDt->ParamByName("Id").setAsInteger(QHd->FieldByName("Id").AsInteger());
    QDt->Open();
    // Runs for every loaded bill. BranchHead and BranchCode are replaced with those of the newest
    // stored bill under the same buyer name.
    TakeBranchOfNewestBill();
    SetBillControls(true);
    ShowBillTotals();
}

void TFrPosFullTran::ShowCancelled(const QString& reason)
{
    Modal::Information(UserText("เอกสารถูกยกเลิกแล้ว", "Document Was Deleted"));
    Modal::Information(UserText("สาเหตุยกเลิก : ", "Reason for the cancellation: ") + reason);
}

// Finds the highest-Id header row whose trimmed CustomerName equals the trimmed name; that row can
// be the loaded bill itself. An empty name or no match sets both fields to empty strings.
void TFrPosFullTran::TakeBranchOfNewestBill()
{
    const QString name = QHd->FieldByName("CustomerName").AsString().trimmed();
    QVariant head = QString(), code = QString();
    if (!name.isEmpty()) {
        TQuery q("DMDATA", {"SELECT BranchHead, BranchCode FROM " + m_tables.Header,
                            "WHERE TRIM(CustomerName) = :Name", "ORDER BY Id DESC", "LIMIT 1"});
        q.Name = "QNewestBranch";
        q.ParamByName("Name").setAsString(name);
        q.Open();
        if (!q.IsEmpty()) {
            head = q.FieldByName("BranchHead").Value();
            code = q.FieldByName("BranchCode").Value();
        }
    }
    QHd->Edit();
    QHd->FieldByName("BranchHead").setValue(head);
    QHd->FieldByName("BranchCode").setValue(code);
}

// Counts other bills, excluding this Id, that carry the same FullTaxNo inside the bill's series
// period. For a bill in month 5 the monthly period runs from the 1st of month 5 up to, but not
// including, the 1st of month 6; the yearly one runs from 1 January to the next 1 January.
bool TFrPosFullTran::IsCombinedInvoice(const QString& fullTaxNo)
{
    // Other bills of the same series: the series runs per year of the bill date,
    // or per month with the monthly series.
    const QDate date = QHd->FieldByName("PosDate").AsDateTime().date();
    // With no configuration loaded, the yearly period applies.
    const bool monthly = DmConfig && DmConfig->CustomerFlagYip;
    const QDate from = monthly ? QDate(date.year(), date.month(), 1) : QDate(date.year(), 1, 1);
    const QDate to = monthly ? from.addMonths(1) : from.addYears(1);
    TQuery q("DMDATA", {"SELECT COUNT(*) FROM " + m_tables.Header,
                        "WHERE TRIM(FullTaxNo) = :FullTaxNo AND Id <> :Id",
                        "  AND PosDate >= :FromDate AND PosDate < :ToDate"});
    q.Name = "QCombined";
    q.ParamByName("FullTaxNo").setAsString(fullTaxNo);
    q.ParamByName("Id").setAsInteger(QHd->FieldByName("Id").AsInteger());
    q.ParamByName("FromDate").setAsDateTime(QDateTime(from, QTime(0, 0)));
    q.ParamByName("ToDate").setAsDateTime(QDateTime(to, QTime(0, 0)));
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

// SearchBuyer does nothing while no bill is loaded; the search form is created once and kept in
// FrSearchCustomerPosHd.
void TFrPosFullTran::BSearchNameClick(QObject*)
{
    SearchBuyer(FrSearchCustomerPosHd);
}

// Overwrites every buyer field, empty values included, then takes the branch again for the newly
// chosen name.
void TFrPosFullTran::CopyBuyer(const TFrSearchCustomerPosHd& Search)
{
    QHd->Edit();
    auto set = [this](const char* field, const QVariant& v) { QHd->FieldByName(field).setValue(v); };
    set("CustomerName", Search.BuyerName);
    set("ShipAddr1", Search.BuyerAddr1);
    set("ShipAddr2", Search.BuyerAddr2);
    set("ShipAddr3", Search.BuyerAddr3);
    set("ShipZipCode", Search.BuyerZipCode);
    set("ShipPhone", Search.BuyerPhone);
    // No province id is no province, not a row 0.
    set("ShipProvince", Search.BuyerProvince > 0 ? QVariant(Search.BuyerProvince) : QVariant());
    set("TaxCustomer", Search.BuyerTaxNumber);
    TakeBranchOfNewestBill();
}

// Checking head office disables BranchCode but leaves its value as it is.
void TFrPosFullTran::BranchHeadClick(QObject*)
{
    BranchCode->setEnabled(BillLoaded() && !BranchHead->isChecked());
}

// F10 without modifiers is always consumed and prints only when a bill is loaded. Shift+F10 and
// every other key go to the base form.
void TFrPosFullTran::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F10 && Shift == Qt::NoModifier) {
        if (AcPrint->isEnabled())
            AcPrint->Execute(Sender);
        Key = 0;
        return;
    }
    TFrForm::FormKeyDown(Sender, Key, Shift);
}
