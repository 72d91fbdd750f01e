#pragma once
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Code-entry frame of a warehouse or storage location; the host names the field
// that holds the id. With the user-warehouse check on, only the user's
// warehouses can be entered.
class TFaGetWarehouse : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetWarehouse(QWidget* parent = nullptr);

    bool ActiveOnly = false;
    int LocationMode = 0; // 0 all, 1 warehouses only, 2 storage locations only

    QLabel* Label1;
    TKIdLookup* Warehouse;
    QToolButton* BtSearchWarehouse;
    QLabel* WarehouseName;

    void WarehouseEnter(QObject* Sender);
    void WarehouseExit(QObject* Sender);
    void WarehouseKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchWarehouseClick(QObject* Sender);
};
