/*
 * Runs a private Xvfb, and optionally openbox on it, as child processes. Programs, xprop and
 * xdotool reach that display through Environment(). Start must succeed first, since the other
 * calls use m_display and m_size. The destructor stops the window manager before the server.
 */
#include "XDisplay.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

namespace {
void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    // A second wait after kill lets the process end before the QProcess is destroyed.
    p.waitForFinished(1000);
}
} // namespace

bool WaitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QThread::msleep(50);
    // done is asked once more after the wait, so a condition met at the very end still counts.
    return done();
}

XDisplay::~XDisplay()
{
    stop(m_wm);
    stop(m_xvfb);
}

QString XDisplay::Missing(const QStringList& tools)
{
    for (const QString& tool : tools)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool;
    return QString();
}

bool XDisplay::Start(QSize size)
{
    m_size = size;
    // -displayfd 1 makes Xvfb choose a free display number and write it to its standard output;
    // e.g. "1\n" gives ":1".
    m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                          QString("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten", "tcp"});
    if (!m_xvfb.waitForStarted(5000))
        return false;
    // The result is not checked here; an empty line below reports the failure.
    WaitUntil([this] { return m_xvfb.waitForReadyRead(100) && m_xvfb.canReadLine(); }, 10000);
    const QString n = QString::fromLatin1(m_xvfb.readLine()).trimmed();
    if (n.isEmpty())
        return false;
    m_display = ":" + n;
    return true;
}

bool XDisplay::WindowManagerRuns() const
{
    QProcess xprop;
    xprop.setProcessEnvironment(Environment());
    xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    xprop.waitForFinished(3000);
    // xprop prints "window id" only when a window manager has set this root property.
    return xprop.readAllStandardOutput().contains("window id");
}

bool XDisplay::StartWindowManager()
{
    m_wm.setProcessEnvironment(Environment());
    m_wm.start("openbox", {});
    return m_wm.waitForStarted(5000) && WaitUntil([this] { return WindowManagerRuns(); }, 10000);
}

QProcessEnvironment XDisplay::Environment() const
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("DISPLAY", m_display);
    e.insert("QT_QPA_PLATFORM", "xcb");
    return e;
}

QString XDisplay::Xdotool(const QStringList& args) const
{
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void XDisplay::ParkPointer() const
{
    // e.g. 799 599 on the default 800x600 screen.
    Xdotool({"mousemove", QString::number(m_size.width() - 1), QString::number(m_size.height() - 1)});
}

QString XDisplay::FocusedWindow() const
{
    return Xdotool({"getwindowfocus"});
}

QString XDisplay::WaitForFocus(const std::function<bool(const QString&)>& accept, int ms) const
{
    QString window;
    WaitUntil([&] {
        window = FocusedWindow();
        return !window.isEmpty() && accept(window);
    }, ms);
    // Checked again because the last poll may have ended on a window that accept rejected.
    return !window.isEmpty() && accept(window) ? window : QString();
}
