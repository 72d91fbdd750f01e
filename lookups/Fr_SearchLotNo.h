#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBDateEdit.h"
#include "platform/ui/TDBGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

// The sort column of the lot searches, shared by every dialog of the unit:
// 1 code, 2 description, 3 expiry date.
extern quint8 LotSortIndex;

// Lots by code, description and an expiry-date condition; lots that do not
// expire always pass the date condition. Made on first use by
// TDmProduct::SearchLotNo; its descendant serves the sale lines.
class TFrSearchLotNo : public QDialog {
    Q_OBJECT
public:
    explicit TFrSearchLotNo(QWidget* parent = nullptr);

    int ResultLotId = 0;   // left as it was when the dialog is cancelled
    QString ResultLotCode; // empty when cancelled or nothing was listed

    // Lines of QSearch rewritten by every search.
    static constexpr int DateLine = 3;
    static constexpr int FilterLine = 4;
    static constexpr int OrderLine = 5;

    QLabel *Label1, *Label2, *Label3;
    QLineEdit* Code;
    QLineEdit* Description;
    QComboBox* DateCondition;
    TDBDateEdit* ExpiredDate;
    QPushButton *BSearch, *BtSelect, *BtCancel;
    TDBGrid* DgSearch;
    TQuery* QSearch;
    TKeyPreview* KeyPreview;

    // The handler bound to BSearch and to Enter; a descendant rebinds it.
    std::function<void(QObject*)> BSearchOnClick;

    void FormShow(QObject* Sender);
    void BSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DgSearchTitleClick(TField* Field);
    void DateConditionChange(QObject* Sender);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    // The search step shared with the descendant: the date, text and order lines, then open.
    bool PrepareSearch();
};
extern TFrSearchLotNo* FrSearchLotNo;

// The lot search restricted to the lots received or produced for one product.
// Made by the sale form for each search and destroyed after.
class TFrSearchLotNoIV : public TFrSearchLotNo {
    Q_OBJECT
public:
    explicit TFrSearchLotNoIV(QWidget* parent = nullptr);

    int ProductId = 0;

    void BSearchClick(QObject* Sender);
};
extern TFrSearchLotNoIV* FrSearchLotNoIV;
