// The keyboard comes back to the form after modal boxes and dialogs, on a real
// X display: without a window manager (a till running the program alone) and
// with one, the pointer parked away from the window. The window runs in
// focus_worker; this test starts the X server.
#include "XDisplay.h"

#include <gtest/gtest.h>

namespace {

void expectTheKeysComeBack(const XDisplay& x)
{
    x.ParkPointer();
    // One box or dialog; two boxes in a row; a dialog opened while the window
    // is being shown, before anything has the keyboard.
    for (const char* kind : {"box", "dialog", "input", "chain", "startup"}) {
        SCOPED_TRACE(kind);
        QProcess worker;
        worker.setProcessEnvironment(x.Environment());
        worker.setProcessChannelMode(QProcess::MergedChannels);
        worker.start(KOG_FOCUS_WORKER, {kind});
        ASSERT_TRUE(worker.waitForFinished(60000));
        EXPECT_EQ(worker.exitCode(), 0) << worker.readAll().toStdString();
    }
}

struct ModalFocus : ::testing::Test {
    void SetUp() override
    {
        const QString missing = XDisplay::Missing({"Xvfb", "xdotool"});
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup.sh installs it)";
    }
};

} // namespace

TEST_F(ModalFocus, KeysReachTheFormAgainWithoutAWindowManager)
{
    XDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb did not start";
    expectTheKeysComeBack(x);
}

TEST_F(ModalFocus, KeysReachTheFormAgainUnderAWindowManager)
{
    const QString missing = XDisplay::Missing({"openbox", "xprop"});
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup.sh installs it)";
    XDisplay x;
    ASSERT_TRUE(x.Start()) << "Xvfb did not start";
    ASSERT_TRUE(x.StartWindowManager()) << "openbox did not come up";
    expectTheKeysComeBack(x);
}
