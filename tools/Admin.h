#pragma once
#include <QStringList>
#include <QTextStream>

// The admin command: creates a server, the configuration database and company
// databases (empty or with the demo), lists databases and upgrades a schema.
// Returns the exit status; bad input changes nothing and says why on err.
int AdminMain(const QStringList& args, QTextStream& out, QTextStream& err);
