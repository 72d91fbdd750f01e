#include "lookups/Fr_SearchCusAttrCode.h"
#include "platform/text/UserText.h"

TFrSearchCusAttrCode* FrSearchCusAttrCode = nullptr;

TFrSearchCusAttrCode::TFrSearchCusAttrCode(QWidget* parent)
    : TAttrCodePicker(parent, {UserText("ค้นหาคุณสมบัติลูกค้า", "Search customer attributes"), "CusAttrCode", "CusAttrGroup", true, true})
{
    setObjectName("FrSearchCusAttrCode");
}

TFrSearchCusAttrCode::~TFrSearchCusAttrCode()
{
    // Kept in the global: whoever destroys it (its parent window too) clears it.
    if (FrSearchCusAttrCode == this)
        FrSearchCusAttrCode = nullptr;
}
