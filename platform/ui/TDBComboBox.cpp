/*
 * Binds an editable combo box's text to one field. DataChange puts the field's text into the edit
 * with m_loading raised, and each later text change that differs from the field is written back.
 * NoInsert keeps typed text out of the item list.
 */
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/CharCase.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    Link.OnDataChange = [this] { DataChange(); };
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_loading && Link.Field() && Link.Value().toString() != text)
            Link.Write(text);
    });
}

void TDBComboBox::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TDBComboBox::SetCharCaseUpper()
{
    ::SetCharCaseUpper(lineEdit());
}

void TDBComboBox::DataChange()
{
    if (Link.Writing())
        return;
    m_loading = true;
    setEditText(Link.Value().toString());
    m_loading = false;
}
