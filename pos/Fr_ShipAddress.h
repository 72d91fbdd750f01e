#pragma once
#include "lookups/Fa_GetProvince.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBEdit.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

// The bill's ship-to address, typed straight into the header row; what is
// typed is part of the bill at once, so there is no cancel.
class TFrShipAddress : public QDialog {
    Q_OBJECT
public:
    explicit TFrShipAddress(QWidget* parent = nullptr);
    ~TFrShipAddress() override;

    QLabel* Label1;
    TDBEdit* ShipAddr1;
    TDBEdit* ShipAddr2;
    TDBEdit* ShipAddr3;
    TFaGetProvince* FaGetProvince1;
    QLabel* Label2;
    TDBEdit* ShipZipCode;
    QLabel* Label3;
    TDBEdit* ShipPhone;
    QPushButton* Bok;
    TKeyPreview* KeyPreview;

    // Binds every edit to the bill header of the form that opens the dialog.
    void SetDataSource(TDataSet* Header);

    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BokClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Created on first use and kept by the sale form.
extern TFrShipAddress* FrShipAddress;
