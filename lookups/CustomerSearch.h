#pragma once
#include "lookups/Fa_GetProvince.h"
#include "lookups/Fa_GetSalesman.h"
#include "lookups/Fa_SelectCustomerAttr.h"
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// What the two customer searches share: customers by code, names, telephone,
// fax, salesman, province and attribute ranges. OK hands over the chosen row's
// code and Thai name (both empty on an empty list or Cancel).
class TCustomerSearch : public QDialog {
    Q_OBJECT
public:
    bool IncludeBlocked = false; // false: Blocked "N" only; true: all but Blocked "Z"
    QString ResultCode;
    QString ResultName;

    QLabel *Name, *Label1, *Label2, *Label3, *LFax;
    QLineEdit *CustomerName, *CustomerNameEng, *CustomerCode, *PhoneNo, *Fax;
    TFaGetSalesman* FaGetSalesman1;
    TFaGetProvince* FaGetProvince1;
    TFaSelectCustomerAttr* FaSelectCustomerAttr1;
    QPushButton *BtSearch, *Btok, *BtCancel;
    TDBGrid* ListData;
    TQuery* QSearch;
    TQuery* QNull; // holds the salesman and province frames' ids
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void ListDataTitleClick(TField* Field);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void CustomerNameExit(QObject* Sender);
    void FaSelectCustomerAttr1DgSelectCusAttrEnter(QObject* Sender);
    void FaSelectCustomerAttr1DgSelectCusAttrExit(QObject* Sender);
    void done(int r) override;

protected:
    // sortIndex: the unit's own CustomerSortIndex, the index of the column whose title was clicked last.
    TCustomerSearch(QWidget* parent, int& sortIndex);
    // Whether customers with a StoreCode (branches) stay out of the list.
    virtual bool LeavesBranchesOut() const { return false; }
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int& m_sortIndex;
};
