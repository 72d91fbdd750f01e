#pragma once
#include "lookups/CustomerSearch.h"

// Customers of the head office (online) or of the company database (offline);
// the customer frame switches its queries. Made on first use and kept.
class TF_SearchCustomerPos : public TCustomerSearch {
    Q_OBJECT
public:
    explicit TF_SearchCustomerPos(QWidget* parent = nullptr);
    ~TF_SearchCustomerPos() override;

    bool Online = false;
};
extern TF_SearchCustomerPos* F_SearchCustomerPos;
