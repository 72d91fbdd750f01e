/*
 * Builds a one-row salesman entry whose lookup reads the Salesman table, passes only rows with
 * status Y and refuses an empty value. The search button is live only while the edit has the
 * focus; F5 or a click opens the salesman search and hands the chosen code to the edit. On
 * leaving, QSalesman fetches the row for the typed code. When a host has cleared the lookup
 * filter, a suspended salesman is refused and wiped from the edit, the label and the bound field.
 */
#include "lookups/Fa_GetSalesman.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/U_SearchSalesman.h"
#include "platform/ui/Modal.h"

TFaGetSalesman::TFaGetSalesman(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetSalesman");
    Label1 = new QLabel(UserText("รหัสพนักงานขาย", "Salesman code"), this);
    Label2 = new QLabel("*", this);
    Salesman = new TKIdLookup(this);
    // No data field is bound here, unlike the Misc frames; the host binds the edit to its own
    // field.
    SetUpFrameLookup(Salesman, "Salesman");
    Salesman->K_LookupTableName = "Salesman";
    Salesman->K_LookupIDField = "Id";
    Salesman->K_LookupEditField = "Code";
    Salesman->K_DescriptionField = "Name";
    Salesman->K_Filter = "Status = :FilterStatus";
    // Only active salesmen pass the lookup. A host that replaces this filter with an empty one
    // switches on the suspended check in SalesmanExit instead.
    Salesman->K_FilterParams = {{"FilterStatus", "Y"}};
    Salesman->K_AllowNull = false;
    BtSearchSalesman = NewFrameSearchButton(this, "BtSearchSalesman", UserText("ค้นหารหัสพนักงานขาย", "Search salesman codes"));
    SalesmanName = NewFrameDescription(this, "SalesmanName");
    Salesman->K_DescriptionLabel = SalesmanName;
    Salesman->K_FieldName = {"พนักงานขาย", "Salesman"};
    // The search lists suspended salesmen too: choosing one is refused as suspended.
    Salesman->K_OutsideFilterText = {"พนักงานขาย ถูกระงับไปแล้ว  !", "Salesman: suspended: %1"};
    LayOutFrameRow(this, {Label1, Label2, Salesman, BtSearchSalesman, SalesmanName});

    QSalesman = new TQuery("DMDATA",
                           {"SELECT id, code, name, surname, department, status, startdate, stopdate,",
                            "  address1, address2, address3, province, zipcode, phoneno, faxno, email",
                            "FROM Salesman WHERE code = :getcode"},
                           this);
    QSalesman->Name = "QSalesman";

    Salesman->OnEnter = [this](QObject* s) { SalesmanEnter(s); };
    Salesman->OnExit = [this](QObject* s) { SalesmanExit(s); };
    Salesman->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { SalesmanKeyDown(s, k, m); };
    connect(BtSearchSalesman, &QToolButton::clicked, this, [this] { BtSearchSalesmanClick(BtSearchSalesman); });
}

void TFaGetSalesman::SalesmanEnter(QObject*)
{
    BtSearchSalesman->setEnabled(true);
}

void TFaGetSalesman::SalesmanExit(QObject*)
{
    BtSearchSalesman->setEnabled(false);
    const QString code = Salesman->text().trimmed();
    if (code.isEmpty())
        return;
    // The query is closed first so that the new code parameter takes effect when it is opened
    // again.
    QSalesman->Close();
    QSalesman->ParamByName("getcode").setAsString(code);
    QSalesman->Open();
    // A code with no matching row is left as typed; nothing is reported from here.
    if (QSalesman->IsEmpty())
        return;
    // With the usual filter the lookup itself refuses a suspended salesman.
    if (Salesman->K_Filter.trimmed().isEmpty() && QSalesman->FieldByName("Status").AsString() == "N") {
        Modal::MessageDlg(UserText("พนักงานขาย ถูกระงับไปแล้ว  !", "The salesman is suspended!"), MsgIcon::Information, mbOK);
        SalesmanName->clear();
        Salesman->clear();
        // The record must not keep the suspended salesman either.
        if (Salesman->Link.Field())
            Salesman->Link.Write(QVariant());
        // The focus returns only after the current focus change has ended, bringing the user back
        // to the cleared edit.
        RefocusLater(Salesman);
    }
}

void TFaGetSalesman::SalesmanKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F5)
        BtSearchSalesmanClick(this);
}

void TFaGetSalesman::BtSearchSalesmanClick(QObject*)
{
    // The search dialog is created once and reused on later searches, unlike the warehouse and
    // Misc searches, which are rebuilt each time.
    if (!F_SearchSalesman)
        F_SearchSalesman = new TF_SearchSalesman(window());
    if (Modal::ShowModal(F_SearchSalesman) == mrOk)
        PutSearchedCode(Salesman, F_SearchSalesman->ResultCode);
}
