#pragma once
#include "platform/ui/TFieldLink.h"

#include <QLineEdit>
#include <functional>

// Text edit of one field of the current record: shows the field and writes
// every change of its text back.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    TFieldLink Link;
    void SetDataSource(TDataSet* ds) { Link.SetDataSource(ds); }
    void SetDataField(const QString& field);

    std::function<void(QObject* sender)> OnEnter;
    std::function<void(QObject* sender)> OnExit;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

    void DataChange();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_loading = false;
};

// True when the focus moved inside the window (the control is entered or left),
// not to or from another window.
bool IsFocusMoveInWindow(const QFocusEvent* e);
