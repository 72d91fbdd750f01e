/*
 * Builds a one-row frame for entering a company bank by code: a lookup edit bound to the host's
 * CompanyBank field, a search button, and a label that shows BankName. The search button is
 * enabled only while the edit has focus, and F5 in the edit opens the same search. A confirmed
 * search writes the chosen code into the edit.
 */
#include "lookups/Fa_GetCompanyBank.h"
#include "platform/text/UserText.h"
#include "lookups/Fa_Lookup.h"
#include "lookups/Fr_SearchCompanyBank.h"
#include "platform/ui/Modal.h"

TFaGetCompanyBank::TFaGetCompanyBank(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaGetCompanyBank");
    Label1 = new QLabel(UserText("รหัสธนาคาร", "Bank code"), this);
    CompanyBank = new TKIdLookup(this);
    SetUpFrameLookup(CompanyBank, "CompanyBank");
    CompanyBank->K_LookupTableName = "CompanyBank";
    CompanyBank->K_LookupIDField = "Id";
    CompanyBank->K_LookupEditField = "BankCode";
    CompanyBank->K_DescriptionField = "BankName";
    // COALESCE counts a Null Blocked as 'N', so only rows marked 'Y' are kept out.
    CompanyBank->K_Filter = "COALESCE(Blocked, 'N') <> :FilterBlocked";
    CompanyBank->K_FilterParams = {{"FilterBlocked", "Y"}};
    CompanyBank->K_AllowNull = false;
    CompanyBank->SetDataField("CompanyBank");
    BtSearch = NewFrameSearchButton(this, "BtSearch", UserText("ค้นหารหัสธนาคาร", "Search bank codes"));
    BankName = NewFrameDescription(this, "BankName");
    CompanyBank->K_DescriptionLabel = BankName;
    CompanyBank->K_FieldName = {"ธนาคาร", "Bank"};
    LayOutFrameRow(this, {Label1, CompanyBank, BtSearch, BankName});

    CompanyBank->OnEnter = [this](QObject* s) { CompanyBankEnter(s); };
    CompanyBank->OnExit = [this](QObject* s) { CompanyBankExit(s); };
    CompanyBank->OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { CompanyBankKeyDown(s, k, m); };
    connect(BtSearch, &QToolButton::clicked, this, [this] { BtSearchClick(BtSearch); });
}

void TFaGetCompanyBank::CompanyBankEnter(QObject*)
{
    BtSearch->setEnabled(true);
}

void TFaGetCompanyBank::CompanyBankExit(QObject*)
{
    BtSearch->setEnabled(false);
}

void TFaGetCompanyBank::CompanyBankKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    // F5 opens the search even though the button is the usual way in.
    if (Key == Qt::Key_F5)
        BtSearchClick(this);
}

void TFaGetCompanyBank::BtSearchClick(QObject*)
{
    // The dialog is made on the first search, parented to the frame's window, and reused on later
    // searches.
    if (!FrSearchCompanyBank)
        FrSearchCompanyBank = new TFrSearchCompanyBank(window());
    FrSearchCompanyBank->ActiveOnly = true;
    if (Modal::ShowModal(FrSearchCompanyBank) != mrOk)
        return;
    // Hosts keep the edit disabled until a bank has been searched.
    CompanyBank->setEnabled(true);
    BtSearch->setEnabled(true);
    CompanyBank->setFocus();
    CompanyBank->setText(FrSearchCompanyBank->ResultCode);
}
