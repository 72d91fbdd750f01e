#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QPushButton>

// The units of one product that carry any of the requested kinds, smallest
// fraction first; ResultUnitName is the chosen unit. OK on an empty list gives
// Cancel. Kept in FrSearchUnit.
class TFrSearchUnit : public QDialog {
    Q_OBJECT
public:
    explicit TFrSearchUnit(QWidget* parent = nullptr);

    int ProductId = 0;
    bool ForSale = false;
    bool ForPurc = false;
    bool ForStock = false;
    bool ForSmall = false;
    QString ResultUnitName;

    TDBGrid* DgSearch;
    QPushButton *BtSelected, *BtCancel;
    TQuery* QSearch;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
extern TFrSearchUnit* FrSearchUnit;
