#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class TActionList;
class QKeyEvent;

// What a form's OnClose may decide.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// Key preview: the form sees every key meant for one of its controls before the
// control does. The action list takes its shortcuts first; then OnKeyDown gets the
// key (setting it to 0 consumes it), then OnKeyPress gets the typed character
// (setting it to 0 swallows it). Keys of other windows are left alone.
class TKeyPreview : public QObject {
    Q_OBJECT
public:
    explicit TKeyPreview(QWidget* form);
    ~TKeyPreview() override;

    bool Enabled = true;
    TActionList* Actions = nullptr;
    std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QObject* sender, QChar& key)> OnKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ForThisForm(QWidget* w) const;
    QPointer<QWidget> m_form;
};

// Moves the focus from the given control to the next tab stop of the form,
// wrapping at the end (backwards when forward is false). False when none takes it.
bool SelectNextControl(QWidget* form, QWidget* current, bool forward = true);

// True for the Enter keys.
inline bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
