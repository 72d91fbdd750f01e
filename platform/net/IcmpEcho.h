#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <vector>

// One ICMP echo to an IPv4 address and the IPv4 name look-up, in the shape the
// reachability test needs. Every call goes through a replaceable set of
// functions, so tests can give any outcome without a network.
namespace IcmpEcho {

// Echo statuses and resolver errors, numbered as the reachability codes expect them.
enum : quint32 {
    StatusSuccess = 0,
    BufferTooSmall = 11001,
    DestNetUnreachable = 11002,
    DestHostUnreachable = 11003,
    DestProtocolUnreachable = 11004,
    DestPortUnreachable = 11005,
    RequestTimedOut = 11010,
    TtlExpiredTransit = 11013,
    GeneralFailure = 11050,

    HostNotFound = 11001,
    TryAgain = 11002,
    NoRecovery = 11003,
    NoData = 11004,
};

// One reply record: who answered, how, and after how long.
struct Reply {
    quint32 address = 0; // network byte order, as the resolver gives it
    quint32 status = StatusSuccess;
    quint32 roundTripMs = 0;
};

struct Api {
    // Whether this machine lets the program send an echo at all.
    std::function<bool()> available;
    // A handle for one echo, or -1.
    std::function<int()> open;
    // Sends one echo without payload and collects the replies that come within
    // the time-out; none: the reason in error (RequestTimedOut, or another code).
    std::function<std::vector<Reply>(int handle, quint32 address, quint16 timeoutMs, quint32& error)> send;
    std::function<void(int handle)> close;
    // 0 with the first IPv4 address, or a resolver error; an empty name is this computer.
    std::function<quint32(const QByteArray& host, quint32& address)> resolve;
};

const Api& api();
// Replaces the functions; those left empty are the system's own.
void setApi(Api replacement);
void resetApi();

} // namespace IcmpEcho
