#include "lookups/Fa_GetTaxCode.h"
#include "lookups/Fa_Lookup.h"

TFaGetTaxCode::TFaGetTaxCode(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetTaxCode");
    Label1 = new QLabel(QString::fromUtf8("อัตราภาษี"), this);
    QTax = new TQuery("DMDATA", {"SELECT Id, Code, Rate FROM Tax ORDER BY Code"}, this);
    QTax->Name = "QTax";
    ListTaxCode = new TDBLookupCombo(this);
    ListTaxCode->setObjectName("ListTaxCode");
    ListTaxCode->LookupField = "Id";
    ListTaxCode->LookupDisplay = "Code;Rate";
    ListTaxCode->DropDownCount = 8;
    ListTaxCode->setToolTip(QString::fromUtf8("เลือกอัตราภาษี"));
    ListTaxCode->SetLookupSource(QTax);
    ListTaxCode->SetDataField("TaxCode");
    LayOutFrameRow(this, {Label1, ListTaxCode});
    ListTaxCode->OnExit = [this](QObject* s) { ListTaxCodeExit(s); };
}

void TFaGetTaxCode::ListTaxCodeExit(QObject*)
{
    TDataSet* list = ListTaxCode->LookupSource();
    TDataSet* host = ListTaxCode->Link.DataSource();
    if (RateFieldName.trimmed().isEmpty() || !list || !list->Active() || list->IsEmpty() || !host)
        return;
    host->FieldByName(RateFieldName.trimmed()).setAsFloat(list->FieldByName("Rate").AsFloat());
}
