#pragma once
#include <QString>
#include <QtGlobal>

// Does a host answer one ICMP echo, and after how many milliseconds. Results:
// >= 0 the round-trip time, -1 no answer in time (or only failure replies, or a
// name that does not resolve), -2 any other failure; the reason is in PingLastError.

// Error code of the last resolve or echo; 0 for none.
extern qint32 PingLastError;

constexpr quint32 PingNoAddress = 4294967295u;
constexpr qint32 PingCodeBase = 536870912;
constexpr qint32 PingNoEchoApi = PingCodeBase + 2;
constexpr qint32 PingNoHandle = PingCodeBase + 3;
constexpr qint32 PingNoSockets = PingCodeBase + 4;

// Finds out once whether echoes can be sent on this machine; PingAddress does
// it on first use when nobody did.
void LoadIcmpApi();
void UnloadIcmpApi();

// Address in network byte order, PingNoAddress when the name does not resolve.
bool ResolveHostAddress(const QString& Host, quint32& Address);
int PingAddress(quint32 Address, quint16 Timeout);
int PingHost(const QString& Host, quint16 Timeout);
// Echo statuses 11001-11004 moved out of the resolver's range of the same numbers.
qint32 IcmpErrorCode(qint32 Code);
