/*
 * Builds a range-selection grid of product attribute codes on top of TAttrRangeFrame, with one row
 * per attribute group of product type P. The frame is given its title and false, where the
 * customer frame passes true. QProdAttrGroup supplies the rows, and PickCode opens the product
 * attribute code search for one group whenever the base frame asks for a code.
 */
#include "lookups/Fa_SelectProdAttr.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchProdAttrCode.h"
#include "platform/ui/Modal.h"

TFaSelectProdAttr::TFaSelectProdAttr(QWidget* parent)
    : TAttrRangeFrame(parent, UserText("คุณสมบัติสินค้า", "Product attributes"), false)
{
    setObjectName("FaSelectProdAttr");
    DgSelectProdAttr = Grid();
    DgSelectProdAttr->setObjectName("DgSelectProdAttr");
    QProdAttrGroup = new TQuery("DMDATA",
                                {"SELECT G.Id, G.Code, G.Description, C.Id AS BeginAttrId, C.Code AS BeginAttrCode,",
                                 "  C.Id AS EndAttrId, C.Code AS EndAttrCode, TRIM(G.Code) || TRIM(C.Code) AS BeginGroupCode,",
                                 "  TRIM(G.Code) || TRIM(C.Code) AS EndGroupCode",
                                 "FROM ProdAttrGroup G LEFT JOIN ProdAttrCode C ON C.ProdAttrGroup = G.Id AND C.Id = 0",
                                 "WHERE G.ProductType = :GetType",
                                 "ORDER BY G.Description"},
                                this);
    QProdAttrGroup->Name = "QProdAttrGroup";
    QProdAttrGroup->ParamByName("GetType").setAsString("P");
    SetUpQuery(QProdAttrGroup);
}

bool TFaSelectProdAttr::PickCode(int groupId, QString& code)
{
    // A new dialog is made for each pick and deleted afterwards, unlike the customer frame's
    // reused one. ResultCode is read even when the search is cancelled, and the caller then gets
    // false.
    FrSearchProdAttrCode = new TFrSearchProdAttrCode(window());
    FrSearchProdAttrCode->AttrGroupId = groupId;
    FrSearchProdAttrCode->Query1->DatabaseName = QProdAttrGroup->DatabaseName;
    const bool ok = Modal::ShowModal(FrSearchProdAttrCode) == mrOk;
    code = FrSearchProdAttrCode->ResultCode;
    delete FrSearchProdAttrCode;
    FrSearchProdAttrCode = nullptr;
    return ok;
}
