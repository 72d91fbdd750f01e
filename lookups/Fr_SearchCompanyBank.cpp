#include "lookups/Fr_SearchCompanyBank.h"
#include "platform/text/UserText.h"

TFrSearchCompanyBank* FrSearchCompanyBank = nullptr;

TFrSearchCompanyBank::TFrSearchCompanyBank(QWidget* parent) : TFrSearch(parent)
{
    setWindowTitle(ThaiText("ค้นหาธนาคารของกิจการ"));
    Label3->setText(ThaiText("ชื่อ"));
    QSearch->DatabaseName = "DMDATA";
    DgSearch->AddColumn("BankCode", 100, ThaiText("รหัส"));
    DgSearch->AddColumn("BankName", 250, ThaiText("ชื่อ"));
    DgSearch->AddColumn("AccountNo", 150, ThaiText("เลขที่บัญชี"));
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
    QSearch->SQL = {QString("SELECT BankCode, BankName, AccountNo FROM CompanyBank WHERE UPPER(BankName) LIKE UPPER(:Name)")
                    + (ActiveOnly ? " AND COALESCE(Blocked, 'N') <> 'Y'" : "") + " ORDER BY BankName"};
    QSearch->ParamByName("Name").setAsString("%" + Code->text().trimmed() + "%");
    QSearch->Open();
    TFrSearch::BtSearchClick(Sender);
}
