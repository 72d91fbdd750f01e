#pragma once
#include "lookups/CustomerSearch.h"

// Customers of the head office (online) or of the company database (offline),
// branches included; the customer frame switches its queries. Made on first
// use and kept, criteria and all.
class TF_SearchCustomerPos : public TCustomerSearch {
    Q_OBJECT
public:
    explicit TF_SearchCustomerPos(QWidget* parent = nullptr);
    ~TF_SearchCustomerPos() override;

    bool Online = false; // set by the frame: the head office answered

    void FaGetProvince1BtSearchShipProvinceClick(QObject* Sender);
};
extern TF_SearchCustomerPos* F_SearchCustomerPos;
