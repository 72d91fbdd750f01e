#pragma once
#include "lookups/Fr_Search.h"

// The open work orders of one product with their totals, read only. Made and
// freed for each preview; it hands nothing back.
class TFrPreviewDetailMfg : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrPreviewDetailMfg(QWidget* parent = nullptr);

    QString ProductCode;

    QLabel* LbGetProdDesc;
    QLabel *LbSum01, *LbSum02, *LbSum03;
    TQuery* QGetProdDesc;

    void FormShow(QObject* Sender);
};
extern TFrPreviewDetailMfg* FrPreviewDetailMfg;
