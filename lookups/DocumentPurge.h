#pragma once
#include <QString>

// Deletes a cancelled document with its dependent rows in one transaction on
// the company database: PosHd with its lines and card slips (a header cannot go
// while they refer to it), IvHd and SoHd with their shipping rows. Only these
// tables are known (any case, blanks around); KogError for any other name.
void PurgeDocument(const QString& table, qint64 id);
// KogError unless PurgeDocument knows the table.
void CheckPurgeTable(const QString& table);
