#pragma once
#include "platform/ui/TFieldLink.h"

#include <QComboBox>
#include <QPointer>
#include <QStandardItemModel>
#include <functional>

// Drop-down list of the rows of a list data set, showing the columns named in
// LookupDisplay ("Code;Rate") side by side; choosing a row makes it the list's
// current record and writes its LookupField value into the bound field.
class TDBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupCombo(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);
    void SetLookupSource(TDataSet* list);
    TDataSet* LookupSource() const { return m_list; }
    QString LookupField = "Id";
    QString LookupDisplay;
    int DropDownCount = 8;

    std::function<void(QObject* sender)> OnExit;
    // The dropped-down list closed, whether a row was chosen or not; runs once
    // the choice (if any) is in the bound field.
    std::function<void(QObject* sender)> OnCloseUp;

    // Rebuilds the rows from the list data set.
    void ListChanged();
    void DataChange();

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void showPopup() override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void hidePopup() override;

private:
    void Choose(int index);
    // The rows of a list closed meanwhile go before the cashier can reach them.
    void DropStaleRows();
    QPointer<TDataSet> m_list;
    QList<QMetaObject::Connection> m_listConns;
    QStandardItemModel* m_model;
    bool m_loading = false;
    bool m_dropped = false;
    bool m_stale = false; // rows of a list closed since
};
