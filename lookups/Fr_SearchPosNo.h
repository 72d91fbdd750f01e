#pragma once
#include "lookups/Fr_SearchIvNo.h"

// Saved cash bills of one kind (PosType beginning with TypeFilter) by the last
// digits of their number and their customer; ResultCode is the chosen PosNo.
// The sale form keeps one in FrSearchPos.
class TFrSearchPos : public TFrSearchIvNo {
    Q_OBJECT
public:
    explicit TFrSearchPos(QWidget* parent = nullptr);

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
};
extern TFrSearchPos* FrSearchPos;
