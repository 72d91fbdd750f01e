// The sale form's line grid: the column set of the current line, the grid's
// own events and deleting a line.
#include "core/Dm_Config.h"
#include "platform/text/UserText.h"
#include "pos/Fr_POS.h"

#include <algorithm>

void TFrPos::SetGrid(const QString& FieldName, int Width, const QString& Title, const QString& ControlKind,
                     const QString& ControlName, bool ReadOnly)
{
    TPosGridColumn c;
    c.FieldName = FieldName;
    c.Width = Width;
    c.Title = Title;
    // A read-only column gets no editor.
    if (!ReadOnly && ControlKind == "CustomEdit")
        c.ControlName = ControlName;
    c.ReadOnly = ReadOnly;
    m_dgDtColumns << c;
}

void TFrPos::DgDtRowChanged(QObject*)
{
    RowUnitName = QDt->FieldByName("UnitName").AsString();
    RowProductUnits = QDt->FieldByName("ProductUnits").AsInteger();
}

void TFrPos::SetDgDtColumn(QObject*)
{
    if (!QDt->Active())
        return;
    SetStatusText(1, QString());
    DgDtRowChanged(this);

    const auto line = [this](const char* f) { return QDt->FieldByName(f).AsString(); };
    const bool noPriceEdit = !DmConfig->EditSalePrice;
    const bool serialLine = line("UseSerial") == "Y";
    const QString edit = "CustomEdit";

    m_dgDtColumns.clear();
    if (PosType == "P") {
        SetGrid("ProductCode", 15, UserText("รหัสสินค้า(BarCode)", "Product(BarCode)"), edit, "ProductCode", false);
        SetGrid("PosName", 30, UserText("ชื่อสินค้า", "Description"), QString(), QString(), true);
        SetGrid("WhCode", 10, UserText("คลังสินค้า", "WH"), edit, "WhCode",
                QHd->Active() && QHd->FieldByName("Warehouse").AsInteger() > 0);
        SetGrid("LotNoCode", 8, "Lot No.", edit, "LotNoCode", line("LotControl") == "N");
        SetGrid("Serial", 10, "Serial No.", edit, "Serial", !serialLine);
        SetGrid("Quantity", 8, UserText("จำนวน", "Qnty"), edit, "Quantity", serialLine);
        SetGrid("UnitName", 10, UserText("หน่วยนับ", "Unit"), edit, "UnitName", false);
        SetGrid("Price", 8, UserText("ราคา", "Price"), QString(), QString(), noPriceEdit);
        SetGrid("Discount", 8, UserText("ส่วนลด", "Discount"), edit, "GetDisc", false);
        SetGrid("DiscountAmt", 8, UserText("ลด(บาท)", "Disc(Baht)"), QString(), QString(), true);
        SetGrid("Total", 8, UserText("รวม", "Total"), QString(), QString(), true);
    } else {
        SetGrid("ProductCode", 25, UserText("รหัสสินค้า(BarCode)", "Product(BarCode)"), edit, "ProductCode", false);
        SetGrid(PosType == "M" ? "ThaiName" : "PosName", 41, UserText("ชื่อสินค้า", "Description"), QString(),
                QString(), true);
        SetGrid("Quantity", 10, UserText("จำนวน", "Qnty"), edit, "Quantity", serialLine);
        SetGrid("UnitName", 10, UserText("หน่วยนับ", "Unit"), edit, "UnitName", false);
        SetGrid("Price", 10, UserText("ราคา", "Price"), QString(), QString(), noPriceEdit);
        SetGrid("Discount", 10, UserText("ส่วนลด", "Discount"), edit, "GetDisc", false);
        SetGrid("DiscountAmt", 10, UserText("ลด(บาท)", "Disc(Baht)"), QString(), QString(), true);
        SetGrid("Total", 10, UserText("รวม", "Total"), QString(), QString(), true);
    }
    ApplyDgDtColumns();
}

void TFrPos::ApplyDgDtColumns()
{
    // Every scan rebuilds the set, mostly to the same columns: laying the grid
    // out again for nothing would cost each scan more than its statements.
    const auto same = [](const TPosGridColumn& a, const TPosGridColumn& b) {
        return a.FieldName == b.FieldName && a.Width == b.Width && a.Title == b.Title
               && a.ControlName == b.ControlName && a.ReadOnly == b.ReadOnly;
    };
    // Defined but never shown.
    TField* amount = QDt->FindField("DiscountAmt");
    if (amount)
        amount->Visible = false;
    const int amountColumn = DgDt->ColumnOfField("DiscountAmt");
    const bool amountHidden = !amount || amountColumn < 0 || DgDt->isColumnHidden(amountColumn);
    if (m_dgDtColumnsBound && amountHidden
        && std::equal(m_dgDtColumns.begin(), m_dgDtColumns.end(), m_appliedDgDtColumns.begin(),
                      m_appliedDgDtColumns.end(), same))
        return;
    const QList<TPosGridColumn> was = m_dgDtColumnsBound ? m_appliedDgDtColumns : QList<TPosGridColumn>();
    m_appliedDgDtColumns = m_dgDtColumns;
    m_dgDtColumnsBound = true;
    QList<TGridColumn> columns;
    for (qsizetype i = 0; i < m_dgDtColumns.size(); ++i) {
        const TPosGridColumn& c = m_dgDtColumns.at(i);
        TGridColumn g;
        g.FieldName = c.FieldName;
        g.Width = c.Width;
        g.Title = c.Title;
        g.ReadOnly = c.ReadOnly;
        columns << g;
        // A cell keeps the editor it has; handing it over again would reload an open one.
        if (i < was.size() && was.at(i).FieldName == c.FieldName && was.at(i).ControlName == c.ControlName)
            continue;
        if (c.ControlName.isEmpty())
            DgDt->RemoveEditor(c.FieldName);
        else
            DgDt->SetEditor(c.FieldName, DgDtEditors.value(c.ControlName));
    }
    DgDt->SetColumns(columns);
}

void TFrPos::QDtAfterOpen(TDataSet& DataSet)
{
    for (const char* name : {"Price", "Total"})
        if (TField* f = DataSet.FindField(name)) {
            f->DisplayFormat = "#,##0.00";
            f->EditFormat = "###0.00";
        }
}

void TFrPos::BindLineGrid()
{
    QSerial = new TQuery("DMDATA", {"SELECT id, onhand FROM serialno WHERE product = :pid AND serial = :no"}, this);
    QSerial->Name = "QSerial";
    QChkOrder = new TQuery("DMDATA",
                           {"SELECT COALESCE(SUM(backorder), 0) AS qnty FROM sodt",
                            "WHERE product = :pid AND backorder > 0 AND sodate <= :date"},
                           this);
    QChkOrder->Name = "QChkOrder";
    // The products a lot was received, produced or stocked for.
    m_qLotProducts = new TQuery("DMDATA",
                                {"SELECT Product FROM LotOnHand WHERE LotNo = :LotId",
                                 "UNION SELECT Product FROM MrDt WHERE LotNo = :LotId",
                                 "UNION SELECT Product FROM MFGFinishDt WHERE LotNo = :LotId"},
                                this);
    m_qLotProducts->Name = "QLotProducts";
    m_qProductNegative = new TQuery("DMDATA", {"SELECT Negative FROM Product WHERE Id = :Id"}, this);
    m_qProductNegative->Name = "QProductNegative";

    PopDetail = new QMenu(this);
    PopDetail->setObjectName("PopDetail");
    N1 = PopDetail->addAction(UserText("ป้อนคำอธิบายเพิ่มเติม", "Enter a description"));
    N1->setObjectName("N1");

    DgDt->OnEnter = [this](QObject* s) { DgDtEnter(s); };
    DgDt->OnExit = [this](QObject* s) { DgDtExit(s); };
    DgDt->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DgDtKeyDown(s, k, m); };
    DgDt->OnColEnter = [this](QObject* s) { DgDtColEnter(s); };
    DgDt->OnFieldChanged = [this](QObject* s, TField* f) { DgDtFieldChanged(s, f); };
    QDt->AfterDelete = [this](TDataSet& ds) { QDtAfterDelete(ds); };
    connect(BtDeleteLine, &QPushButton::clicked, this, [this] { BtDeleteLineClick(BtDeleteLine); });

    TCellEditor& product = DgDtEditors["ProductCode"];
    product.OnEnter = [this](QObject* s) {
        HoldProductCode();
        ProductCodeEnter(s);
    };
    // Passing through the cell leaves the line as it is: entering its code
    // again would put back the unit of a bar code the cashier has since changed.
    product.OnExit = [this](QObject* s, bool&) {
        if (!ProductCodeHeld())
            ProductCodeExit(s);
    };
    connect(ProductCode, &QLineEdit::textEdited, this, [this] { m_productCodeTyped = true; });
    TCellEditor& wh = DgDtEditors["WhCode"];
    wh.OnEnter = [this](QObject* s) { WhCodeEnter(s); };
    wh.OnExit = [this](QObject*, bool& accept) { accept = CheckWarehouseCell(); };
    TCellEditor& lot = DgDtEditors["LotNoCode"];
    lot.OnEnter = [this](QObject* s) { LotNoCodeEnter(s); };
    lot.OnExit = [this](QObject*, bool& accept) { accept = CheckLotCell(); };
    TCellEditor& serial = DgDtEditors["Serial"];
    serial.OnEnter = [this](QObject* s) { SerialEnter(s); };
    serial.OnExit = [this](QObject*, bool& accept) { accept = CheckSerialCell(); };
    TCellEditor& quantity = DgDtEditors["Quantity"];
    // What the cell held when entered: a refused number goes back to it.
    quantity.OnEnter = [this](QObject*) {
        m_quantityOnEnter = QDt->Active() ? QDt->FieldByName("Quantity").Value() : QVariant();
    };
    quantity.OnExit = [this](QObject*, bool& accept) { accept = QuantityCellExit(); };
    DgDtEditors["UnitName"].OnEnter = [this](QObject* s) { UnitNameEnter(s); };
    m_dgDtColumnsBound = false; // the grid takes the handlers with the next column set
}

void TFrPos::DgDtEnter(QObject*)
{
    // Enter moves from cell to cell inside the grid, and the grid takes F7, F8 and F9 itself.
    KeyPreview->Enabled = false;
    if (!QDt->Active())
        return;
    QDt->Edit(); // starts the first line of a bill without lines
    if (!m_dgDtColumns.isEmpty())
        DgDt->SetActiveField(m_dgDtColumns.first().FieldName);
    SetDgDtColumn(this);
}

void TFrPos::DgDtExit(QObject*)
{
    KeyPreview->Enabled = true;
}

void TFrPos::DgDtKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    switch (Key) {
    case Qt::Key_F5:
        DgDtSearchKey();
        break;
    case Qt::Key_F7:
        ShowPage(SheetProduct, DgDt);
        DgDt->setFocus();
        break;
    case Qt::Key_F8:
        if (ShowPage(SheetDiscount, DiscRate1))
            DiscRate1->setFocus();
        break;
    case Qt::Key_F9:
        GoToPayment();
        break;
    case Qt::Key_F10:
        TellWhySaveIsOff();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // An untouched new line adds nothing to the totals, and the walk would
        // store it; the grid drops it itself when the cursor leaves it.
        if (QDt->State() != TDataSetState::dsInsert || QDt->Modified())
            InputsChanged();
        break;
    default:
        break;
    }
}

void TFrPos::DgDtColEnter(QObject*)
{
    const QString field = DgDt->ActiveField().trimmed().toUpper();
    DgDt->PopupMenu = (field == "POSNAME" || field == "THAINAME") ? PopDetail : nullptr;
}

void TFrPos::DgDtFieldChanged(QObject*, TField* Field)
{
    // Every write to the line passes here: the name is compared, not copied.
    const auto is = [Field](const char* name) {
        return Field->FieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (!Field || !(is("QUANTITY") || is("PRICE") || is("DISCOUNT")))
        return;
    if (m_totalsHeld > 0) {
        m_totalsStale = true;
        return;
    }
    TotalLine();
}

void TFrPos::TotalLine()
{
    CalculateDtRecord(this);
    InputsChanged();
}

void TFrPos::ReleaseTotals()
{
    if (m_totalsHeld > 0 && --m_totalsHeld > 0)
        return;
    if (!m_totalsStale)
        return;
    m_totalsStale = false;
    TotalLine();
}

void TFrPos::BtDeleteLineClick(QObject*)
{
    if (!QDt->Active())
        return;
    // No question: a line still being inserted is simply dropped.
    if (!QDt->IsEmpty() || QDt->State() == TDataSetState::dsInsert)
        QDt->Delete();
    DgDt->setFocus();
    // The grid kept the focus (the button takes none): start a line as entering it would.
    if (QDt->IsEmpty())
        QDt->Edit();
    DgDt->SetActiveField("ProductCode");
}

void TFrPos::QDtAfterDelete(TDataSet&)
{
    InputsChanged();
    if (!m_dgDtColumns.isEmpty())
        DgDt->SetActiveField(m_dgDtColumns.first().FieldName);
}
