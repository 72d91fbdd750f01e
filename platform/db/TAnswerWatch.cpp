/*
 * Backs TAnswerWatch with one process-wide watcher thread. Arm stores a ticket with its socket and
 * deadline and wakes the thread. The thread shuts each socket whose deadline passes and marks it
 * fired. Disarm removes the ticket and reports whether it fired. One mutex guards the map, the
 * counter and the lazily started thread.
 */
#include "platform/db/TAnswerWatch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watched {
    int socket;
    Clock::time_point deadline;
    bool fired = false;
};

// One thread watches every armed statement of the process.
class Watcher {
public:
    static Watcher& get()
    {
        static Watcher* w = new Watcher; // never destroyed: statements may run at exit
        return *w;
    }
    long long Arm(int socket, std::chrono::milliseconds limit)
    {
        std::lock_guard lock(m_mutex);
        // The thread is started on first use and never joined; the Watcher is never destroyed, so
        // its std::thread never is either.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        // Tickets start at 1, which leaves 0 to mean "not armed" in TAnswerWatch.
        const long long ticket = ++m_next;
        m_watched.emplace(ticket, Watched{socket, Clock::now() + limit});
        m_wake.notify_one();
        return ticket;
    }
    bool Disarm(long long ticket)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_watched.find(ticket);
        if (it == m_watched.end())
            return false;
        // A fired entry stays in the map, skipped by Run, until its owner disarms it.
        const bool fired = it->second.fired;
        m_watched.erase(it);
        return fired;
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            const Clock::time_point now = Clock::now();
            for (auto& [ticket, w] : m_watched) {
                if (w.fired)
                    continue;
                if (w.deadline <= now) {
                    // The call waiting on it returns at once, with the connection broken.
                    ::shutdown(w.socket, SHUT_RDWR);
                    w.fired = true;
                } else if (w.deadline < next) {
                    next = w.deadline;
                }
            }
            // With no pending deadline the thread sleeps until Arm notifies it; otherwise it
            // sleeps until the earliest deadline. Any wakeup simply rescans.
            if (next == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::map<long long, Watched> m_watched;
    long long m_next = 0;
};

} // namespace

TAnswerWatch::TAnswerWatch(int Socket, std::chrono::milliseconds Limit)
{
    // A negative socket leaves the ticket at 0, so Fired reports false.
    if (Socket >= 0)
        m_ticket = Watcher::get().Arm(Socket, Limit);
}

TAnswerWatch::~TAnswerWatch()
{
    Fired();
}

bool TAnswerWatch::Fired()
{
    // Only the first call disarms; later calls, including the destructor's, return the cached
    // answer.
    if (!m_done) {
        m_done = true;
        if (m_ticket)
            m_fired = Watcher::get().Disarm(m_ticket);
    }
    return m_fired;
}
