#pragma once
#include "pos/Fr_PosFullTran.h"

// The full tax invoice of program mode 5, on the second bill tables
// PosHeader/PosDetail with their own bill and buyer searches.
class TFrPosFullTran2 : public TFrPosFullTran {
    Q_OBJECT
public:
    explicit TFrPosFullTran2(QWidget* parent = nullptr);
    ~TFrPosFullTran2() override;

    void BSearchShotNoClick(QObject* Sender);
    void BSearchNameClick(QObject* Sender);
};

extern TFrPosFullTran2* FrPosFullTran2;
