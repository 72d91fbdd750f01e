// The checks of a sale line's cells: warehouse, lot, serial number and the
// quantity against the stock on hand.
#include "core/Dm_Product.h"
#include "core/U_DM.h"
#include "core/U_Utility.h"
#include "platform/text/UserText.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"
#include "platform/ui/Modal.h"
#include "pos/Fr_POS.h"
#include "pos/U_PosCalc.h"
#include "pos/U_PosLimits.h"
#include "pos/U_PosStock.h"
#include "pos/U_PosPayment.h"

#include <algorithm>
#include <cmath>

namespace {
// Quantities are stored with four decimals: compare them there, not in binary fractions.
double toStored(double q)
{
    return std::round(q * 10000.0) / 10000.0;
}

// The other lines of the bill that draw on the current line's stock (its
// product from its warehouse, and in its unit where stock is kept by unit):
// what they ask for now and what they held when the bill was stored.
struct OtherLines {
    double Wanted = 0;
    double Held = 0;
};

OtherLines otherLinesOfTheStock(const TDataSet& dt, bool byUnit)
{
    const auto column = [&dt](const char* f) { return dt.FieldByName(f).Index(); };
    const int product = column("Product"), warehouse = column("Warehouse"), unit = column("ProductUnits"),
              quantity = column("Quantity"), fraction = column("Fraction"), oldQuantity = column("OldQuantity"),
              oldFraction = column("OldFraction");
    const auto same = [&](int row, int c) {
        return FieldValue::asInteger(dt.RowValue(row, c)) == dt.Fields(c).AsInteger();
    };
    const auto amount = [&](int row, int q, int f) {
        return FieldValue::asInteger(dt.RowValue(row, f)) * FieldValue::asFloat(dt.RowValue(row, q));
    };
    OtherLines other;
    for (int row = 0; row < dt.RecordCount(); ++row) {
        if (row == dt.CurrentRow() || !same(row, product) || !same(row, warehouse) || (byUnit && !same(row, unit)))
            continue;
        other.Wanted += amount(row, quantity, fraction);
        other.Held += amount(row, oldQuantity, oldFraction);
    }
    return other;
}

QString quantityTooLarge()
{
    return UserText("จำนวนสินค้ามากเกินกว่าที่บันทึกได้", "The quantity is too large");
}

// A cell other than the product's is of no use before the line has a product.
void backToProductCell(TFrPos& f)
{
    if (f.QDt->Active() && f.QDt->FieldByName("ProductCode").AsString().trimmed().isEmpty())
        f.DgDt->SetActiveField("PRODUCTCODE");
}
} // namespace

void TFrPos::WhCodeEnter(QObject*)
{
    backToProductCell(*this);
}

void TFrPos::LotNoCodeEnter(QObject*)
{
    backToProductCell(*this);
}

void TFrPos::SerialEnter(QObject*)
{
    backToProductCell(*this);
}

void TFrPos::UnitNameEnter(QObject*)
{
    backToProductCell(*this);
}

void TFrPos::WhCodeExit(QObject*)
{
    CheckWarehouseCell();
}

bool TFrPos::CheckWarehouseCell()
{
    if (!QDt->Active())
        return true;
    const QString typed = WhCode->text();
    QDt->Edit();
    if (DmProduct->ExistsWarehouse(typed)) {
        TQuery* wh = DmProduct->QChkWarehouse;
        QDt->FieldByName("WhCode").setValue(wh->FieldByName("Code").Value());
        QDt->FieldByName("Warehouse").setValue(wh->FieldByName("Id").Value());
        WhCode->setText(wh->FieldByName("Code").AsString());
        const int year = YearOfDate(QHd->FieldByName("PosDate").AsDateTime());
        SetStatusText(1, UserText("คงเหลือคลัง ", "On hand in warehouse ") + WhCode->text() + " "
                             + DmProduct->ProductWHQuantity(QDt->FieldByName("Product").AsInteger(),
                                                            QDt->FieldByName("Warehouse").AsInteger(), year));
        return true;
    }
    QDt->FieldByName("WhCode").Clear();
    QDt->FieldByName("Warehouse").Clear();
    SetStatusText(1, QString());
    return typed.trimmed().isEmpty();
}

void TFrPos::LotNoCodeExit(QObject*)
{
    CheckLotCell();
}

bool TFrPos::CheckLotCell()
{
    if (!QDt->Active())
        return true;
    const QString typed = LotNoCode->text();
    bool found = DmProduct->ExistsLotNo(typed, QHd->FieldByName("PosDate").AsDateTime());
    if (found) {
        // A lot known only for other products is not this product's lot.
        const int productId = QDt->FieldByName("Product").AsInteger();
        m_qLotProducts->Close();
        m_qLotProducts->ParamByName("LotId").setAsInteger(DmProduct->QChkLotNo->FieldByName("Id").AsInteger());
        m_qLotProducts->Open();
        bool other = false, own = false;
        for (m_qLotProducts->First(); !m_qLotProducts->Eof(); m_qLotProducts->Next())
            (m_qLotProducts->FieldByName("Product").AsInteger() == productId ? own : other) = true;
        m_qLotProducts->Close();
        if (other && !own) {
            Modal::ShowMessage(UserText("Lot %1 ไม่ใช่ Lot ของสินค้านี้", "Lot %1 does not belong to this product")
                                   .arg(typed.trimmed()));
            found = false;
        }
    }
    QDt->Edit();
    if (found) {
        TQuery* lot = DmProduct->QChkLotNo;
        QDt->FieldByName("LotNoCode").setValue(lot->FieldByName("Code").Value());
        QDt->FieldByName("LotNo").setValue(lot->FieldByName("Id").Value());
        LotNoCode->setText(lot->FieldByName("Code").AsString());
        return true;
    }
    QDt->FieldByName("LotNoCode").Clear();
    QDt->FieldByName("LotNo").Clear();
    return typed.trimmed().isEmpty();
}

void TFrPos::SerialExit(QObject*)
{
    CheckSerialCell();
}

bool TFrPos::CheckSerialCell()
{
    if (!QDt->Active())
        return true;
    const QString typed = Serial->text();
    QSerial->Close();
    QSerial->ParamByName("pid").setAsInteger(QDt->FieldByName("Product").AsInteger());
    QSerial->ParamByName("no").setAsString(typed);
    QSerial->Open();

    QString refusal;
    if (QSerial->IsEmpty()) {
        refusal = UserText("ไม่พบ Serial ", "Serial not found: ") + typed.trimmed();
    } else if (QSerial->FieldByName("onhand").AsString() != "Y") {
        refusal = "Serial " + typed.trimmed() + UserText(" ถูกตัดไปแล้ว", " is sold already");
    } else {
        // One serial number is one piece: it cannot be sold twice in one bill.
        const QVariant id = QSerial->FieldByName("id").Value();
        const int serialField = QDt->FieldByName("SerialNo").Index();
        for (int r = 0; r < QDt->RecordCount(); ++r)
            if (r != QDt->CurrentRow() && QDt->RowValue(r, serialField) == id && !id.isNull())
                refusal = UserText("Serial %1 มีอยู่ในรายการอื่นของบิลนี้แล้ว",
                                   "Serial %1 is on another line of this bill")
                              .arg(typed.trimmed());
        if (refusal.isEmpty()) {
            QDt->Edit();
            QDt->FieldByName("SerialNo").setValue(id);
            return true;
        }
    }
    Modal::ShowMessage(refusal);
    QDt->Edit();
    QDt->FieldByName("SerialNo").Clear();
    QDt->FieldByName("Serial").Clear();
    return typed.trimmed().isEmpty();
}

void TFrPos::QuantityExit(QObject*)
{
    CheckLineStock();
}

bool TFrPos::QuantityCellExit()
{
    if (!QDt->Active())
        return true;
    TField& quantity = QDt->FieldByName("Quantity");
    // Checked, priced and stored as the column keeps it; what rounds to 0 is a quantity of 0.
    if (!quantity.IsNull() && StoredQuantity(quantity.AsFloat()) != quantity.AsFloat()) {
        QDt->Edit();
        quantity.setAsFloat(StoredQuantity(quantity.AsFloat()));
    }
    const auto valid = [](const QVariant& v) {
        const double q = v.toDouble();
        return v.isNull() || (q >= 0 && FitsStoredNumber(q));
    };
    if (!valid(quantity.Value())) {
        const double q = quantity.AsFloat();
        Modal::ShowMessage(q < 0 ? UserText("จำนวนสินค้าต้องไม่ติดลบ", "The quantity cannot be negative")
                                 : quantityTooLarge());
        QDt->Edit();
        quantity.setValue(valid(m_quantityOnEnter) ? m_quantityOnEnter : QVariant());
        return false;
    }
    const QVariant checked = quantity.Value();
    if (CheckLineStock())
        return true;
    // Back at the loaded quantity the cashier may type a smaller one; when the
    // check left the quantity as it was, staying would only repeat the message.
    return quantity.Value() == checked;
}

void TFrPos::CheckTypedLineValue(TField& Field, const QString& Text)
{
    const auto is = [&Field](const char* name) {
        return Field.FieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Discount")) {
        const QString discount = PercentRuled(Text);
        bool fits = false;
        try {
            // Read off a plain amount too (a text it cannot read throws): a
            // line without a product has nothing to total yet, and its
            // percentages hold for any amount. A fixed amount is judged on the
            // line's own amount alone, where it must not add to it.
            const double left = ApplyDiscountText(discount, 100.0);
            const double fixedOff = -ApplyDiscountText(discount, 0.0);
            const bool percentages = Satang(fixedOff) == 0;
            fits = FitsStoredNumber(left) && Satang(fixedOff) >= 0
                   && (!percentages || (Satang(left) >= 0 && Satang(left) <= 10000))
                   && LineFitsWith(Field.FieldName, discount) == TLineFit::Fits;
        } catch (const KogError&) {
        }
        if (!fits)
            throw KogError(UserText("ส่วนลดไม่ถูกต้อง : ", "Discount: not a valid discount: ") + Text.trimmed(),
                           KogError::Refused);
        return;
    }
    bool number = false;
    const double value = Text.trimmed().toDouble(&number);
    if (!number) // nothing typed, or the cell refuses what is not a number
        return;
    if (is("Price") && value < 0)
        throw KogError(UserText("ราคาต้องไม่ติดลบ", "The price cannot be negative"), KogError::Refused);
    if (is("Quantity") && StoredQuantity(value) < 0)
        throw KogError(UserText("จำนวนสินค้าต้องไม่ติดลบ", "The quantity cannot be negative"), KogError::Refused);
    const TLineFit fit = LineFitsWith(Field.FieldName, is("Quantity") ? StoredQuantity(value) : value);
    if (fit == TLineFit::OutOfRange)
        throw KogError(UserText("ส่วนลดของรายการจะเกินยอดเงินของรายการ", "The line's discount would be more than its amount"),
                       KogError::Refused);
    if (fit == TLineFit::TooLarge)
        throw KogError(is("Quantity") ? quantityTooLarge() : UserText("ราคามากเกินกว่าที่บันทึกได้", "The price is too large"),
                       KogError::Refused);
}

QString TFrPos::LineProductNegative()
{
    const int productId = QDt->FieldByName("Product").AsInteger();
    TQuery* row = DmProduct->QChkProduct;
    if (row->Active() && !row->IsEmpty() && row->FieldByName("Id").AsInteger() == productId)
        return row->FieldByName("Negative").AsString();
    // Another line than the one last entered: its own product's flag.
    m_qProductNegative->Close();
    m_qProductNegative->ParamByName("Id").setAsInteger(productId);
    m_qProductNegative->Open();
    const QString flag = m_qProductNegative->IsEmpty() ? QString() : m_qProductNegative->FieldByName("Negative").AsString();
    m_qProductNegative->Close();
    return flag;
}

bool TFrPos::CheckLineStock()
{
    if (!QDt->Active())
        return true;
    // On a line without a code the entry would only send the cursor back to
    // this cell, and the cashier could never leave it.
    if (!DmProduct->QChkProduct->Active() && !QDt->FieldByName("ProductCode").AsString().trimmed().isEmpty())
        ProductCodeExit(this);
    if (PosType != "P" || LineProductNegative() != "N")
        return true;

    const auto line = [this](const char* f) -> TField& { return QDt->FieldByName(f); };
    const int productId = line("Product").AsInteger();
    const int year = YearOfDate(QHd->FieldByName("PosDate").AsDateTime());
    const bool byUnits = PosStock::ByUnits();
    const double onHand = PosStock::OnHand(productId, line("ProductUnits").AsInteger(), line("Warehouse").AsInteger(), year);
    // What the bill already held when it was loaded goes back to the stock;
    // what its other lines of the same stock ask for is not there for this one.
    const OtherLines other = otherLinesOfTheStock(*QDt, byUnits);
    const double held = line("OldFraction").AsInteger() * line("OldQuantity").AsFloat() + other.Held;
    const double wanted = line("Fraction").AsInteger() * line("Quantity").AsFloat();
    const double most = onHand + held - other.Wanted;
    // Only what the bill takes more of than it held is checked: giving back is
    // never refused, even where the balance is below zero already.
    if (toStored(wanted) <= toStored(std::max(most, held - other.Wanted)))
        return true;
    Modal::ShowMessage(PosStock::ShortMessage(productId, most));
    QDt->Edit();
    line("Quantity").setValue(line("OldQuantity").IsNull() ? 0.0 : line("OldQuantity").AsFloat());
    return false;
}
