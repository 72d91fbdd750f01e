#pragma once
#include "platform/ui/TDBLookupCombo.h"

#include <QFrame>
#include <QLabel>

// Tax code of the host's record from the tax list; on leaving, the chosen
// code's rate goes into the host field named RateFieldName.
class TFaGetTaxCode : public QFrame {
    Q_OBJECT
public:
    explicit TFaGetTaxCode(QWidget* parent = nullptr);

    QString RateFieldName;

    QLabel* Label1;
    TDBLookupCombo* ListTaxCode;

    void ListTaxCodeExit(QObject* Sender);
};
