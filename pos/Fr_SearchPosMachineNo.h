#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/TDBGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Terminals whose location holds the typed text; SelectedCode is the chosen
// terminal's code. The shift dialog keeps one in FrSearchMachineNo; the
// terminal setup makes one per search.
class TFrSearchMachineNo : public QDialog {
    Q_OBJECT
public:
    explicit TFrSearchMachineNo(QWidget* parent = nullptr);

    QString SelectedCode;

    QLabel* Label1;
    QLineEdit* Location;
    QPushButton *BtSearch, *BtOk, *BtCancel;
    TDBGrid* DgMachine;
    TQuery* QMachine;
    TKeyPreview* KeyPreview;

    void FormShow(QObject* Sender);
    void BtSearchClick(QObject* Sender);
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
};
extern TFrSearchMachineNo* FrSearchMachineNo;
