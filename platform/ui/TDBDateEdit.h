#pragma once
#include "platform/ui/TFieldLink.h"

#include <QDate>
#include <QLineEdit>
#include <functional>

// Date edit of one field of the current record, "dd/mm/yyyy" with four-digit
// years; the digits alone ("ddmmyyyy", "ddmmyy") are the same date. On leaving it an empty edit takes today's date, a valid date is
// written to the field and anything else is refused with a message and the
// focus returns; OnExit runs after a date was taken.
class TDBDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);

    std::function<void(QObject* sender)> OnExit;
    // Today's date; replaceable so that tests fix it.
    static std::function<QDate()> Today;

    QDate Date() const;
    // Shows the date and writes it to the field.
    void SetDate(const QDate& date);
    bool DoExit();
    void DataChange();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString m_shown; // the text last shown from or written to the field
};
