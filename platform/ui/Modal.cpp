#include "platform/ui/Modal.h"
#include "platform/text/UserText.h"
#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <vector>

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

// The windows whose modal loop the seam runs, innermost last.
std::vector<QPointer<QWidget>>& running()
{
    static std::vector<QPointer<QWidget>> r;
    return r;
}

// The window the last hand-back went to. Right after a box closes the X server
// has not yet told Qt which window has the keyboard, so Qt knows no active
// window; a box opened then must still hand back there.
QPointer<QWidget>& handedBackTo()
{
    static QPointer<QWidget> w;
    return w;
}

QWidget* visible(QWidget* w)
{
    return w && w->isVisible() ? w : nullptr;
}

// The window that has the keyboard as a box or dialog opens: the innermost one
// the seam runs (input to any other is blocked), else the one Qt calls active,
// else the one the last box handed back to, else the window the dialog belongs
// to (a dialog opened while its window is being shown, before anything is
// active).
QWidget* windowWithTheKeyboard(const QWidget* modal)
{
    for (auto it = running().rbegin(); it != running().rend(); ++it)
        if (QWidget* w = visible(*it))
            return w;
    if (QWidget* w = visible(QApplication::activeWindow()))
        return w;
    if (QWidget* w = visible(handedBackTo()))
        return w;
    return modal && modal->parentWidget() ? visible(modal->parentWidget()->window()) : nullptr;
}

// Gives the keyboard back to the window and control that had it when a box or
// dialog closes. A window manager does that for the window; on a display
// without one (a till running the program alone) nobody does, and keys would
// go nowhere until the window is clicked.
class FocusReturn {
public:
    explicit FocusReturn(QWidget* modal)
        : m_window(windowWithTheKeyboard(modal)), m_control(m_window ? m_window->focusWidget() : nullptr)
    {
        running().emplace_back(modal);
    }
    ~FocusReturn()
    {
        running().pop_back();
        if (!m_window || !m_window->isVisible())
            return;
        // The window's control, unless the dialog moved it on itself.
        if (m_control && m_control->window() == m_window && !m_window->focusWidget() && m_control->isVisible()
            && m_control->isEnabled())
            m_control->setFocus(Qt::ActiveWindowFocusReason);
        // Also when Qt still counts it active: the X server may not.
        m_window->activateWindow();
        handedBackTo() = m_window;
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};

// A box's button in the user's language, with its key.
QString ButtonText(int button)
{
    switch (button) {
    case mbYes: return UserText("&ใช่", "&Yes");
    case mbNo: return UserText("ไ&ม่ใช่", "&No");
    case mbOK: return QStringLiteral("&OK"); // read alike in both languages
    case mbCancel: return UserText("&ยกเลิก", "&Cancel");
    case mbAbort: return UserText("&ยุติ", "&Abort");
    case mbRetry: return UserText("&ลองใหม่", "&Retry");
    case mbIgnore: return UserText("&ข้าม", "&Ignore");
    default: return QString();
    }
}

int showBox(const ModalRequest& req)
{
    QMessageBox box(qtIcon(req.icon), req.caption.isEmpty() ? QApplication::applicationName() : req.caption,
                    req.text);
    for (const ButtonMap& b : kButtons)
        if (req.buttons & b.ours)
            box.addButton(b.qt)->setText(ButtonText(b.ours));
    if (req.background.isValid()) {
        box.setStyleSheet(QString("QMessageBox { background-color: %1; } QLabel { color: %2; }")
                              .arg(req.background.name(),
                                   req.foreground.isValid() ? req.foreground.name() : QString("black")));
    }
    const FocusReturn focusBack(&box);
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
    QInputDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(ButtonText(mbOK));
    dialog.setCancelButtonText(ButtonText(mbCancel));
    // A window manager cuts a title wider than its window; the question is in the title.
    dialog.setMinimumWidth(std::min(640, dialog.fontMetrics().horizontalAdvance(caption) + 160));
    const FocusReturn focusBack(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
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
    const FocusReturn focusBack(dialog);
    const NormalCursor pointer;
    return dialog->exec();
}

} // namespace Modal
