#pragma once
#include "platform/ui/TFieldLink.h"

#include <QComboBox>
#include <functional>

// Editable combo box of one text field: the items are suggestions, any typed
// text is taken; every change of the text is written to the field.
class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);
    // Typed letters become upper case.
    void SetCharCaseUpper();

    void DataChange();

private:
    bool m_loading = false;
};
