#include "lookups/U_SearchCustomerPos.h"

TF_SearchCustomerPos* F_SearchCustomerPos = nullptr;

TF_SearchCustomerPos::TF_SearchCustomerPos(QWidget* parent) : TCustomerSearch(parent)
{
    setObjectName("F_SearchCustomerPos");
}

TF_SearchCustomerPos::~TF_SearchCustomerPos()
{
    // Kept in the global: whoever destroys it (its parent window too) clears it.
    if (F_SearchCustomerPos == this)
        F_SearchCustomerPos = nullptr;
}
