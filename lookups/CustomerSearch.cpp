#include "lookups/CustomerSearch.h"
#include "platform/ui/Modal.h"

TCustomerSearch::TCustomerSearch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("ค้นหาลูกค้า/สมาชิก"));
    FaGetSalesman1 = new TFaGetSalesman(this);
    FaGetProvince1 = new TFaGetProvince(this);
    FaSelectCustomerAttr1 = new TFaSelectCustomerAttr(this);
    QSearch = new TQuery("DMDATA", {}, this);
    QSearch->Name = "QSearch";
    QNull = new TQuery("DMDATA", {"SELECT 0 AS SalesId, 0 AS ProvinceId FROM NullTable"}, this);
    QNull->Name = "QNull";
    QNull->CachedUpdates = true;
}

void TCustomerSearch::done(int r)
{
    if (r == mrOk && QSearch->Active() && !QSearch->IsEmpty()) {
        ResultCode = QSearch->FieldByName("Code").AsString();
        ResultName = QSearch->FieldByName("Name").AsString();
    } else {
        ResultCode.clear();
        ResultName.clear();
    }
    QSearch->Close();
    QNull->Close();
    QDialog::done(r == 0 ? int(mrCancel) : r);
}
