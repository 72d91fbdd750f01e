#include "lookups/Fr_SearchProdAttrCode.h"
#include "core/UserText.h"

TFrSearchProdAttrCode* FrSearchProdAttrCode = nullptr;

TFrSearchProdAttrCode::TFrSearchProdAttrCode(QWidget* parent)
    : TAttrCodePicker(parent, {ThaiText("ค้นหาคุณสมบัติสินค้า"), "ProdAttrCode", "ProdAttrGroup", false, false})
{
    setObjectName("FrSearchProdAttrCode");
}
