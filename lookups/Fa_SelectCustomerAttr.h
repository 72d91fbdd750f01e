#pragma once
#include "lookups/AttrRangeFrame.h"

// Ranges of customer attribute codes, one row per attribute group; an empty
// group list disables the grid.
class TFaSelectCustomerAttr : public TAttrRangeFrame {
    Q_OBJECT
public:
    explicit TFaSelectCustomerAttr(QWidget* parent = nullptr);

    QTableWidget* DgSelectCusAttr;
    TQuery* QCusAttrGroup;

    void DgSelectCusAttrEnter(QObject* Sender) { GridEnter(Sender); }
    void DgSelectCusAttrExit(QObject* Sender) { GridExit(Sender); }
    void DgSelectCusAttrKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) { GridKeyDown(Sender, Key, Shift); }
    void DgSelectCusAttrEditButtonClick(QObject* Sender) { GridEditButtonClick(Sender); }

protected:
    bool PickCode(int groupId, QString& code) override;
};
