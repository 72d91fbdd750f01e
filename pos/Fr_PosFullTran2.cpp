/*
 * Connects the inherited full-tax-invoice form's two search callbacks to this form's handlers: a
 * modal bill search whose chosen number is used only on OK, and a buyer search over
 * FrSearchCustomerPosHeader.
 */
#include "pos/Fr_PosFullTran2.h"
#include "lookups/Fr_SearchCustomerPosHeader.h"
#include "lookups/Fr_SearchPosHeader.h"
#include "platform/ui/Modal.h"

TFrPosFullTran2* FrPosFullTran2 = nullptr;

TFrPosFullTran2::TFrPosFullTran2(QWidget* parent) : TFrPosFullTran(parent)
{
    setObjectName("FrPosFullTran2");
    UseTables({"PosHeader", "PosDetail", "PosHeader", false});
    OnSearchShotNo = [this](QObject* s) { BSearchShotNoClick(s); };
    OnSearchName = [this](QObject* s) { BSearchNameClick(s); };
}

TFrPosFullTran2::~TFrPosFullTran2()
{
    // Clears the global only while it still points at this instance, so a newer live form keeps
    // its pointer.
    if (FrPosFullTran2 == this)
        FrPosFullTran2 = nullptr;
}

void TFrPosFullTran2::BSearchShotNoClick(QObject*)
{
    TFrSearchPosHeader search(this);
    if (Modal::ShowModal(&search) == mrOk)
        TakeSearchedNumber(search.ResultCode);
}

void TFrPosFullTran2::BSearchNameClick(QObject*)
{
    SearchBuyer(FrSearchCustomerPosHeader);
}
