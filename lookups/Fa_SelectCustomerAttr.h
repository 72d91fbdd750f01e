#pragma once
#include "platform/db/TQuery.h"

#include <QFrame>

// Ranges of customer attribute codes, one row per attribute group.
class TFaSelectCustomerAttr : public QFrame {
    Q_OBJECT
public:
    explicit TFaSelectCustomerAttr(QWidget* parent = nullptr);

    TQuery* QCusAttrGroup;
};
