#include "platform/output/FileOutput.h"
#include "platform/KogError.h"
#include "platform/output/OutputRetry.h"
#include "platform/settings/Settings.h"
#include "platform/text/UserText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Errors that go away when the printer is switched on or released.
bool isTransient(int err)
{
    return err == EBUSY || err == ENOENT || err == ENXIO || err == ENODEV || err == EAGAIN
        || err == ETXTBSY || err == EINTR;
}

bool isDevice(const struct stat& st)
{
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

enum class LinkEnd { NoDevice, Missing };

[[noreturn]] void refuseLink(const QString& path, const QString& target, LinkEnd end)
{
    const QString what = end == LinkEnd::NoDevice ? UserText("ซึ่งไม่ใช่อุปกรณ์", "which is not a device")
                                                  : UserText("ซึ่งไม่มีอยู่", "which does not exist");
    throw KogError(UserText("ช่องพิมพ์ \"%1\" เป็นลิงก์ไปยัง \"%2\" %3 ลิงก์ใช้ได้เฉพาะไปยังอุปกรณ์เท่านั้น",
                            "The output \"%1\" is a link to \"%2\", %3; a link is followed only to a device.")
                       .arg(path, target, what));
}

// What an open descriptor is, by its name in the process's table.
QString openedTarget(int fd)
{
    return QFileInfo(QString("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// How a path is opened, decided afresh at every attempt.
struct OpenMode {
    int flags;
    bool viaLink;
};

// A regular file is created, or opened to be read first (see keepOrEmpty);
// anything under /dev, and any existing non-regular file, must already be
// there. The latter are opened without waiting (a serial line without
// carrier, a pipe without reader). A link is followed only to a device:
// printers are often reached through links (/dev/serial/by-id, names given by
// udev), but a link to a file would have the receipt create or overwrite
// something outside the place the setting names.
OpenMode openMode(const QString& path, const QByteArray& encoded)
{
    const int common = O_CLOEXEC | O_NOCTTY;
    struct stat st {};
    const bool exists = ::lstat(encoded.constData(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // The target is read once, and that is what is looked at and named.
        const QString target = QFileInfo(path).symLinkTarget();
        const QByteArray checked = QFile::encodeName(target);
        if (::stat(checked.constData(), &st) == 0) {
            if (!isDevice(st))
                refuseLink(path, target, LinkEnd::NoDevice);
        } else if (!QDir::cleanPath(target).startsWith(QLatin1String("/dev/"))) {
            refuseLink(path, target, LinkEnd::Missing);
        }
        // A link to a device not plugged in yet is missing like the device.
        return {common | O_WRONLY | O_NONBLOCK, true};
    }
    // O_NOFOLLOW: a link put in its place meanwhile is not followed either.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (absolute.startsWith(QLatin1String("/dev/")) || (exists && !S_ISREG(st.st_mode)))
        return {common | O_NOFOLLOW | O_WRONLY | O_NONBLOCK, false};
    return {common | O_NOFOLLOW | O_RDWR | O_CREAT, false};
}

// An open regular file is emptied when it is empty already or starts with the
// bytes this output always writes first; any other is left as it is and
// refused, so that a wrong name never overwrites a file of another use.
void keepOrEmpty(int fd, const QString& path, const QByteArray& replaceable)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return;
    QByteArray head(replaceable.size(), '\0');
    const ssize_t n = replaceable.isEmpty() ? 0 : ::pread(fd, head.data(), static_cast<size_t>(head.size()), 0);
    if (replaceable.isEmpty() || n != head.size() || head != replaceable)
        throw KogError(UserText("แฟ้ม \"%1\" มีข้อมูลอื่นที่ไม่ใช่สิ่งที่ช่องพิมพ์นี้เขียน จึงไม่เขียนทับ",
                                "The file \"%1\" holds other data than this output writes; it is not replaced.")
                           .arg(path));
    if (::ftruncate(fd, 0) != 0)
        throw KogError(UserText("ล้างช่องพิมพ์ \"%1\" ไม่ได้: %2", "Cannot empty the output \"%1\": %2")
                           .arg(path, errorText(errno)));
}

} // namespace

QString closedMessage(const QString& name)
{
    return UserText("ช่องพิมพ์ \"%1\" ปิดอยู่", "The output \"%1\" is closed").arg(name);
}

FileOutput::FileOutput(int fd, bool ownsFd, QString name)
    : m_fd(fd), m_ownsFd(ownsFd), m_name(std::move(name))
{
}

FileOutput::~FileOutput()
{
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<FileOutput> FileOutput::standardOutput()
{
    return std::unique_ptr<FileOutput>(
        new FileOutput(STDOUT_FILENO, false, QStringLiteral("standard output")));
}

std::unique_ptr<FileOutput> FileOutput::openPath(const QString& path, const QByteArray& replaceable)
{
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    int lastError = 0;
    const bool opened = OutputRetry::run([&] {
        const OpenMode mode = openMode(path, encoded);
        int flags = mode.flags;
        fd = ::open(encoded.constData(), flags, 0666);
        if (fd < 0 && errno == EACCES && (flags & O_RDWR)) {
            // A file we may write but not read: only an empty one can be taken.
            flags = (flags & ~O_RDWR) | O_WRONLY;
            fd = ::open(encoded.constData(), flags, 0666);
        }
        if (fd >= 0) {
            struct stat st {};
            if (mode.viaLink && (::fstat(fd, &st) != 0 || !isDevice(st))) {
                // The link was changed after it was looked at: named as what was opened.
                const QString opened = openedTarget(fd);
                ::close(fd);
                refuseLink(path, opened, LinkEnd::NoDevice);
            }
            // A device or pipe stays without waiting: a printer that stops
            // taking bytes (out of paper, held by XOFF) is waited for with a
            // limit in write, never for good.
            return true;
        }
        lastError = errno;
        if (!isTransient(lastError))
            throw KogError(UserText("เปิดช่องพิมพ์ \"%1\" ไม่ได้: %2", "Cannot open the output \"%1\": %2")
                               .arg(path, errorText(lastError)));
        return false;
    });
    if (!opened)
        throw KogError(UserText("เครื่องพิมพ์ \"%1\" ไม่ว่าง หรือไม่ได้ต่ออยู่: %2",
                                "The output \"%1\" is busy or not present: %2")
                           .arg(path, errorText(lastError)));
    auto out = std::unique_ptr<FileOutput>(new FileOutput(fd, true, path));
    keepOrEmpty(fd, path, replaceable);
    return out;
}

void FileOutput::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        throw KogError(closedMessage(m_name));
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    const int limitMs = Settings::get().deviceWaitSeconds * 1000;
    QElapsedTimer waited;
    waited.start();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The device takes no more for now: it is given until the limit.
                const qint64 rest = limitMs - waited.elapsed();
                struct pollfd pfd {m_fd, POLLOUT, 0};
                if (rest > 0 && ::poll(&pfd, 1, int(rest)) >= 0)
                    continue;
                throw KogError(UserText("เครื่องพิมพ์ \"%1\" ไม่รับข้อมูลภายใน %2 วินาที (กระดาษหมด หรือเครื่องหยุดรับ?)",
                                        "The output \"%1\" took nothing for %2 seconds (out of paper, or stopped?)")
                                   .arg(m_name)
                                   .arg(limitMs / 1000));
            }
            throw KogError(UserText("เขียนไปยังช่องพิมพ์ \"%1\" ไม่ได้: %2", "Cannot write to the output \"%1\": %2")
                               .arg(m_name, errorText(errno)));
        }
        p += n;
        left -= n;
        waited.restart(); // the limit is on a device that takes nothing, not on a long receipt
    }
}

void FileOutput::flush()
{
    if (m_fd < 0)
        throw KogError(closedMessage(m_name));
}

void FileOutput::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (m_ownsFd && ::close(fd) != 0 && errno != EINTR)
        throw KogError(UserText("ปิดช่องพิมพ์ \"%1\" ไม่สำเร็จ: %2", "Cannot close the output \"%1\": %2")
                           .arg(m_name, errorText(errno)));
}

QString FileOutput::displayName() const
{
    return m_name;
}
