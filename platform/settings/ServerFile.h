#pragma once
#include <QString>

// The first line of the file that names the database server, without its line
// end: empty when the file is missing or cannot be opened. Only a regular file
// is read, and only a first line of at most 255 bytes; anything else throws
// KogError "Invalid server name ...", so a huge file or a device never reaches
// a message or hangs the start.
QString ReadServerFile(const QString& path);
