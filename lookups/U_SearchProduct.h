/*
 * Declares a modal product search whose widgets, query and handlers are all public members, so
 * code outside the class can wire them and read ResultCode once the dialog has ended. Query1 feeds
 * the ListData grid. The handlers take the Sender and key signatures used by the other search
 * dialogs of this unit, and showEvent is overridden to react when the dialog is shown.
 */
#pragma once
#include "lookups/Fa_SelectProdAttr.h"
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Products other than goods by code, name and attribute ranges; ResultCode is
// the chosen code. Made on first use by TDmProduct::SearchProduct and kept.
class TF_SearchProduct : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchProduct(QWidget* parent = nullptr);

    QString ResultCode;

    QLabel *Label1, *Label2;
    QLineEdit* ProductName;
    QLineEdit* ProductCode;
    QComboBox* SearchMethod;
    QGroupBox* GroupBox1;
    TFaSelectProdAttr* FaSelectProdAttr1;
    QPushButton *BtSearch, *BtOK, *BtCancel;
    TDBGrid* ListData;
    TQuery* Query1;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void BtOKClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void ListDataTitleClick(TField* Field);
    void FaSelectProdAttr1DgSelectProdAttrEnter(QObject* Sender);
    void FaSelectProdAttr1DgSelectProdAttrExit(QObject* Sender);

protected:
    void showEvent(QShowEvent* e) override;
};
extern TF_SearchProduct* F_SearchProduct;
