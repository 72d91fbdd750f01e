/*
 * Checks run before a bill is saved. Each returns an empty string when the value passes, or a
 * message for the cashier when it does not. SerialProblem and WarehouseProblem look the value up
 * on the DMDATA connection. AmountProblem reads the line and header data sets as they stand.
 * SerialProblem adds every accepted serial Id to SeenSerials, so a serial given twice to the same
 * set is reported as sold the second time.
 */
#include "pos/U_PosSaveChecks.h"
#include "platform/text/UserText.h"
#include "platform/db/TQuery.h"
#include "pos/U_PosLimits.h"
#include "pos/U_PosPayment.h"

namespace {
int idOf(const QVariant& v)
{
    // A null value gives 0, which every caller refuses as missing because it only accepts an Id
    // above 0.
    return v.isNull() ? 0 : v.toInt();
}
} // namespace

QString SerialProblem(int Product, const QVariant& SerialNo, const QString& Serial,
                      const QVariant& LoadedSerialNo, QSet<int>& SeenSerials)
{
    const QString typed = Serial.trimmed();
    const QString notFound = UserText("ไม่พบ Serial ", "Serial not found: ") + typed;
    const QString sold = "Serial " + typed + UserText(" ถูกตัดไปแล้ว", " is sold already");
    const int id = idOf(SerialNo);
    if (id <= 0)
        return notFound;
    // The Id is looked up together with the product, so a serial of another product is not found.
    TQuery q("DMDATA", {"SELECT Serial, OnHand FROM SerialNo WHERE Id = :Id AND Product = :Product"});
    q.Name = "QSaveSerial";
    q.ParamByName("Id").setAsInteger(id);
    q.ParamByName("Product").setAsInteger(Product);
    q.Open();
    // The stored serial must also equal the typed text once both are trimmed, so an Id that no
    // longer matches what the cashier typed counts as not found.
    if (q.IsEmpty() || q.FieldByName("Serial").AsString().trimmed() != typed)
        return notFound;
    if (SeenSerials.contains(id))
        return sold;
    // A serial that is not on hand still passes when it is the one the line held as loaded
    // (LoadedSerialNo). Saving a loaded bill again therefore does not refuse its own serial.
    if (q.FieldByName("OnHand").AsString() != QLatin1String("Y") && idOf(LoadedSerialNo) != id)
        return sold;
    // The Id is recorded only after every check has passed, so a refused serial does not block a
    // later line.
    SeenSerials.insert(id);
    return QString();
}

QString WarehouseProblem(const QVariant& Warehouse)
{
    const QString missing = UserText("ไม่ได้ระบุ คลังสินค้า", "no warehouse");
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
    // A column the data set lacks, or a null value, counts as fitting. Any other value must be
    // finite and, rounded to four decimals, below 1e14.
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
    // No amount of a bill is below zero, whatever made it so (a customer's
    // fixed discount above a line's amount, figures typed before the checks).
    const auto belowZero = [](const TDataSet& ds, int row, const char* const* columns) {
        for (; *columns; ++columns) {
            const TField* f = ds.FindField(*columns);
            const QVariant v = f ? ds.RowValue(row, f->Index()) : QVariant();
            // Values are compared in satang, so -0.004 rounds to 0 and is not counted as below
            // zero.
            if (!v.isNull() && Satang(v.toDouble()) < 0)
                return true;
        }
        return false;
    };
    const TField* code = Dt.FindField("ProductCode");
    const TField* product = Dt.FindField("Product");
    // Lines are checked in row order, and the first problem found is the one returned.
    for (int r = 0; r < Dt.RecordCount(); ++r) {
        // The lines without a product are not stored.
        if (product && Dt.RowValue(r, product->Index()).toInt() <= 0)
            continue;
        const QString named = code ? Dt.RowValue(r, code->Index()).toString().trimmed() : QString();
        if (!fits(Dt, r, lineColumns))
            return tooLarge + UserText(" (สินค้า %1)", " (product %1)").arg(named);
        // A line without a quantity is told so by the completeness check.
        static const char* const moneyColumns[] = {"Price", "DiscountAmt", "Total", "ProductAmount", nullptr};
        const TField* quantity = Dt.FindField("Quantity");
        // Quantity is left out of the below-zero columns. A line whose quantity is 0 or less skips
        // the test, but a data set without a Quantity column is always tested.
        if ((!quantity || Dt.RowValue(r, quantity->Index()).toDouble() > 0) && belowZero(Dt, r, moneyColumns))
            return UserText("ส่วนลดของรายการเกินยอดเงินของรายการ (สินค้า %1)",
                            "The line's discount is more than its amount (product %1)")
                .arg(named);
    }
    // Only the header's current row is checked. Change is tested for size but not for sign.
    if (Hd.RecordCount() > 0 && Hd.CurrentRow() >= 0) {
        if (!fits(Hd, Hd.CurrentRow(), billColumns))
            return tooLarge;
        // A change below zero is a short payment, which the payment's own check tells.
        static const char* const paidColumns[] = {"NoTaxAmt", "TaxAmt",   "TaxTotal",   "Total",  "DiscAmt1",
                                                  "DiscAmt2", "DiscAmt3", "Cash",       "Coupon", "CardAmount",
                                                  "BankAmount", nullptr};
        if (belowZero(Hd, Hd.CurrentRow(), paidColumns))
            return UserText("ยอดเงินของบิลติดลบ หรือส่วนลดท้ายบิลเกินยอดที่ลดได้",
                            "An amount of the bill is below zero, or an end-of-bill discount is more than it reduces");
    }
    return QString();
}
