/*
 * Opens a pseudo-terminal pair when constructed and keeps both ends open until destruction. Tests
 * drain the master end and read the output speed set on the slave end.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0) {
        m_path = QString::fromLocal8Bit(name);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

QByteArray PseudoTerminal::readAll()
{
    QByteArray out;
    pollfd p{m_master, POLLIN, 0};
    // Each poll waits up to 200 ms, so the loop ends once no bytes have come for that long; a read
    // of 0 or an error ends it too.
    while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

int PseudoTerminal::baudRate() const
{
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0)
        return 0;
    // Only these eight speeds are recognised; any other speed gives 0.
    static const struct { speed_t s; int baud; } rates[] = {
        {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (const auto& r : rates)
        if (r.s == ::cfgetospeed(&tio))
            return r.baud;
    return 0;
}
