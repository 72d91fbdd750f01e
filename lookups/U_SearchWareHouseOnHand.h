#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBGrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

// The warehouses (or storage locations) of one product with their stock and
// open purchase and sales back orders. Made by the sale form for each search.
class TF_SearchWareHouseOnHand : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchWareHouseOnHand(QWidget* parent = nullptr);

    int ProductId = 0;
    int LocationMode = 0; // 1 lists warehouses, any other value storage locations
    QString ResultWhCode;

    // The line of QSearch rebuilt by every search.
    static constexpr int FilterLine = 5;

    QPushButton *Bok, *BCancel;
    QCheckBox* DisplayWHonhand;
    TDBGrid* DisplayData;
    TQuery* QSearch;

    void FormShow(QObject* Sender);
    void DisplayWHonhandClick(QObject* Sender);
    void DisplayDataKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
extern TF_SearchWareHouseOnHand* F_SearchWareHouseOnHand;
