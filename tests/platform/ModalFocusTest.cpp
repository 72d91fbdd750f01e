// The keyboard comes back to the form after a modal box or dialog, on a real X
// display: without a window manager (a till running the program alone) and
// with one. The window runs in focus_worker; this test starts the X server.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QThread::msleep(50);
    return done();
}

// An Xvfb of its own on the first free display number, stopped at the end.
struct XServer {
    QProcess xvfb;
    QString display;

    bool start()
    {
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        if (!xvfb.waitForStarted(5000))
            return false;
        waitFor([this] { return xvfb.waitForReadyRead(100) && xvfb.canReadLine(); }, 10000);
        const QString n = QString::fromLatin1(xvfb.readLine()).trimmed();
        if (n.isEmpty())
            return false;
        display = ":" + n;
        return true;
    }
    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("DISPLAY", display);
        e.insert("QT_QPA_PLATFORM", "xcb");
        return e;
    }
    ~XServer()
    {
        xvfb.terminate();
        if (!xvfb.waitForFinished(5000))
            xvfb.kill();
    }
};

bool rootSaysAWindowManagerRuns(const XServer& x)
{
    QProcess xprop;
    xprop.setProcessEnvironment(x.env());
    xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
    xprop.waitForFinished(3000);
    return xprop.readAllStandardOutput().contains("window id");
}

void expectTheKeysComeBack(const XServer& x)
{
    for (const char* kind : {"box", "dialog", "input"}) {
        SCOPED_TRACE(kind);
        QProcess worker;
        worker.setProcessEnvironment(x.env());
        worker.setProcessChannelMode(QProcess::MergedChannels);
        worker.start(KOG_FOCUS_WORKER, {kind});
        ASSERT_TRUE(worker.waitForFinished(30000));
        EXPECT_EQ(worker.exitCode(), 0) << worker.readAll().toStdString();
    }
}

struct ModalFocus : ::testing::Test {
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    }
};

} // namespace

TEST_F(ModalFocus, KeysReachTheFormAgainWithoutAWindowManager)
{
    XServer x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    expectTheKeysComeBack(x);
}

TEST_F(ModalFocus, KeysReachTheFormAgainUnderAWindowManager)
{
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        GTEST_SKIP() << "openbox or xprop is not installed (scripts/setup.sh installs them)";
    XServer x;
    ASSERT_TRUE(x.start()) << "Xvfb did not start";
    QProcess wm;
    wm.setProcessEnvironment(x.env());
    wm.start("openbox", {});
    ASSERT_TRUE(wm.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return rootSaysAWindowManagerRuns(x); }, 10000)) << "openbox did not come up";
    expectTheKeysComeBack(x);
    wm.terminate();
    if (!wm.waitForFinished(5000))
        wm.kill();
}
