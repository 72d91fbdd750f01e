/*
 * Builds the SQL of the multi-select product search as a list of lines plus named parameters.
 * baseSelect picks the column list and FROM clause for the layout, then ProductSearchStatement
 * appends one WHERE line and one AND line per active filter, with the ORDER BY on a last line of
 * its own. The exported helpers return SQL fragments (the hundredths text, the two back-order
 * derived tables and the unit-name subqueries) that the columns of layouts 6 to 9 embed. Every
 * placeholder the appended lines use gets its value in Params, and the attribute condition's
 * parameters are copied in under their own names.
 */
#include "lookups/ProductSearchStatement.h"

// No subquery here carries an ORDER BY: the title-click sort rewrites every line
// that holds one. Where several rows could answer, MIN picks one on both engines.

namespace {

// A scalar subquery for the memo of the product's ProductInFo row whose Misc equals the smallest
// value of the given WorkId column, or '' when none matches, so the concatenation in layout 3
// never turns NULL; the column name is spliced in as text.
QString productInfo(const char* workColumn)
{
    return QString("COALESCE((SELECT MIN(I.MemoDesc) FROM ProductInFo I WHERE I.Product = P.Id"
                   " AND I.Misc = (SELECT MIN(K.%1) FROM WorkId K)), '')")
        .arg(workColumn);
}

// Code of the product's attribute in the given group, or 'no' when it has none; MIN keeps it a
// single value when several attributes of that group exist.
QString attrCode(int group)
{
    return QString("COALESCE((SELECT MIN(C.Code) FROM ProductAttr A INNER JOIN ProdAttrCode C ON C.Id = A.ProdAttrCode"
                   " WHERE A.Product = P.Id AND A.ProdAttrGroup = %1), 'no')")
        .arg(group);
}

// First line is the SELECT and the FROM clause comes last, so the caller can append WHERE lines
// directly after it.
QStringList baseSelect(int layout)
{
    switch (layout) {
    case 1:
        // One row per product and unit: the inner join repeats a product for each ProductUnits
        // row, drops products without units, and shows the unit description as Remark.
        return {"SELECT P.Id, P.Code, P.ThaiName, U.UnitDesc AS Remark, P.ProductType, P.Picture1",
                "FROM Product P INNER JOIN ProductUnits U ON U.Product = P.Id"};
    case 3:
        // A product without one of the memos still lists, with that part empty.
        return {"SELECT P.Id, P.Code, P.ThaiName, P.ProductType, P.Picture1,",
                "  " + productInfo("Material") + " || ' - ' || " + productInfo("Model") + " AS Remark",
                "FROM Product P"};
    case 4:
        // Also one row per unit; Price is that unit's price with PriceType 19 and Qnty its on-hand
        // sum for the year bound as GetRunYear, each 0 when no row exists.
        return {"SELECT P.Id, P.Code, P.ThaiName, P.ProductType, P.Picture1,",
                "  " + attrCode(3) + " AS Field01, " + attrCode(5) + " AS Field02,",
                "  COALESCE((SELECT MIN(X.Price) FROM ProductPrice X WHERE X.Product = P.Id AND X.ProductUnits = U.Id"
                " AND X.PriceType = 19), 0) AS Price,",
                "  U.UnitName,",
                "  COALESCE((SELECT SUM(H.quantity) FROM productonhand H WHERE H.product = P.Id AND H.productunits = U.Id"
                " AND H.balanceyear = :GetRunYear), 0) AS Qnty",
                "FROM Product P INNER JOIN ProductUnits U ON U.Product = P.Id"};
    case 6:
    case 7:
    case 8:
    case 9: {
        // The small-unit name, or '' when the product has none, written after both quantity texts.
        const QString small = "COALESCE(" + SmallUnitName("P.Id") + ", '')";
        // The LEFT JOINs keep products without on-hand, back-order or back-send rows. Without an
        // on-hand row, Onhand shows a space and the base unit name. B.N is NULL for a product
        // without back-order rows and HundredthsText keeps NULL, so Backorder is NULL there, while
        // BackSendOrder coalesces N to 0 and reads "0.00" plus the unit.
        return {"SELECT P.Id, P.Code, P.ThaiName, P.ProductType, P.Picture1, P.TechNicName1, P.TechNicName2, P.Remark,",
                "  CASE WHEN O.Id IS NULL THEN ' ' || COALESCE(" + BaseUnitName("P.Id") + ", '') ELSE O.Onhand END AS Onhand,",
                "  COALESCE(O.WorkOrderOH, '') AS WorkOrderOH, COALESCE(O.PreIsQty, '') AS PreIsQty,",
                "  COALESCE(O.WKIsQty, '') AS WKIsQty, COALESCE(O.OH_WKIsQty, '') AS OH_WKIsQty,",
                "  " + HundredthsText("B.N") + " || ' ' || " + small + " AS Backorder,",
                "  " + HundredthsText("COALESCE(BS.N, 0)") + " || ' ' || " + small + " AS BackSendOrder",
                "FROM Product P LEFT JOIN ProductonhandMFG O ON O.Product = P.Id",
                "LEFT JOIN (" + BackOrderTable() + ") B ON B.Product = P.Id",
                "LEFT JOIN (" + BackSendOrderTable() + ") BS ON BS.Product = P.Id"};
    }
    default: // 0, 2, 5 and any other value
        return {"SELECT P.Id, P.Code, P.ThaiName, P.Remark, P.ProductType, P.Picture1", "FROM ProductView P"};
    }
}

} // namespace

// Sign, whole part, then the tens and units digits of the remainder. For example, -1250 gives "-"
// "12" "." "5" "0" = "-12.50", and 7 gives "0.07". The expression is spliced in four times.
QString HundredthsText(const QString& n)
{
    return QString("(CASE WHEN %1 < 0 THEN '-' ELSE '' END || CAST(ABS(%1) / 100 AS VARCHAR(20)) || '.'"
                   " || CAST(ABS(%1) % 100 / 10 AS VARCHAR(20)) || CAST(ABS(%1) % 10 AS VARCHAR(20)))")
        .arg(n);
}

// Sums signed line quantities times Fraction. Added: open sales-order lines (Clear not 'Y', NULL
// counting as 'N') that no PosHeader points at, and invoice lines with NotCutStock 'Y', type not
// 'B' and no IvdtB. Subtracted: invoiced quantities of open sales-order lines, and type-'B'
// invoice lines with NotCutStock 'N' and an IvdtB. The total times 100 is rounded to an integer
// for HundredthsText, e.g. 12.5 becomes 1250.
QString BackOrderTable()
{
    return "SELECT X.Product, CAST(ROUND(SUM(X.Qty) * 100) AS BIGINT) AS N FROM ("
           "SELECT S.Product, S.Quantity * S.Fraction AS Qty FROM SoDt S"
           " WHERE COALESCE(S.Clear, 'N') <> 'Y'"
           " AND NOT EXISTS (SELECT 1 FROM PosHeader PH WHERE COALESCE(PH.SoHd, 0) = S.SoHd)"
           " UNION ALL SELECT D.Product, -(D.Quantity * D.Fraction) FROM IvDt D INNER JOIN SoDt S ON S.Id = D.SoDt"
           " WHERE COALESCE(S.Clear, 'N') <> 'Y'"
           " UNION ALL SELECT D.Product, D.Quantity * D.Fraction FROM IvDt D INNER JOIN IvHd H ON H.Id = D.IvHd"
           " WHERE H.NotCutStock = 'Y' AND H.IvType <> 'B' AND COALESCE(D.IvdtB, 0) = 0"
           " UNION ALL SELECT D.Product, -(D.Quantity * D.Fraction) FROM IvDt D INNER JOIN IvHd H ON H.Id = D.IvHd"
           " WHERE H.NotCutStock = 'N' AND H.IvType = 'B' AND D.IvdtB > 0"
           ") X GROUP BY X.Product";
}

// Open purchase-order lines in base units, minus the received MrDt lines that point at those open
// lines; the inner join with Mrhd leaves out MrDt lines without a header. The scaling to
// hundredths is the same.
QString BackSendOrderTable()
{
    return "SELECT X.Product, CAST(ROUND(SUM(X.Qty) * 100) AS BIGINT) AS N FROM ("
           "SELECT D.Product, D.Quantity * D.Fraction AS Qty FROM PoDt D WHERE COALESCE(D.Clear, 'N') <> 'Y'"
           " UNION ALL SELECT M.Product, -(M.Quantity * M.Fraction) FROM MrDt M INNER JOIN Mrhd MH ON MH.Id = M.Mrhd"
           " INNER JOIN PoDt D ON D.Id = M.PoDt WHERE COALESCE(D.Clear, 'N') <> 'Y'"
           ") X GROUP BY X.Product";
}

// productId is spliced in as SQL text, such as "P.Id"; MIN picks one name when several units carry
// the flag, and the result is NULL when none does.
QString SmallUnitName(const QString& productId)
{
    return QString("(SELECT MIN(SU.UnitName) FROM ProductUnits SU WHERE SU.Product = %1 AND SU.SmallUnitFlag = 'Y')")
        .arg(productId);
}

// Same as SmallUnitName, but for a unit with Fraction 1.
QString BaseUnitName(const QString& productId)
{
    return QString("(SELECT MIN(BU.UnitName) FROM ProductUnits BU WHERE BU.Product = %1 AND BU.Fraction = 1)")
        .arg(productId);
}

TSqlStatement ProductSearchStatement(const TProductSearchFilter& f)
{
    TSqlStatement s;
    s.SQL = baseSelect(f.Layout);
    // Only the columns of layout 4 use :GetRunYear, so the parameter is set only for that layout.
    if (f.Layout == 4)
        s.Params["GetRunYear"] = f.RunYear;
    // Both matches always apply: an empty code becomes "%" and matches every code, and a NULL
    // ThaiName is compared as ''.
    s.SQL << "WHERE UPPER(P.Code) LIKE UPPER(:GetCode) AND UPPER(COALESCE(P.ThaiName, '')) LIKE UPPER(:GetName)";
    s.Params["GetCode"] = f.Code.trimmed() + "%";
    const QString name = f.Name.trimmed();
    // The name matches as a prefix, or anywhere with NameContains: "bolt" becomes "bolt%" or
    // "%bolt%".
    s.Params["GetName"] = f.NameContains ? "%" + name + "%" : name + "%";
    if (!f.IncludeBlocked)
        s.SQL << "  AND COALESCE(P.Blocked, 'N') <> 'Y'";
    // A NULL MasterCode counts as 'N', so the default filter value "N" also lists products without
    // one.
    s.SQL << "  AND COALESCE(P.MasterCode, 'N') = :GetMasterCode";
    s.Params["GetMasterCode"] = f.MasterCode;
    // Indexed by TypeIndex: 0 neither 'S' nor 'M', 1 only 'S', 2 only 'M', 3 only 'R', 4 one of T,
    // F, R, C, M. Any index outside 0 to 4, such as the default -1, adds no type filter.
    static const char* const types[] = {"  AND P.ProductType NOT IN ('S', 'M')", "  AND P.ProductType = 'S'",
                                        "  AND P.ProductType = 'M'", "  AND P.ProductType = 'R'",
                                        "  AND P.ProductType IN ('T', 'F', 'R', 'C', 'M')"};
    if (f.TypeIndex >= 0 && f.TypeIndex < 5)
        s.SQL << types[f.TypeIndex];
    // Each entry refers to the optional in f; an unset size adds nothing. The column name builds
    // both the line and the parameter: "Size_W" gives "AND P.Size_W = :GetSize_W".
    const struct {
        const char* column;
        const std::optional<double>& value;
    } sizes[] = {{"Size_W", f.SizeW}, {"Size_L", f.SizeL}, {"Size_H", f.SizeH}};
    for (const auto& size : sizes)
        if (size.value) {
            s.SQL << QString("  AND P.%1 = :Get%1").arg(size.column);
            s.Params[QString("Get") + size.column] = *size.value;
        }
    if (f.PType > 0) {
        s.SQL << "  AND P.PType = :GetPType";
        s.Params["GetPType"] = f.PType;
    }
    if (f.PGroup > 0) {
        s.SQL << "  AND P.PGroup = :GetPGroup";
        s.Params["GetPGroup"] = f.PGroup;
    }
    // The condition's text is appended as it is, and its parameters are copied under their own
    // names; a name already in Params would be overwritten.
    if (!f.AttrCondition.IsEmpty()) {
        s.SQL << "  AND " + f.AttrCondition.Sql;
        for (auto it = f.AttrCondition.Params.cbegin(); it != f.AttrCondition.Params.cend(); ++it)
            s.Params[it.key()] = it.value();
    }
    // Keeps only products of a group whose code is '0', and leaves out type 'S'.
    if (f.CustomerGroupOnly)
        s.SQL << "  AND P.ProductGroup IN (SELECT G.Id FROM productgroup G WHERE G.Code = '0') AND P.ProductType <> 'S'";
    // On its own last line so that TitleSortStatement can find it and replace it.
    s.SQL << "ORDER BY P.Code";
    return s;
}
