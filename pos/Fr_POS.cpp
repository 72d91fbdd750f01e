/*
 * Builds the cash-sale form on top of the document form. It has a header query and a lines query
 * kept in cached updates, header controls bound to the header, three pages (the line grid, the
 * bill discounts and the receipt), and a totals panel whose large figure follows the header's
 * Total. The constructor builds the queries first, because every later builder binds controls to
 * DHd and DDt. It then lays out the parts and rebinds the tool-bar actions, keys and events to
 * this class's handlers. The service and miscellaneous variants reuse all of this, hiding the
 * warehouse and lot controls and editing one element of the lines query.
 */
#include "pos/Fr_POS.h"
#include "pos/U_PosStoredBill.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchPosNo.h"
#include "platform/ui/CharCase.h"
#include "platform/ui/TColor.h"
#include "platform/ui/TFieldLink.h"
#include "platform/ui/TFormPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

// One global per variant; the destructor clears whichever one points at the form being deleted.
TFrPos* FrPos = nullptr;
TFrPosService* FrPosService = nullptr;
TFrPosMisc* FrPosMisc = nullptr;

const char* const TFrPos::VersionTag = "MFG18.06.14";

namespace {
QLabel* label(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    // The object name is set only when one is given.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

TDBEdit* boundEdit(TDataSet* ds, const QString& field, QWidget* parent, int width = 0)
{
    auto* e = new TDBEdit(parent);
    // The field name doubles as the object name; a caller that wants another name renames the edit
    // afterwards, as ERate does.
    e->setObjectName(field);
    e->SetDataSource(ds);
    e->SetDataField(field);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QLineEdit* moneyEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(120);
    return e;
}

TCalcEdit* calcEdit(const QString& name, TDataSet* ds, const QString& field, QWidget* parent)
{
    auto* e = new TCalcEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(120);
    // A null data set leaves the editor unbound, as with the Change box.
    if (ds) {
        e->SetDataSource(ds);
        e->SetDataField(field);
    }
    return e;
}

// An in-grid editor: the grid places and shows it over the cell being edited.
QLineEdit* cellEditor(const QString& name, QWidget* parent, bool upper)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (upper)
        SetCharCaseUpper(e);
    e->hide();
    return e;
}

QLabel* amountLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel("0.00", parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(80);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}
} // namespace

TFrPos::TFrPos(QWidget* parent) : TFrForm(parent)
{
    setObjectName("FrPos");
    setWindowTitle(UserText("ขายสดสินค้า", "Cash sale of goods"));
    setMinimumWidth(800);
    resize(1024, 700);

    // Queries come first, because every builder after this binds controls to DHd or DDt.
    BuildQueries();
    BuildSaveQueries();
    BuildHeader();
    BuildPages();
    BuildTotals();
    BindLineGrid();
    BindGridSearches();
    BindHeaderHandlers();
    // The texts of the user's language, set again when it changes.
    RefreshScreen();

    auto* v = new QVBoxLayout(ClientPanel);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(PnHeader);
    v->addWidget(PosPage, 1);
    v->addWidget(PnTotal);

    FpPosForm = new TFormPlacement(this);
    FpPosForm->setObjectName("FpPosForm");
    FpPosForm->IniFileName = "KOG.INI";
    FpPosForm->IniSection = "POSForm";

    AcPrint->OnExecute = [this](QObject* s) { AcPrintExecute(s); };
    AcSave->OnExecute = [this](QObject* s) { AcSaveExecute(s); };
    AcNew->OnExecute = [this](QObject* s) { AcNewExecute(s); };
    AcNew->AbandonsInput = true; // F3 drops the bill, a refused cell's text with it
    KeyPreview->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    // Both filters feed eventFilter: a left click on the tool bar switches the language, and a
    // resize of the totals panel sizes the Total box.
    ToolBar1->installEventFilter(this);
    PnTotal->installEventFilter(this);
    // Every focus move in the application reaches FocusChanged, which is why the destructor
    // disconnects it first.
    connect(qApp, &QApplication::focusChanged, this, &TFrPos::FocusChanged);
}

TFrPos::~TFrPos()
{
    // Deleting the controls below moves the focus: no focus handler may run on
    // what is left of this form by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The kept bill search goes with the form that made it.
    if (FrSearchPos && FrSearchPos->parent() == this) {
        delete FrSearchPos;
        FrSearchPos = nullptr;
    }
    if (FrPos == this)
        FrPos = nullptr;
    if (FrPosService == this)
        FrPosService = nullptr;
    if (FrPosMisc == this)
        FrPosMisc = nullptr;
    // m_totalLink is created without a parent object, so it is deleted here by hand.
    delete m_totalLink;
    delete m_changeLink;
}

void TFrPos::BuildQueries()
{
    // The header row is found by number and type, with both sides of the number trimmed, so a
    // stored number with trailing spaces still matches a typed one. DiscountAmt adds the three
    // bill discounts with nulls counted as 0, so 10, null and 5 give 15. rcptcash adds cash and
    // card the same way. TotalBefDisc always reads as 0.
    QHd = new TQuery("DMDATA",
                     {"SELECT H.*, 0 AS TotalBefDisc,",
                      "  COALESCE(H.DiscAmt1, 0) + COALESCE(H.DiscAmt2, 0) + COALESCE(H.DiscAmt3, 0) AS DiscountAmt,",
                      "  COALESCE(H.Cash, 0) + COALESCE(H.CardAmount, 0) AS rcptcash",
                      "FROM PosHd H",
                      "WHERE TRIM(H.PosNo) = TRIM(:GetNo) AND H.PosType = :GetType AND " + PosStoredBill::Valid("H")},
                     this);
    QHd->Name = "QHd";
    // Edits are cached in the query with UHd as its update object; DHd is the query itself, not a
    // separate source.
    QHd->CachedUpdates = true;
    QHd->UpdateObject = &UHd;
    DHd = QHd;

    // Every lookup of a stored line is an outer join, so that no stored line is
    // hidden because a unit, tax or warehouse row went missing; the rate is the
    // one the line was sold at. Line QDtWarehouseLine is rewritten by OpenBill.
    QDt = new TQuery("DMDATA",
                     {"SELECT D.ID, D.PosHd, D.PosRecNo, D.PosDate, D.Product, D.Quantity,D.Quantity OldQuantity,",
                      "  D.ProductUnits, D.Fraction, D.Fraction OldFraction,D.Fraction StockUnitFraction,",
                      "  D.TaxCode, D.Warehouse, D.LotNo,",
                      "  D.SerialNo, D.Price, D.Discount, D.DiscountAmt, D.Total,D.MemoLine,",
                      "  D.Cost, D.Total - D.ProductAmount As TaxTotal, D.ProductAmount,",
                      "  P.PosName,P.ThaiName, P.TaxCode PTaxCode, P.UseSerial, P.LotControl, P.PriceIE ,P.PrintFrac,",
                      "  P.Code ProductCode, U.UnitName,U.BarCode,",
                      // BaseDiscount, PricedDiscount: what the line's discount was built from,
                      // so that pricing the line again rebuilds it.
                      "  L.Code LotNoCode, S.Serial, D.TaxRate TaxRate ,W.Code WhCode, D.Discount BaseDiscount, D.Discount PricedDiscount",
                      "FROM PosDt D ",
                      "INNER JOIN Product P ON (D.Product = P.Id)",
                      "LEFT OUTER JOIN ProductUnits U ON (D.ProductUnits = U.Id)",
                      "LEFT OUTER JOIN Tax T ON (T.Id = D.TaxCode)",
                      "LEFT OUTER JOIN Warehouse W On (W.Id = D.Warehouse)",
                      "LEFT OUTER JOIN LotNo L On (L.Id = D.LotNo)",
                      "LEFT OUTER JOIN SerialNo S On (S.Id = D.SerialNo)",
                      "WHERE (D.PosHd = :GetHdId)",
                      " ",
                      // Without it an engine may hand the lines back in any order,
                      // and the save numbers them as they stand.
                      "ORDER BY D.PosRecNo, D.ID"},
                     this);
    QDt->Name = "QDt";
    QDt->CachedUpdates = true;
    QDt->UpdateObject = &UDt;
    QDt->AfterOpen = [this](TDataSet& ds) { QDtAfterOpen(ds); };
    DDt = QDt;

    // Card types come in card-code order.
    QCreditcard = new TQuery("DMDATA", {"SELECT Id, CardCode, CardName, Charge FROM CreditCard ORDER BY CardCode"}, this);
    QCreditcard->Name = "QCreditcard";
    DCreditCard = QCreditcard;

    // The machine is found through the shift passed as :getid, and a shift with no row returns no
    // machine. The outer join still returns a machine that has no salesman, with CodeSalesman
    // null.
    QMachineNo = new TQuery("DMDATA",
                            {"SELECT M.salesman, M.department, M.warehouse, M.CashDrawer, M.Remark, M.PrinterCode,",
                             "  M.baudrate, S.Code CodeSalesman, M.MachineCode",
                             "FROM posmachineno M",
                             "LEFT OUTER JOIN salesman S ON (S.Id = M.salesman)",
                             "WHERE M.id = (SELECT H.posmachineno FROM posshiftno H WHERE H.id = :getid)"},
                            this);
    QMachineNo->Name = "QMachineNo";
}

void TFrPos::BuildHeader()
{
    PnHeader = new QWidget(ClientPanel);
    PnHeader->setObjectName("PnHeader");

    Label21 = label(QString(), PnHeader, "Label21");
    PosNo = new TDBEdit(PnHeader);
    PosNo->setObjectName("PosNo");
    // Bill numbers are at most 15 characters and are typed in upper case.
    PosNo->setMaxLength(15);
    SetCharCaseUpper(PosNo);
    PosNo->setFocusPolicy(Qt::ClickFocus); // no tab stop
    PosNo->setMinimumWidth(140);
    BSearchPosNo = new QToolButton(PnHeader);
    BSearchPosNo->setObjectName("BSearchPosNo");
    BSearchPosNo->setText("...");
    // The search button never takes focus, so Tab skips it as well.
    BSearchPosNo->setFocusPolicy(Qt::NoFocus);
    BSearchPosNo->setCursor(Qt::PointingHandCursor);

    FaGetDate1 = new TFaGetDate(PnHeader);
    FaGetDate1->setObjectName("FaGetDate1");
    FaGetDate1->DocDate->SetDataSource(DHd);
    FaGetDate1->DocDate->SetDataField("PosDate");
    FaGetDate1->DocDate->setFixedWidth(110);
    BShipTo = new QPushButton(PnHeader);
    BShipTo->setObjectName("BShipTo");

    FaGetCustomer1 = new TFaGetCustomer(PnHeader);
    FaGetCustomer1->setObjectName("FaGetCustomer1");
    FaGetCustomer1->Customer->SetDataSource(DHd);
    // The customer row as the bill's header fields and line pricing read it.
    FaGetCustomer1->SetCustomerColumns(
        "C.Id, C.HeadCode, C.Vendor, C.TaxNumber, C.TaxCode, C.Address1, C.Address2, C.Address3, C.Province,"
        " C.ZipCode, C.PhoneNo, C.FaxNo, C.OpenAccount, C.DueDays, C.CreditLimit, C.Transport, C.PriceLevel,"
        " C.DirectCus, C.LocalCustomer, C.DropCredit, C.Salesman, S.Code, T.Id AS TaxId, T.Code AS CodeTax,"
        " T.Rate AS TaxRate, C.DiscountStr, C.DiscName1, C.DiscRate1, C.DiscName2, C.DiscRate2, C.DiscName3,"
        " C.DiscRate3");

    FaGetSalesman1 = new TFaGetSalesman(PnHeader);
    FaGetSalesman1->setObjectName("FaGetSalesman1");
    FaGetSalesman1->Salesman->SetDataSource(DHd);
    FaGetSalesman1->Salesman->SetDataField("Salesman");
    FaGetWarehouse1 = new TFaGetWarehouse(PnHeader);
    FaGetWarehouse1->setObjectName("FaGetWarehouse1");
    FaGetWarehouse1->Warehouse->SetDataSource(DHd);
    FaGetWarehouse1->Warehouse->SetDataField("Warehouse");
    FaGetTaxCode1 = new TFaGetTaxCode(PnHeader);
    FaGetTaxCode1->setObjectName("FaGetTaxCode1");
    FaGetTaxCode1->ListTaxCode->SetDataSource(DHd);
    FaGetDepartment1 = new TFaGetDepartment(PnHeader);
    FaGetDepartment1->setObjectName("FaGetDepartment1");
    FaGetDepartment1->Department->SetDataSource(DHd);
    FaGetRemark1 = new TFaGetRemark(PnHeader);
    FaGetRemark1->setObjectName("FaGetRemark1");
    FaGetRemark1->Remark->SetDataSource(DHd);

    LMainCurrency = label(QString(), PnHeader, "LMainCurrency");
    MainCurrency = new TDBLookupCombo(PnHeader);
    MainCurrency->setObjectName("MainCurrency");
    MainCurrency->LookupField = "Id";
    MainCurrency->LookupDisplay = "Code;Description";
    // Without DM, the currency list has no lookup source.
    if (DM)
        MainCurrency->SetLookupSource(DM->QMiscCurrency);
    MainCurrency->SetDataSource(DHd);
    MainCurrency->SetDataField("CurrencyId");
    LRate = label(QString(), PnHeader, "LRate");
    ERate = boundEdit(DHd, "Rate", PnHeader, 80);
    // boundEdit named it Rate after its field; here it is renamed.
    ERate->setObjectName("ERate");
    ERate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* rowNo = new QHBoxLayout;
    rowNo->addWidget(Label21);
    rowNo->addWidget(PosNo);
    rowNo->addWidget(BSearchPosNo);
    rowNo->addSpacing(16);
    rowNo->addWidget(FaGetDate1);
    rowNo->addSpacing(16);
    rowNo->addWidget(BShipTo);
    rowNo->addStretch(1);
    auto* rowParty = new QHBoxLayout;
    rowParty->addWidget(FaGetCustomer1, 1);
    rowParty->addWidget(FaGetSalesman1, 1);
    auto* rowPlace = new QHBoxLayout;
    rowPlace->addWidget(FaGetWarehouse1, 1);
    rowPlace->addWidget(FaGetDepartment1, 1);
    auto* rowMoney = new QHBoxLayout;
    rowMoney->addWidget(FaGetTaxCode1);
    rowMoney->addSpacing(16);
    rowMoney->addWidget(LMainCurrency);
    rowMoney->addWidget(MainCurrency);
    rowMoney->addSpacing(16);
    rowMoney->addWidget(LRate);
    rowMoney->addWidget(ERate);
    rowMoney->addStretch(1);
    auto* v = new QVBoxLayout(PnHeader);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    // The rows run number and date, customer and salesman, warehouse and department, then tax,
    // currency and rate, with the remark underneath.
    for (QLayout* l : {static_cast<QLayout*>(rowNo), static_cast<QLayout*>(rowParty),
                       static_cast<QLayout*>(rowPlace), static_cast<QLayout*>(rowMoney)})
        v->addLayout(l);
    v->addWidget(FaGetRemark1);

    PosNo->OnEnter = [this](QObject* s) { PosNoEnter(s); };
    PosNo->OnExit = [this](QObject* s) { PosNoExit(s); };
    PosNo->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { PosNoKeyDown(s, k, m); };
    FaGetCustomer1->Customer->OnExit = [this](QObject* s) { FaGetCustomer1CustomerExit(s); };
    connect(BSearchPosNo, &QToolButton::clicked, this, [this] { BSearchPosNoClick(BSearchPosNo); });
}

void TFrPos::BuildPages()
{
    PosPage = new QTabWidget(ClientPanel);
    PosPage->setObjectName("PosPage");

    SheetProduct = new QWidget;
    SheetProduct->setObjectName("SheetProduct");
    DgDt = new TDBEditGrid(SheetProduct);
    DgDt->setObjectName("DgDt");
    DgDt->SetDataSet(DDt);
    DgDt->EnterAsTab = true;
    // Enter from a line's discount goes on to the next line's code, not to its
    // total, where a scanned code would be lost.
    DgDt->TabPastReadOnlyEnd = true;
    DgDt->AllowInsert = true;
    DgDt->AllowDelete = true;
    DgDt->ConfirmDelete = true;
    DgDt->CancelOnExit = true;
    DgDt->SetAlternatingRowColor(16776176);
    // Each move to another row runs SetDgDtColumn.
    DgDt->OnRowChanged = [this](QObject* s) { SetDgDtColumn(s); };
    // Code fields are forced to upper case; serial, quantity and discount keep what was typed.
    ProductCode = cellEditor("ProductCode", SheetProduct, true);
    WhCode = cellEditor("WhCode", SheetProduct, true);
    UnitName = cellEditor("UnitName", SheetProduct, true);
    LotNoCode = cellEditor("LotNoCode", SheetProduct, true);
    Serial = cellEditor("Serial", SheetProduct, false);
    Quantity = cellEditor("Quantity", SheetProduct, false);
    GetDisc = cellEditor("GetDisc", SheetProduct, false);
    // The editors are registered under their object names; ProductCode, WhCode, UnitName,
    // LotNoCode, Serial and Quantity are also column names of QDt.
    for (QLineEdit* e : {ProductCode, WhCode, UnitName, LotNoCode, Serial, Quantity, GetDisc})
        DgDtEditors.insert(e->objectName(), TCellEditor{e, nullptr, nullptr});
    auto* pv = new QVBoxLayout(SheetProduct);
    pv->setContentsMargins(2, 2, 2, 2);
    pv->addWidget(DgDt);
    PosPage->addTab(SheetProduct, QString());

    SheetDiscount = new QWidget;
    SheetDiscount->setObjectName("SheetDiscount");
    Label11 = label(QString(), SheetDiscount, "Label11");
    Label12 = label(QString(), SheetDiscount, "Label12");
    Label13 = label(QString(), SheetDiscount, "Label13");
    Label7 = label(QString(), SheetDiscount, "Label7");
    // Pointers to the members let the loop below fill the three discount rows.
    TDBEdit** names[] = {&DiscName1, &DiscName2, &DiscName3};
    TCalcEdit** rates[] = {&DiscRate1, &DiscRate2, &DiscRate3};
    TCalcEdit** amounts[] = {&DiscAmt1, &DiscAmt2, &DiscAmt3};
    auto* dg = new QGridLayout(SheetDiscount);
    dg->addWidget(Label11, 0, 0);
    dg->addWidget(Label12, 0, 1);
    dg->addWidget(Label13, 0, 2);
    // Grid row i+1 holds discount i+1. For i = 0, DiscName1, DiscRate1 and DiscAmt1, each bound to
    // the header field of the same name, go on row 1 under the headings in row 0.
    for (int i = 0; i < 3; ++i) {
        *names[i] = boundEdit(DHd, QString("DiscName%1").arg(i + 1), SheetDiscount);
        *rates[i] = calcEdit(QString("DiscRate%1").arg(i + 1), DHd, QString("DiscRate%1").arg(i + 1), SheetDiscount);
        *amounts[i] = calcEdit(QString("DiscAmt%1").arg(i + 1), DHd, QString("DiscAmt%1").arg(i + 1), SheetDiscount);
        dg->addWidget(*names[i], i + 1, 0);
        dg->addWidget(*rates[i], i + 1, 1);
        dg->addWidget(*amounts[i], i + 1, 2);
    }
    SumDiscount = moneyEdit("SumDiscount", SheetDiscount);
    // The sum is only displayed: it is unbound and can't be reached by Tab.
    SumDiscount->setReadOnly(true);
    SumDiscount->setFocusPolicy(Qt::NoFocus);
    dg->addWidget(Label7, 4, 1, Qt::AlignRight);
    dg->addWidget(SumDiscount, 4, 2);
    dg->setColumnStretch(0, 1);
    // The empty stretch row keeps the rows above it at the top.
    dg->setRowStretch(5, 1);
    PosPage->addTab(SheetDiscount, QString());

    SheetReceipt = new QWidget;
    SheetReceipt->setObjectName("SheetReceipt");
    BoxCash = new QGroupBox(SheetReceipt);
    BoxCash->setObjectName("BoxCash");
    Label5 = label(QString(), BoxCash, "Label5");
    Label3 = label(QString(), BoxCash, "Label3");
    LCardAmount = label(QString(), BoxCash, "LCardAmount");
    LBankAmount = label(QString(), BoxCash, "LBankAmount");
    Label16 = label(QString(), BoxCash, "Label16");
    // The cash box is bound to the header's Cash field, not to a field named after the box.
    CashRcpt = calcEdit("CashRcpt", DHd, "Cash", BoxCash);
    Coupon = calcEdit("Coupon", DHd, "Coupon", BoxCash);
    CardAmount = calcEdit("CardAmount", DHd, "CardAmount", BoxCash);
    CardAmount->setToolTip(UserText("ป้อนยอดเงินที่ไม่รวม Charge", "Enter the amount without the charge"));
    BankAmount = calcEdit("BankAmount", DHd, "BankAmount", BoxCash);
    // Change gets no data set, so calcEdit leaves it unbound; it is read-only and outside the tab
    // chain.
    Change = calcEdit("Change", nullptr, QString(), BoxCash);
    Change->setReadOnly(true);
    Change->setFocusPolicy(Qt::NoFocus);
    QFont big = Change->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    Change->setFont(big);
    BCreditCard = new QPushButton(BoxCash);
    BCreditCard->setObjectName("BCreditCard");
    FaGetCompanyBank1 = new TFaGetCompanyBank(BoxCash);
    FaGetCompanyBank1->setObjectName("FaGetCompanyBank1");
    FaGetCompanyBank1->CompanyBank->SetDataSource(DHd);
    // A bank is needed only with a transfer, and the save asks for it then: an
    // empty code never holds the cursor, nor keeps the page keys from their pages.
    FaGetCompanyBank1->CompanyBank->K_AllowNull = true;
    auto* bg = new QGridLayout(BoxCash);
    bg->addWidget(Label5, 0, 0);
    bg->addWidget(CashRcpt, 0, 1);
    bg->addWidget(Label3, 1, 0);
    bg->addWidget(Coupon, 1, 1);
    bg->addWidget(LCardAmount, 2, 0);
    bg->addWidget(CardAmount, 2, 1);
    bg->addWidget(BCreditCard, 2, 2);
    bg->addWidget(LBankAmount, 3, 0);
    bg->addWidget(BankAmount, 3, 1);
    bg->addWidget(FaGetCompanyBank1, 3, 2, 1, 2);
    bg->addWidget(Label16, 4, 0);
    bg->addWidget(Change, 4, 1);
    bg->setColumnStretch(3, 1);
    // The bank code is typed right after the transfer it belongs to.
    QWidget* order[] = {CashRcpt, Coupon, CardAmount, BCreditCard, BankAmount, FaGetCompanyBank1->CompanyBank};
    // Each pair of neighbours is chained, so five calls give the order Cash, Coupon, Card, card
    // slips, Transfer, bank code.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    auto* rv = new QVBoxLayout(SheetReceipt);
    rv->addWidget(BoxCash);
    rv->addStretch(1);
    PosPage->addTab(SheetReceipt, QString());

    // Switching pages runs PosPageChange.
    connect(PosPage, &QTabWidget::currentChanged, this, [this] { PosPageChange(PosPage); });
    WirePayment();
    WirePricing();
}

void TFrPos::BuildTotals()
{
    PnTotal = new QWidget(ClientPanel);
    PnTotal->setObjectName("PnTotal");
    Label18 = label(QString(), PnTotal, "Label18");
    Label17 = label(QString(), PnTotal, "Label17");
    Label10 = label(QString(), PnTotal, "Label10");
    Label20 = label(QString(), PnTotal, "Label20");
    NoTaxAmt = amountLabel("NoTaxAmt", PnTotal);
    TaxAmt = amountLabel("TaxAmt", PnTotal);
    AmountProduct = amountLabel("AmountProduct", PnTotal);
    TaxTotal = amountLabel("TaxTotal", PnTotal);
    BtDeleteLine = new QPushButton(PnTotal);
    BtDeleteLine->setObjectName("BtDeleteLine");
    BtDeleteLine->setFocusPolicy(Qt::NoFocus);

    Total = new QLineEdit(PnTotal);
    Total->setObjectName("Total");
    Total->setReadOnly(true);
    Total->setFocusPolicy(Qt::NoFocus);
    Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = Total->font();
    f.setPointSize(30);
    f.setBold(true);
    Total->setFont(f);
    QPalette p = Total->palette();
    p.setColor(QPalette::Base, ToQColor(clBlack));
    p.setColor(QPalette::Text, ToQColor(clLime));
    Total->setPalette(p);
    // The box is tall enough for one line of the 30-point font plus 12 pixels.
    Total->setMinimumHeight(QFontMetrics(f).height() + 12);
    m_totalLink = new TFieldLink;
    m_totalLink->DataField = "Total";
    // Any change to the header's Total field calls ShowTotal.
    m_totalLink->OnDataChange = [this] { ShowTotal(); };
    m_totalLink->SetDataSource(DHd);

    auto* g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(Label18, 0, 0);
    g->addWidget(NoTaxAmt, 0, 1);
    g->addWidget(Label17, 0, 2);
    g->addWidget(TaxAmt, 0, 3);
    g->addWidget(Label10, 1, 0);
    g->addWidget(AmountProduct, 1, 1);
    g->addWidget(Label20, 1, 2);
    g->addWidget(TaxTotal, 1, 3);
    g->addWidget(BtDeleteLine, 2, 0, 1, 2, Qt::AlignLeft);
    auto* h = new QHBoxLayout(PnTotal);
    h->setContentsMargins(0, 0, 0, 0);
    h->addLayout(g);
    h->addStretch(1);
    h->addWidget(Total);
}

void TFrPos::ShowTotal()
{
    const TField* f = m_totalLink->Field();
    // With no field, or a null Total, the box is left blank rather than showing 0.
    Total->setText(f && !f->IsNull() ? FormatFloat(",0.## ", f->AsFloat()) : QString());
}

void TFrPos::RefreshScreen()
{
    Label21->setText(UserText("เลขที่บิล", " No# "));
    FaGetDate1->Label1->setText(UserText("วันที่", "Date"));
    BShipTo->setText(UserText("สถานที่ส่ง", "Ship Addr"));
    FaGetCustomer1->Label21->setText(UserText("รหัสลูกค้า", "Customer"));
    FaGetSalesman1->Label1->setText(UserText("รหัสพนักงานขาย", "Salesman"));
    FaGetWarehouse1->Label1->setText(UserText("คลังสินค้า", "WH"));
    FaGetTaxCode1->Label1->setText(UserText("อัตราภาษี", "Tax"));
    FaGetDepartment1->Label1->setText(UserText("แผนก", "Department"));
    FaGetRemark1->Label1->setText(UserText("หมายเหตุ", "Remark"));
    PosPage->setTabText(0, UserText("รายการสินค้า (F7)", "Item List (F7)"));
    PosPage->setTabText(1, UserText("ส่วนลดท้ายบิล (F8)", "Discount (F8)"));
    PosPage->setTabText(2, UserText("รับชำระ (F9)", "Receipt (F9)"));
    Label18->setText(UserText("มูลค่าสินค้าไม่มีภาษี", "Product No Tax"));
    Label17->setText(UserText("มูลค่าสินค้ามีภาษี", "Product Tax"));
    Label10->setText(UserText("ยอดรวมสินค้า", "Amount"));
    Label20->setText(UserText("ภาษีมูลค่าเพิ่ม", "VAT"));
    BtDeleteLine->setText(UserText("ลบรายการสินค้า", "Delete Line"));
    Label11->setText(UserText("รายละเอียด", "Description "));
    Label12->setText(UserText("ส่วนลด(%)", "Discount(%)"));
    Label13->setText(UserText("ส่วนลด(บาท)", "Discount(Baht)"));
    Label7->setText(UserText("รวมส่วนลด", "Amount Discount"));
    Label5->setText(UserText("เงินสด", "Cash"));
    Label3->setText(UserText("คูปอง", "Coupon"));
    LCardAmount->setText(UserText("บัตรเครดิต", "Card"));
    LBankAmount->setText(UserText("เงินโอน", "Transfer"));
    Label16->setText(UserText("จำนวนเงินทอน", "Change"));
    BoxCash->setTitle(UserText("จำนวนรับ เงินสด / คูปอง  ", "Received: cash / coupon  "));
    BCreditCard->setText(UserText("รายละเอียดบัตร", "Card slips"));
    FaGetCompanyBank1->Label1->setText(UserText("ธนาคาร", "Bank"));
    LMainCurrency->setText(UserText("สกุลเงิน", "Currency"));
    QString rate = UserText("อัตราแลกเปลียน", "Exchange rate");
    // The main currency's name is added to the rate label only when DM exists and is connected.
    if (DM && DM->DMdata->Connected())
        rate += " / " + DM->MainCurrencyName.trimmed();
    LRate->setText(rate);
    PosNo->setToolTip(UserText("กรุณาป้อนหมายเลขบิลขายสดที่ต้องการแก้ไข", "Type the number of the cash bill to change"));
}

void TFrPos::ToolBar1Click(QObject*)
{
    // The language flag lives in DmConfig, not in this form; only this form's texts and tool bar
    // are redrawn here.
    DmConfig->ThaiLanguage = !DmConfig->ThaiLanguage;
    RefreshScreen();
    CaptionActions();
}

void TFrPos::FormResize(QObject*)
{
    // The width never stays under 800: a narrower resize is undone here as well as by the minimum
    // width.
    if (width() < 800)
        resize(800, height());
    // The big Total box takes the totals panel's width less 392, never below 0, so a panel 1016
    // wide gives 624.
    Total->setFixedWidth(qMax(0, PnTotal->width() - 392));
}

void TFrPos::resizeEvent(QResizeEvent* e)
{
    TFrForm::resizeEvent(e);
    FormResize(this);
}

bool TFrPos::eventFilter(QObject* watched, QEvent* event)
{
    // The totals panel gets its width from the layout after the form's resize.
    if (watched == PnTotal && event->type() == QEvent::Resize)
        FormResize(this);
    // A click on the tool bar itself, not on one of its buttons.
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ToolBar1Click(ToolBar1);
    // The event always goes on to the base filter, so nothing is swallowed here.
    return TFrForm::eventFilter(watched, event);
}

TFrPosService::TFrPosService(QWidget* parent) : TFrPos(parent)
{
    setObjectName("FrPosService");
    setWindowTitle(UserText("ขายสดบริการ", "Cash sale of services"));
    // The warehouse and lot controls are hidden, while their columns stay in the lines query.
    FaGetWarehouse1->hide();
    WhCode->hide();
    LotNoCode->hide();
    // Element 16 of the lines query is the blank one between the WHERE and the ORDER BY; turning
    // it into an SQL comment leaves the query's result unchanged.
    QDt->SQL[16] = "/* Please Don't Move Line */";
}

TFrPosMisc::TFrPosMisc(QWidget* parent) : TFrPosService(parent)
{
    // The miscellaneous form is the service form with its own object name and title.
    setObjectName("FrPosMisc");
    setWindowTitle(UserText("ขายสด เบ็ดเตล็ด", "Cash sale, miscellaneous"));
}
