#include "lookups/Fr_SearchProdAttrCode.h"

TFrSearchProdAttrCode* FrSearchProdAttrCode = nullptr;

TFrSearchProdAttrCode::TFrSearchProdAttrCode(QWidget* parent)
    : TAttrCodePicker(parent, {QString::fromUtf8("ค้นหาคุณสมบัติสินค้า"), "ProdAttrCode", "ProdAttrGroup", false, false})
{
    setObjectName("FrSearchProdAttrCode");
}
