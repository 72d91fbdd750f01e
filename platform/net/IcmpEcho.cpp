/*
 * Sends one ICMP echo over an unprivileged ping socket or, failing that, a raw socket, and waits
 * with poll until a matching reply or error arrives or the time-out passes. It also resolves IPv4
 * names. The system functions form an Api kept in a function-local static; api() returns it, and
 * setApi or resetApi replace it. systemSend tells the socket kinds apart by SO_TYPE: a ping socket
 * reports errors on its error queue, while a raw one delivers whole IP packets that readRaw takes
 * apart.
 */
#include "platform/net/IcmpEcho.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace IcmpEcho {
namespace {

using Clock = std::chrono::steady_clock;

int openEchoSocket()
{
    // A ping socket needs no privilege where net.ipv4.ping_group_range admits
    // the user's group; otherwise only a raw socket (root or CAP_NET_RAW) will do.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0)
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    return fd;
}

// Opens a socket and closes it at once, so the answer reflects the privileges the program has now.
bool systemAvailable()
{
    const int fd = openEchoSocket();
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool isRaw(int fd)
{
    int type = 0;
    socklen_t len = sizeof type;
    return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) == 0 && type == SOCK_RAW;
}

// The Internet checksum: big-endian 16-bit words are summed, the carries are folded back in, and
// the result is complemented. For example, a sum of 0x1FFFE folds to 0xFFFF and yields 0.
quint16 checksum(const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(p[i] << 8 | p[i + 1]);
    // An odd last byte counts as the high byte of a word padded with zero.
    if (size % 2)
        sum += quint32(p[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return htons(quint16(~sum));
}

// Any other unreachable code counts as host unreachable; any type other than unreachable or time
// exceeded counts as a general failure.
quint32 icmpErrorStatus(int type, int code)
{
    if (type == ICMP_DEST_UNREACH) {
        switch (code) {
        case ICMP_NET_UNREACH:
            return DestNetUnreachable;
        case ICMP_PROT_UNREACH:
            return DestProtocolUnreachable;
        case ICMP_PORT_UNREACH:
            return DestPortUnreachable;
        default:
            return DestHostUnreachable;
        }
    }
    return type == ICMP_TIME_EXCEEDED ? TtlExpiredTransit : GeneralFailure;
}

quint32 errnoStatus(int err)
{
    switch (err) {
    case ENETUNREACH:
        return DestNetUnreachable;
    case EHOSTUNREACH:
        return DestHostUnreachable;
    default:
        return GeneralFailure;
    }
}

// The id is compared only when checkId is set. Every ping-socket caller passes false, since the
// socket puts its own id in; readRaw passes true.
bool isOurEcho(const unsigned char* icmp, size_t size, quint16 id, quint16 seq, bool checkId)
{
    if (size < sizeof(icmphdr))
        return false;
    icmphdr h;
    std::memcpy(&h, icmp, sizeof h);
    return ntohs(h.un.echo.sequence) == seq && (!checkId || ntohs(h.un.echo.id) == id);
}

// A ping socket reports ICMP errors and local failures on its error queue.
bool readErrorQueue(int fd, quint16 seq, Reply& reply)
{
    unsigned char data[64];
    char control[512];
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    // MSG_DONTWAIT lets an empty queue return at once instead of blocking the wait loop.
    const ssize_t n = ::recvmsg(fd, &msg, MSG_ERRQUEUE | MSG_DONTWAIT);
    // The data read back starts with the request's ICMP header, so its sequence tells whether the
    // error belongs to this echo.
    if (n < 0 || !isOurEcho(data, size_t(n), 0, seq, false))
        return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR)
            continue;
        sock_extended_err ee;
        std::memcpy(&ee, CMSG_DATA(c), sizeof ee);
        if (ee.ee_origin == SO_EE_ORIGIN_ICMP) {
            sockaddr_in offender;
            // For an error of ICMP origin, the address of the node that sent it follows the
            // extended error structure, and it becomes the reply's address.
            std::memcpy(&offender, reinterpret_cast<const unsigned char*>(CMSG_DATA(c)) + sizeof ee, sizeof offender);
            reply.address = offender.sin_addr.s_addr;
            reply.status = icmpErrorStatus(ee.ee_type, ee.ee_code);
        } else {
            reply.status = errnoStatus(int(ee.ee_errno));
        }
        return true;
    }
    return false;
}

// A raw socket sees every ICMP message with its IP header: an echo reply of
// ours, or an error message quoting our request.
bool readRaw(int fd, quint16 id, quint16 seq, Reply& reply)
{
    unsigned char buf[1500];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 20)
        return false;
    // The header length is the low nibble of the first byte in 32-bit words: 0x45 gives 5 * 4 = 20
    // bytes.
    const size_t ihl = size_t(buf[0] & 0x0f) * 4;
    if (size_t(n) < ihl + sizeof(icmphdr))
        return false;
    const unsigned char* icmp = buf + ihl;
    const size_t icmpSize = size_t(n) - ihl;
    if (icmp[0] == ICMP_ECHOREPLY && isOurEcho(icmp, icmpSize, id, seq, true)) {
        reply.address = from.sin_addr.s_addr;
        reply.status = StatusSuccess;
        return true;
    }
    if (icmp[0] != ICMP_DEST_UNREACH && icmp[0] != ICMP_TIME_EXCEEDED)
        return false;
    // An ICMP error quotes the offending datagram: its IP header, then at least the first 8 bytes,
    // which hold our echo header.
    const unsigned char* inner = icmp + sizeof(icmphdr);
    const size_t innerSize = icmpSize - sizeof(icmphdr);
    if (innerSize < 20)
        return false;
    const size_t innerIhl = size_t(inner[0] & 0x0f) * 4;
    if (innerSize < innerIhl + sizeof(icmphdr) || inner[innerIhl] != ICMP_ECHO
        || !isOurEcho(inner + innerIhl, innerSize - innerIhl, id, seq, true))
        return false;
    reply.address = from.sin_addr.s_addr;
    reply.status = icmpErrorStatus(icmp[0], icmp[1]);
    return true;
}

std::vector<Reply> systemSend(int fd, quint32 address, quint16 timeoutMs, quint32& error)
{
    // The sequence rises by one per call across the process (wrapping after 65535), so a late
    // reply to an earlier echo is not taken for this one.
    static quint16 sequence = 0;
    const bool raw = isRaw(fd);
    const quint16 id = quint16(::getpid()); // a ping socket puts its own id in
    const quint16 seq = ++sequence;
    icmphdr request{};
    request.type = ICMP_ECHO;
    request.un.echo.id = htons(id);
    request.un.echo.sequence = htons(seq);
    request.checksum = checksum(&request, sizeof request);
    // IP_RECVERR makes a ping socket queue its errors and signal them with POLLERR.
    if (!raw) {
        const int on = 1;
        ::setsockopt(fd, SOL_IP, IP_RECVERR, &on, sizeof on);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    const auto start = Clock::now();
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
        error = errnoStatus(errno);
        return {};
    }
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The time left is recomputed after each packet that is not ours, so stray traffic cannot
        // stretch the wait past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            break;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        // A poll cut short by a signal is tried again with the time that remains.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            error = GeneralFailure;
            return {};
        }
        if (ready == 0)
            break;
        Reply reply;
        bool got = false;
        // On a ping socket, a pending error is read before any readable data from the same poll.
        if (!raw && (p.revents & POLLERR))
            got = readErrorQueue(fd, seq, reply);
        else if (p.revents & POLLIN) {
            if (raw) {
                got = readRaw(fd, id, seq, reply);
            } else {
                unsigned char buf[64];
                sockaddr_in from{};
                socklen_t fromLen = sizeof from;
                const ssize_t n = ::recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
                got = n > 0 && buf[0] == ICMP_ECHOREPLY && isOurEcho(buf, size_t(n), id, seq, false);
                reply.address = from.sin_addr.s_addr;
            }
        }
        if (got) {
            reply.roundTripMs = quint32(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            return {reply};
        }
    }
    error = RequestTimedOut;
    return {};
}

quint32 systemResolve(const QByteArray& host, quint32& address)
{
    if (host.isEmpty()) {
        address = htonl(INADDR_LOOPBACK);
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM; // one entry per address
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host.constData(), nullptr, &hints, &list);
    if (rc == 0) {
        address = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(list);
        return 0;
    }
    // EAI_NODATA and EAI_ADDRFAMILY are mapped only where the C library defines them.
    switch (rc) {
    case EAI_NONAME:
        return HostNotFound;
    case EAI_AGAIN:
        return TryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return NoData;
    default:
        return NoRecovery;
    }
}

Api systemApi()
{
    return {systemAvailable, openEchoSocket, systemSend, [](int fd) { ::close(fd); }, systemResolve};
}

Api& current()
{
    // Built on first use; setApi and resetApi assign into this same object.
    static Api a = systemApi();
    return a;
}

} // namespace

const Api& api()
{
    return current();
}

void setApi(Api replacement)
{
    const Api system = systemApi();
    // Each slot left empty takes the system function, so a test can replace only send or only
    // resolve.
    if (!replacement.available)
        replacement.available = system.available;
    if (!replacement.open)
        replacement.open = system.open;
    if (!replacement.send)
        replacement.send = system.send;
    if (!replacement.close)
        replacement.close = system.close;
    if (!replacement.resolve)
        replacement.resolve = system.resolve;
    current() = std::move(replacement);
}

void resetApi()
{
    current() = systemApi();
}

} // namespace IcmpEcho
