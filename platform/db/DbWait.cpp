#include "platform/db/DbWait.h"

namespace {
std::function<void()>& tickFn()
{
    static std::function<void()> f;
    return f;
}
bool& ticking()
{
    static bool t = false;
    return t;
}
} // namespace

void DbWait::SetTick(std::function<void()> tick)
{
    tickFn() = std::move(tick);
}

void DbWait::Tick()
{
    // A tick never reaches itself: a repaint that waits waits without it.
    if (!tickFn() || ticking())
        return;
    ticking() = true;
    try {
        tickFn()();
    } catch (...) {
    }
    ticking() = false;
}

bool DbWait::Ticking()
{
    return ticking();
}
