#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

class TDataSet;
class TQuery;

// One row of an attribute range frame: an attribute group and a range of its
// codes. An item's attribute is stored as the group's code followed directly
// by the attribute's code.
struct TAttrRange {
    QString GroupCode;
    QString FromCode; // empty: from the group's first code
    QString ToCode;   // empty: up to the group's last code
};

// SQL condition text with the values of its :parameters.
struct TBoundCondition {
    QString Sql;
    QVariantMap Params;

    bool IsEmpty() const { return Sql.isEmpty(); }
    // Sets the parameters on a query whose statement holds Sql.
    void BindTo(TQuery& query) const;
};

// The condition that the item (itemKey: the outer statement's key, "C.Id") has,
// for every range with a from-code or a to-code, an attribute row in table
// (CustomerAttribute / ProductAttribute, item column Customer / Product) whose
// stored code lies in the range. Codes are compared trimmed, case-sensitively,
// on both engines alike; an open upper end takes every code starting with the
// group code. Conditions are joined with AND; parameter names start with
// paramPrefix. Names must be plain identifiers chosen by the program.
TBoundCondition AttrRangeCondition(const QList<TAttrRange>& ranges, const QString& table, const QString& itemColumn,
                                   const QString& itemKey, const QString& paramPrefix = "AttrRange");

// The ranges of a frame's group query (fields Code, BeginAttrCode, EndAttrCode),
// walked with its controls disabled; the current row is kept.
QList<TAttrRange> AttrRangesOf(TDataSet& groups);
