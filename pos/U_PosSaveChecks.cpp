#include "pos/U_PosSaveChecks.h"
#include "platform/db/TQuery.h"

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
    const QString notFound = QString::fromUtf8("ไม่พบ Serial ") + typed;
    const QString sold = "Serial " + typed + QString::fromUtf8(" ถูกตัดไปแล้ว");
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
    const QString missing = QString::fromUtf8("ไม่ได้ระบุ คลังสินค้า");
    const int id = idOf(Warehouse);
    if (id <= 0)
        return missing;
    TQuery q("DMDATA", {"SELECT Id FROM Warehouse WHERE Id = :Id"});
    q.Name = "QSaveWarehouse";
    q.ParamByName("Id").setAsInteger(id);
    q.Open();
    return q.IsEmpty() ? missing : QString();
}
