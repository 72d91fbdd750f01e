#pragma once
#include "lookups/AttrRange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// What the multi-select product search lists and how it filters.
struct TProductSearchFilter {
    int Layout = 0; // the configuration's SearchProductNo
    int RunYear = 0; // balance year of the on-hand column of layout 4
    QString Code;
    QString Name;
    bool NameContains = false;
    bool IncludeBlocked = false;
    QString MasterCode = "N";
    int TypeIndex = -1; // the product-type choice, -1 for none
    std::optional<double> SizeW, SizeL, SizeH;
    int PType = 0;
    int PGroup = 0;
    // The attribute ranges, on the product row P; its parameter names must not
    // clash with the statement's own (those start with "Get").
    TBoundCondition AttrCondition;
    bool CustomerGroupOnly = false; // the one company's customer logins
};

struct TSqlStatement {
    QStringList SQL;
    QVariantMap Params;
};

// The statement of one search: the layout's columns, then the filters, ordered
// by product code on a line of its own (the title-click sort rewrites it).
TSqlStatement ProductSearchStatement(const TProductSearchFilter& f);

// Text of a quantity with two decimals ("-12.50"), from an integer expression
// holding the quantity in hundredths; NULL stays NULL. Written with integer
// arithmetic so that both engines give the same text.
QString HundredthsText(const QString& hundredths);

// A derived table (Product, N) with each product's open sales back order in
// hundredths of its base unit; products without such lines have no row.
QString BackOrderTable();
// The same for the goods still to be received on purchase orders.
QString BackSendOrderTable();
// The name of the product's small unit, or of its unit with fraction 1.
QString SmallUnitName(const QString& productId);
QString BaseUnitName(const QString& productId);
