#pragma once
#include <QObject>

// Product, unit, lot, serial and warehouse checks of the sale.
class TDmProduct : public QObject {
    Q_OBJECT
public:
    explicit TDmProduct(QObject* parent = nullptr) : QObject(parent) {}
    ~TDmProduct() override;
};

extern TDmProduct* DmProduct;
