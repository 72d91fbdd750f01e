/*
 * Replays a script of key presses and answers into the running program, driven by single-shot
 * timers on the application's event loop. Start parses the whole text into one command per press,
 * installs respond as the Modal responder and schedules step; each step runs one command and
 * schedules the next. Keys go to the widget keyTarget finds, and message boxes are answered from
 * the queue that "answer" and "input" fill. Because the next step is scheduled before a key is
 * sent, a modal dialog opened by that key keeps the script running inside its own loop.
 */
#include "platform/ui/KeyScript.h"
#include "platform/KogError.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <deque>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStepMs = 30;       // between commands, so the program settles as after a keystroke
// Interval between checks while a focus command waits.
constexpr int kPollMs = 20;
// Used when a focus command gives no milliseconds of its own.
constexpr int kFocusTimeoutMs = 10000;

struct Command {
    int line = 0;
    QString verb;
    QString arg;
};

struct Answer {
    int result = mrOk;
    QString input;
    bool isInput = false;
};

// The script's state: the parsed commands, the index of the next one to run, and the queued
// answers that respond takes from the front.
struct Player {
    std::vector<Command> commands;
    std::size_t next = 0;
    std::deque<Answer> answers;
};

Player& player()
{
    static Player p;
    return p;
}

void say(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

// The stdio buffers are flushed by hand because _exit skips them, along with destructors and
// atexit handlers. Without this, the failure line and earlier output could be lost.
[[noreturn]] void fail(const Command& c, const QString& why)
{
    std::fprintf(stderr, "KOGPOS_KEY_SCRIPT failed: line %d (%s %s): %s\n", c.line, qPrintable(c.verb),
                 qPrintable(c.arg), why.toUtf8().constData());
    std::fflush(stderr);
    std::fflush(stdout);
    ::_exit(3);
}

QString oneLine(QString s)
{
    return s.replace("\r\n", " | ").replace('\r', " | ").replace('\n', " | ");
}

// Returns mrNone for any other word; parse relies on that to reject a bad answer line.
int resultNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == "yes") return mrYes;
    if (n == "no") return mrNo;
    if (n == "ok") return mrOk;
    if (n == "cancel") return mrCancel;
    return mrNone;
}

// Offscreen no window manager gives the activation back when a window closes;
// the player does what one would: the modal window, else a visible main window.
void activateLikeAWindowManager()
{
    if (QApplication::activeWindow())
        return;
    QWidget* pick = QApplication::activeModalWidget();
    if (!pick) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w->isVisible() && (type == Qt::Window || type == Qt::Dialog)) {
                pick = w;
                break;
            }
        }
    }
    if (pick) {
        pick->activateWindow();
        // Delivers the pending activation events so the caller reads the new focus.
        QCoreApplication::processEvents();
    }
}

// Fallback order: the focused widget, else the modal widget, else the active window. It returns
// null when none exists.
QWidget* keyTarget()
{
    activateLikeAWindowManager();
    if (QWidget* w = QApplication::focusWidget())
        return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// Builds the path from the outermost window down to w. Unnamed widgets are skipped, so a focused
// unnamed edit in "Main/Grid" shows as "Main/Grid".
QString describe(QWidget* w)
{
    QStringList path;
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
    return path.isEmpty() ? QString("nothing named") : path.join('/');
}

bool focusIsIn(const QString& name)
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName() == name)
            return true;
    return false;
}

// The text a real keyboard would attach to the press, so controls that read the event's text see
// Enter or Tab. Keys such as F9 or Down, and combinations like Ctrl+P, carry empty text.
QString textOfKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Space: return QStringLiteral(" ");
    default: return QString();
    }
}

void sendKey(QWidget* target, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // The QPointer turns null if handling the press deletes the target.
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    // The press may have moved the focus or closed the window: the release
    // goes where a real one would.
    QWidget* now = guard ? guard.data() : keyTarget();
    if (now) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(now, &release);
    }
}

// Digits and letters map to Qt's key codes, so '7' gives Key_7 and 'b' gives Key_A + 1, which is
// Key_B. Other ASCII characters use their own code, which Qt's key values share, for example '.'
// is Key_Period. Anything beyond ASCII is Key_unknown, but its text still goes with the press.
int keyOfChar(QChar c)
{
    if (c.isDigit() && c.unicode() < 128)
        return Qt::Key_0 + (c.unicode() - '0');
    if (c.unicode() < 128 && c.isLetter())
        return Qt::Key_A + (c.toUpper().unicode() - 'A');
    if (c.unicode() < 128)
        return c.unicode();
    return Qt::Key_unknown;
}

void step();

void scheduleStep(int ms = kStepMs)
{
    QTimer::singleShot(ms, qApp, &step);
}

// Only the first word of the argument is the name. The check repeats every kPollMs, activating a
// window each time, until the name is found or the time runs out.
void waitForFocus(Command c, int timeoutMs, QElapsedTimer since)
{
    activateLikeAWindowManager();
    if (focusIsIn(c.arg.section(' ', 0, 0))) {
        scheduleStep();
        return;
    }
    if (since.elapsed() > timeoutMs)
        fail(c, "the focus did not reach it; it is on " + describe(QApplication::focusWidget()));
    QTimer::singleShot(kPollMs, qApp, [c, timeoutMs, since] { waitForFocus(c, timeoutMs, since); });
}

// Runs one command. Whatever follows a key is scheduled before the key is
// sent: the key may open a modal dialog, whose loop then plays the rest.
void step()
{
    Player& p = player();
    if (p.next >= p.commands.size()) {
        say("KOGPOS_KEY_SCRIPT done");
        return;
    }
    const Command c = p.commands[p.next++];
    if (c.verb == "wait") {
        // parse has already checked that the argument is a number.
        scheduleStep(c.arg.toInt());
    } else if (c.verb == "focus") {
        const QString ms = c.arg.section(' ', 1, 1);
        QElapsedTimer since;
        since.start();
        waitForFocus(c, ms.isEmpty() ? kFocusTimeoutMs : ms.toInt(), since);
    } else if (c.verb == "answer") {
        p.answers.push_back({resultNamed(c.arg), QString(), false});
        scheduleStep(0);
    } else if (c.verb == "input") {
        p.answers.push_back({mrOk, c.arg, true});
        scheduleStep(0);
    } else if (c.verb == "print") {
        say(c.arg);
        scheduleStep(0);
    } else if (c.verb == "where") {
        say("focus: " + describe(QApplication::focusWidget()));
        scheduleStep(0);
    } else if (c.verb == "quit") {
        // No step is scheduled after this. A missing code reads as 0.
        QCoreApplication::exit(c.arg.toInt());
    } else if (c.verb == "key" || c.verb == "type") {
        QWidget* target = keyTarget();
        if (!target)
            fail(c, "no window has the focus");
        scheduleStep();
        // The whole text is sent within one step, with no pause between characters. The target is
        // looked up again for each character because one character may move the focus.
        if (c.verb == "type") {
            for (const QChar ch : c.arg) {
                if (QWidget* t = keyTarget())
                    sendKey(t, keyOfChar(ch), Qt::NoModifier, QString(ch));
            }
            return;
        }
        // parse has already ensured the sequence has exactly one combination.
        const QKeyCombination k = QKeySequence::fromString(c.arg, QKeySequence::PortableText)[0];
        sendKey(target, k.key(), k.keyboardModifiers(), textOfKey(k.key()));
    }
}

int respond(ModalRequest& req)
{
    Player& p = player();
    if (req.kind == ModalRequest::Dialog) {
        say("dialog: " + req.dialog->objectName());
        // The dialog runs its real modal loop. The step already scheduled fires inside that loop
        // and plays the following keys into it.
        return req.dialog->exec();
    }
    say("message: " + oneLine(req.text));
    const bool wantsInput = req.kind == ModalRequest::Input;
    // Only a queued answer of the same kind is used. A queued "answer" stays in place while an
    // input box goes by with the default answer, and the reverse also holds.
    if (!p.answers.empty() && p.answers.front().isInput == wantsInput) {
        const Answer a = p.answers.front();
        p.answers.pop_front();
        if (wantsInput)
            req.input = a.input;
        return a.result;
    }
    return Modal::DefaultAnswer(req);
}

std::vector<Command> parse(const QString& script)
{
    static const QStringList verbs = {"wait", "focus", "key", "type", "answer", "input", "print", "where", "quit"};
    std::vector<Command> out;
    const QStringList lines = script.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        Command c;
        c.line = i + 1;
        // The column where the command starts in the raw line. Together with the verb's length, it
        // finds where the text of "type" begins.
        const qsizetype start = line.indexOf(trimmed);
        const QString word = trimmed.section(' ', 0, 0);
        c.verb = word.toLower();
        // "type" keeps the blanks of its text; the others are trimmed.
        c.arg = c.verb == "type" ? line.mid(start + word.size() + 1) : trimmed.section(' ', 1).trimmed();
        bool ok = verbs.contains(c.verb);
        int times = 1;
        if (c.verb == "wait")
            c.arg.toInt(&ok);
        else if (c.verb == "answer")
            ok = resultNamed(c.arg) != mrNone;
        else if (c.verb == "key") {
            const QKeySequence seq = QKeySequence::fromString(c.arg.section(' ', 0, 0), QKeySequence::PortableText);
            ok = seq.count() == 1 && seq[0].key() != Qt::Key_unknown;
            // With "Tab 3", times becomes 3. A count that is not a number clears ok, and a count
            // of 0 is rejected just below.
            if (!c.arg.section(' ', 1, 1).isEmpty())
                times = c.arg.section(' ', 1, 1).toInt(&ok);
            c.arg = c.arg.section(' ', 0, 0);
        } else if (c.verb == "focus")
            ok = !c.arg.isEmpty();
        if (!ok || times < 1)
            throw KogError(QString("Key script line %1 cannot be played: %2").arg(c.line).arg(trimmed));
        // Each press is a command of its own: one may open a dialog that takes the next.
        for (int t = 0; t < times; ++t)
            out.push_back(c);
    }
    return out;
}

} // namespace

namespace KeyScript {

bool StartFromEnvironment()
{
    if (!qEnvironmentVariableIsSet("KOGPOS_KEY_SCRIPT"))
        return false;
    // A set but empty variable fails at the open and throws.
    const QString path = qEnvironmentVariable("KOGPOS_KEY_SCRIPT");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw KogError(QString("The key script %1 cannot be read: %2").arg(path, f.errorString()));
    Start(QString::fromUtf8(f.readAll()));
    return true;
}

void Start(const QString& script)
{
    Player& p = player();
    // Any script already playing is replaced, and its leftover answers are dropped.
    p.commands = parse(script);
    p.next = 0;
    p.answers.clear();
    Modal::setResponder(&respond);
    // A delay of 0 still runs only once the event loop turns, so Start can be called before exec.
    scheduleStep(0);
}

} // namespace KeyScript
