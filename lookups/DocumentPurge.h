#pragma once
#include <QString>

// Deletes a cancelled document with its dependent rows in one transaction on
// the company database: PosHd with its lines and card slips, IvHd and SoHd with
// their shipping rows. Only these tables are known; false for any other name.
bool PurgeDocument(const QString& table, qint64 id);
