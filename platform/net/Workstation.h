#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Names and addresses of this machine. Each query goes through a replaceable
// function so that tests can fix what the machine would report.
namespace Workstation {

// The host name the system reports; empty when it cannot tell.
QString hostName();

// The name of the logged-in user; empty when the system cannot tell.
QString loginName();

// The IPv4 addresses a host name resolves to, dotted decimal, in the
// resolver's order; empty when the name does not resolve.
QStringList resolveIPv4(const QString& name);

// Replace a query; an empty function brings back the system's own.
void setHostNameFunction(std::function<QString()> fn);
void setLoginNameFunction(std::function<QString()> fn);
void setResolveIPv4Function(std::function<QStringList(const QString&)> fn);

} // namespace Workstation
