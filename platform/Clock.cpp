/*
 * now() calls the stored replacement when one is set; otherwise it returns the system's current
 * local time.
 */
#include "platform/Clock.h"

#include <utility>

namespace {

std::function<QDateTime()>& nowFn()
{
    static std::function<QDateTime()> fn;
    return fn;
}

} // namespace

QDateTime Clock::now()
{
    return nowFn() ? nowFn()() : QDateTime::currentDateTime();
}

void Clock::setNowFunction(std::function<QDateTime()> fn)
{
    nowFn() = std::move(fn);
}
