#pragma once
#include "platform/db/TQuery.h"
#include "platform/serial/TSerialPort.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TAction.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TFaGetDepartment;
class TFaGetSalesman;
class TFaGetWarehouse;

// Terminal setup, the main form of program mode 2: one terminal at a time is
// looked up by its code, edited, saved or deleted, and its cash drawer and
// customer display are tried on their serial ports.
class TFrPosMachineNo : public QWidget {
    Q_OBJECT
public:
    explicit TFrPosMachineNo(QWidget* parent = nullptr);
    ~TFrPosMachineNo() override;

    bool IsNewMachine = false; // the last lookup found no terminal

    QWidget* ToolBar1;
    QToolButton *BNew, *BDel, *BSave, *BExit;
    TActionList* ActionList1;
    TAction *AcNew, *AcDel, *AcSave, *AcExit;
    TKeyPreview* KeyPreview;

    QLabel *LbCode, *LbLocation, *LbRemark, *LbPrinterName, *LbPrinterCode;
    QLabel *LbCashDrawer, *LbBaudRate, *LbHello1, *LbHello2, *LbDisplayPort, *LbDisplayBaudRate;
    TDBEdit* Code;
    QToolButton* BtSearch;
    TDBEdit* Location;
    TDBCheckBox* Blocked;
    TDBEdit* Remark;
    TFaGetSalesman* FaGetSalesman1;
    TFaGetWarehouse* FaGetWarehouse1;
    TFaGetDepartment* FaGetDepartment1;
    TDBEdit* PrinterName;
    TDBComboBox* PrinterCode;
    QGroupBox* GbDrawer;
    TDBComboBox* CashDrawer;
    TDBEdit* BaudRate;
    QPushButton* BTest;
    QGroupBox* GbDisplay;
    TDBEdit *PosDisplayHello1, *PosDisplayHello2;
    TDBComboBox* PosDisplayComport;
    TDBEdit* PosDisplayBaudRate;
    QPushButton* Dtest;

    TQuery* QPosMachine;
    TUpdateSQL UpdPosMachine;
    TSerialPort Comport;
    TSerialPort DisplayPort;

    void FormShow(QObject* Sender);
    void RefreshScreen();
    void AcNewExecute(QObject* Sender);
    void CodeExit(QObject* Sender);
    void CodeKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchClick(QObject* Sender);
    void AcSaveExecute(QObject* Sender);
    void AcDelExecute(QObject* Sender);
    void AcExitExecute(QObject* Sender);
    void ToolBar1Click(QObject* Sender);
    void BTestClick(QObject* Sender);
    void DtestClick(QObject* Sender);
    // Resets the customer display into the given mode.
    void DisplayReset(int Mode);
    // Writes one 20-byte line (1 or 2) of the customer display.
    void DisplayLine(int Line, const QString& Text);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Refused(bool allowed, const QString& text);
    void Say(const QString& text);
    void PrepareRowForSave();
    bool CodeTaken(const QString& code);
    bool MachineHasShifts();
};
extern TFrPosMachineNo* FrPosMachineNo;

// The display's line: exactly 20 bytes of the Thai single-byte code, cut or
// padded with blanks.
QByteArray DisplayLineBytes(const QString& text);
