#pragma once
#include <QColor>
#include <QString>
#include <functional>

class QDialog;

enum class MsgIcon { None, Information, Warning, Error, Confirmation };

// Buttons of a message box, combinable.
enum MsgButton { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };

// Results of message boxes and modal dialogs.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// What was asked of the user; a test responder reads it and answers.
struct ModalRequest {
    enum Kind { Message, Confirm, Input, Dialog } kind = Message;
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::None;
    int buttons = mbOK;
    QColor background;
    QColor foreground;
    QDialog* dialog = nullptr; // Dialog: the dialog to operate
    QString input;             // Input: the value offered; the responder may change it
};

// The one seam through which every message box and modal dialog goes. In the
// program it shows the real thing; a test installs a responder that records
// each request and answers it, so no test waits on a modal loop.
namespace Modal {

using Responder = std::function<int(ModalRequest&)>;
void setResponder(Responder r);
void clearResponder();
bool hasResponder();

// The answer a box gets when nobody is there to choose: OK, else No, else Cancel.
int DefaultAnswer(const ModalRequest& req);

int MessageDlg(const QString& text, MsgIcon icon, int buttons, const QString& caption = QString());
void ShowMessage(const QString& text);
void Information(const QString& text, const QString& caption = QString());
// Yes/No box with the given colours; true for Yes.
bool Confirm(const QString& text, const QColor& background, const QColor& foreground);
// Text entry; true with the entered value in value, false when cancelled.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// Runs a modal dialog and returns its result (ModalResult or QDialog code).
int ShowModal(QDialog* dialog);

} // namespace Modal
