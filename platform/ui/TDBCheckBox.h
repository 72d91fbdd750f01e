#pragma once
#include "platform/ui/TFieldLink.h"

#include <QCheckBox>

// Check box of a one-character flag field: checked writes ValueChecked,
// unchecked ValueUnchecked; a field holding neither shows unchecked.
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(const QString& text, QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);
    QString ValueChecked = "Y";
    QString ValueUnchecked = "N";

    void DataChange();

private:
    bool m_loading = false;
};
