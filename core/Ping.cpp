/*
 * Sends ICMP echoes through the IcmpEcho wrapper and reports a round-trip time, -1 or -2. The
 * reason for every outcome is left in the global PingLastError. Whether the echo API is usable is
 * found out lazily and kept in file-level state. UnloadIcmpApi only forgets that state, so the
 * next PingAddress checks again.
 */
#include "core/Ping.h"
#include "platform/net/IcmpEcho.h"

qint32 PingLastError = 0;

namespace {
enum class ApiState { NotLoaded, Available, Unavailable };
ApiState apiState = ApiState::NotLoaded;
constexpr int MaxRepliesRead = 3; // what the 84-byte reply buffer holds
} // namespace

void LoadIcmpApi()
{
    // The error is preset to "no echo API" and cleared only when the API turns out to be
    // available.
    PingLastError = PingNoEchoApi;
    apiState = IcmpEcho::api().available() ? ApiState::Available : ApiState::Unavailable;
    if (apiState == ApiState::Available)
        PingLastError = 0;
}

void UnloadIcmpApi()
{
    apiState = ApiState::NotLoaded;
}

qint32 IcmpErrorCode(qint32 Code)
{
    // For example, 11003 becomes 11003 + 536870912 = 536881915. Codes outside 11001-11004 pass
    // through unchanged.
    return Code >= 11001 && Code <= 11004 ? Code + PingCodeBase : Code;
}

bool ResolveHostAddress(const QString& Host, quint32& Address)
{
    Address = PingNoAddress;
    PingLastError = PingNoSockets;
    quint32 found = PingNoAddress;
    const quint32 rc = IcmpEcho::api().resolve(Host.toUtf8(), found);
    // A resolver failure code is stored as it is, unmapped, which is what PingHost compares
    // against.
    if (rc != 0) {
        PingLastError = qint32(rc);
        return false;
    }
    Address = found;
    PingLastError = 0;
    return true;
}

int PingAddress(quint32 Address, quint16 Timeout)
{
    if (apiState == ApiState::NotLoaded)
        LoadIcmpApi();
    // The error is preset before each early return, so a -2 always leaves a matching reason.
    PingLastError = PingNoEchoApi;
    if (apiState != ApiState::Available)
        return -2;
    PingLastError = PingNoHandle;
    const IcmpEcho::Api& api = IcmpEcho::api();
    const int handle = api.open();
    if (handle < 0)
        return -2;
    // The destructor closes the handle on every return path after a successful open.
    struct Closer {
        const IcmpEcho::Api& api;
        int handle;
        ~Closer() { api.close(handle); }
    } closer{api, handle};

    quint32 error = 0;
    const std::vector<IcmpEcho::Reply> replies = api.send(handle, Address, Timeout, error);
    if (replies.empty()) {
        PingLastError = IcmpErrorCode(qint32(error));
        // With no replies, a timeout gives -1 and any other error gives -2.
        return PingLastError == qint32(IcmpEcho::RequestTimedOut) ? -1 : -2;
    }
    int result = -1;
    // At most three replies are read, and reading stops at the first success. PingLastError ends
    // as the mapped status of the last reply looked at. If no reply succeeds, the result stays -1.
    for (size_t i = 0; i < replies.size() && i < MaxRepliesRead && result < 0; ++i) {
        PingLastError = IcmpErrorCode(qint32(replies[i].status));
        if (replies[i].status == IcmpEcho::StatusSuccess)
            result = int(replies[i].roundTripMs);
    }
    return result;
}

int PingHost(const QString& Host, quint16 Timeout)
{
    quint32 address = PingNoAddress;
    if (ResolveHostAddress(Host, address))
        return PingAddress(address, Timeout);
    return PingLastError == qint32(IcmpEcho::HostNotFound) || PingLastError == qint32(IcmpEcho::TryAgain) ? -1 : -2;
}
