#pragma once
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Code-entry frame of a company bank account by its bank code; the host's
// "CompanyBank" field holds its id. Blocked accounts cannot be entered.
class TFaGetCompanyBank : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetCompanyBank(QWidget* parent = nullptr);

    QLabel* Label1;
    TKIdLookup* CompanyBank;
    QToolButton* BtSearch;
    QLabel* BankName;

    void CompanyBankEnter(QObject* Sender);
    void CompanyBankExit(QObject* Sender);
    void CompanyBankKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchClick(QObject* Sender);
};
