#include "pos/U_PosSaveChecks.h"
#include "platform/text/UserText.h"
#include "platform/db/TQuery.h"
#include "pos/U_PosLimits.h"

namespace {
int idOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

QString SerialProblem(int Product, const QVariant& SerialNo, const QString& Serial,
                      const QVariant& LoadedSerialNo, QSet<int>& SeenSerials)
{
    const QString typed = Serial.trimmed();
    const QString notFound = ThaiText("ไม่พบ Serial ") + typed;
    const QString sold = "Serial " + typed + ThaiText(" ถูกตัดไปแล้ว");
    const int id = idOf(SerialNo);
    if (id <= 0)
        return notFound;
    TQuery q("DMDATA", {"SELECT Serial, OnHand FROM SerialNo WHERE Id = :Id AND Product = :Product"});
    q.Name = "QSaveSerial";
    q.ParamByName("Id").setAsInteger(id);
    q.ParamByName("Product").setAsInteger(Product);
    q.Open();
    if (q.IsEmpty() || q.FieldByName("Serial").AsString().trimmed() != typed)
        return notFound;
    if (SeenSerials.contains(id))
        return sold;
    if (q.FieldByName("OnHand").AsString() != QLatin1String("Y") && idOf(LoadedSerialNo) != id)
        return sold;
    SeenSerials.insert(id);
    return QString();
}

QString WarehouseProblem(const QVariant& Warehouse)
{
    const QString missing = ThaiText("ไม่ได้ระบุ คลังสินค้า");
    const int id = idOf(Warehouse);
    if (id <= 0)
        return missing;
    TQuery q("DMDATA", {"SELECT Id FROM Warehouse WHERE Id = :Id"});
    q.Name = "QSaveWarehouse";
    q.ParamByName("Id").setAsInteger(id);
    q.Open();
    return q.IsEmpty() ? missing : QString();
}

QString AmountProblem(const TDataSet& Hd, const TDataSet& Dt)
{
    const QString tooLarge = UserText("ยอดเงินมากเกินกว่าที่บันทึกได้", "The amount is too large");
    const auto fits = [](const TDataSet& ds, int row, const char* const* columns) {
        for (; *columns; ++columns) {
            const TField* f = ds.FindField(*columns);
            const QVariant v = f ? ds.RowValue(row, f->Index()) : QVariant();
            if (!v.isNull() && !FitsStoredNumber(v.toDouble()))
                return false;
        }
        return true;
    };
    static const char* const lineColumns[] = {"Quantity", "Price", "DiscountAmt", "Total", "ProductAmount", nullptr};
    static const char* const billColumns[] = {"NoTaxAmt", "TaxAmt",     "TaxTotal", "Total",      "DiscAmt1",
                                              "DiscAmt2", "DiscAmt3",   "Cash",     "CardAmount", "Coupon",
                                              "BankAmount", "Change",   nullptr};
    const TField* code = Dt.FindField("ProductCode");
    for (int r = 0; r < Dt.RecordCount(); ++r)
        if (!fits(Dt, r, lineColumns)) {
            const QString product = code ? Dt.RowValue(r, code->Index()).toString().trimmed() : QString();
            return tooLarge + UserText(" (สินค้า %1)", " (product %1)").arg(product);
        }
    if (Hd.RecordCount() > 0 && Hd.CurrentRow() >= 0 && !fits(Hd, Hd.CurrentRow(), billColumns))
        return tooLarge;
    return QString();
}
