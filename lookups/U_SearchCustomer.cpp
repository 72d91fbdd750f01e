/*
 * Builds the company-database customer search on the shared customer-search base, giving it this
 * file's own sort index variable.
 */
#include "lookups/U_SearchCustomer.h"

TF_SearchCustomer* F_SearchCustomer = nullptr;

namespace {
int CustomerSortIndex = 0;
} // namespace

TF_SearchCustomer::TF_SearchCustomer(QWidget* parent) : TCustomerSearch(parent, CustomerSortIndex)
{
    setObjectName("F_SearchCustomer");
}
