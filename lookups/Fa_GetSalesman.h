#pragma once
#include "platform/db/TQuery.h"
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Code-entry frame of a salesman; the host names the field that holds the id.
// Without a lookup filter a suspended salesman is cleared on leaving.
class TFaGetSalesman : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetSalesman(QWidget* parent = nullptr);

    QLabel *Label1, *Label2;
    TKIdLookup* Salesman;
    QToolButton* BtSearchSalesman;
    QLabel* SalesmanName;
    TQuery* QSalesman;

    void SalesmanEnter(QObject* Sender);
    void SalesmanExit(QObject* Sender);
    void SalesmanKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchSalesmanClick(QObject* Sender);
};
