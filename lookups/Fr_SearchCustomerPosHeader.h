#pragma once
#include "lookups/Fr_SearchCustomerPosHd.h"

// The buyer search over the second bill tables (PosHeader). Made on first use
// into FrSearchCustomerPosHeader and kept.
class TFrSearchCustomerPosHeader : public TFrSearchCustomerPosHd {
    Q_OBJECT
public:
    explicit TFrSearchCustomerPosHeader(QWidget* parent = nullptr);
    ~TFrSearchCustomerPosHeader() override;
};
extern TFrSearchCustomerPosHeader* FrSearchCustomerPosHeader;
