#pragma once
#include "lookups/AttrCodePicker.h"

// Codes of one customer attribute group, found by description or code as the
// text is typed. Kept in FrSearchCusAttrCode.
class TFrSearchCusAttrCode : public TAttrCodePicker {
    Q_OBJECT
public:
    explicit TFrSearchCusAttrCode(QWidget* parent = nullptr);
    ~TFrSearchCusAttrCode() override;
};
extern TFrSearchCusAttrCode* FrSearchCusAttrCode;
