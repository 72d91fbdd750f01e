/*
 * Searches bills of the PosHeader tables with the shared bill statement and columns. Its number
 * and customer condition fills the WHERE, and each search sets the bill parameters before the base
 * search runs.
 */
#include "lookups/Fr_SearchPosHeader.h"
#include "platform/text/UserText.h"
#include "lookups/BillSearch.h"

TFrSearchPosHeader::TFrSearchPosHeader(QWidget* parent) : TFrSearchIvNo(parent)
{
    setWindowTitle(UserText("ค้นหารายการขายสด", "Search cash bills"));
    // A bill without a customer counts as having an empty code.
    QSearch->SQL = BillSearchStatement("PosHeader",
                                       "Where (H.PosNo Like :GetNo) And (COALESCE(C.Code, '') Like :GetCode)");
    AddBillSearchColumns(*this);
    OnShow = [this](QObject* s) { FormShow(s); };
    BtSearchOnClick = [this](QObject* s) { BtSearchClick(s); };
}

void TFrSearchPosHeader::FormShow(QObject* Sender)
{
    TFrSearchIvNo::FormShow(Sender);
    // Set after the inherited FormShow, which sets IvNo.
    KeyField = "PosNo";
}

void TFrSearchPosHeader::BtSearchClick(QObject* Sender)
{
    PrepareBillSearch(*this);
    TFrSearch::BtSearchClick(Sender);
}
