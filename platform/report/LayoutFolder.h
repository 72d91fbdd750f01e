#pragma once
#include <QString>

// The folder of report layouts: the installation's setting, else the current
// directory.
QString LayoutFolder();

// The path of a layout file named by stored data, or "" when the name would
// reach outside the folder: an absolute name, a drive, "..", or a link that
// leads elsewhere. "\" counts as a separator. The file need not exist.
QString LayoutFilePath(const QString& name, const QString& folder = LayoutFolder());
