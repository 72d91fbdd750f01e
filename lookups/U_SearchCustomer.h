#pragma once
#include "lookups/CustomerSearch.h"

// Customers of the company database; without AllowBranch, branches (customers
// with a StoreCode) are left out. Made per search.
class TF_SearchCustomer : public TCustomerSearch {
    Q_OBJECT
public:
    explicit TF_SearchCustomer(QWidget* parent = nullptr);

    bool AllowBranch = false;

protected:
    bool LeavesBranchesOut() const override { return !AllowBranch; }
};
extern TF_SearchCustomer* F_SearchCustomer;
