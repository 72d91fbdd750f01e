#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TDBEdit.h"
#include "pos/Fr_Form.h"

#include <QLabel>
#include <QLineEdit>

// Cancels a saved cash bill that is not posted: the bill is found by its number,
// shown, confirmed, given a reason and flagged cancelled with a log entry.
class TFrCancelPos : public TFrForm {
    Q_OBJECT
public:
    explicit TFrCancelPos(QWidget* parent = nullptr);
    ~TFrCancelPos() override;

    TDBEdit* PosNo; // the number as typed, right-justified to the document length
    TQuery* QNull;  // one holder row: PosId, the bill the number stands for (0: none)
    TQuery* QPosHd; // the loaded bill with its salesman, shift, terminal and customer
    TUpdateSQL UPosHd; // QPosHd's update: the cancellation, under the bill's version

    TDBEdit* DBEdit1; // read-only copy of the number; entering it returns to PosNo
    QLineEdit *DBPosDate, *DBCustomerName, *DBSalesName, *DBMachineCode, *DBLocation, *DBShiftNo, *DBTotal;

    void FormShow(QObject* Sender);
    void AcNewExecute(QObject* Sender);
    void PosNoChange(QObject* Sender);
    void PosNoExit(QObject* Sender);
    void AcDelExecute(QObject* Sender);
    void DBEdit1Enter(QObject* Sender);

    // The widest reason the bill's DelRemark column takes.
    static constexpr int DelRemarkWidth = 255;

private:
    int FindBill(const QString& number);
    void OpenBill(int id);
    void ShowBill();
    void SetNumberText(const QString& text);
    QString m_shownNumber;
    bool m_settingNumber = false;
    bool m_exiting = false;
};

extern TFrCancelPos* FrCancelPos;
// The numbering rule whose length the number field takes, and that length.
extern QString CancelDocCode;
extern int CancelDocLength;
