// Linked with the program's main into kogpos_slowsave, the test build of the
// program for the kill test: each write of a save is announced on standard
// output ("save-step header") and followed by KOGPOS_TEST_SAVE_DELAY_MS
// milliseconds of sleep, still inside the transaction.
#include "pos/U_PosSaveHook.h"

#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int delayMs()
{
    static const int ms = qEnvironmentVariableIntValue("KOGPOS_TEST_SAVE_DELAY_MS");
    return ms;
}

void slowStep(const char* step)
{
    std::printf("save-step %s\n", step);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs()));
}

struct Install {
    Install() { PosSaveStepHook = &slowStep; }
} install;

} // namespace
