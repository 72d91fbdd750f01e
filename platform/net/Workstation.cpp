/*
 * Gives the host name, the login name and the IPv4 addresses of a name, each from the system
 * unless a function set through the matching setter takes its place. Each setter stores into a
 * function-local static that the public call checks on every call. Setting an empty function
 * brings back the system's own.
 */
#include "platform/net/Workstation.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

QString systemHostName()
{
    char buf[256] = {};
    // One byte is held back from gethostname, so the name still ends in a zero when it is cut
    // short.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buf);
}

QString systemLoginName()
{
    char buf[256] = {};
    if (::getlogin_r(buf, sizeof buf) == 0 && buf[0] != '\0')
        return QString::fromLocal8Bit(buf);
    // No controlling terminal (started from a desktop menu or a service):
    // fall back to the account the program runs as.
    std::vector<char> work(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, work.data(), work.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}

QStringList systemResolveIPv4(const QString& name)
{
    QStringList out;
    // An empty name gives no addresses without asking the resolver.
    if (name.isEmpty())
        return out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.toLocal8Bit().constData(), nullptr, &hints, &list) != 0)
        return out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        // An address that cannot be written as text is left out.
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            out.append(QString::fromLatin1(text));
    }
    ::freeaddrinfo(list);
    return out;
}

std::function<QString()>& hostNameFn()
{
    static std::function<QString()> fn;
    return fn;
}

std::function<QString()>& loginNameFn()
{
    static std::function<QString()> fn;
    return fn;
}

std::function<QStringList(const QString&)>& resolveFn()
{
    static std::function<QStringList(const QString&)> fn;
    return fn;
}

} // namespace

namespace Workstation {

QString hostName()
{
    return hostNameFn() ? hostNameFn()() : systemHostName();
}

QString loginName()
{
    return loginNameFn() ? loginNameFn()() : systemLoginName();
}

QStringList resolveIPv4(const QString& name)
{
    return resolveFn() ? resolveFn()(name) : systemResolveIPv4(name);
}

void setHostNameFunction(std::function<QString()> fn) { hostNameFn() = std::move(fn); }
void setLoginNameFunction(std::function<QString()> fn) { loginNameFn() = std::move(fn); }
void setResolveIPv4Function(std::function<QStringList(const QString&)> fn) { resolveFn() = std::move(fn); }

} // namespace Workstation
