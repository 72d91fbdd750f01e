#pragma once
#include <QString>
#include <QStringList>

class TDatabase;

// The configuration and company databases: their tables, procedures and demo data.
namespace Schema {

enum class Kind { Config, Company };

QString DdlText(Kind kind);
QString DemoText(Kind kind);

// Creates what is missing: tables, their missing columns, indexes and views.
// Seed rows of a table are written only when this run created the table, so
// running it again changes nothing. A unique index that the stored rows break
// is left out; the names of those left out are returned.
QStringList Apply(TDatabase& db, Kind kind);
// On the shared server: the role layouts read under (DbEngine::ReadingRole),
// made when missing, with reading rights on every table of the company
// database, and taken by the login running this. Part of Apply.
void GrantReading(TDatabase& db);
// Writes the demo rows (into a database whose schema was just applied).
void LoadDemo(TDatabase& db, Kind kind);

// Registers the stored procedures of both databases with the data layer.
void RegisterProcedures();

} // namespace Schema
