#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Warehouses and storage locations by code or name; ResultCode is the code.
// Made for each search and destroyed after.
class TF_SearchWareHouse : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchWareHouse(QWidget* parent = nullptr);

    bool ActiveOnly = false;
    int LocationMode = 0; // 0 all, 1 warehouses only, 2 storage locations only
    QString ResultCode;

    QLabel* Label1;
    QLineEdit* SearchText;
    QPushButton *BSearch, *Bok, *BCancel;
    TDBGrid* DisplayGrid;
    TQuery* Query1;

    void FormShow(QObject* Sender);
    void BSearchClick(QObject* Sender);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
extern TF_SearchWareHouse* F_SearchWareHouse;
