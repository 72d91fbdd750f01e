/*
 * Resolves layout names against a folder and refuses any name that could lead out of it.
 */
#include "platform/report/LayoutFolder.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString LayoutFolder()
{
    const QString dir = Settings::get().layoutDir;
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString LayoutFilePath(const QString& name, const QString& folder)
{
    QString rel = name.trimmed();
    rel.replace('\\', '/');
    // Backslashes are already turned into '/', so "\x" is caught as absolute and "C:\x" as a
    // drive.
    if (rel.isEmpty() || rel.startsWith('/') || rel.contains(QRegularExpression("^[A-Za-z]:")))
        return QString();
    for (const QString& part : rel.split('/'))
        if (part == "..")
            return QString();
    const QDir base(folder);
    const QString path = QDir::cleanPath(base.absoluteFilePath(rel));
    // A link inside the folder must not lead out of it either.
    const QFileInfo target(path);
    if (target.exists()) {
        // Both sides are canonical, so a link inside the folder is judged by where it really
        // leads. A file that does not exist yet is not checked.
        const QString root = QFileInfo(base.absolutePath()).canonicalFilePath();
        const QString real = target.canonicalFilePath();
        // Adding '/' keeps a sibling such as /layouts2 from passing as part of /layouts.
        if (root.isEmpty() || !real.startsWith(root + '/'))
            return QString();
    }
    return path;
}
