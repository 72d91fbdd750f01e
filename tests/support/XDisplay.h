#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

// A real X display for the tests of where the keyboard goes: an Xvfb of its
// own on the first free display number, optionally with openbox as its window
// manager, driven by xdotool as a keyboard would. Stopped at the end.
class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // The first of the tools that is not installed, empty when all are.
    static QString Missing(const QStringList& tools);

    // False when the server (or the window manager) did not come up.
    bool Start(QSize size = QSize(800, 600));
    bool StartWindowManager();
    bool WindowManagerRuns() const;

    QString Display() const { return m_display; }
    // The environment of a program on this display, on Qt's X platform.
    QProcessEnvironment Environment() const;

    // Runs xdotool with the arguments; its output, trimmed.
    QString Xdotool(const QStringList& args) const;
    // The pointer to the bottom right corner, away from any window of the test.
    void ParkPointer() const;
    // The window the X server sends the keys to ("" when none can be read).
    QString FocusedWindow() const;
    // Waits until the X focus is on a window the test accepts; that window, or
    // "" when the time ran out.
    QString WaitForFocus(const std::function<bool(const QString&)>& accept, int ms = 15000) const;

private:
    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
    QSize m_size;
};

// Polls done every 50 ms for at most ms milliseconds; its last answer.
bool WaitUntil(const std::function<bool()>& done, int ms);
