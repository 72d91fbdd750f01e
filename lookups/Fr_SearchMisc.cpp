/*
 * Searches one Misc group by description. The text in Code matches anywhere in Description with
 * case ignored, the list is filled as soon as the dialog shows, and the result comes from the
 * ResultField column.
 */
#include "lookups/Fr_SearchMisc.h"
#include "platform/text/UserText.h"

TFrSearchMisc* FrSearchMisc = nullptr;

TFrSearchMisc::TFrSearchMisc(QWidget* parent) : TFrSearch(parent)
{
    Label3->setText(UserText("รายละเอียด", "Description"));
    QSearch->DatabaseName = "DMDATA";
    QSearch->SQL = {"SELECT Id, GroupCode, Code, Description", "FROM Misc",
                    "WHERE GroupCode = :GroupCode AND UPPER(Description) LIKE UPPER(:Text)", "ORDER BY Description"};
    DgSearch->AddColumn("Description", 400, UserText("รายละเอียด", "Description"));
    DgSearch->AddColumn("Code", 100, UserText("รหัส", "Code"));
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

void TFrSearchMisc::FormShow(QObject* Sender)
{
    TFrSearch::FormShow(Sender);
    KeyField = ResultField;
    // On show, an empty Code gives the pattern %%, which lists every row of the group that has a
    // description.
    BtSearchClick(this);
    Code->setFocus();
}

void TFrSearchMisc::BtSearchClick(QObject* Sender)
{
    QSearch->Close();
    QSearch->ParamByName("GroupCode").setAsString(GroupCode);
    QSearch->ParamByName("Text").setAsString("%" + Code->text().trimmed() + "%");
    TFrSearch::BtSearchClick(Sender);
}
