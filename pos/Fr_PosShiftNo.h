#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TAction.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class TDBDateEdit;
class TDBEdit;
class QLineEdit;
class TDBEditGrid;
class TKIdLookup;

// The cashier shift: date, terminal and shift number, the opening money
// counted per note and coin, saved as one shift with its money lines. Closes
// with OK once the shift is stored; ShiftId and ShiftDate (Fr_POS_State.h)
// then name it. The sale form shows it modally before its first bill.
class TFrPosShiftNo : public QDialog {
    Q_OBJECT
public:
    explicit TFrPosShiftNo(QWidget* parent = nullptr);
    ~TFrPosShiftNo() override;

    double ShiftMoneyTotal = 0;

    QLabel *LbDate, *LbMachine, *LbShift, *MachineNo, *LbTotal, *Total;
    TDBDateEdit* ShiftDate;
    TKIdLookup* PosMachineNo;
    QToolButton* BtSearch;
    TDBEdit* PosShiftNo;
    QGroupBox* GbMoney;
    TDBEditGrid* DgShiftMoney;
    QLineEdit* QuantityEditor; // the count cell's editor: whole, non-negative
    QPushButton* BtOk;
    TActionList* ActionList1;
    TAction* AcOk; // F10, also from inside the money grid
    TKeyPreview* KeyPreview;

    TQuery *QPosShiftNo, *QPosShiftMoney, *QChkMachineNo, *QChkShift, *QCoin;
    TQuery* QUpdShift; // the conditional rewrite of an open shift
    TUpdateSQL UpdPosShiftNo, UpdPosShiftMoney;

    void FormShow(QObject* Sender);
    void RefreshCaptions();
    void ShiftFieldExit(QObject* Sender);
    void ShiftMoney();
    void CalculateRecord();
    void BtSearchClick(QObject* Sender);
    void BtOkClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void DgShiftMoneyKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Reset();
    QDate TypedDate() const;
    void OpenShiftRow(const QDate& date, int machine, int shift);
    bool ShiftExists(const QDate& date, int machine, int shift);
    void FocusChanged(QWidget* old, QWidget* now);
    // The date, terminal code and shift number as they stand in the edits.
    QString TypedShift() const;
    void ShowChecked(const QDate& date, const QString& code, const QString& shiftText);
    // Writes the count of the open shift loaded; TRowChanged when the stored row is no longer what was read.
    void WriteOpenShift();
    // After a rolled-back confirm: tells the cashier and loads the shift as stored now.
    void ShowShiftAgain(const QString& text);
    bool InGrid(QWidget* w) const;
    void SetOkEnabled(bool on);
    QString m_checked; // the date, terminal and shift whose lines are shown
};
extern TFrPosShiftNo* FrPosShiftNo;

// Creates the shift dialog of a selling mode into FrPosShiftNo, owned by the
// sale form that shows it.
TFrPosShiftNo* CreatePosShiftNo(QWidget* saleForm);
