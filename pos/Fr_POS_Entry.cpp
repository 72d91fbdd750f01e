// The product entry of a sale line: what a code typed or scanned into the
// product cell puts into the line, for goods, services and miscellaneous sales.
#include "core/Dm_Product.h"
#include "core/Dm_Service.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_POS.h"

#include <QApplication>
#include <utility>

namespace {
QString configText(const char* column)
{
    return DM->QConfig->FieldByName(column).AsString();
}

int configInt(const char* column)
{
    return DM->QConfig->FieldByName(column).AsInteger();
}

// A product entry writes the line's quantity, price and discount in turn; the
// line and the bill are totalled once, after the last of them. Left by an
// error, the totals still follow what was written.
class TotalsHold {
public:
    explicit TotalsHold(TFrPos& form) : m_form(form) { m_form.HoldTotals(); }
    TotalsHold(const TotalsHold&) = delete;
    TotalsHold& operator=(const TotalsHold&) = delete;
    void Release()
    {
        m_released = true;
        m_form.ReleaseTotals();
    }
    ~TotalsHold()
    {
        if (m_released)
            return;
        try {
            m_form.ReleaseTotals();
        } catch (...) {
            // the first error is the one the cashier sees
        }
    }

private:
    TFrPos& m_form;
    bool m_released = false;
};
} // namespace

void TFrPos::ProductCodeEnter(QObject*)
{
    const TField* customer = QHd->Active() ? QHd->FindField("Customer") : nullptr;
    if (!customer || customer->IsNull()) {
        Modal::ShowMessage(UserText("ยังไม่ได้ป้อนรหัสลูกค้า", "Enter the customer code first"));
        FocusCustomer();
    }
    // A code just refused stays told while the cell waits for the next one.
    SetStatusText(1, std::exchange(m_productCodeRefusal, QString()));
}

void TFrPos::ProductCodeExit(QObject*)
{
    if (!QDt->Active())
        return;
    // The grid has written the cell's text into the line before its exit runs.
    const QString code = QDt->FieldByName("ProductCode").AsString();
    if (code.trimmed().isEmpty()) {
        DgDt->SetActiveField("QUANTITY");
        return;
    }
    const TBookmark line = QDt->GetBookmark();
    m_productCodeUnknown = false;
    AssignProduct(code);
    // A code that names nothing: the next code goes into the same cell.
    if (QDt->Active() && QDt->GetBookmark() == line
        && (m_productCodeUnknown || QDt->FieldByName("Product").AsInteger() <= 0))
        DgDt->SetActiveField("PRODUCTCODE");
}

void TFrPos::RefuseUnknownCode(const QString& Code)
{
    m_productCodeUnknown = true;
    // A line that holds a product stays as it was: what is on the screen is
    // what is stored, and a line without a product is not.
    if (QDt->FieldByName("Product").AsInteger() > 0) {
        QDt->Edit();
        QDt->FieldByName("ProductCode").setValue(LineProductCode());
    } else {
        ClearLineProduct();
    }
    // Told without a box: the scanner's next code must reach the cell.
    QApplication::beep();
    m_productCodeRefusal = UserText("ไม่พบรหัสสินค้า %1", "No product has the code %1").arg(Code.trimmed());
    SetStatusText(1, m_productCodeRefusal);
}

QString TFrPos::LineProductCode() const
{
    if (QDt->GetBookmark() == m_heldCodeLine && !m_heldCode.trimmed().isEmpty())
        return m_heldCode;
    // The code the line's product is known by: in bar-code mode its unit's bar code.
    TQuery q("DMDATA", {"SELECT P.Code, U.BarCode FROM Product P",
                        "LEFT JOIN ProductUnits U ON (U.Id = :Unit AND U.Product = P.Id)", "WHERE P.Id = :Id"});
    q.Name = "QLineProductCode";
    q.ParamByName("Unit").setAsInteger(QDt->FieldByName("ProductUnits").AsInteger());
    q.ParamByName("Id").setAsInteger(QDt->FieldByName("Product").AsInteger());
    q.Open();
    if (q.IsEmpty())
        return QString();
    const QString barCode = q.FieldByName("BarCode").AsString();
    return DmProduct->UseBarCode && !barCode.trimmed().isEmpty() ? barCode : q.FieldByName("Code").AsString();
}

void TFrPos::HoldProductCode()
{
    m_heldCodeLine = QDt->Active() ? QDt->GetBookmark() : 0;
    m_heldCode = QDt->Active() ? QDt->FieldByName("ProductCode").AsString() : QString();
    m_productCodeTyped = false;
}

bool TFrPos::ProductCodeHeld() const
{
    // A code scanned again is an entry again, even the same one.
    if (m_productCodeTyped || !QDt->Active() || QDt->GetBookmark() != m_heldCodeLine)
        return false;
    const QString code = QDt->FieldByName("ProductCode").AsString();
    return !code.trimmed().isEmpty() && code == m_heldCode;
}

void TFrPos::ClearLineProduct()
{
    QDt->Edit();
    for (const char* f : {"Product", "ProductCode", "PosName"})
        QDt->FieldByName(f).Clear();
    SetDgDtColumn(this);
}

void TFrPos::AssignProduct(const QString& Code)
{
    if (!QDt->Active())
        return;
    const auto line = [this](const char* f) -> TField& { return QDt->FieldByName(f); };

    if (PosType == "P") {
        if (!DmProduct->ExistsProduct(Code)) {
            RefuseUnknownCode(Code);
            return;
        }
        TQuery* row = DmProduct->QChkProduct;
        const bool byBarCode = DmProduct->UseBarCode;
        const int productId = row->FieldByName("Id").AsInteger();
        const int oldProduct = line("Product").AsInteger();
        const bool sameProduct = oldProduct == productId;
        const int oldUnit = line("ProductUnits").AsInteger();

        TotalsHold totals(*this);
        QDt->Edit();
        line("Product").setValue(productId);
        line("PriceIE").setValue(row->FieldByName("PriceIE").Value());
        line("PrintFrac").setValue(row->FieldByName("PrintFrac").Value());
        const bool viewNames = configInt("SearchProductNo") == 2;
        line("PosName").setValue(viewNames ? QVariant(DmProduct->SpecialName) : row->FieldByName("PosName").Value());

        if (byBarCode) {
            TQuery* bar = DmProduct->QChkBarCode;
            line("UnitName").setValue(bar->FieldByName("UnitName").Value());
            line("ProductUnits").setValue(bar->FieldByName("Id").Value());
            line("Fraction").setValue(bar->FieldByName("Fraction").AsInteger());
        } else if (line("Fraction").AsInteger() != 0 && !line("UnitName").AsString().trimmed().isEmpty()
                   && sameProduct) {
            // The line keeps the unit it was given.
        } else if (viewNames && configText("DisplayFraction") == "Y" && line("PrintFrac").AsString() == "Y") {
            line("UnitName").setValue(DmProduct->GetSmallUnit(productId));
            TQuery* small = DmProduct->QSmallUnit;
            line("ProductUnits").setValue(small->FieldByName("Id").Value());
            line("Fraction").setValue(small->FieldByName("Fraction").AsInteger());
            line("StockUnitFraction").setValue(double(small->FieldByName("Fraction").AsInteger()));
        } else {
            line("UnitName").setValue(DmProduct->GetFirstUnit(productId, {ukSale}));
            TQuery* first = DmProduct->QDefaultUnit;
            line("ProductUnits").setValue(first->FieldByName("Id").Value());
            line("Fraction").setValue(first->FieldByName("Fraction").AsInteger());
        }
        line("LotControl").setValue(row->FieldByName("LotControl").Value());
        line("UseSerial").setValue(row->FieldByName("UseSerial").Value());

        if (QHd->FieldByName("Warehouse").AsInteger() > 0) {
            line("Warehouse").setValue(QHd->FieldByName("Warehouse").Value());
            line("WhCode").setValue(FaGetWarehouse1->Warehouse->text());
        } else if (line("Warehouse").AsInteger() == 0) {
            line("Warehouse").setValue(row->FieldByName("DefaultWh").Value());
            line("WhCode").setValue(row->FieldByName("WhCode").Value());
        }
        line("TaxCode").setValue(row->FieldByName("TaxCode").Value());
        if (line("Quantity").IsNull())
            line("Quantity").setValue(1.0);
        DmProduct->PriceByStockUnit = row->FieldByName("PrintFrac").AsString() == "Y";

        // Another unit's bar code of the line's product is that unit's price:
        // a line's unit and price always go together.
        ApplyPriceAndDiscount(sameProduct && line("ProductUnits").AsInteger() == oldUnit);
        totals.Release();
        SetDgDtColumn(this);

        if (!DM->QConfig->Active())
            DM->QConfig->Open();
        const bool scanMode = configText("PosUseBarCode") == "Y";
        if (scanMode)
            QuantityExit(this);
        // Each scan of another product opens the next line, ready for the next scan.
        if (scanMode && !line("ProductCode").AsString().isEmpty() && line("Product").AsInteger() != oldProduct) {
            QDt->Append();
            DgDt->SetActiveField("PRODUCTCODE");
        }
        ShowLineStock();
        return;
    }

    TotalsHold totals(*this);
    if (PosType == "S") {
        if (!DmService->ExistsService(Code)) {
            RefuseUnknownCode(Code);
            return;
        }
        TQuery* row = DmService->QChkService;
        QDt->Edit();
        line("Product").setValue(row->FieldByName("Id").Value());
        line("PosName").setValue(row->FieldByName("PosName").Value());
    } else if (PosType == "M") {
        if (!DmProduct->ExistsProduct(Code)) {
            RefuseUnknownCode(Code);
            return;
        }
        TQuery* row = DmProduct->QChkProduct;
        QDt->Edit();
        line("Product").setValue(row->FieldByName("Id").Value());
        line("PosName").setValue(row->FieldByName("ThaiName").Value());
        line("ThaiName").setValue(row->FieldByName("ThaiName").Value());
    } else {
        return;
    }
    // Services and miscellaneous items: first sale unit, no warehouse, lot or serial.
    TQuery* row = PosType == "S" ? DmService->QChkService : DmProduct->QChkProduct;
    line("UnitName").setValue(DmProduct->GetFirstUnit(line("Product").AsInteger(), {ukSale}));
    line("ProductUnits").setValue(DmProduct->QDefaultUnit->FieldByName("Id").Value());
    line("Fraction").setValue(DmProduct->QDefaultUnit->FieldByName("Fraction").AsInteger());
    line("LotControl").setValue("N");
    line("UseSerial").setValue("N");
    line("Warehouse").Clear();
    line("WhCode").Clear();
    line("TaxCode").setValue(row->FieldByName("TaxCode").Value());
    if (line("Quantity").IsNull())
        line("Quantity").setValue(1.0);
    ApplyPriceAndDiscount(false);
    totals.Release();
    SetDgDtColumn(this);
}

void TFrPos::ShowLineStock()
{
    const int productId = QDt->Active() ? QDt->FieldByName("Product").AsInteger() : 0;
    if (productId <= 0) {
        SetStatusText(1, QString());
        return;
    }
    const QDateTime billDate = QHd->FieldByName("PosDate").AsDateTime();
    QString text = UserText("คงเหลือรวมทุกคลัง ", "On hand in all warehouses ") + DmProduct->ProductQuantity(productId, YearOfDate(billDate));
    if (configText("ShowBackOrder") == "Y") {
        QChkOrder->Close();
        QChkOrder->ParamByName("pid").setAsInteger(productId);
        QChkOrder->ParamByName("date").setAsDateTime(billDate);
        QChkOrder->Open();
        const double reserved = QChkOrder->IsEmpty() ? 0.0 : QChkOrder->FieldByName("qnty").AsFloat();
        text += UserText(" (จอง=", " (reserved=") + DmProduct->ShowQuantity(productId, reserved) + ")";
    }
    SetStatusText(1, text);
}
