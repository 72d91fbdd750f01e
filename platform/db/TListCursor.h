#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>

class TDatabase;
struct ParsedSql;

// The open statement of a list read in parts (TQuery::PacketRecords): its rows
// come as the engine produces them while other statements run on the
// database's connection. Where the engine's driver reads a result whole before
// its first row, the list is a cursor on a connection of its own (a
// TListConnection), read a batch at a time; inside a transaction of the
// database's connection it is read there, whole, so that it sees what the
// transaction wrote. Destroying the cursor lets the statement go.
class TListCursor {
public:
    // Runs the statement with its values (in the order of its parameter marks)
    // and reads its first rows, firstRows at most; forAllRows: the engine plans
    // it for reading every row rather than for its first ones. Throws KogError.
    static std::unique_ptr<TListCursor> Open(TDatabase& db, const ParsedSql& sql, const QVariantList& values,
                                             int firstRows, bool forAllRows);
    virtual ~TListCursor() = default;

    virtual QSqlRecord Record() const = 0;
    // Moves to the next row; false at the end of the list. expected: the rows
    // the caller means to read, so that an engine read in batches reads that
    // many at once (-1: as many as it likes). Throws KogError when the engine fails.
    virtual bool Next(int expected) = 0;
    virtual QVariant Value(int column) const = 0;
    // The engine's statement behind the rows, where the engine may be asked
    // about its columns; null where the rows come in batches of another's.
    virtual const QSqlQuery* Statement() const { return nullptr; }
};
