/*
 * Configures the shared attribute-code picker for product attributes, with its title and the
 * ProdAttrCode and ProdAttrGroup tables.
 */
#include "lookups/Fr_SearchProdAttrCode.h"
#include "platform/text/UserText.h"

TFrSearchProdAttrCode* FrSearchProdAttrCode = nullptr;

TFrSearchProdAttrCode::TFrSearchProdAttrCode(QWidget* parent)
    : TAttrCodePicker(parent, {UserText("ค้นหาคุณสมบัติสินค้า", "Search product attributes"), "ProdAttrCode", "ProdAttrGroup", false, false})
{
    setObjectName("FrSearchProdAttrCode");
}
