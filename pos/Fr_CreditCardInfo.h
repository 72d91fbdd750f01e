#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBEditGrid.h"
#include "platform/ui/TDBLookupCombo.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

// The card slips of one receipt, one grid row per slip. The sale form creates
// it once, sets RcptType (1 = cash bill) and RcptDocId, opens the slips with
// every bill (OpenCardSlips), shows it modally from the payment page and reads
// TotalRcpt and TotalAmount; the save calls SaveCardSlips inside its own
// transaction. The slips stay as cached edits in QCreditCard between showings
// until they are saved or reopened for the next bill.
//
// Card numbers are kept with only their first six and last four digits.
class TFrCreditCardInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFrCreditCardInfo(QWidget* parent = nullptr);
    ~TFrCreditCardInfo() override;

    int RcptType = 0;
    int RcptDocId = 0;
    double TotalRcpt = 0;   // sum of the slips' amounts received
    double TotalAmount = 0; // sum of the slips' card amounts, charges included

    TQuery* QCreditCard;
    TUpdateSQL UCreditCard;
    TQuery* QCard;
    TQuery* QGetCardId;

    TDBEditGrid* CardData;
    TDBLookupCombo* GetCardCode;
    QLineEdit* GetRcpt;
    QLineEdit* GetRate;
    QLineEdit* GetCharge;
    QLineEdit* GetAmount;
    QPushButton* BOk;
    QPushButton* BClear;
    QPushButton* BDelLine;

    // Reopens the card types and the slips of RcptType/RcptDocId (dropping
    // whatever was cached) and leaves them in edit state: with no slips a
    // blank row is started.
    void OpenCardSlips();
    // No receipt's slips: nothing cached, both totals 0.
    void CloseCardSlips();
    // Numbers the slips 1..n, drops blank rows and writes the cache, inside the
    // caller's transaction on the company connection: it neither starts,
    // commits nor rolls back. A row with something typed but no card type or
    // amount is not dropped: it raises KogError and nothing of it is written.
    void SaveCardSlips();

    void FormShow(QObject* Sender);
    void GetCardCodeExit(QObject* Sender);
    // Exit of GetRcpt, GetRate and GetCharge; Accept = false refuses a negative figure.
    void GetRcptExit(QObject* Sender, bool& Accept);
    void BClearClick(QObject* Sender);
    void BDelLineClick(QObject* Sender);
    void BOkClick(QObject* Sender);
    void CardDataEnter(QObject* Sender);
    void CardDataRowChanged(QObject* Sender);
    void CardDataFieldChanged(QObject* Sender, TField* Field);
    // A deposited slip keeps its card type and amounts.
    void UpdateSlipEditors();

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Totals and footers from every slip row, run whenever the rows change.
    void CalcCardTotals();
    void focusCardCode();
    bool slipLocked() const { return m_slipLocked; }
    bool m_slipLocked = false;
};

// Created by the sale form on first use and kept.
extern TFrCreditCardInfo* FrCreditCardInfo;
