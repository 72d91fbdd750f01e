/*
 * Builds a one-row tax code picker: a combo over the data module's tax list that stores the chosen
 * Id in the host's TaxCode field and shows each entry's Code and Rate. On leaving the combo, the
 * tax list's current Rate is copied into the host field named by RateFieldName, if a name is set.
 */
#include "lookups/Fa_GetTaxCode.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"

TFaGetTaxCode::TFaGetTaxCode(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetTaxCode");
    Label1 = new QLabel(UserText("อัตราภาษี", "Tax"), this);
    ListTaxCode = new TDBLookupCombo(this);
    ListTaxCode->setObjectName("ListTaxCode");
    ListTaxCode->LookupField = "Id";
    ListTaxCode->LookupDisplay = "Code;Rate";
    ListTaxCode->DropDownCount = 8;
    ListTaxCode->setToolTip(UserText("เลือกอัตราภาษี", "Choose the tax rate"));
    // The company data module's tax list, which the host opens and closes.
    if (DM)
        ListTaxCode->SetLookupSource(DM->DTax);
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
    // The name is trimmed first, so a RateFieldName of " VatRate " writes the host's VatRate
    // field.
    host->FieldByName(RateFieldName.trimmed()).setAsFloat(list->FieldByName("Rate").AsFloat());
}
