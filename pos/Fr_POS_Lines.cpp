// The sale form's line grid: the column set of the current line. Line entry
// and the checks of its cells belong here.
#include "core/Dm_Config.h"
#include "pos/Fr_POS.h"


namespace {
QString th(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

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

    const bool thai = DmConfig->ThaiLanguage;
    const auto title = [thai](const char* t, const char* e) { return thai ? th(t) : QString::fromUtf8(e); };
    const auto line = [this](const char* f) { return QDt->FieldByName(f).AsString(); };
    const bool noPriceEdit = !DmConfig->EditSalePrice;
    const bool serialLine = line("UseSerial") == "Y";
    const QString edit = "CustomEdit";

    m_dgDtColumns.clear();
    if (PosType == "P") {
        SetGrid("ProductCode", 15, title("รหัสสินค้า(BarCode)", "Product(BarCode)"), edit, "ProductCode", false);
        SetGrid("PosName", 30, title("ชื่อสินค้า", "Description"), QString(), QString(), true);
        SetGrid("WhCode", 10, title("คลังสินค้า", "WH"), edit, "WhCode",
                QHd->Active() && QHd->FieldByName("Warehouse").AsInteger() > 0);
        SetGrid("LotNoCode", 8, "Lot No.", edit, "LotNoCode", line("LotControl") == "N");
        SetGrid("Serial", 10, "Serial No.", edit, "Serial", !serialLine);
        SetGrid("Quantity", 8, title("จำนวน", "Qnty"), edit, "Quantity", serialLine);
        SetGrid("UnitName", 10, title("หน่วยนับ", "Unit"), edit, "UnitName", false);
        SetGrid("Price", 8, title("ราคา", "Price"), QString(), QString(), noPriceEdit);
        SetGrid("Discount", 8, title("ส่วนลด", "Discount"), edit, "GetDisc", false);
        SetGrid("DiscountAmt", 8, title("ลด(บาท)", "Disc(Baht)"), QString(), QString(), true);
        SetGrid("Total", 8, title("รวม", "Total"), QString(), QString(), true);
    } else {
        SetGrid("ProductCode", 25, title("รหัสสินค้า(BarCode)", "Product(BarCode)"), edit, "ProductCode", false);
        SetGrid(PosType == "M" ? "ThaiName" : "PosName", 41, title("ชื่อสินค้า", "Description"), QString(),
                QString(), true);
        SetGrid("Quantity", 10, title("จำนวน", "Qnty"), edit, "Quantity", serialLine);
        SetGrid("UnitName", 10, title("หน่วยนับ", "Unit"), edit, "UnitName", false);
        SetGrid("Price", 10, title("ราคา", "Price"), QString(), QString(), noPriceEdit);
        SetGrid("Discount", 10, title("ส่วนลด", "Discount"), edit, "GetDisc", false);
        SetGrid("DiscountAmt", 10, title("ลด(บาท)", "Disc(Baht)"), QString(), QString(), true);
        SetGrid("Total", 10, title("รวม", "Total"), QString(), QString(), true);
    }
    ApplyDgDtColumns();
}

void TFrPos::ApplyDgDtColumns()
{
    QList<TGridColumn> columns;
    for (const TPosGridColumn& c : m_dgDtColumns) {
        TGridColumn g;
        g.FieldName = c.FieldName;
        g.Width = c.Width;
        g.Title = c.Title;
        g.ReadOnly = c.ReadOnly;
        columns << g;
        if (c.ControlName.isEmpty())
            DgDt->RemoveEditor(c.FieldName);
        else
            DgDt->SetEditor(c.FieldName, DgDtEditors.value(c.ControlName));
    }
    DgDt->SetColumns(columns);
    // Defined but never shown.
    if (TField* f = QDt->FindField("DiscountAmt"))
        f->Visible = false;
}

void TFrPos::QDtAfterOpen(TDataSet& DataSet)
{
    for (const char* name : {"Price", "Total"})
        if (TField* f = DataSet.FindField(name)) {
            f->DisplayFormat = "#,##0.00";
            f->EditFormat = "###0.00";
        }
}
