#pragma once
#include <QString>
#include <QStringList>

// Finds the :Name parameters of a statement, skipping string literals, quoted
// identifiers, comments and "::" casts, and rewrites the text with positional "?".
struct ParsedSql {
    QString positional;        // the statement with every parameter replaced by "?"
    QString numbered;          // the same with $1, $2, ... (a shared server's own marks)
    QStringList occurrences;   // parameter names in order of occurrence (repeats kept)
    QStringList names;         // distinct names, first occurrence order
};

ParsedSql parseSqlParams(const QString& sql);

// True when sql is one statement that reads: a SELECT, or WITH ... SELECT.
// For statements of outside origin (a layout's datasets); anything else, or
// a second statement after ";", is false.
bool isSingleSelect(const QString& sql);
