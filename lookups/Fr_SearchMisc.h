#pragma once
#include "lookups/Fr_Search.h"

// Codes of one Misc group by description; ResultCode is the ResultField column. Kept in FrSearchMisc.
class TFrSearchMisc : public TFrSearch {
    Q_OBJECT
public:
    explicit TFrSearchMisc(QWidget* parent = nullptr);
    QString GroupCode;
    QString ResultField;
    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
};
extern TFrSearchMisc* FrSearchMisc;
