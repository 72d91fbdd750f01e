#pragma once
#include "platform/ui/TDBEdit.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

// Remark of the host's record, typed or picked (as its description text) from
// the Misc group GroupCode.
class TFaGetRemark : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetRemark(QWidget* parent = nullptr);

    QString GroupCode;

    QLabel* Label1;
    TDBEdit* Remark;
    QToolButton* BtSearch;

    void RemarkEnter(QObject* Sender);
    void RemarkExit(QObject* Sender);
    void RemarkKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void BtSearchClick(QObject* Sender);
};
