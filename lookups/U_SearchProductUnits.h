#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Product units with their sale price of one price type, by name and bar code;
// ResultBarCode is the chosen unit's bar code. Made on first use and kept.
class TF_SearchProductUnits : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchProductUnits(QWidget* parent = nullptr);

    int PriceType = 0; // below 1: the company's default price type
    bool SmallestUnitOnly = false;
    QString ResultBarCode;

    QLabel *Label1, *Label2;
    QLineEdit* InputName;
    QCheckBox* FullWord;
    QLineEdit* EdBarcode;
    QPushButton *BSearch, *Bok, *BCancel;
    TDBGrid* SearchGrid;
    TQuery* Query1;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BSearchClick(QObject* Sender);
    void BokClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
extern TF_SearchProductUnits* F_SearchProductUnits;
