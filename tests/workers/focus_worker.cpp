// A window of two edits on a real X display, for the test of the keyboard
// coming back after a modal box or dialog:
//   focus_worker box|dialog|input
// The second edit has the focus; the box or dialog opens through the modal seam
// and a timer closes it. Then xdotool types through the X server, as a
// keyboard would, and the worker prints where the keys went and exits 0 when
// the second edit got them all, 1 otherwise (2 when the window never got the
// keyboard to start with, 3 on bad usage).
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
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
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString kind = argc == 2 ? QString(argv[1]) : QString();
    if (kind != "box" && kind != "dialog" && kind != "input") {
        QTextStream(stderr) << "usage: focus_worker box|dialog|input\n";
        return 3;
    }

    QWidget form;
    form.setWindowTitle("form");
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* v = new QVBoxLayout(&form);
    v->addWidget(first);
    v->addWidget(second);
    form.resize(300, 100);
    form.show();
    form.activateWindow();
    second->setFocus();
    if (!waitFor([&] { return form.isActiveWindow() && second->hasFocus(); }, 5000)) {
        out << "the form never got the keyboard\n";
        return 2;
    }

    // Closes the box or dialog once it is up, as a cashier's Enter would.
    QTimer closer;
    closer.setInterval(100);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible())
            d->accept();
    });
    closer.start();
    if (kind == "box") {
        Modal::MessageDlg("a message", MsgIcon::Information, mbOK);
    } else if (kind == "input") {
        QString value = "x";
        Modal::InputQuery("caption", "prompt", value);
    } else {
        QDialog dialog(&form);
        auto* edit = new QLineEdit(&dialog);
        (new QVBoxLayout(&dialog))->addWidget(edit);
        Modal::ShowModal(&dialog);
    }
    closer.stop();
    // What a window manager would have done by now.
    waitFor([] { return false; }, 300);

    QProcess::execute("xdotool", {"type", "--delay", "20", "abc"});
    waitFor([&] { return second->text() == "abc"; }, 3000);
    out << "first=" << first->text() << " second=" << second->text()
        << " active=" << (form.isActiveWindow() ? "yes" : "no") << '\n';
    return second->text() == "abc" && first->text().isEmpty() ? 0 : 1;
}
