#pragma once
#include <chrono>

// A limit on how long a statement waits for the server's answer. A server
// that stops answering (stopped, frozen, its host gone without a word) would
// leave the terminal waiting for good on the UI thread; past the limit the
// watch shuts the connection's socket, the waiting call fails at once, and
// the statement is reported as a lost connection.
//
//   TAnswerWatch watch(socket, limit);
//   run the statement;
//   if (watch.Fired()) ... the answer never came
//
// A socket of -1 (an engine without one) is not watched.
class TAnswerWatch {
public:
    TAnswerWatch(int Socket, std::chrono::milliseconds Limit);
    ~TAnswerWatch();
    TAnswerWatch(const TAnswerWatch&) = delete;
    TAnswerWatch& operator=(const TAnswerWatch&) = delete;
    // True when the limit passed before the answer came (the socket is shut).
    bool Fired();

private:
    long long m_ticket = 0;
    bool m_fired = false;
    bool m_done = false;
};
