#include "lookups/Fa_SelectCustomerAttr.h"
#include "platform/text/UserText.h"
#include "lookups/Fr_SearchCusAttrCode.h"
#include "platform/ui/Modal.h"

TFaSelectCustomerAttr::TFaSelectCustomerAttr(QWidget* parent)
    : TAttrRangeFrame(parent, UserText("คุณสมบัติ", "Attribute"), true)
{
    setObjectName("FaSelectCustomerAttr");
    DgSelectCusAttr = Grid();
    DgSelectCusAttr->setObjectName("DgSelectCusAttr");
    // No attribute code has the id 0: every row starts without codes, typed like the code column.
    QCusAttrGroup = new TQuery("DMDATA",
                               {"SELECT G.Id, G.Code, G.Description, C.Id AS BeginAttrId, C.Code AS BeginAttrCode,",
                                "  C.Id AS EndAttrId, C.Code AS EndAttrCode, G.Code || C.Code AS BeginGroupCode,",
                                "  G.Code || C.Code AS EndGroupCode",
                                "FROM CusAttrGroup G LEFT JOIN CusAttrCode C ON C.CusAttrGroup = G.Id AND C.Id = 0",
                                "ORDER BY G.Description"},
                               this);
    QCusAttrGroup->Name = "QCusAttrGroup";
    SetUpQuery(QCusAttrGroup);
}

bool TFaSelectCustomerAttr::PickCode(int groupId, QString& code)
{
    if (!FrSearchCusAttrCode)
        FrSearchCusAttrCode = new TFrSearchCusAttrCode(window());
    FrSearchCusAttrCode->AttrGroupId = groupId;
    // The group's id means something only in the database its row came from (the head office's, online).
    FrSearchCusAttrCode->Query1->DatabaseName = QCusAttrGroup->DatabaseName;
    if (Modal::ShowModal(FrSearchCusAttrCode) != mrOk)
        return false;
    code = FrSearchCusAttrCode->ResultCode;
    return true;
}
