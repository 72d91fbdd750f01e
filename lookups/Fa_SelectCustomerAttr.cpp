#include "lookups/Fa_SelectCustomerAttr.h"

TFaSelectCustomerAttr::TFaSelectCustomerAttr(QWidget* parent) : QFrame(parent)
{
    setObjectName("FaSelectCustomerAttr");
    QCusAttrGroup = new TQuery("DMDATA", {"SELECT G.Id, G.Code, G.Description FROM CusAttrGroup G ORDER BY G.Description"}, this);
    QCusAttrGroup->Name = "QCusAttrGroup";
}
