#include "lookups/U_SearchCustomer.h"

TF_SearchCustomer* F_SearchCustomer = nullptr;

TF_SearchCustomer::TF_SearchCustomer(QWidget* parent) : TCustomerSearch(parent)
{
    setObjectName("F_SearchCustomer");
}
