#include "lookups/Fr_SearchProdAttrCode.h"
#include "platform/text/UserText.h"

TFrSearchProdAttrCode* FrSearchProdAttrCode = nullptr;

TFrSearchProdAttrCode::TFrSearchProdAttrCode(QWidget* parent)
    : TAttrCodePicker(parent, {ThaiText("ค้นหาคุณสมบัติสินค้า"), "ProdAttrCode", "ProdAttrGroup", false, false})
{
    setObjectName("FrSearchProdAttrCode");
}
