/*
 * Builds every lookup query of the product module at construction, all on the DMDATA database. It
 * answers the sale form's existence checks the same way each time: close a query, bind its
 * parameters, reopen it and test for a row. The found row stays open in its query for the caller
 * to read. Product and warehouse checks first read the configuration row in DM->QConfig, then
 * overwrite one SQL line by its index to add or drop the user-warehouse restriction, so the line
 * order set in the constructor must hold. Serial checks may create the serial through a stored
 * procedure before looking it up.
 */
#include "core/Dm_Product.h"
#include "core/Dm_Config.h"
#include "core/U_DM.h"
#include "platform/text/UserText.h"
#include "platform/ui/Modal.h"

// The module-wide instance; the destructor resets it only when it still points at the object being
// destroyed.
TDmProduct* DmProduct = nullptr;

namespace {

// The user-warehouse restriction: the user id is a parameter, never text.
const char* const ProductWarehouseOpen = "INNER JOIN Warehouse W ON (W.Id = P.DefaultWh)";
// Put at index ChkProductWarehouseLine of QChkProduct when the restriction is on. Being a LEFT
// JOIN, it decides which warehouse columns are filled, not which product rows come back.
const char* const ProductWarehouseUser =
    "LEFT JOIN Warehouse W ON (W.Id = P.DefaultWh) AND W.Id IN (SELECT Warehouse FROM UserWarehouse WHERE UserName = :UserId)";
// Fills the placeholder line of QChkWarehouse; its leading AND extends the WHERE clause on the
// line before it.
const char* const WarehouseUser = " AND W.Id IN (SELECT Warehouse FROM UserWarehouse WHERE UserName = :UserId)";

// The LIKE pattern for one flag column: Y% when the kind is asked for, else the caller's fallback.
// The same set thus filters differently: QChkUnit ORs its flags and passes X%, while QDefaultUnit
// ANDs them and passes %, which matches any non-null flag.
QString flagPattern(TUnitKinds kinds, TUnitKind k, const char* otherwise)
{
    return kinds.contains(k) ? QStringLiteral("Y%") : QString::fromLatin1(otherwise);
}

} // namespace

// Every query of the module is built here, with the database name DMDATA, this object as parent
// and the given text in Name.
TQuery* TDmProduct::makeQuery(const char* name, const QStringList& sql)
{
    auto* q = new TQuery("DMDATA", sql, this);
    q->Name = QString::fromLatin1(name);
    return q;
}

TDmProduct::TDmProduct(QObject* parent) : QObject(parent)
{
    // Index 6 of this list, counting from 0, is the warehouse join that ExistsProduct overwrites.
    // COALESCE makes a NULL Blocked or MasterCode count as not set, so such products are still
    // found.
    QChkProduct = makeQuery(
        "QChkProduct",
        {"SELECT P.Id, P.Code, P.ThaiName, P.EngName, P.PosName, P.ProductType, P.PriceIE, P.PrintFrac, P.UseSerial,",
         "  P.LotControl, P.TaxCode, P.DefaultWh, P.PriceByVolumn, P.Discount, W.flagin, W.flagout, P.BuyingCode,",
         "  P.VolumnUnit, T.Rate AS TaxRate, W.Code AS WhCode, W.Name AS WhName, P.Blocked, P.Negative,",
         "  COALESCE(P.ProductFree, 'N') AS ProductFree, P.Size_W, P.Size_L, P.Size_H, P.CartonsUnits, P.Cartons, P.NetWeight, P.GrossWeight, P.ProductDesc,",
         "  COALESCE(P.CheckSerialPurc, 'N') AS CheckSerialPurc, COALESCE(P.CheckSerialSale, 'N') AS CheckSerialSale, COALESCE(P.CheckSerialStock, 'N') AS CheckSerialStock, COALESCE(P.CheckSerialOnhand, 'N') AS CheckSerialOnhand,",
         "  COALESCE(P.PerDiscountOver, 0) AS PerDiscountOver, COALESCE(P.CostMoving, 0) AS CostMoving FROM Product P INNER JOIN Tax T ON (T.Id = P.TaxCode)",
         QString::fromUtf8("INNER JOIN Warehouse W ON (W.Id = P.DefaultWh)  /*ห้ามย้าย Line 6*/"),
         "WHERE P.Code = :GetCode AND COALESCE(P.Blocked, 'N') <> 'Y' AND COALESCE(P.MasterCode, 'N') <> 'Y'",
         "-- the warehouse join is rewritten by its line index before every opening: keep the lines above in place"});
    // Used by ExistsProduct when UseBarCode is on; the product Code of its row becomes the code
    // checked. The price subquery takes the first row by Id of price type 19 for that exact unit,
    // and LIMIT 1 keeps it a single value.
    QChkBarCode = makeQuery(
        "QChkBarCode",
        {"SELECT U.Id, U.BarCode, U.Fraction, U.UnitName, U.PurcFlag, U.SaleFlag, U.SmallUnitFlag, U.StockUnitFlag,",
         "  P.Id AS ProductId, P.Code, P.ThaiName, P.EngName, P.PosName, P.UseSerial, P.LotControl, P.TaxCode, P.DefaultWh,",
         "  P.ItemClassify, U.PurcPrice, U.LabourCost, U.VolumnFraction, T.Rate AS TaxRate, P.BuyingCode,",
         "  W.Code AS WhCode, W.Name AS WhName,",
         "  (SELECT PP.Price FROM ProductPrice PP WHERE PP.Product = U.Product AND PP.ProductUnits = U.Id",
         "     AND PP.PriceType = 19 ORDER BY PP.Id LIMIT 1) AS price,",
         "  COALESCE(P.PerDiscountOver, 0) AS PerDiscountOver",
         "FROM ProductUnits U",
         "INNER JOIN Product P ON (P.Id = U.Product)",
         "INNER JOIN Tax T ON (T.Id = P.TaxCode)",
         "INNER JOIN Warehouse W ON (W.Id = P.DefaultWh)",
         "WHERE U.BarCode = :GetCode AND P.Blocked <> 'Y' AND U.BarCode IS NOT NULL"});
    // Opened only when SearchProductNo is 2; its trimmed ThaiName becomes SpecialName.
    QSpecialName = makeQuery(
        "QSpecialName",
        {"SELECT P.Id, P.Code, TRIM(P.ThaiName) AS ThaiName, P.Remark, P.ProductType, P.Picture1",
         "FROM ProductView P WHERE P.Code = :GetCode AND P.Blocked <> 'Y'"});
    // The four flag tests are ORed: a unit of that name qualifies when any kind asked for has a
    // flag starting with Y.
    QChkUnit = makeQuery(
        "QChkUnit",
        {"SELECT Id, UnitName, Fraction, VolumnFraction, BarCode, PurcPrice, LabourCost FROM ProductUnits",
         "WHERE Product = :GetProduct AND UnitName = :GetUnit",
         "  AND (SaleFlag LIKE :SaleUnit OR PurcFlag LIKE :PurcUnit OR SmallUnitFlag LIKE :SmallUnit OR StockUnitFlag LIKE :StockUnit)"});
    // The flag tests are ANDed and the rows ordered by Fraction then Id. GetFirstUnit therefore
    // returns the unit with the smallest fraction among those carrying every asked kind.
    QDefaultUnit = makeQuery(
        "QDefaultUnit",
        {"SELECT U.Id, U.UnitName, U.Fraction, U.BarCode, U.VolumnFraction, U.PurcPrice FROM ProductUnits U",
         "WHERE U.Product = :GetId AND U.SaleFlag LIKE :SaleUnit AND U.PurcFlag LIKE :PurcUnit",
         "  AND U.SmallUnitFlag LIKE :SmallUnit AND U.StockUnitFlag LIKE :StockUnit",
         "ORDER BY U.Fraction, U.Id"});
    QStockUnit = makeQuery("QStockUnit", {"SELECT U.Id, U.UnitName, U.Fraction, U.BarCode, U.VolumnFraction",
                                          "FROM ProductUnits U WHERE U.Product = :GetId AND U.StockUnitFlag = 'Y'"});
    QSmallUnit = makeQuery("QSmallUnit", {"SELECT U.Id, U.UnitName, U.Fraction, U.BarCode, U.VolumnFraction",
                                          "FROM ProductUnits U WHERE U.Product = :GetId AND U.SmallUnitFlag = 'Y'"});
    // Index 3 of this list is the placeholder that ExistsWarehouse overwrites with the user
    // restriction or an empty line.
    QChkWarehouse = makeQuery("QChkWarehouse", {"SELECT W.Id, W.Code, W.Name, W.islocation",
                                                "FROM WareHouse W",
                                                "WHERE W.Code = :GetCode",
                                                QString::fromUtf8("     /*ห้ามย้าย Line 3*/")});
    QChkLotNo = makeQuery("QChkLotNo", {"SELECT Id, Code, HasExpired, ExpiredDate FROM LotNo WHERE Code = :GetCode"});
    // Sums every balance year up to :GetYear, so the result is cumulative rather than one year's
    // movement.
    QChkLotOnHand = makeQuery(
        "QChkLotOnHand",
        {"SELECT SUM(L.Quantity) AS LotQnty FROM LotOnHand L",
         "WHERE L.Product = :GetProduct AND L.LotNo = :GetLotNo AND L.BalanceYear <= :GetYear AND L.Warehouse = :GetWarehouse"});
    QChkSerial = makeQuery("QChkSerial",
                           {"SELECT Id, Serial, OnHand FROM SerialNo WHERE Product = :GetProduct AND Serial = :GetSerial"});
    // Gives a row only for a product that uses serials but does not check them on hand; that row
    // is what makes ExistsSerialNo create the serial.
    QCreateSerialNo = makeQuery(
        "QCreateSerialNo",
        {"SELECT Id FROM Product WHERE Id = :ProductId AND UseSerial = 'Y' AND CheckSerialOnhand = 'N'"});
    SpCreateSerialNo = new TStoredProc(this);
    SpCreateSerialNo->DatabaseName = "DMDATA";
    QChkProjectItemCode = makeQuery(
        "QChkProjectItemCode", {"SELECT id, code FROM projectitemhd WHERE project = :projectid AND code = :code"});
    QChkProdAttrCode = makeQuery(
        "QChkProdAttrCode",
        {"SELECT Id, ProdAttrGroup, Code, Description FROM ProdAttrCode WHERE ProdAttrGroup = :GroupId AND Code = :Code"});
    QExistsPartSource = makeQuery(
        "QExistsPartSource",
        {"SELECT Id, Price, PurchaseCode, PurchaseName, DiscountStr, lastprice, lastdoccode, lastdocno, lastdate",
         "FROM PartSource WHERE ProductUnits = :UnitId AND Vendor = :VendorId"});
    QChkPartSource = makeQuery(
        "QChkPartSource",
        {"SELECT V.Id, V.Product, V.ProductUnits, V.PurchaseCode, V.PurchaseName, P.Code, P.ThaiName, U.UnitName,",
         "  U.Fraction, U.BarCode",
         "FROM PartSource V",
         "INNER JOIN Product P ON (P.Id = V.Product)",
         "INNER JOIN ProductUnits U ON (U.Id = V.ProductUnits)",
         "WHERE V.PurchaseCode = :Code AND V.Vendor = :VendorId"});

    QProductPrice = makeQuery(
        "QProductPrice",
        {"SELECT Price FROM ProductPrice WHERE Product = :GetProduct AND ProductUnits = :GetUnits AND PriceType = :GetType"});
    QStockUnitPrice = makeQuery(
        "QStockUnitPrice",
        {"SELECT P.Price, U.Fraction, U.Id FROM ProductPrice P",
         "INNER JOIN ProductUnits U ON (U.Product = P.Product AND U.StockUnitFlag = 'Y' AND U.Id = P.ProductUnits)",
         "WHERE P.Product = :GetProduct AND P.PriceType = :GetType"});
    QCustomerProductPrice = makeQuery(
        "QCustomerProductPrice",
        {"SELECT price, quantity, discount FROM customerproductprice",
         "WHERE customer = :cid AND product = :pid AND productunits = :uid"});
    QPromotion = makeQuery(
        "QPromotion",
        {"SELECT price, discpercent FROM promotion_dt",
         "WHERE product = :pid AND productunits = :uid AND pricetype = :tid AND customer = :cid",
         "  AND :pdate BETWEEN startdate AND stopdate",
         "ORDER BY id DESC"});
    QProjectPrice = makeQuery(
        "QProjectPrice",
        {"SELECT price, discount FROM CustomerProductPriceProject",
         "WHERE product = :pid AND productunits = :uid AND customer = :cid AND project = :projectid"});
    QPriceVendor = makeQuery(
        "QPriceVendor", {"SELECT price FROM partsource WHERE product = :pid AND vendor = :vid AND productunits = :uid"});
    // The purchase price column is picked by the vendor's currency code, and any other code yields
    // NULL. The unit is LEFT JOINed, so a vendor with a currency row gives a row even for an
    // unknown unit id.
    QPriceStandard = makeQuery(
        "QPriceStandard",
        {"SELECT 0 AS LabourCost,",
         "  CASE m.Code WHEN 'LAK' THEN U.PurcPriceKip WHEN 'USD' THEN U.PurcPriceUsd",
         "    WHEN 'THB' THEN U.PurcPriceBaht ELSE NULL END AS PurcPrice",
         "FROM vendor v",
         "INNER JOIN misc m ON (m.id = v.VendorCurrency)",
         "LEFT JOIN Productunits U ON (U.Id = :GetId)",
         "WHERE v.id = :vendorid"});

    // Each quantity row carries the product's stock and small unit.
    const QStringList unitColumns = {
        "  (SELECT U.fraction FROM productunits U WHERE U.product = :pid AND U.stockunitflag = 'Y') AS stockunitfrac,",
        "  (SELECT U.unitname FROM productunits U WHERE U.product = :pid AND U.stockunitflag = 'Y') AS stockunitname,",
        "  (SELECT U.fraction FROM productunits U WHERE U.product = :pid AND U.smallunitflag = 'Y') AS smallunitfrac,",
        "  (SELECT U.unitname FROM productunits U WHERE U.product = :pid AND U.smallunitflag = 'Y') AS smallunitname"};
    // Each row is rounded to two decimals before summing, and the sum is rounded again. Without
    // GROUP BY the aggregate gives one row even with no stock, with qnty 0 through COALESCE. The
    // unit columns come from the product, not from the on-hand rows.
    const QString roundedSum = "SELECT ROUND(COALESCE(SUM(ROUND(O.quantity, 2)), 0), 2) AS qnty,";
    const QString fromOnHand = "FROM productonhand O INNER JOIN warehouse W ON (W.id = O.warehouse)";
    QOnHand = makeQuery("QOnHand", QStringList{roundedSum} + unitColumns +
                                       QStringList{fromOnHand, "WHERE O.product = :pid AND O.balanceyear = :yid"});
    QOnhandWH = makeQuery("QOnhandWH",
                          QStringList{roundedSum} + unitColumns +
                              QStringList{fromOnHand,
                                          "WHERE O.product = :pid AND O.balanceyear = :yid AND O.warehouse = :wid"});
    // Unlike the other two on-hand queries, this sum is not rounded, is limited to one unit id,
    // and leaves out warehouses coded RMA.
    QOnhandWHunits = makeQuery(
        "QOnhandWHunits",
        QStringList{"SELECT COALESCE(SUM(O.quantity), 0) AS qnty,"} + unitColumns +
            QStringList{fromOnHand, "WHERE O.product = :pid AND O.productunits = :uid AND O.balanceyear = :yid",
                        "  AND O.warehouse = :wid AND W.code <> 'RMA'"});
    // No on-hand rows here: only the unit columns, one row per existing product, for formatting a
    // quantity the caller supplies. The last unit column has no trailing comma, so it closes the
    // select list before FROM.
    QStringList showColumns = unitColumns;
    QShowQnty = makeQuery("QShowQnty", QStringList{"SELECT"} + showColumns +
                                           QStringList{"FROM product WHERE id = :pid"});
}

TDmProduct::~TDmProduct()
{
    // Destroying a second instance leaves the global pointing at the first.
    if (DmProduct == this)
        DmProduct = nullptr;
}

// Reads the current row of DM->QConfig by column name, so that query must already be open on the
// configuration row.
QString TDmProduct::ConfigText(const char* column)
{
    return DM->QConfig->FieldByName(QString::fromLatin1(column)).AsString();
}

int TDmProduct::ConfigInt(const char* column)
{
    return DM->QConfig->FieldByName(QString::fromLatin1(column)).AsInteger();
}

// Only the exact text Y turns the restriction on; any other text leaves it off.
bool TDmProduct::UserWarehouseRestricted()
{
    return ConfigText("CheckUserWarehouseFlag") == QLatin1String("Y");
}

// With UseBarCode on, Code is taken as a barcode and replaced by its product's code before the
// product lookup. When no barcode matches, it is replaced by an empty string.
bool TDmProduct::ExistsProduct(QString Code)
{
    if (UseBarCode)
        Code = ExistsBarCode(Code) ? QChkBarCode->FieldByName("Code").AsString() : QString();

    // The SQL line is rewritten on every call, so the restriction setting read now always decides
    // the query text, never the one from the previous check.
    const bool restricted = UserWarehouseRestricted();
    QChkProduct->Close();
    QChkProduct->SQL[ChkProductWarehouseLine] =
        QString::fromLatin1(restricted ? ProductWarehouseUser : ProductWarehouseOpen);
    QChkProduct->ParamByName("GetCode").setAsString(Code);
    // The :UserId parameter exists only in the restricted text, so it is bound only then; with no
    // DmConfig the user id is 0.
    if (restricted)
        QChkProduct->ParamByName("UserId").setAsInteger(DmConfig ? DmConfig->UserId : 0);
    QChkProduct->Open();
    const bool found = !QChkProduct->IsEmpty();

    // Cleared first so a special name from an earlier product never survives a miss or a different
    // search setting.
    SpecialName.clear();
    if (found && ConfigInt("SearchProductNo") == 2) {
        QSpecialName->Close();
        QSpecialName->ParamByName("GetCode").setAsString(Code);
        QSpecialName->Open();
        if (!QSpecialName->IsEmpty())
            SpecialName = QSpecialName->FieldByName("ThaiName").AsString();
    }
    return found;
}

bool TDmProduct::ExistsBarCode(const QString& BarCode)
{
    QChkBarCode->Close();
    QChkBarCode->ParamByName("GetCode").setAsString(BarCode);
    QChkBarCode->Open();
    return !QChkBarCode->IsEmpty();
}

bool TDmProduct::ExistsProductUnit(int ProductId, const QString& UnitName, TUnitKinds Kinds)
{
    // Example: Kinds {ukSale, ukStock} binds SaleUnit and StockUnit to Y% and the other two to X%.
    // A unit with the given name is then found when its SaleFlag or StockUnitFlag starts with Y.
    QChkUnit->Close();
    QChkUnit->ParamByName("GetProduct").setAsInteger(ProductId);
    QChkUnit->ParamByName("GetUnit").setAsString(UnitName);
    // "X%" matches neither flag value: a kind not asked for never qualifies a unit.
    QChkUnit->ParamByName("SaleUnit").setAsString(flagPattern(Kinds, ukSale, "X%"));
    QChkUnit->ParamByName("PurcUnit").setAsString(flagPattern(Kinds, ukPurc, "X%"));
    QChkUnit->ParamByName("SmallUnit").setAsString(flagPattern(Kinds, ukSmall, "X%"));
    QChkUnit->ParamByName("StockUnit").setAsString(flagPattern(Kinds, ukStock, "X%"));
    QChkUnit->Open();
    return !QChkUnit->IsEmpty();
}

QString TDmProduct::GetFirstUnit(int ProductId, TUnitKinds Kinds)
{
    QDefaultUnit->Close();
    QDefaultUnit->ParamByName("GetId").setAsInteger(ProductId);
    // Example: {ukSale} gives SaleFlag LIKE Y% and the other three LIKE %, so only the sale flag
    // narrows the units. An empty set accepts any unit whose four flags are non-null; no match
    // returns an empty string.
    QDefaultUnit->ParamByName("SaleUnit").setAsString(flagPattern(Kinds, ukSale, "%"));
    QDefaultUnit->ParamByName("PurcUnit").setAsString(flagPattern(Kinds, ukPurc, "%"));
    QDefaultUnit->ParamByName("SmallUnit").setAsString(flagPattern(Kinds, ukSmall, "%"));
    QDefaultUnit->ParamByName("StockUnit").setAsString(flagPattern(Kinds, ukStock, "%"));
    QDefaultUnit->Open();
    return QDefaultUnit->IsEmpty() ? QString() : QDefaultUnit->FieldByName("UnitName").AsString();
}

QString TDmProduct::GetSmallUnit(int ProductId)
{
    // Empty string when the product has no unit whose SmallUnitFlag is Y.
    QSmallUnit->Close();
    QSmallUnit->ParamByName("GetId").setAsInteger(ProductId);
    QSmallUnit->Open();
    return QSmallUnit->IsEmpty() ? QString() : QSmallUnit->FieldByName("UnitName").AsString();
}

QString TDmProduct::GetStockUnit(int ProductId)
{
    // Empty string when the product has no unit whose StockUnitFlag is Y.
    QStockUnit->Close();
    QStockUnit->ParamByName("GetId").setAsInteger(ProductId);
    QStockUnit->Open();
    return QStockUnit->IsEmpty() ? QString() : QStockUnit->FieldByName("UnitName").AsString();
}

bool TDmProduct::ExistsWarehouse(const QString& Code)
{
    const bool restricted = UserWarehouseRestricted();
    QChkWarehouse->Close();
    // The placeholder is emptied when the restriction is off, so the query goes back to a plain
    // code match.
    QChkWarehouse->SQL[ChkWarehouseUserLine] = restricted ? QString::fromLatin1(WarehouseUser) : QString();
    QChkWarehouse->ParamByName("GetCode").setAsString(Code);
    if (restricted)
        QChkWarehouse->ParamByName("UserId").setAsInteger(DmConfig ? DmConfig->UserId : 0);
    QChkWarehouse->Open();
    return !QChkWarehouse->IsEmpty();
}

bool TDmProduct::ExistsLotNo(const QString& LotCode, const QDateTime& AtDate)
{
    QChkLotNo->Close();
    QChkLotNo->ParamByName("GetCode").setAsString(LotCode);
    QChkLotNo->Open();
    if (QChkLotNo->IsEmpty())
        return false;
    // A lot whose HasExpired is N is valid on any date; every other value goes through the date
    // test below.
    if (QChkLotNo->FieldByName("HasExpired").AsString() == QLatin1String("N"))
        return true;
    // Example: an expiry at noon on the 10th passes for an AtDate on the 9th, while any AtDate
    // after that moment fails and shows the message.
    TField& expired = QChkLotNo->FieldByName("ExpiredDate");
    // A lot without an expiry date counts as expired long ago.
    if (!expired.IsNull() && expired.AsDateTime() >= AtDate)
        return true;
    Modal::MessageDlg(UserText("LotNo หมดอายุแล้ว", "The lot has expired"), MsgIcon::Information, mbOK);
    return false;
}

double TDmProduct::LotNoOnHand(int LotId, int ProductId, int WarehouseId, int Year)
{
    QChkLotOnHand->Close();
    QChkLotOnHand->ParamByName("GetProduct").setAsInteger(ProductId);
    QChkLotOnHand->ParamByName("GetLotNo").setAsInteger(LotId);
    QChkLotOnHand->ParamByName("GetWarehouse").setAsInteger(WarehouseId);
    QChkLotOnHand->ParamByName("GetYear").setAsInteger(Year);
    QChkLotOnHand->Open();
    // The aggregate row of QChkLotOnHand gives the cumulative quantity of this lot, product and
    // warehouse.
    return QChkLotOnHand->FieldByName("LotQnty").AsFloat();
}

bool TDmProduct::ExistsSerialNo(const QString& SerialCode, int ProductId)
{
    // A serial of a product whose serials are not tracked on hand is created on first sight.
    QCreateSerialNo->Close();
    QCreateSerialNo->ParamByName("ProductId").setAsInteger(ProductId);
    QCreateSerialNo->Open();
    const bool create = !QCreateSerialNo->IsEmpty();
    // Closed at once: only whether a row existed is needed.
    QCreateSerialNo->Close();
    // The stored procedure runs before the lookup below, so a serial it has just created is found
    // by QChkSerial.
    if (create) {
        SpCreateSerialNo->setStoredProcName("CreateSerialNo");
        SpCreateSerialNo->ParamByName("@ProductId").setAsInteger(ProductId);
        SpCreateSerialNo->ParamByName("@SerialCode").setAsString(SerialCode);
        SpCreateSerialNo->ExecProc();
        SpCreateSerialNo->Close();
    }

    QChkSerial->Close();
    QChkSerial->ParamByName("GetSerial").setAsString(SerialCode);
    QChkSerial->ParamByName("GetProduct").setAsInteger(ProductId);
    QChkSerial->Open();
    // A serial counts only when its row exists and its OnHand flag is exactly Y; any other OnHand
    // value gives false.
    return !QChkSerial->IsEmpty() && QChkSerial->FieldByName("OnHand").AsString() == QLatin1String("Y");
}

bool TDmProduct::ExistsProjectItemCode(const QString& Code, int ProjectId)
{
    // Codes are matched within one project, so the same code may exist under another project.
    QChkProjectItemCode->Close();
    QChkProjectItemCode->ParamByName("projectid").setAsInteger(ProjectId);
    QChkProjectItemCode->ParamByName("code").setAsString(Code);
    QChkProjectItemCode->Open();
    return !QChkProjectItemCode->IsEmpty();
}

bool TDmProduct::ExistsProdAttrCode(int GroupId, const QString& Code)
{
    // Codes are matched within one attribute group.
    QChkProdAttrCode->Close();
    QChkProdAttrCode->ParamByName("GroupId").setAsInteger(GroupId);
    QChkProdAttrCode->ParamByName("Code").setAsString(Code);
    QChkProdAttrCode->Open();
    return !QChkProdAttrCode->IsEmpty();
}

bool TDmProduct::ExistsPartSource(int UnitId, int VendorId)
{
    QPriceStandard->Close();
    QPriceStandard->ParamByName("GetId").setAsInteger(UnitId);
    QPriceStandard->ParamByName("vendorid").setAsInteger(VendorId);
    QPriceStandard->Open();
    // The answer rests on this query alone: true when the vendor already has a part-source row for
    // this unit. Its price and last-purchase columns stay open for the caller.
    QExistsPartSource->Close();
    QExistsPartSource->ParamByName("UnitId").setAsInteger(UnitId);
    QExistsPartSource->ParamByName("VendorId").setAsInteger(VendorId);
    QExistsPartSource->Open();
    return !QExistsPartSource->IsEmpty();
}

bool TDmProduct::ExistsVendorPartCode(const QString& Code, int VendorId)
{
    // Matches the vendor's own purchase code. The open row gives the product and unit with their
    // code, name, unit name, fraction and barcode.
    QChkPartSource->Close();
    QChkPartSource->ParamByName("Code").setAsString(Code);
    QChkPartSource->ParamByName("VendorId").setAsInteger(VendorId);
    QChkPartSource->Open();
    return !QChkPartSource->IsEmpty();
}
