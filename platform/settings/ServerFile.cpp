/*
 * Checks the path first, then reads at most 258 bytes and cuts them at the first line end, so the
 * work stays bounded whatever the file holds.
 */
#include "platform/settings/ServerFile.h"
#include "platform/KogError.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kMaxLine = 255;
}

QString ReadServerFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    if (!info.isFile())
        throw KogError(QString("Invalid server name: %1 is not a regular file.").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The longest line with its CR LF, and one byte more to tell it is longer.
    QByteArray head = f.read(kMaxLine + 3);
    const qsizetype nl = head.indexOf('\n');
    if (nl >= 0)
        head.truncate(nl);
    if (head.endsWith('\r'))
        head.chop(1);
    // A 255-byte line with CR LF passes. A 256-byte line, or 258 bytes with no line end, stays
    // above 255 and throws.
    if (head.size() > kMaxLine)
        throw KogError(QString("Invalid server name: the first line of %1 is longer than %2 bytes.")
                           .arg(path)
                           .arg(kMaxLine));
    return QString::fromUtf8(head);
}
