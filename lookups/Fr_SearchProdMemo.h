#pragma once
#include "lookups/Fr_Search.h"

// Product memo lines by code prefix; ResultCode is the ResultField column.
class TFrSearchProdMemo : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchProdMemo(QWidget* parent = nullptr);
    QString ResultField;
    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
};
extern TFrSearchProdMemo* FrSearchProdMemo;
