#pragma once
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <memory>

// Code-entry frame of a customer; the host's "Customer" field holds the id of
// the company database's row. With the head-office link on, the search runs on
// the head office while it answers, and the chosen customer is copied into the
// company database first.
//
// Hosts: after CustomerExit, QCustomer holds the customer's row. A host that
// binds its own exit handler to Customer->OnExit calls CustomerExit first.
class TFaGetCustomer : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetCustomer(QWidget* parent = nullptr);
    ~TFaGetCustomer() override;

    // False: a branch customer (one with a StoreCode) is refused.
    bool AllowBranch = false;

    QLabel* Label21;
    TKIdLookup* Customer;
    QToolButton* BtSearchCustomer;
    QLabel* CustomerName;
    TQuery* QCustomer;        // the customer row for :GetCode, on the company database
    TQuery* QGetCustomerHead; // the head-office row for :Code
    TQuery* QGetIdLocal;
    TQuery* QRunLocal;
    std::unique_ptr<TDatabase> DBHead;

    // QCustomer's columns after C.Blocked and C.StoreCode (which the exit check
    // reads and which always stay), over Customer C, Salesman S and Tax T.
    void SetCustomerColumns(const QString& columns);

    void FrameEnter(QObject* Sender);
    void FrameExit(QObject* Sender);
    void CustomerKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void CustomerExit(QObject* Sender);
    void BtSearchCustomerClick(QObject* Sender);
    void DBHeadBeforeConnect(TDatabase& Db);
    void SyncCustomerFromHead(const QString& Code);

private:
    void SetUpHead();
    void FocusChanged(QWidget* old, QWidget* now);
    bool LinkOn() const;
    bool HeadAnswers(int attempts) const;
    TDatabase& HeadDatabase();
    bool OpenHead();
    void Refuse(const QString& message);
    bool BindLocalCustomer(const QString& code);
    QVariant LocalId(const QString& sql, const QString& code);
    QString m_copiedCode; // the code the last search copied
};
