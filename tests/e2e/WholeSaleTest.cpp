#include "ProgramFixture.h"

namespace {

// The harness itself: the program started by the suite's command line plays
// its key script into the focused window and ends when the script says so.
TEST_F(ProgramFixture, ProgramPlaysItsKeyScript)
{
    createDemo();
    QProcess* p = start({"11", "12", "DEMO", "x", "2", "14/12/2026"}, "focus FrPosMachineNo\nprint up\nquit 5\n");
    QString out;
    EXPECT_TRUE(waitForLine(p, "up", 30000, out)) << out.toStdString() << p->readAllStandardError().toStdString();
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitCode(), 5);
}

} // namespace
