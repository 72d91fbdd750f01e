/*
 * Reads the ranges of an attribute range frame out of its group query and turns them into one SQL
 * condition with bound parameters. AttrRangesOf collects group, from-code and to-code per row.
 * AttrRangeCondition emits an EXISTS test for each range that has either code. Table, column and
 * key names are pasted into the SQL text only after checkedName accepts them, while codes travel
 * only as parameters.
 */
#include "lookups/AttrRange.h"
#include "platform/KogError.h"
#include "platform/db/TControlsHeld.h"
#include "platform/db/TQuery.h"

#include <QRegularExpression>

namespace {
// Accepts one identifier, or two joined by a dot as in C.Id, and throws KogError for anything
// else, because these names become part of the SQL text.
const QString& checkedName(const QString& name)
{
    static const QRegularExpression ident("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$");
    if (!ident.match(name).hasMatch())
        throw KogError(QString("Attribute range: '%1' is not a plain name").arg(name));
    return name;
}
} // namespace

void TBoundCondition::BindTo(TQuery& query) const
{
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        query.ParamByName(it.key()).setValue(it.value());
}

TBoundCondition AttrRangeCondition(const QList<TAttrRange>& ranges, const QString& table, const QString& itemColumn,
                                   const QString& itemKey, const QString& paramPrefix)
{
    checkedName(table);
    checkedName(itemColumn);
    checkedName(itemKey);
    checkedName(paramPrefix);
    TBoundCondition out;
    QStringList parts;
    for (const TAttrRange& r : ranges) {
        const QString group = r.GroupCode.trimmed();
        const QString from = r.FromCode.trimmed();
        const QString to = r.ToCode.trimmed();
        if (from.isEmpty() && to.isEmpty())
            continue;
        // Aliases and parameters are numbered by the count of ranges kept so far, so skipped rows
        // leave no gaps: the second kept range uses A1 and AttrRange1Lo.
        const QString a = QString("A%1").arg(parts.size());
        const QString p = paramPrefix + QString::number(parts.size());
        QString sql = QString("EXISTS (SELECT 1 FROM %1 %2 WHERE %2.%3 = %4 AND %2.GroupCode >= :%5Lo")
                          .arg(table, a, itemColumn, itemKey, p);
        // Bounds compare the stored group-plus-code string: group 'CL' with from 'A' and to 'M'
        // requires a GroupCode between 'CLA' and 'CLM'.
        out.Params[p + "Lo"] = group + from;
        if (!to.isEmpty()) {
            sql += QString(" AND %1.GroupCode <= :%2Hi").arg(a, p);
            out.Params[p + "Hi"] = group + to;
        } else {
            // Open upward: every code that starts with the group code. A prefix
            // test, not a bound above the group, so that both engines agree.
            sql += QString(" AND SUBSTR(%1.GroupCode, 1, :%2Len) = :%2Group").arg(a, p);
            // The prefix length is counted in code points, so 'CL' gives 2.
            out.Params[p + "Len"] = int(group.toUcs4().size());
            out.Params[p + "Group"] = group;
        }
        parts << sql + ")";
    }
    // With no range kept the Sql is empty, which IsEmpty reports.
    out.Sql = parts.join("\n  AND ");
    return out;
}

QList<TAttrRange> AttrRangesOf(TDataSet& groups)
{
    QList<TAttrRange> out;
    if (!groups.Active())
        return out;
    groups.CheckBrowseMode();
    // The current row number is kept so the walk can return to it; a value of 0 or less is not
    // restored.
    const int current = groups.RecNo();
    TControlsHeld held(groups);
    for (groups.First(); !groups.Eof(); groups.Next())
        out.append({groups.FieldByName("Code").AsString(), groups.FieldByName("BeginAttrCode").AsString(),
                    groups.FieldByName("EndAttrCode").AsString()});
    if (current > 0)
        groups.setRecNo(current);
    held.Release();
    return out;
}
