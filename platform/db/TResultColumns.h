#pragma once
#include <QMetaType>
#include <QString>
#include <vector>

class DbEngine;
class QSqlQuery;
class QSqlRecord;

// The result columns of a statement as one preparation of it gives them: their
// names, sizes and the driver's types, which are dates the engine hands over
// as text, and which the driver types by each run's first value (a column
// without a declared type), whose type only that run's record tells.
struct TResultColumns {
    std::vector<QString> names;
    std::vector<int> sizes;
    std::vector<QMetaType> types;
    std::vector<char> textDates;
    std::vector<char> runTyped;

    // From a run's record and, where the engine may be asked, its statement.
    static TResultColumns Read(const QSqlRecord& rec, const QSqlQuery* statement, const DbEngine& engine);
    int Count() const { return int(names.size()); }
    // The type of column i in the run whose record is rec.
    QMetaType TypeIn(const QSqlRecord& rec, int i) const;
};
