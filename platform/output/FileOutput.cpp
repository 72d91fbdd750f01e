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

// A regular file is created or truncated; anything under /dev, and any
// existing non-regular file, must already be there. The latter are opened
// without waiting (a serial line without carrier, a pipe without reader).
int openFlags(const QString& path, const QByteArray& encoded)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    const bool exists = ::stat(encoded.constData(), &st) == 0;
    const int common = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    if (absolute.startsWith(QLatin1String("/dev/")) || (exists && !S_ISREG(st.st_mode)))
        return common | O_NONBLOCK;
    return common | O_CREAT | O_TRUNC;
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

std::unique_ptr<FileOutput> FileOutput::openPath(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    int lastError = 0;
    const bool opened = OutputRetry::run([&] {
        const int flags = openFlags(path, encoded);
        fd = ::open(encoded.constData(), flags, 0666);
        if (fd >= 0) {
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
    return std::unique_ptr<FileOutput>(new FileOutput(fd, true, path));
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
