#pragma once
#include <QString>
#include <QStringList>

// The program's command line as the suite's menu shell gave it; ParamStr(0) is
// the program. Start-up fills it; tests set it directly.
QStringList& CommandLine();
QString ParamStr(int index); // "" past the end
int ParamCount();            // number of parameters after the program name
