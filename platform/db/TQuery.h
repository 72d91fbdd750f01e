#pragma once
#include "platform/db/SqlParams.h"
#include "platform/db/TDataSet.h"
#include "platform/db/TParams.h"
#include "platform/db/TUpdateSQL.h"

#include <QStringList>
#include <memory>

class DbEngine;
class QSqlQuery;
class QSqlRecord;
class TDatabase;
class TListCursor;
struct TResultColumns;

// A statement kept as a list of lines (callers may replace a line by its index
// before opening), run on the connection named by DatabaseName, with parameters
// by name. Open fetches every row. Errors of the engine start with the query's
// Name ("QChkProduct: no such column ...") when it has one.
class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* parent = nullptr);
    TQuery(const QString& alias, const QStringList& sql, QObject* parent = nullptr);
    ~TQuery() override;

    QString DatabaseName;
    QStringList SQL;
    TUpdateSQL* UpdateObject = nullptr;
    bool CachedUpdates = false;

    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    // Runs the statement as the conditional write of one row: an UPDATE or a
    // DELETE whose WHERE addresses the row and states what it expects to find.
    // Throws TRowChanged, naming the query, when it touched no row. With
    // VersionField named, an UPDATE also raises that column by one.
    void ExecRow(const QString& VersionField = QString());
    // The same for a write of Row's current row that commits apart from Row's
    // cached changes (a flag set in a transaction of its own): under the version
    // column Row's update object names, the stored row must hold the version Row
    // read, and Row then holds the raised one, as read too, so Row's own changes
    // still apply over it.
    void ExecRow(TQuery& Row);

    // Writes the cached rows with UpdateObject on the query's connection, inside
    // whatever transaction the caller has open. On failure the cache is intact.
    void ApplyUpdates();
    // Identity of the last row inserted by ApplyUpdates or an immediate post.
    qint64 LastInsertId() const { return m_lastInsertId; }

    TDatabase& Database() const;

    // Rows that Open fetches; -1 fetches them all. With a positive count Open
    // stops there, or once PacketMs milliseconds have passed after its first
    // row (-1: no limit), and FetchMore brings the following rows, so a long
    // list shows its first rows at once, also when few rows meet its criteria.
    // The statement stays open (TListCursor) until its last row is in or the
    // query closes; navigation and counts cover the rows fetched so far.
    int PacketRecords = -1;
    int PacketMs = -1;
    // With PacketRecords: the engine plans the statement for reading every row,
    // not for a quick first row. For a list whose criteria leave few of its
    // rows, where a plan for a quick start walks the whole list in order.
    bool PlanForAllRows = false;
    // Fetches up to count further rows (-1: all that remain), stopping once
    // withinMs milliseconds have passed, after one row at least (-1: no
    // limit); the number added. They are announced as appended (RowsAppended).
    int FetchMore(int count, int withinMs = -1);
    bool FetchComplete() const { return !m_cursor; }
    // Keeps the rows fetched so far and lets the statement go: the list ends there.
    void StopFetching();
    void Close() override;

protected:
    void DoOpen() override;
    void DoPostRow(Row& r) override;
    void DoDeleteRow(Row& r) override;

private:
    void OpenRows();
    template <class Fn>
    auto Named(Fn&& fn) const;
    void SyncParams();
    // The value of the parameter at occurrence i of the statement, as the engine takes it.
    QVariant ParamValue(int i, const DbEngine& engine) const;
    // rec: the record of the run whose columns these are.
    void loadFields(const TResultColumns& columns, const QSqlRecord& rec);
    // Adds up to count rows (-1: all) from source (next(expected), value(column)),
    // stopping once withinMs have passed, after one row at least; ended: the source has no more.
    template <class Source>
    int fetchRows(Source& source, int count, int withinMs, bool& ended);
    // True when an inserted row's identity came with the statement.
    bool ApplyRow(Row& r, TUpdateStatus status, bool readInsertId = true);
    // Runs the statement under VersionField; Expected, when given, is the
    // version the row must hold.
    void ExecVersioned(const QString& VersionField, const QVariant* Expected);
    QString m_parsedText;
    QStringList m_parsedSql;
    bool m_parsedValid = false;
    ParsedSql m_parsed;
    TParams m_params;
    int m_rowsAffected = 0;
    qint64 m_lastInsertId = 0;
    std::unique_ptr<TListCursor> m_cursor; // the statement of a list fetched in packets
    struct Column {
        QString name;
        TFieldType type = TFieldType::ftString;
        int size = 0;
        bool untyped = false; // an expression's, typed by its first value that is not null
    };
    std::vector<char> m_textDates; // per column: a date the engine hands over as text
    std::vector<Column> m_columns; // of the last open, kept for its storage
    // A statement of the update object, parsed once and bound field by field
    // for each row written (insert, delete, modify).
    struct RowStatement {
        bool valid = false;
        QStringList sql;
        ParsedSql parsed;
        std::vector<QString> fieldNames; // per occurrence, without OLD_
        std::vector<bool> old;
        std::vector<int> fields; // per occurrence, the field index last found
        QString version;         // the update object's version column it was built for
        int versionIndex = -1;   // that column's field, found with the others
        quint64 fieldsVersion = 0; // of the field list they were found in (0: not found yet)
    };
    RowStatement m_rowStatements[3];
    RowStatement& RowStatementFor(TUpdateStatus status);
};
