/*
 * Opens a serial device and writes bytes to it. DevicePath turns a COMn name into a device through
 * the settings' port map, or accepts a /dev path. Connect opens that device without blocking,
 * checks it is a terminal, sets it raw at the rate and raises its modem lines; it stores the
 * descriptor only when every step has succeeded. SendString then writes until all bytes are taken
 * or WriteTimeoutMs runs out, and Disconnect or the destructor closes the descriptor.
 */
#include "platform/serial/TSerialPort.h"
#include "platform/KogError.h"
#include "platform/settings/Settings.h"
#include "platform/text/UserText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Rate {
    int baud;
    speed_t speed;
};

// Only these exact rates are accepted; one between them, such as 14400, is refused rather than
// rounded to a neighbour.
constexpr Rate kRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

bool speedOf(int baud, speed_t& out)
{
    for (const Rate& r : kRates)
        if (r.baud == baud) {
            out = r.speed;
            return true;
        }
    return false;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

TSerialPort::~TSerialPort()
{
    Disconnect();
}

QString TSerialPort::DevicePath(const QString& portName)
{
    const QString name = portName.trimmed();
    if (name.isEmpty())
        throw KogError(UserText("ไม่ได้กำหนดพอร์ตอนุกรม", "No serial port is given."));
    // Accepts "COM3", "com3:" and the like, but not COM0 or a leading zero. The number is looked
    // up as "COM3:" in the settings' port map first, which the defaults fill for COM1 to COM6.
    static const QRegularExpression com("^COM([1-9][0-9]*):?$", QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name);
    if (m.hasMatch()) {
        const QString key = QString("COM%1:").arg(m.captured(1));
        const QString mapped = Settings::get().serialPorts.value(key);
        if (!mapped.isEmpty())
            return mapped;
        // A number past what a device number holds names no port.
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        // An unmapped number counts from ttyS0: "COM12:" without a com_ports entry becomes
        // /dev/ttyS11.
        if (ok)
            return QString("/dev/ttyS%1").arg(n - 1);
    } else if (name.startsWith("/dev/") && QDir::cleanPath(name) == name) {
        // A device path stands as it is, but may not climb out of /dev.
        return name;
    }
    // A path that cleanPath would alter, such as "/dev/../etc/x" or one with a trailing slash,
    // ends here with every other name.
    throw KogError(UserText("\"%1\" ไม่ใช่พอร์ตอนุกรม: ใช้ COM1: ถึง COM6: (หรือ COMn: อื่น) หรือชื่ออุปกรณ์ใน /dev",
                       "\"%1\" is not a serial port: give COM1: to COM6: (or another COMn:) or a device "
                       "path under /dev.")
                       .arg(name));
}

bool TSerialPort::BaudRateSupported(int baudRate)
{
    speed_t s;
    return speedOf(baudRate, s);
}

QString TSerialPort::Label() const
{
    const QString name = PortName.trimmed();
    const QString port = UserText("พอร์ตอนุกรม %1", "Serial port %1");
    // A port given as its own device path is shown once, as in "Serial port /dev/ttyUSB0"; a
    // mapped name shows both, as in "Serial port COM1: (/dev/ttyUSB0)".
    if (m_path.isEmpty() || m_path == name)
        return port.arg(name);
    return port.arg(QString("%1 (%2)").arg(name, m_path));
}

void TSerialPort::Connect()
{
    Disconnect();
    // Cleared before DevicePath can throw, so messages built from Label never name the device of
    // an earlier connection.
    m_path.clear();
    m_path = DevicePath(PortName);
    speed_t speed;
    if (!speedOf(BaudRate, speed))
        throw KogError(UserText("%1: ไม่รองรับความเร็ว %2 baud", "%1: baud rate %2 is not supported.")
                           .arg(Label()).arg(BaudRate));

    const QByteArray path = QFile::encodeName(m_path);
    // O_NONBLOCK keeps the open from waiting on the modem lines and makes a full device return
    // EAGAIN, which SendString answers with poll; O_NOCTTY keeps the device from becoming the
    // controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw KogError(UserText("เปิด%1 ไม่ได้: %2", "%1 cannot be opened: %2.").arg(Label(), errnoText(errno)));
    // Only a terminal device is written to: a mistyped path must not reach a file.
    if (!::isatty(fd)) {
        ::close(fd);
        throw KogError(UserText("%1 ไม่ใช่อุปกรณ์พอร์ตอนุกรม", "%1 is not a serial device.").arg(Label()));
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        throw KogError(UserText("ตั้งค่า%1 ไม่ได้: %2", "%1 cannot be set up: %2.").arg(Label(), errnoText(err)));
    }
    ::cfmakeraw(&tio);
    // After cfmakeraw the line gets 8 data bits, no parity, one stop bit and no hardware or
    // software flow control; CLOCAL lets it work without a carrier signal.
    tio.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        throw KogError(UserText("ตั้ง%1 ที่ %2 baud ไม่ได้: %3", "%1 cannot be set to %2 baud: %3.")
                           .arg(Label()).arg(BaudRate).arg(errnoText(err)));
    }
    // Pseudo-terminals have no modem lines; real ports and USB adapters do.
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
        const int err = errno;
        ::close(fd);
        throw KogError(UserText("%1: ยก DTR และ RTS ไม่ได้: %2", "%1: DTR and RTS cannot be raised: %2.")
                           .arg(Label(), errnoText(err)));
    }
    // Stored only here: every throw above leaves the port unconnected with its descriptor closed.
    m_fd = fd;
}

void TSerialPort::Disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void TSerialPort::SendByte(unsigned char byte)
{
    SendString(QByteArray(1, static_cast<char>(byte)));
}

void TSerialPort::SendString(const QByteArray& bytes)
{
    if (m_fd < 0)
        throw KogError(UserText("%1 ยังไม่ได้เปิด", "%1 is not open.").arg(Label()));
    // One clock serves the whole call, so WriteTimeoutMs bounds the send as a whole: with 2000 ms
    // and 1500 ms already spent, the next poll waits at most 500 ms.
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            throw KogError(UserText("เขียนไปยัง%1 ไม่ได้: %2", "%1 cannot be written: %2.").arg(Label(), errnoText(errno)));
        // Reached after a zero-byte write or EAGAIN. Poll waits for room until the budget is
        // spent; a poll that fails rather than times out goes round the loop again, and the clock
        // still ends it.
        const qint64 left = WriteTimeoutMs - clock.elapsed();
        pollfd p{m_fd, POLLOUT, 0};
        if (left <= 0 || (::poll(&p, 1, int(left)) == 0))
            throw KogError(UserText("%1: อุปกรณ์รับข้อมูลได้ %2 จาก %3 ไบต์ภายใน %4 มิลลิวินาที",
                               "%1: the device took %2 of %3 bytes within %4 ms.")
                               .arg(Label()).arg(done).arg(bytes.size()).arg(WriteTimeoutMs));
    }
}

void SendToSerialPort(const QString& portName, int baudRate, const QByteArray& bytes)
{
    // When Connect or SendString throws, Disconnect is skipped, but the destructor still closes
    // the port.
    TSerialPort port(portName, baudRate);
    port.Connect();
    port.SendString(bytes);
    port.Disconnect();
}
