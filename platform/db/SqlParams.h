#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// Finds the :Name parameters of a statement, skipping string literals, quoted
// identifiers, comments and "::" casts, and rewrites the text with positional "?".
struct ParsedSql {
    QString positional;        // the statement with every parameter replaced by "?"
    QStringList occurrences;   // parameter names in order of occurrence (repeats kept)
    QStringList names;         // distinct names, first occurrence order
    std::vector<int> nameAt;   // per occurrence, the place of its name in names

    // The statement with $1, $2, ... (a shared server's own marks) in place of the "?".
    // marks, when given: how many.
    QString numbered(int* marks = nullptr) const;
};

ParsedSql parseSqlParams(const QString& sql);

// True when sql is one statement that reads: a SELECT, or WITH ... SELECT.
// For statements of outside origin (a layout's datasets); anything else, or
// a second statement after ";", is false.
bool isSingleSelect(const QString& sql);

// The names of the functions sql calls: every name outside literals and
// comments followed by "(", plain (in lower case) or quoted (U&"..." spelt
// out), the last part of a name qualified by its schema.
QStringList calledFunctions(const QString& sql);

// The statement as a write under the row's version column Field: an UPDATE
// also sets "Field = Field + 1"; with Checked, its WHERE condition (an
// UPDATE's or a DELETE's) also requires the version as read, ":OLD_Field".
// Throws KogError for another kind of statement, one without a WHERE, or a
// Field that is no plain name.
QString withRowVersion(const QString& sql, const QString& field, bool checked);

// True when sql changes the schema (its first word, past blanks and comments,
// is CREATE, ALTER or DROP): a statement prepared before it may no longer
// describe its rows.
bool isSchemaChange(const QString& sql);
