#pragma once
#include <chrono>
#include <functional>

// Opening an output that is busy or not there yet (a printer switched off, a
// queue whose server is restarting) is tried a few times before giving up.
namespace OutputRetry {

constexpr int kAttempts = 3;
constexpr std::chrono::milliseconds kDelay{1000};

using Sleeper = std::function<void(std::chrono::milliseconds)>;

// Replaces the wait between attempts; an empty function restores the real one.
void setSleeper(Sleeper sleeper);

// Calls attempt until it returns true, at most kAttempts times, waiting kDelay
// between calls. An attempt reports a lasting failure by throwing.
bool run(const std::function<bool()>& attempt);

} // namespace OutputRetry
