#include "platform/db/TQuery.h"
#include "platform/KogError.h"
#include "platform/db/FieldValue.h"
#include "platform/db/SqlParams.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TListCursor.h"
#include "platform/db/TResultColumns.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
TFieldType typeOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return TFieldType::ftInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::ftFloat;
    case QMetaType::Bool:
        return TFieldType::ftBoolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}
} // namespace

TQuery::TQuery(QObject* parent) : TDataSet(parent) {}

TQuery::TQuery(const QString& alias, const QStringList& sql, QObject* parent)
    : TDataSet(parent), DatabaseName(alias), SQL(sql)
{
}

TQuery::~TQuery() = default;

TDatabase& TQuery::Database() const
{
    return TDatabase::ByAlias(DatabaseName);
}

template <class Fn>
auto TQuery::Named(Fn&& fn) const
{
    // Engine errors name the query, so a failing one among many is found.
    try {
        return fn();
    } catch (const KogError& e) {
        if (Name.isEmpty() || e.message().startsWith(Name + ": "))
            throw;
        throw e.withMessage(Name + ": " + e.message());
    }
}

void TQuery::SyncParams()
{
    // Every parameter access lands here, and callers may have changed a line
    // since the last time. Lines still shared with the parsed ones are
    // unchanged (a change detaches them); others are compared, not joined.
    if (m_parsedValid && (SQL.constData() == m_parsedSql.constData() ? SQL.size() == m_parsedSql.size()
                                                                      : SQL == m_parsedSql))
        return;
    const QString text = SQL.join('\n');
    m_parsed = parseSqlParams(text);
    m_parsedText = text;
    m_params.Rebuild(m_parsed.names);
    m_parsedSql = SQL;
    m_parsedValid = true;
}

TParams& TQuery::Params()
{
    SyncParams();
    return m_params;
}

QVariant TQuery::ParamValue(int i, const DbEngine& engine) const
{
    // The parameters were rebuilt from the parsed names, in their order.
    const int at = m_parsed.nameAt.at(i);
    const TParam& p = at < m_params.Count() ? m_params.Items(at) : m_params.ParamByName(m_parsed.occurrences.at(i));
    return engine.toEngine(p.Value);
}

void TQuery::loadFields(const TResultColumns& columns, const QSqlRecord& rec)
{
    // The type is the declared one, so text stays text whatever it holds; a
    // date the engine keeps as text is read back as a date. An expression's
    // column without a type of its own takes the kind of its first value that
    // is not null (a number, a text).
    const int count = columns.Count();
    m_columns.resize(count);
    m_textDates = columns.textDates;
    for (int i = 0; i < count; ++i) {
        Column& c = m_columns[i];
        const QMetaType type = columns.TypeIn(rec, i);
        c.name = columns.names[i];
        c.untyped = !type.isValid();
        c.type = m_textDates[i] ? TFieldType::ftDateTime : typeOf(type);
        c.size = columns.sizes[i];
    }
    bool same = count == FieldCount();
    for (int i = 0; same && i < count; ++i)
        same = Fields(i).FieldName == m_columns[i].name;
    if (same) {
        // Reopened with the same columns: the fields stand as they are, retyped.
        for (int i = 0; i < count; ++i) {
            Fields(i).DataType = m_columns[i].type;
            Fields(i).Size = m_columns[i].size;
        }
    } else {
        ClearFields();
        for (const Column& c : m_columns)
            AddField(c.name, c.type, c.size);
    }
}

namespace {
// A statement already run, as a source of rows read to its end.
struct StatementRows {
    QSqlQuery& q;
    bool next(int) { return q.next(); }
    QVariant value(int column) const { return q.value(column); }
};
// A list's cursor as a source of rows.
struct CursorRows {
    TListCursor& c;
    bool next(int expected) { return c.Next(expected); }
    QVariant value(int column) const { return c.Value(column); }
};
} // namespace

template <class Source>
int TQuery::fetchRows(Source& source, int count, int withinMs, bool& ended)
{
    const int columns = FieldCount();
    QElapsedTimer clock;
    if (withinMs >= 0)
        clock.start();
    int added = 0;
    ended = false;
    while (count < 0 || added < count) {
        if (added > 0 && withinMs >= 0 && clock.elapsed() >= withinMs)
            return added;
        if (!source.next(count < 0 ? -1 : count - added)) {
            ended = true;
            return added;
        }
        std::vector<QVariant> values(columns);
        for (int i = 0; i < columns; ++i) {
            values[i] = source.value(i);
            if (m_textDates[i]) {
                QDateTime dt;
                if (values[i].metaType().id() == QMetaType::QString
                    && FieldValue::parseStoredDate(values[i].toString(), dt))
                    values[i] = dt;
            } else if (m_columns[i].untyped && !values[i].isNull()) {
                m_columns[i].untyped = false;
                Fields(i).DataType = typeOf(values[i].metaType());
            }
        }
        AddRow(std::move(values));
        ++added;
    }
    return added;
}

void TQuery::DoOpen()
{
    Named([this] { OpenRows(); });
}

void TQuery::OpenRows()
{
    SyncParams();
    m_cursor.reset();
    TDatabase& db = Database();
    const DbEngine& engine = db.Engine();
    const int count = int(m_parsed.occurrences.size());
    if (PacketRecords > 0) {
        QVariantList values;
        for (int i = 0; i < count; ++i)
            values << ParamValue(i, engine);
        std::unique_ptr<TListCursor> cursor = TListCursor::Open(db, m_parsed, values, PacketRecords, PlanForAllRows);
        const QSqlRecord record = cursor->Record();
        loadFields(TResultColumns::Read(record, cursor->Statement(), engine), record);
        CursorRows rows{*cursor};
        bool ended = false;
        fetchRows(rows, PacketRecords, PacketMs, ended);
        if (!ended)
            m_cursor = std::move(cursor);
        return;
    }
    // Held until every row is in: a second user of the text meanwhile gets a statement of its own.
    const TStatementCache::Lease q =
        db.RunPrepared(m_parsed.positional, count, [&](int i) { return ParamValue(i, engine); }, true);
    const QSqlRecord record = q->record();
    loadFields(q.Columns(engine, record), record);
    StatementRows rows{*q};
    bool ended = false;
    fetchRows(rows, -1, -1, ended);
}

int TQuery::FetchMore(int count, int withinMs)
{
    if (!m_cursor || !Active())
        return 0;
    const int first = RecordCount();
    CursorRows rows{*m_cursor};
    bool ended = false;
    int added = 0;
    try {
        added = Named([&] { return fetchRows(rows, count, withinMs, ended); });
    } catch (const KogError&) {
        m_cursor.reset();
        NotifyRowsAppended(first);
        throw;
    }
    if (ended)
        m_cursor.reset();
    NotifyRowsAppended(first);
    return added;
}

void TQuery::StopFetching()
{
    m_cursor.reset();
}

void TQuery::Close()
{
    m_cursor.reset();
    TDataSet::Close();
}

void TQuery::ExecSQL()
{
    SyncParams();
    Named([this] {
        TDatabase& db = Database();
        // A schema change takes the connection's one path for it: it is not
        // prepared (the shared server cannot), and the kept statements go.
        if (m_parsed.occurrences.empty() && isSchemaChange(m_parsed.positional)) {
            db.ExecSQL(m_parsed.positional);
            m_rowsAffected = 0;
            return;
        }
        const DbEngine& engine = db.Engine();
        m_rowsAffected = db.RunPrepared(m_parsed.positional, int(m_parsed.occurrences.size()), [&](int i) {
                               return ParamValue(i, engine);
                           })->numRowsAffected();
    });
}

namespace {
TRowChanged RowChanged(const QString& name)
{
    return TRowChanged(QString("%1: the row was changed or removed by another user since it was read").arg(name));
}
} // namespace

void TQuery::ExecRow(const QString& VersionField)
{
    if (VersionField.isEmpty())
        ExecSQL();
    else
        ExecVersioned(VersionField, nullptr);
    if (m_rowsAffected != 1)
        throw RowChanged(Name);
}

void TQuery::ExecRow(TQuery& Row)
{
    const QString version = Row.UpdateObject ? Row.UpdateObject->VersionField : QString();
    if (version.isEmpty() || Row.CurrentRow() < 0)
        throw KogError(QString("%1: %2 holds no row with a version to write under").arg(Name, Row.Name));
    const TField& field = Row.FieldByName(version);
    const QVariant read = field.OldValue();
    ExecVersioned(version, &read);
    if (m_rowsAffected != 1)
        throw RowChanged(Name);
    Row.TakeStoredValue(field.Index(), read.toLongLong() + 1);
}

void TQuery::ExecVersioned(const QString& VersionField, const QVariant* Expected)
{
    SyncParams();
    Named([&] {
        const QString text = withRowVersion(m_parsedText, VersionField, Expected != nullptr);
        const ParsedSql parsed = parseSqlParams(text);
        const QString expectedName = "OLD_" + VersionField;
        TDatabase& db = Database();
        const DbEngine& engine = db.Engine();
        m_rowsAffected = db.RunPrepared(parsed.positional, int(parsed.occurrences.size()), [&](int i) {
                               const QString& name = parsed.occurrences.at(i);
                               const bool expected = Expected && name.compare(expectedName, Qt::CaseInsensitive) == 0;
                               return engine.toEngine(expected ? *Expected : m_params.ParamByName(name).Value);
                           })->numRowsAffected();
    });
}

TQuery::RowStatement& TQuery::RowStatementFor(TUpdateStatus status)
{
    const QStringList& lines = status == TUpdateStatus::usInserted ? UpdateObject->InsertSQL
                               : status == TUpdateStatus::usDeleted ? UpdateObject->DeleteSQL
                                                                    : UpdateObject->ModifySQL;
    RowStatement& st = m_rowStatements[status == TUpdateStatus::usInserted  ? 0
                                       : status == TUpdateStatus::usDeleted ? 1
                                                                            : 2];
    const QString& version = UpdateObject->VersionField;
    // The same lines as last time (shared, or equal) keep their parse.
    if (st.valid && st.version == version
        && (lines.constData() == st.sql.constData() ? lines.size() == st.sql.size() : lines == st.sql))
        return st;
    st = RowStatement();
    st.sql = lines;
    st.version = version;
    const QString text = lines.join('\n');
    if (!text.trimmed().isEmpty())
        st.parsed = parseSqlParams(version.isEmpty() || status == TUpdateStatus::usInserted
                                       ? text
                                       : withRowVersion(text, version, true));
    for (const QString& name : st.parsed.occurrences) {
        const bool old = name.startsWith("OLD_", Qt::CaseInsensitive);
        st.old.push_back(old);
        st.fieldNames.push_back(old ? name.mid(4) : name);
    }
    st.fields.assign(st.fieldNames.size(), -1);
    st.valid = true;
    return st;
}

bool TQuery::ApplyRow(Row& r, TUpdateStatus status, bool readInsertId)
{
    if (!UpdateObject)
        throw KogError(QString("%1: no update object to write the changes").arg(Name));
    RowStatement& st = RowStatementFor(status);
    if (st.parsed.positional.trimmed().isEmpty())
        return false;
    TDatabase& db = Database();
    int touched = 1;
    QVariant insertedId;
    Named([&] {
        // Field indexes found once; a field list rebuilt since is looked up again.
        // Field lists are numbered from 1: a statement whose fields were never found differs.
        const bool find = st.fieldsVersion != FieldsVersion();
        for (size_t i = 0; find && i < st.fields.size(); ++i) {
            if (NamesField(st.fieldNames[i], st.fields[i]))
                continue;
            TField* f = FindField(st.fieldNames[i]);
            if (!f)
                throw KogError(QString("%1: Field '%2' not found for the update statement").arg(Name, st.fieldNames[i]));
            st.fields[i] = f->Index();
        }
        for (size_t i = 0; find && i < st.fields.size(); ++i)
            if (!st.version.isEmpty() && st.fieldNames[i].compare(st.version, Qt::CaseInsensitive) == 0)
                st.versionIndex = st.fields[i];
        st.fieldsVersion = FieldsVersion();
        const DbEngine& engine = db.Engine();
        const TStatementCache::Lease held = db.RunPrepared(st.parsed.positional, int(st.fields.size()), [&](int i) {
            return engine.toEngine(st.old[i] ? r.old.at(st.fields[i]) : r.values.at(st.fields[i]));
        });
        touched = held->numRowsAffected();
        if (status == TUpdateStatus::usInserted)
            insertedId = engine.insertedId(*held);
    });
    if (UpdateObject->ExpectsOneRow() && status != TUpdateStatus::usInserted && touched != 1)
        throw RowChanged(Name);
    // The row holds the version its write left; as read it stays until CommitUpdates.
    if (status == TUpdateStatus::usModified && st.versionIndex >= 0) {
        r.values.at(st.versionIndex) = r.old.at(st.versionIndex).toLongLong() + 1;
        Touch(r);
    }
    if (status != TUpdateStatus::usInserted)
        return true;
    if (insertedId.isValid())
        m_lastInsertId = insertedId.toLongLong();
    else if (readInsertId)
        m_lastInsertId = db.LastInsertId();
    return insertedId.isValid();
}

void TQuery::ApplyUpdates()
{
    CheckBrowseMode();
    for (Row& r : DeletedRows())
        ApplyRow(r, TUpdateStatus::usDeleted, false);
    bool idUnread = false;
    for (Row& r : Rows())
        if (r.status != TUpdateStatus::usUnmodified) {
            const bool known = ApplyRow(r, r.status, false);
            if (r.status == TUpdateStatus::usInserted)
                idUnread = !known;
        }
    // Only the last inserted row's id is kept, so where the driver does not
    // hold it, it is read once, after the batch (on PostgreSQL each read costs
    // three round trips).
    if (idUnread)
        m_lastInsertId = Database().LastInsertId();
}

void TQuery::DoPostRow(Row& r)
{
    if (CachedUpdates || !UpdateObject)
        return;
    ApplyRow(r, r.status);
    r.status = TUpdateStatus::usUnmodified;
    r.old = r.values;
}

void TQuery::DoDeleteRow(Row& r)
{
    if (CachedUpdates || !UpdateObject)
        return;
    if (r.status != TUpdateStatus::usInserted)
        ApplyRow(r, TUpdateStatus::usDeleted);
    r.status = TUpdateStatus::usDeleted;
}
