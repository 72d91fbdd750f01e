#pragma once
#include "platform/ui/TFieldLink.h"

#include <QPlainTextEdit>

// Multi-line text of one field of the current record: shows the field and
// writes every change of its text back. Tab leaves the memo.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds);
    void SetDataField(const QString& field);
    bool HasDataSource() const { return Link.DataSource() != nullptr; }

    QString Text() const { return toPlainText(); }
    // Replaces the whole text, and so the field's value.
    void SetText(const QString& text);

    void DataChange();

private:
    bool m_loading = false;
};
