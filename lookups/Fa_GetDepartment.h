#pragma once
#include "platform/ui/TKIdLookup.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Code-entry frame of a DEPARTMENT code of Misc; the host's "Department" field holds its id.
class TFaGetDepartment : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetDepartment(QWidget* parent = nullptr);

    QLabel* Label1;
    TKIdLookup* Department;
    QToolButton* BtSearchDepartment;
    QLabel* DepartName;

    void DepartmentEnter(QObject* Sender);
    void DepartmentExit(QObject* Sender);
    void DepartmentKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchDepartmentClick(QObject* Sender);
};
