/*
 * Searches saved cash bills of the PosHd tables with the shared bill statement, adding a PosType
 * condition to the number and customer ones.
 */
#include "lookups/Fr_SearchPosNo.h"
#include "platform/text/UserText.h"
#include "lookups/BillSearch.h"

TFrSearchPos* FrSearchPos = nullptr;

TFrSearchPos::TFrSearchPos(QWidget* parent) : TFrSearchIvNo(parent)
{
    setWindowTitle(UserText("ค้นหารายการขายสด", "Search cash bills"));
    // A bill without a customer row has no code to compare and is not listed.
    QSearch->SQL = BillSearchStatement(
        "PosHd", "Where (H.PosNo Like :GetNo) And (C.Code Like :GetCode) And (H.PosType Like :GetType)");
    AddBillSearchColumns(*this);
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

void TFrSearchPos::FormShow(QObject* Sender)
{
    TFrSearchIvNo::FormShow(Sender);
    KeyField = "PosNo";
}

void TFrSearchPos::BtSearchClick(QObject* Sender)
{
    PrepareBillSearch(*this);
    // TypeFilter is a prefix: A lists the types starting with A, and an empty filter gives % and
    // lists every type that is not null.
    QSearch->ParamByName("GetType").setAsString(TypeFilter + "%");
    TFrSearch::BtSearchClick(Sender);
}
