/*
 * Chooses an output by the name's shape alone; the queue test comes last, so any name holding '/'
 * is a path.
 */
#include "platform/output/ByteOutput.h"
#include "platform/output/CupsOutput.h"
#include "platform/output/FileOutput.h"

std::unique_ptr<ByteOutput> openByteOutput(const QString& name, const QByteArray& replaceable)
{
    if (name.isEmpty())
        return FileOutput::standardOutput();
    if (name.contains(QLatin1Char('/')))
        return FileOutput::openPath(name, replaceable);
    return CupsOutput::openQueue(name);
}
