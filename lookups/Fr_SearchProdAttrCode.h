#pragma once
#include "lookups/AttrCodePicker.h"

// Codes of one product attribute group, found by description on Enter. Made for
// each pick.
class TFrSearchProdAttrCode : public TAttrCodePicker {
    Q_OBJECT
public:
    explicit TFrSearchProdAttrCode(QWidget* parent = nullptr);
};
extern TFrSearchProdAttrCode* FrSearchProdAttrCode;
