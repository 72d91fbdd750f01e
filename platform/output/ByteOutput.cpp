#include "platform/output/ByteOutput.h"
#include "platform/output/CupsOutput.h"
#include "platform/output/FileOutput.h"

std::unique_ptr<ByteOutput> openByteOutput(const QString& name)
{
    if (name.isEmpty())
        return FileOutput::standardOutput();
    if (name.contains(QLatin1Char('/')))
        return FileOutput::openPath(name);
    return CupsOutput::openQueue(name);
}
