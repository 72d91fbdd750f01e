/*
 * Retries an attempt with a wait between tries, through a sleeper kept in a function-local static.
 */
#include "platform/output/OutputRetry.h"
#include <thread>

namespace OutputRetry {
namespace {
Sleeper& sleeper()
{
    static Sleeper s;
    return s;
}
} // namespace

void setSleeper(Sleeper s)
{
    sleeper() = std::move(s);
}

bool run(const std::function<bool()>& attempt)
{
    for (int i = 0; i < kAttempts; ++i) {
        if (attempt())
            return true;
        // No wait follows the last try: with 3 attempts there are two waits of 1000 ms.
        if (i + 1 < kAttempts) {
            if (sleeper())
                sleeper()(kDelay);
            else
                std::this_thread::sleep_for(kDelay);
        }
    }
    return false;
}

} // namespace OutputRetry
