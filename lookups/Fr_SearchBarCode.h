#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Product units by bar code and product name; ResultBarCode is the chosen
// unit's bar code. Made on first use by TDmProduct::SearchProductBarCode and kept.
class TFrSearchBarCode : public QDialog {
    Q_OBJECT
public:
    explicit TFrSearchBarCode(QWidget* parent = nullptr);

    QString ResultBarCode;
    bool IncludeBlocked = false;
    int VendorId = 0;
    bool ActiveBuyingOnly = false;
    bool SmallestUnitOnly = false;
    bool PurchasableOnly = false;

    // Lines of QSearch rewritten by every search.
    static constexpr int BarCodeLine = 31;
    static constexpr int FilterLine = 32;
    static constexpr int OrderLine = 33;

    QLabel *Label1, *Label2;
    QLineEdit* Name;
    QLineEdit* Code;
    QComboBox* SearchMethod;
    QPushButton *BtSearch, *BtOk, *BtCancel;
    TDBGrid* DgSearch;
    TQuery* QSearch;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DgSearchTitleClick(TField* Field);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
extern TFrSearchBarCode* FrSearchBarCode;
