#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QPushButton>

// The lots of one product that have balance rows in one balance year, with the
// balance in the product's units. Made by the sale form for each search.
class TF_SearchLotShowOnHand : public QDialog {
    Q_OBJECT
public:
    explicit TF_SearchLotShowOnHand(QWidget* parent = nullptr);

    int ProductId = 0;
    int WarehouseId = 0;  // > 0: the balances of this warehouse only
    int BalanceYear = 0;
    QString OnHandOnly;   // "Y": only lots whose balance sums above zero
    QString ResultLotCode;
    int ResultLotId = 0;  // 0 when OK is pressed on an empty list

    // Lines of QSearch rewritten when the dialog is shown.
    static constexpr int WhereLine = 4;
    static constexpr int HavingLine = 6;
    static constexpr int OrderLine = 7;

    QPushButton *Bok, *BCancel;
    TDBGrid* DisplayData;
    TQuery* QSearch;
    TQuery* QWh;

    void FormShow(QObject* Sender);
    void DisplayDataKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;
    // Writes the balance text of the rows that arrived since the last call.
    void WriteQuantityTexts();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_texted = 0; // rows whose balance text is written
};
extern TF_SearchLotShowOnHand* F_SearchLotShowOnHand;
