// A window of two edits on a real X display, for the test of the keyboard
// coming back after modal boxes and dialogs:
//   focus_worker box|dialog|input|chain|startup
// box, dialog, input: the second edit has the focus; one box or dialog opens
//   through the modal seam and a timer closes it.
// chain: two boxes, the second right after the first, each answered by an
//   Enter that xdotool presses through the X server.
// startup: the window is never activated by the worker: its show handler opens
//   a dialog before the window is on screen, answered by an Enter as above,
//   and puts the focus in the second edit.
// Then xdotool types through the X server, as a keyboard would, and the worker
// prints where the keys went and exits 0 when the second edit got them all, 1
// otherwise (2 when the window never got the keyboard to start with, 3 on bad
// usage, 4 when a box never got the keyboard).
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QShowEvent>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QDialog* openModal()
{
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

class Form : public QWidget {
public:
    QLineEdit* first = new QLineEdit(this);
    QLineEdit* second = new QLineEdit(this);
    std::function<void()> onShow;

    Form()
    {
        setWindowTitle("form");
        auto* v = new QVBoxLayout(this);
        v->addWidget(first);
        v->addWidget(second);
        resize(300, 100);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QWidget::showEvent(e);
        if (onShow && !e->spontaneous())
            std::exchange(onShow, nullptr)();
    }
};

// Presses Enter through the X server while a box is up: a box without the
// keyboard stays, and after a few seconds it is closed and counted.
class EnterPresser {
public:
    int missed = 0;

    EnterPresser()
    {
        m_timer.setInterval(300);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QDialog* d = openModal();
            if (!d) {
                m_pressed = 0;
                return;
            }
            if (++m_pressed > 10) {
                ++missed;
                d->reject();
                return;
            }
            QProcess::execute("xdotool", {"key", "Return"});
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
    int m_pressed = 0;
};

QDialog* okDialog(QWidget* parent)
{
    auto* dialog = new QDialog(parent);
    auto* edit = new QLineEdit(dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(edit);
    v->addWidget(buttons);
    return dialog;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString kind = argc == 2 ? QString(argv[1]) : QString();
    if (!QStringList{"box", "dialog", "input", "chain", "startup"}.contains(kind)) {
        QTextStream(stderr) << "usage: focus_worker box|dialog|input|chain|startup\n";
        return 3;
    }

    Form form;
    int missed = 0;
    if (kind == "startup") {
        form.onShow = [&] {
            const EnterPresser enter;
            QDialog* dialog = okDialog(&form);
            Modal::ShowModal(dialog);
            delete dialog;
            missed = enter.missed;
            form.second->setFocus();
        };
        form.show();
    } else {
        form.show();
        form.activateWindow();
        form.second->setFocus();
        if (!waitFor([&] { return form.isActiveWindow() && form.second->hasFocus(); }, 5000)) {
            out << "the form never got the keyboard\n";
            return 2;
        }
    }

    if (kind == "chain") {
        const EnterPresser enter;
        Modal::MessageDlg("the first box", MsgIcon::Warning, mbOK);
        Modal::MessageDlg("the second box", MsgIcon::Warning, mbOK);
        missed = enter.missed;
    } else if (kind != "startup") {
        // Closes the box or dialog once it is up, as a cashier's Enter would.
        QTimer closer;
        closer.setInterval(100);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QDialog* d = openModal())
                d->accept();
        });
        closer.start();
        if (kind == "box") {
            Modal::MessageDlg("a message", MsgIcon::Information, mbOK);
        } else if (kind == "input") {
            QString value = "x";
            Modal::InputQuery("caption", "prompt", value);
        } else {
            QDialog* dialog = okDialog(&form);
            Modal::ShowModal(dialog);
            delete dialog;
        }
        closer.stop();
    }
    if (missed > 0) {
        out << missed << " box(es) never got the keyboard\n";
        return 4;
    }
    // What a window manager would have done by now.
    waitFor([] { return false; }, 300);

    QProcess::execute("xdotool", {"type", "--delay", "20", "abc"});
    waitFor([&] { return form.second->text() == "abc"; }, 3000);
    out << "first=" << form.first->text() << " second=" << form.second->text()
        << " active=" << (form.isActiveWindow() ? "yes" : "no") << '\n';
    return form.second->text() == "abc" && form.first->text().isEmpty() ? 0 : 1;
}
