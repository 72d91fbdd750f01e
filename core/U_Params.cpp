/*
 * The list is a function-local static; ParamCount leaves out element 0 and gives 0 for an empty
 * list.
 */
#include "core/U_Params.h"

QStringList& CommandLine()
{
    static QStringList args;
    return args;
}

QString ParamStr(int index)
{
    return index >= 0 && index < CommandLine().size() ? CommandLine().at(index) : QString();
}

int ParamCount()
{
    return CommandLine().isEmpty() ? 0 : CommandLine().size() - 1;
}
