#pragma once
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Code-entry frame of a CITY code of Misc; the host's "Province" field holds its id.
class TFaGetProvince : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetProvince(QWidget* parent = nullptr);

    QLabel* Label1;
    TKIdLookup* Province;
    QToolButton* BtSearchShipProvince;
    QLabel* ProvinceName;

    void ProvinceEnter(QObject* Sender);
    void ProvinceExit(QObject* Sender);
    void ProvinceKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchShipProvinceClick(QObject* Sender);
};
