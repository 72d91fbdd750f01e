/*
 * Lists the company's bank accounts whose name contains the typed text, optionally only those not
 * blocked, and returns BankCode as ResultCode through the TFrSearch closing path.
 */
#include "lookups/Fr_SearchCompanyBank.h"
#include "platform/text/UserText.h"

TFrSearchCompanyBank* FrSearchCompanyBank = nullptr;

TFrSearchCompanyBank::TFrSearchCompanyBank(QWidget* parent) : TFrSearch(parent)
{
    setWindowTitle(UserText("ค้นหาธนาคารของกิจการ", "Search the company's banks"));
    Label3->setText(UserText("ชื่อ", "Name"));
    QSearch->DatabaseName = "DMDATA";
    DgSearch->AddColumn("BankCode", 100, UserText("รหัส", "Code"));
    DgSearch->AddColumn("BankName", 250, UserText("ชื่อ", "Name"));
    DgSearch->AddColumn("AccountNo", 150, UserText("เลขที่บัญชี", "Account number"));
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

void TFrSearchCompanyBank::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    KeyField = "BankCode";
    Code->setFocus();
}

void TFrSearchCompanyBank::BtSearchClick(QObject* Sender)
{
    QSearch->Close();
    // The statement is rebuilt at each search so a change to ActiveOnly takes effect. The base
    // call then reopens it, ordered by bank name, and focuses the grid when rows came back.
    QSearch->SQL = {QString("SELECT BankCode, BankName, AccountNo FROM CompanyBank WHERE UPPER(BankName) LIKE UPPER(:Name)")
                    + (ActiveOnly ? " AND COALESCE(Blocked, 'N') <> 'Y'" : "") + " ORDER BY BankName"};
    QSearch->ParamByName("Name").setAsString("%" + Code->text().trimmed() + "%");
    QSearch->Open();
    TFrSearch::BtSearchClick(Sender);
}
