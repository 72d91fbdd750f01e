#pragma once
#include <QDateTime>
#include <functional>

// The local date and time, through a replaceable function so that tests can
// fix what the machine's clock would say.
namespace Clock {

QDateTime now();

// Replaces the clock; an empty function brings back the system's own.
void setNowFunction(std::function<QDateTime()> fn);

} // namespace Clock
