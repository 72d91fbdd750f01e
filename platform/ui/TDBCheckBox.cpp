/*
 * Keeps a check box and a flag field in step. DataChange sets the box from the field with
 * m_loading raised. The toggled handler writes ValueChecked or ValueUnchecked only when m_loading
 * is clear and the field holds a different text.
 */
#include "platform/ui/TDBCheckBox.h"

TDBCheckBox::TDBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    Link.OnDataChange = [this] { DataChange(); };
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        const QString value = on ? ValueChecked : ValueUnchecked;
        if (!m_loading && Link.Field() && Link.Value().toString() != value)
            Link.Write(value);
    });
}

void TDBCheckBox::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TDBCheckBox::DataChange()
{
    if (Link.Writing())
        return;
    m_loading = true;
    setChecked(Link.Value().toString() == ValueChecked);
    m_loading = false;
}
