#pragma once
#include "lookups/AttrRangeFrame.h"

// Ranges of product attribute codes, one row per attribute group of the
// product type in the parameter GetType ("P" unless the host sets another).
class TFaSelectProdAttr : public TAttrRangeFrame {
    Q_OBJECT
public:
    explicit TFaSelectProdAttr(QWidget* parent = nullptr);

    QTableWidget* DgSelectProdAttr;
    TQuery* QProdAttrGroup;

    void DgSelectProdAttrEnter(QObject* Sender) { GridEnter(Sender); }
    void DgSelectProdAttrExit(QObject* Sender) { GridExit(Sender); }
    void DgSelectProdAttrKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) { GridKeyDown(Sender, Key, Shift); }
    void DgSelectProdAttrEditButtonClick(QObject* Sender) { GridEditButtonClick(Sender); }

protected:
    bool PickCode(int groupId, QString& code) override;
};
