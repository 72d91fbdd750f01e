#include "platform/output/FileOutput.h"
#include "platform/KogError.h"
#include "platform/output/OutputRetry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

[[noreturn]] void refuseLink(const QString& path, const QString& target, const char* what)
{
    throw KogError(QStringLiteral("The output \"%1\" is a link to \"%2\", %3; a link is followed only to a "
                                  "device.").arg(path, target, QLatin1String(what)));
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
        const QString target = QFileInfo(path).symLinkTarget();
        if (::stat(encoded.constData(), &st) == 0) {
            if (!isDevice(st))
                refuseLink(path, target, "which is not a device");
        } else if (!QDir::cleanPath(target).startsWith(QLatin1String("/dev/"))) {
            refuseLink(path, target, "which does not exist");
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
        throw KogError(QStringLiteral("The file \"%1\" holds other data than this output writes; it is not "
                                      "replaced.").arg(path));
    if (::ftruncate(fd, 0) != 0)
        throw KogError(QStringLiteral("Cannot empty the output \"%1\": %2").arg(path, errorText(errno)));
}

} // namespace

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
                // The link was changed after it was looked at.
                ::close(fd);
                refuseLink(path, QFileInfo(path).symLinkTarget(), "which is not a device");
            }
            if (flags & O_NONBLOCK)
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return true;
        }
        lastError = errno;
        if (!isTransient(lastError))
            throw KogError(QStringLiteral("Cannot open the output \"%1\": %2")
                               .arg(path, errorText(lastError)));
        return false;
    });
    if (!opened)
        throw KogError(QStringLiteral("The output \"%1\" is busy or not present: %2")
                           .arg(path, errorText(lastError)));
    auto out = std::unique_ptr<FileOutput>(new FileOutput(fd, true, path));
    keepOrEmpty(fd, path, replaceable);
    return out;
}

void FileOutput::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        throw KogError(QStringLiteral("The output \"%1\" is closed").arg(m_name));
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw KogError(QStringLiteral("Cannot write to the output \"%1\": %2")
                               .arg(m_name, errorText(errno)));
        }
        p += n;
        left -= n;
    }
}

void FileOutput::flush()
{
    if (m_fd < 0)
        throw KogError(QStringLiteral("The output \"%1\" is closed").arg(m_name));
}

void FileOutput::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (m_ownsFd && ::close(fd) != 0 && errno != EINTR)
        throw KogError(QStringLiteral("Cannot close the output \"%1\": %2")
                           .arg(m_name, errorText(errno)));
}

QString FileOutput::displayName() const
{
    return m_name;
}
