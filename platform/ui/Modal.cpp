#include "platform/ui/Modal.h"
#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
Modal::Responder& responder()
{
    static Modal::Responder r;
    return r;
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonMap {
    int ours;
    QMessageBox::StandardButton qt;
    int result;
};
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// Gives the keyboard back to the window and control that had it when a box or
// dialog closes. A window manager does that for the window; on a display
// without one (a till running the program alone) nobody does, and keys would
// go nowhere until the window is clicked.
class FocusReturn {
public:
    FocusReturn() : m_window(QApplication::activeWindow()), m_control(QApplication::focusWidget()) {}
    ~FocusReturn()
    {
        if (!m_window || !m_window->isVisible())
            return;
        // The window's control, unless the dialog moved it on itself.
        if (m_control && m_control->window() == m_window && !m_window->focusWidget() && m_control->isVisible()
            && m_control->isEnabled())
            m_control->setFocus(Qt::ActiveWindowFocusReason);
        // Also when Qt still counts it active: the X server may not.
        m_window->activateWindow();
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

int showBox(const ModalRequest& req)
{
    const FocusReturn focusBack;
    QMessageBox box(qtIcon(req.icon), req.caption.isEmpty() ? QApplication::applicationName() : req.caption,
                    req.text);
    for (const ButtonMap& b : kButtons)
        if (req.buttons & b.ours)
            box.addButton(b.qt);
    if (req.background.isValid()) {
        box.setStyleSheet(QString("QMessageBox { background-color: %1; } QLabel { color: %2; }")
                              .arg(req.background.name(),
                                   req.foreground.isValid() ? req.foreground.name() : QString("black")));
    }
    const NormalCursor pointer;
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonMap& b : kButtons)
        if (b.qt == pressed)
            return b.result;
    return (req.buttons & mbCancel) ? mrCancel : (req.buttons & mbNo) ? mrNo : mrOk;
}
} // namespace

namespace Modal {

int DefaultAnswer(const ModalRequest& req)
{
    return (req.buttons & mbOK) ? int(mrOk) : (req.buttons & mbNo) ? int(mrNo) : int(mrCancel);
}

void setResponder(Responder r) { responder() = std::move(r); }
void clearResponder() { responder() = nullptr; }
bool hasResponder() { return static_cast<bool>(responder()); }

int MessageDlg(const QString& text, MsgIcon icon, int buttons, const QString& caption)
{
    ModalRequest req;
    req.kind = ModalRequest::Message;
    req.text = text;
    req.caption = caption;
    req.icon = icon;
    req.buttons = buttons;
    if (responder())
        return responder()(req);
    return showBox(req);
}

void ShowMessage(const QString& text)
{
    MessageDlg(text, MsgIcon::None, mbOK);
}

void Information(const QString& text, const QString& caption)
{
    MessageDlg(text, MsgIcon::Information, mbOK, caption);
}

bool Confirm(const QString& text, const QColor& background, const QColor& foreground)
{
    ModalRequest req;
    req.kind = ModalRequest::Confirm;
    req.text = text;
    req.icon = MsgIcon::Confirmation;
    req.buttons = mbYes | mbNo;
    req.background = background;
    req.foreground = foreground;
    const int r = responder() ? responder()(req) : showBox(req);
    return r == mrYes;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    ModalRequest req;
    req.kind = ModalRequest::Input;
    req.caption = caption;
    req.text = prompt;
    req.buttons = mbOK | mbCancel;
    req.input = value;
    if (responder()) {
        const int r = responder()(req);
        if (r == mrOk)
            value = req.input;
        return r == mrOk;
    }
    const FocusReturn focusBack;
    bool ok = false;
    const QString v = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

int ShowModal(QDialog* dialog)
{
    ModalRequest req;
    req.kind = ModalRequest::Dialog;
    req.dialog = dialog;
    req.caption = dialog->windowTitle();
    if (responder()) {
        const int r = responder()(req);
        dialog->setResult(r);
        return r;
    }
    const FocusReturn focusBack;
    const NormalCursor pointer;
    return dialog->exec();
}

} // namespace Modal
