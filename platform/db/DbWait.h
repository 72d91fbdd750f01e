#pragma once
#include <functional>

// What a connection does while it waits for its engine (a lock held by
// another till, a server's answer): the program lets its windows repaint,
// so a till waiting within its limit does not look frozen. The tick must not
// run statements: it is called in the middle of one.
namespace DbWait {
void SetTick(std::function<void()> tick);
// Called every Interval at most while a wait lasts.
void Tick();
// True while the tick runs: a statement asked for then (by something a
// repaint calls) is refused, never run inside the one that waits.
bool Ticking();
constexpr int IntervalMs = 100;
} // namespace DbWait
