#pragma once
#include "platform/ui/TDBDateEdit.h"

#include <QFrame>
#include <QLabel>

// Document date of the host's record; a year beyond the running year plus one
// is replaced by the server's date.
class TFaGetDate : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetDate(QWidget* parent = nullptr);

    QLabel* Label1;
    TDBDateEdit* DocDate;

    void DocDateExit(QObject* Sender);
};
