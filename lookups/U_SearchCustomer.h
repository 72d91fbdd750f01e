#pragma once
#include "lookups/CustomerSearch.h"

// Customers of the company database; can leave branches out. Made per search.
class TF_SearchCustomer : public TCustomerSearch {
    Q_OBJECT
public:
    explicit TF_SearchCustomer(QWidget* parent = nullptr);

    bool AllowBranch = false;
};
extern TF_SearchCustomer* F_SearchCustomer;
