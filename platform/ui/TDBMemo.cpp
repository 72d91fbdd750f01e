/*
 * Edits one text field through Link: DataChange copies the field in, and textChanged writes the
 * text back.
 */
#include "platform/ui/TDBMemo.h"

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    Link.OnDataChange = [this] { DataChange(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = toPlainText();
        // m_loading skips the textChanged caused by DataChange. Writing only differing text avoids
        // redundant writes.
        if (!m_loading && Link.Field() && Link.Value().toString() != text)
            Link.Write(text);
    });
}

void TDBMemo::SetDataSource(TDataSet* ds)
{
    Link.SetDataSource(ds);
    DataChange();
}

void TDBMemo::SetDataField(const QString& field)
{
    Link.DataField = field;
    DataChange();
}

void TDBMemo::SetText(const QString& text)
{
    // Equal text is not set again, so no textChanged or field write follows.
    if (text != toPlainText())
        setPlainText(text);
}

void TDBMemo::DataChange()
{
    // An unbound memo keeps what it holds; a bound one shows its field.
    if (Link.Writing() || !HasDataSource())
        return;
    const QString value = Link.Value().toString();
    if (value == toPlainText())
        return;
    m_loading = true;
    setPlainText(value);
    m_loading = false;
}
