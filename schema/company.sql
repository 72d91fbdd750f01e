-- Company database. One statement per block; blocks are separated by a line
-- holding only a slash.
-- Miscellaneous codes by group: CURRENCY, DEPARTMENT, CITY, REM_SALE, PTYPE,
-- PGROUP, SubType.
CREATE TABLE Misc (
  Id {IDENTITY},
  GroupCode VARCHAR(20) NOT NULL,
  Code VARCHAR(20) NOT NULL,
  Description VARCHAR(100),
  OrderNo INTEGER,
  Blocked CHAR(1)
)
/
CREATE UNIQUE INDEX UX_Misc_Group_Code ON Misc (GroupCode, Code)
/
-- Exchange rates of a currency (a Misc row of group CURRENCY) from a date on.
CREATE TABLE CurrencyEx (
  Id {IDENTITY},
  Currency INTEGER NOT NULL,
  ExchangeDate TIMESTAMP NOT NULL,
  PurcScrap NUMERIC(18,4),
  PurcPart NUMERIC(18,4),
  PurcRate NUMERIC(9,4),
  SaleScrap NUMERIC(18,4),
  SalePart NUMERIC(18,4),
  SaleRate NUMERIC(9,4)
)
/
CREATE INDEX IX_CurrencyEx_Date ON CurrencyEx (ExchangeDate, Currency)
/
-- The company's configuration: one row.
CREATE TABLE Config (
  Id {IDENTITY},
  MainCurrencyId INTEGER,
  RunYear INTEGER,
  POS_IE CHAR(1),
  DefaultTax INTEGER,
  POS_PriceType INTEGER,
  LockPosDate CHAR(1),
  PosLockTax CHAR(1),
  PosUseBarCode CHAR(1),
  PrintOldDocument CHAR(1),
  Pos1_PrintType CHAR(1),
  Pos1_PrintLine CHAR(1),
  PosFormTextNo INTEGER,
  SearchProductNo INTEGER,
  SearchProductMethod INTEGER,
  DisplayFraction CHAR(1),
  OnhandDecimal INTEGER,
  UnitLeft VARCHAR(5),
  UnitRight VARCHAR(5),
  CheckUserWarehouseFlag CHAR(1),
  UseCustomerLinkHead CHAR(1),
  MainDbName VARCHAR(60),
  MainServerIP VARCHAR(100),
  AutoGenGL CHAR(1),
  SalePercentDisc CHAR(1),
  RequireDepartment CHAR(1),
  UseSpecialDisc CHAR(1),
  SpecialDiscStr VARCHAR(50),
  ProductPriceIE CHAR(1),
  ShowLastSearch CHAR(1),
  PicturePath VARCHAR(255),
  AUTORunDocMonth CHAR(1),
  SearchLotShowStock CHAR(1),
  SearchWHShowStock CHAR(1),
  ShowBackOrder CHAR(1),
  SalesByUnits CHAR(1)
)
/
-- Twelve accounting periods per year; LockN is "Y" when period N is locked.
CREATE TABLE accountperiod (
  Id {IDENTITY},
  accountyear INTEGER NOT NULL,
  Start1 TIMESTAMP, Stop1 TIMESTAMP, Lock1 CHAR(1),
  Start2 TIMESTAMP, Stop2 TIMESTAMP, Lock2 CHAR(1),
  Start3 TIMESTAMP, Stop3 TIMESTAMP, Lock3 CHAR(1),
  Start4 TIMESTAMP, Stop4 TIMESTAMP, Lock4 CHAR(1),
  Start5 TIMESTAMP, Stop5 TIMESTAMP, Lock5 CHAR(1),
  Start6 TIMESTAMP, Stop6 TIMESTAMP, Lock6 CHAR(1),
  Start7 TIMESTAMP, Stop7 TIMESTAMP, Lock7 CHAR(1),
  Start8 TIMESTAMP, Stop8 TIMESTAMP, Lock8 CHAR(1),
  Start9 TIMESTAMP, Stop9 TIMESTAMP, Lock9 CHAR(1),
  Start10 TIMESTAMP, Stop10 TIMESTAMP, Lock10 CHAR(1),
  Start11 TIMESTAMP, Stop11 TIMESTAMP, Lock11 CHAR(1),
  Start12 TIMESTAMP, Stop12 TIMESTAMP, Lock12 CHAR(1)
)
/
CREATE UNIQUE INDEX UX_accountperiod_Year ON accountperiod (accountyear)
/
CREATE TABLE Tax (
  Id {IDENTITY},
  Code VARCHAR(10) NOT NULL,
  Rate NUMERIC(9,4)
)
/
CREATE UNIQUE INDEX UX_Tax_Code ON Tax (Code)
/
-- Numbering rule of a document code in one year; LastNo is the last number handed out.
CREATE TABLE DocumentNo (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  DocYear INTEGER NOT NULL,
  Description VARCHAR(100),
  Prefix VARCHAR(10),
  LastNo INTEGER,
  DocumentLength INTEGER,
  AutoRun CHAR(1),
  DocType VARCHAR(10)
)
/
CREATE UNIQUE INDEX UX_DocumentNo_Code_Year ON DocumentNo (Code, DocYear)
/
-- A document code that borrows the numbering of the DocumentNo row DocumentNo.
CREATE TABLE DocNoConvert (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  DocYear INTEGER NOT NULL,
  DocumentNo INTEGER NOT NULL
)
/
CREATE UNIQUE INDEX UX_DocNoConvert_Code_Year ON DocNoConvert (Code, DocYear)
/
CREATE TABLE CheckVersionProgramEXE (
  Id {IDENTITY},
  ProgramName VARCHAR(60) NOT NULL,
  Version INTEGER
)
/
-- Rows written by UserAddLog.
CREATE TABLE UserLog (
  Id {IDENTITY},
  LogDate TIMESTAMP,
  UserId INTEGER,
  MenuId INTEGER,
  FunctionListId INTEGER,
  DocumentId INTEGER,
  Remark VARCHAR(255)
)
/
CREATE INDEX IX_UserLog_Document ON UserLog (DocumentId)
/
-- Holds exactly one row; one-row scratch queries select constants from it.
CREATE TABLE NullTable (
  Id INTEGER
)
/
INSERT INTO NullTable (Id) VALUES (0)
/
CREATE TABLE Warehouse (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  Name VARCHAR(100),
  flagin CHAR(1),
  flagout CHAR(1),
  IsLocation CHAR(1),
  Blocked CHAR(1)
)
/
CREATE UNIQUE INDEX UX_Warehouse_Code ON Warehouse (Code)
/
-- Warehouses a user may use; UserName holds the user's id.
CREATE TABLE UserWarehouse (
  Id {IDENTITY},
  UserName INTEGER NOT NULL,
  Warehouse INTEGER NOT NULL
)
/
CREATE UNIQUE INDEX UX_UserWarehouse ON UserWarehouse (UserName, Warehouse)
/
CREATE TABLE Salesman (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  Name VARCHAR(60),
  SurName VARCHAR(60),
  Department INTEGER,
  Status CHAR(1),
  StartDate TIMESTAMP,
  StopDate TIMESTAMP,
  Address1 VARCHAR(100),
  Address2 VARCHAR(100),
  Address3 VARCHAR(100),
  Province INTEGER,
  ZipCode VARCHAR(10),
  PhoneNo VARCHAR(40),
  FaxNo VARCHAR(40),
  Email VARCHAR(100)
)
/
CREATE UNIQUE INDEX UX_Salesman_Code ON Salesman (Code)
/
CREATE TABLE CustomerGroup (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  Description VARCHAR(100)
)
/
CREATE UNIQUE INDEX UX_CustomerGroup_Code ON CustomerGroup (Code)
/
-- A customer with a StoreCode is a branch.
CREATE TABLE Customer (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  CustomerGroup INTEGER,
  HeadCode VARCHAR(20),
  Vendor INTEGER,
  Name VARCHAR(100),
  NameShort VARCHAR(50),
  NameEng VARCHAR(100),
  TaxNumber VARCHAR(20),
  TaxCode INTEGER,
  Address1 VARCHAR(100),
  Address2 VARCHAR(100),
  Address3 VARCHAR(100),
  Province INTEGER,
  ZIPCode VARCHAR(10),
  PhoneNo VARCHAR(40),
  FaxNo VARCHAR(40),
  OpenAccount CHAR(1),
  DueDays INTEGER,
  CreditLimit NUMERIC(18,4),
  Salesman INTEGER,
  Transport INTEGER,
  PriceLevel INTEGER,
  DirectCus CHAR(1),
  Remark VARCHAR(255),
  Picture VARCHAR(255),
  LocalCustomer CHAR(1),
  DropCredit CHAR(1),
  Blocked CHAR(1),
  Barcode VARCHAR(60),
  BarCodeId INTEGER,
  Email VARCHAR(100),
  Website VARCHAR(100),
  AddDate TIMESTAMP,
  Currency INTEGER,
  fob VARCHAR(50),
  statementperiod VARCHAR(50),
  billperiod VARCHAR(50),
  chqperiod VARCHAR(50),
  DiscountStr VARCHAR(50),
  DistanceKm NUMERIC(18,4),
  DistanceCost NUMERIC(18,4),
  PictureMap VARCHAR(255),
  DiscName1 VARCHAR(50),
  DiscRate1 NUMERIC(9,4),
  DiscName2 VARCHAR(50),
  DiscRate2 NUMERIC(9,4),
  DiscName3 VARCHAR(50),
  DiscRate3 NUMERIC(9,4),
  CustomerOther VARCHAR(255),
  BranchHead CHAR(1),
  BranchCode VARCHAR(5),
  Zone VARCHAR(20),
  StoreCode VARCHAR(20)
)
/
CREATE UNIQUE INDEX UX_Customer_Code ON Customer (Code)
/
CREATE TABLE CusAttrGroup (
  Id {IDENTITY},
  Code VARCHAR(10) NOT NULL,
  Description VARCHAR(100)
)
/
CREATE TABLE CusAttrCode (
  Id {IDENTITY},
  CusAttrGroup INTEGER NOT NULL,
  Code VARCHAR(10) NOT NULL,
  Description VARCHAR(100)
)
/
CREATE INDEX IX_CusAttrCode_Group ON CusAttrCode (CusAttrGroup, Code)
/
-- GroupCode is the group's code followed directly by the attribute's code.
CREATE TABLE CustomerAttribute (
  Id {IDENTITY},
  Customer INTEGER NOT NULL,
  GroupCode VARCHAR(20) NOT NULL
)
/
CREATE INDEX IX_CustomerAttribute ON CustomerAttribute (Customer, GroupCode)
/
CREATE TABLE ProdAttrGroup (
  Id {IDENTITY},
  Code VARCHAR(10) NOT NULL,
  Description VARCHAR(100),
  ProductType CHAR(1)
)
/
CREATE TABLE ProdAttrCode (
  Id {IDENTITY},
  ProdAttrGroup INTEGER NOT NULL,
  Code VARCHAR(10) NOT NULL,
  Description VARCHAR(100)
)
/
CREATE INDEX IX_ProdAttrCode_Group ON ProdAttrCode (ProdAttrGroup, Code)
/
CREATE TABLE ProductAttribute (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  GroupCode VARCHAR(20) NOT NULL
)
/
CREATE INDEX IX_ProductAttribute ON ProductAttribute (Product, GroupCode)
/
-- A product's attribute code per attribute group, by ids.
CREATE TABLE ProductAttr (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  ProdAttrGroup INTEGER NOT NULL,
  ProdAttrCode INTEGER
)
/
CREATE INDEX IX_ProductAttr ON ProductAttr (Product, ProdAttrGroup)
/
CREATE TABLE productgroup (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  Description VARCHAR(100)
)
/
-- ProductType: P goods, S service, M miscellaneous, R raw material, and the
-- manufacturing kinds T, F, C, B.
CREATE TABLE Product (
  Id {IDENTITY},
  Code VARCHAR(30) NOT NULL,
  ThaiName VARCHAR(150),
  EngName VARCHAR(150),
  PosName VARCHAR(60),
  ProductType CHAR(1),
  PType INTEGER,
  PGroup INTEGER,
  ProductGroup INTEGER,
  TaxCode INTEGER,
  DefaultWh INTEGER,
  PriceIE CHAR(1),
  PrintFrac CHAR(1),
  UseSerial CHAR(1),
  CheckSerialPurc CHAR(1),
  CheckSerialSale CHAR(1),
  CheckSerialStock CHAR(1),
  CheckSerialOnhand CHAR(1),
  LotControl CHAR(1),
  Negative CHAR(1),
  Blocked CHAR(1),
  MasterCode CHAR(1),
  ProductFree CHAR(1),
  PriceByVolumn CHAR(1),
  VolumnUnit VARCHAR(30),
  Discount NUMERIC(9,4),
  PerDiscountOver NUMERIC(9,4),
  CostMoving NUMERIC(18,4),
  BuyingCode VARCHAR(20),
  ItemClassify VARCHAR(10),
  Size_W NUMERIC(18,4),
  Size_L NUMERIC(18,4),
  Size_H NUMERIC(18,4),
  CartonsUnits VARCHAR(30),
  Cartons NUMERIC(18,4),
  NetWeight NUMERIC(18,4),
  GrossWeight NUMERIC(18,4),
  ProductDesc VARCHAR(255),
  Remark VARCHAR(255),
  Picture1 VARCHAR(255),
  TechNicName1 VARCHAR(100),
  TechNicName2 VARCHAR(100)
)
/
CREATE UNIQUE INDEX UX_Product_Code ON Product (Code)
/
-- Units of a product; Fraction is the number of base units in one unit.
CREATE TABLE ProductUnits (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  UnitName VARCHAR(30) NOT NULL,
  UnitDesc VARCHAR(100),
  Fraction NUMERIC(18,4),
  VolumnFraction NUMERIC(18,4),
  BarCode VARCHAR(60),
  SaleFlag CHAR(1),
  PurcFlag CHAR(1),
  StockUnitFlag CHAR(1),
  SmallUnitFlag CHAR(1),
  PurcPrice NUMERIC(18,4),
  LabourCost NUMERIC(18,4),
  PurcPriceBaht NUMERIC(18,4),
  PurcPriceKip NUMERIC(18,4),
  PurcPriceUsd NUMERIC(18,4)
)
/
CREATE INDEX IX_ProductUnits_BarCode ON ProductUnits (BarCode)
/
CREATE INDEX IX_ProductUnits_Product_Fraction ON ProductUnits (Product, Fraction)
/
CREATE INDEX IX_ProductUnits_Product_UnitName ON ProductUnits (Product, UnitName)
/
-- Price list: one price per product unit and price type.
CREATE TABLE ProductPrice (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  ProductUnits INTEGER NOT NULL,
  PriceType INTEGER NOT NULL,
  Price NUMERIC(18,4)
)
/
CREATE INDEX IX_ProductPrice_Lookup ON ProductPrice (Product, ProductUnits, PriceType)
/
CREATE TABLE ProductMemo (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  MemoLine TEXT
)
/
CREATE INDEX IX_ProductMemo_Code ON ProductMemo (Code)
/
-- The Misc ids of the material and model descriptions used by the product search.
CREATE TABLE WorkId (
  Id {IDENTITY},
  Material INTEGER,
  Model INTEGER
)
/
-- A memo of a product under a Misc id.
CREATE TABLE ProductInFo (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  Misc INTEGER NOT NULL,
  MemoDesc VARCHAR(255)
)
/
CREATE INDEX IX_ProductInFo ON ProductInFo (Product, Misc)
/
CREATE TABLE vendor (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  Name VARCHAR(100),
  VendorCurrency INTEGER
)
/
CREATE TABLE ProductVendorOther (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  Vendor INTEGER NOT NULL
)
/
CREATE INDEX IX_ProductVendorOther ON ProductVendorOther (Product, Vendor)
/
CREATE TABLE PartSource (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  ProductUnits INTEGER NOT NULL,
  Vendor INTEGER NOT NULL,
  Price NUMERIC(18,4),
  PurchaseCode VARCHAR(30),
  PurchaseName VARCHAR(150),
  DiscountStr VARCHAR(50),
  lastprice NUMERIC(18,4),
  lastdoccode VARCHAR(20),
  lastdocno VARCHAR(20),
  lastdate TIMESTAMP
)
/
CREATE INDEX IX_PartSource ON PartSource (Product, Vendor, ProductUnits)
/
-- A customer's own price and discount string for a product unit.
CREATE TABLE customerproductprice (
  Id {IDENTITY},
  customer INTEGER NOT NULL,
  product INTEGER NOT NULL,
  productunits INTEGER NOT NULL,
  price NUMERIC(18,4),
  quantity INTEGER,
  discount VARCHAR(50)
)
/
CREATE INDEX IX_customerproductprice ON customerproductprice (customer, product, productunits)
/
CREATE TABLE CustomerProductPriceProject (
  Id {IDENTITY},
  customer INTEGER NOT NULL,
  product INTEGER NOT NULL,
  productunits INTEGER NOT NULL,
  project INTEGER NOT NULL,
  price NUMERIC(18,4),
  discount VARCHAR(50)
)
/
CREATE INDEX IX_CustomerProductPriceProject ON CustomerProductPriceProject (customer, product, productunits, project)
/
-- Promotion prices; customer 0 means every customer. discpercent is a discount string.
CREATE TABLE promotion_dt (
  Id {IDENTITY},
  product INTEGER NOT NULL,
  productunits INTEGER NOT NULL,
  pricetype INTEGER NOT NULL,
  customer INTEGER NOT NULL,
  startdate TIMESTAMP,
  stopdate TIMESTAMP,
  price NUMERIC(18,4),
  discpercent VARCHAR(50)
)
/
CREATE INDEX IX_promotion_dt ON promotion_dt (product, productunits, pricetype, customer)
/
CREATE TABLE LotNo (
  Id {IDENTITY},
  Code VARCHAR(30) NOT NULL,
  Description VARCHAR(100),
  HasExpired CHAR(1),
  ExpiredDate TIMESTAMP
)
/
CREATE UNIQUE INDEX UX_LotNo_Code ON LotNo (Code)
/
CREATE TABLE LotOnHand (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  LotNo INTEGER NOT NULL,
  Warehouse INTEGER NOT NULL,
  BalanceYear INTEGER NOT NULL,
  Quantity NUMERIC(18,4)
)
/
CREATE INDEX IX_LotOnHand ON LotOnHand (Product, LotNo, Warehouse, BalanceYear)
/
CREATE TABLE SerialNo (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  Serial VARCHAR(30) NOT NULL,
  OnHand CHAR(1)
)
/
CREATE INDEX IX_SerialNo ON SerialNo (Product, Serial)
/
-- What each stored bill took from the stock when it took it, one row per
-- product, unit, warehouse, year, lot and serial (quantities in base units):
-- its cancellation and its edits give back exactly this.
CREATE TABLE PosStockDraw (
  Id {IDENTITY},
  PosHd INTEGER NOT NULL,
  Product INTEGER NOT NULL,
  ProductUnits INTEGER NOT NULL,
  Warehouse INTEGER NOT NULL,
  BalanceYear INTEGER NOT NULL,
  LotNo INTEGER,
  SerialNo INTEGER,
  Quantity NUMERIC(18,4)
)
/
CREATE INDEX IX_PosStockDraw_PosHd ON PosStockDraw (PosHd)
/
-- Stock balances per product unit, warehouse and year, in base units.
CREATE TABLE productonhand (
  Id {IDENTITY},
  product INTEGER NOT NULL,
  productunits INTEGER,
  warehouse INTEGER NOT NULL,
  balanceyear INTEGER NOT NULL,
  quantity NUMERIC(18,4)
)
/
CREATE INDEX IX_productonhand ON productonhand (product, balanceyear, warehouse, productunits)
/
-- Manufacturing figures per product, kept as display texts.
CREATE TABLE ProductonhandMFG (
  Id {IDENTITY},
  Product INTEGER NOT NULL,
  Onhand VARCHAR(40),
  WorkOrderOH VARCHAR(40),
  PreIsQty VARCHAR(40),
  WKIsQty VARCHAR(40),
  OH_WKIsQty VARCHAR(40)
)
/
CREATE INDEX IX_ProductonhandMFG ON ProductonhandMFG (Product)
/
CREATE TABLE CompanyBank (
  Id {IDENTITY},
  BankCode VARCHAR(20) NOT NULL,
  BankName VARCHAR(100),
  AccountNo VARCHAR(30),
  Blocked CHAR(1)
)
/
CREATE UNIQUE INDEX UX_CompanyBank_Code ON CompanyBank (BankCode)
/
-- Card types; Charge is the default charge rate in percent.
CREATE TABLE CreditCard (
  Id {IDENTITY},
  CardCode VARCHAR(10) NOT NULL,
  CardName VARCHAR(60),
  Charge NUMERIC(9,4)
)
/
CREATE UNIQUE INDEX UX_CreditCard_Code ON CreditCard (CardCode)
/
-- Terminals.
CREATE TABLE PosMachineNo (
  Id {IDENTITY},
  MachineCode VARCHAR(20),
  Location VARCHAR(100),
  Blocked CHAR(1),
  Remark VARCHAR(255),
  PrinterName VARCHAR(100),
  PrinterCode VARCHAR(10),
  WareHouse INTEGER,
  Salesman INTEGER,
  Department INTEGER,
  CashDrawer VARCHAR(100),
  BaudRate INTEGER,
  PosDisplayHello1 VARCHAR(20),
  PosDisplayHello2 VARCHAR(20),
  PosDisplayBaudRate INTEGER,
  PosDisplayComport VARCHAR(100)
)
/
CREATE UNIQUE INDEX UX_PosMachineNo_Code ON PosMachineNo (MachineCode)
/
-- Notes and coins; Fraction is the face value.
CREATE TABLE Coin (
  Id {IDENTITY},
  Description VARCHAR(50),
  Fraction NUMERIC(18,4)
)
/
-- Cashier shifts; Closed is "N" while the shift is open.
CREATE TABLE PosShiftNo (
  Id {IDENTITY},
  ShiftDate TIMESTAMP NOT NULL,
  PosMachineNo INTEGER NOT NULL,
  ShiftNo INTEGER NOT NULL,
  OpenTime TIMESTAMP,
  OpenMoney NUMERIC(18,4),
  Closed CHAR(1),
  CloseTime TIMESTAMP,
  CloseMoney NUMERIC(18,4),
  SaleAmount NUMERIC(18,4)
)
/
CREATE UNIQUE INDEX UX_PosShiftNo_Date_Machine_Shift ON PosShiftNo (ShiftDate, PosMachineNo, ShiftNo)
/
CREATE TABLE PosShiftMoney (
  Id {IDENTITY},
  PosShiftNo INTEGER NOT NULL,
  Closed CHAR(1),
  Coin INTEGER NOT NULL,
  Quantity INTEGER,
  Amount NUMERIC(18,4),
  FOREIGN KEY (PosShiftNo) REFERENCES PosShiftNo (Id)
)
/
CREATE INDEX IX_PosShiftMoney_Shift ON PosShiftMoney (PosShiftNo)
/
-- Cash bills. PosType: P goods, S services, M miscellaneous. Flags "Y"/"N".
-- Price_IE: "I" prices include VAT, "E" exclude it.
CREATE TABLE PosHd (
  Id {IDENTITY},
  PosNo VARCHAR(15),
  PosType CHAR(1),
  PsNo VARCHAR(15),
  PosDate TIMESTAMP,
  PosShiftNo INTEGER,
  Department INTEGER,
  Salesman INTEGER,
  Warehouse INTEGER,
  Project INTEGER,
  Customer INTEGER,
  TaxCode INTEGER,
  TaxRate NUMERIC(9,4),
  Price_IE CHAR(1),
  NoTaxAmt NUMERIC(18,4),
  TaxAmt NUMERIC(18,4),
  TaxTotal NUMERIC(18,4),
  Total NUMERIC(18,4),
  DiscName1 VARCHAR(50),
  DiscRate1 NUMERIC(9,4),
  DiscAmt1 NUMERIC(18,4),
  DiscName2 VARCHAR(50),
  DiscRate2 NUMERIC(9,4),
  DiscAmt2 NUMERIC(18,4),
  DiscName3 VARCHAR(50),
  DiscRate3 NUMERIC(9,4),
  DiscAmt3 NUMERIC(18,4),
  Cash NUMERIC(18,4),
  CardAmount NUMERIC(18,4),
  Coupon NUMERIC(18,4),
  BankAmount NUMERIC(18,4),
  Change NUMERIC(18,4),
  CompanyBank INTEGER,
  CurrencyId INTEGER,
  Rate NUMERIC(9,4),
  Remark VARCHAR(255),
  ShipAddr1 VARCHAR(100),
  ShipAddr2 VARCHAR(100),
  ShipAddr3 VARCHAR(100),
  ShipProvince INTEGER,
  ShipZipCode VARCHAR(10),
  ShipPhone VARCHAR(40),
  DelFlag CHAR(1),
  DelRemark VARCHAR(255),
  Posted CHAR(1),
  Printed CHAR(1),
  Imported CHAR(1),
  Transfer CHAR(1),
  ShiftClose CHAR(1),
  PosPrintDateTime TIMESTAMP,
  FullTaxNo VARCHAR(20),
  CustomerName VARCHAR(100),
  TaxCustomer VARCHAR(15),
  BranchHead CHAR(1),
  BranchCode VARCHAR(5),
  -- Raised by every write of the row: a form writes a bill back only while it
  -- still holds the count it read.
  ChangeNo INTEGER DEFAULT 0 NOT NULL,
  -- The sale form's save attempt that first stored the bill, for good, and the
  -- one that last wrote it: after a reply lost at the commit, the next save
  -- looks for its attempt in either before writing.
  SaveToken VARCHAR(40),
  EditToken VARCHAR(40),
  -- "Y": the bill's stock is kept by the rows of PosStockDraw, which hold what
  -- it took. A bill stored before the stock was kept has no flag and moves none.
  StockKept CHAR(1)
)
/
CREATE INDEX IX_PosHd_No_Type ON PosHd (PosNo, PosType)
/
-- One valid bill per number and kind; made only where the stored bills allow it.
-- A bill is valid unless it is cancelled ("Y"): an empty flag of older data is
-- valid. The first index of that name counted only "N".
DROP INDEX IF EXISTS UX_PosHd_ValidNo
/
CREATE UNIQUE INDEX UX_PosHd_ValidBillNo ON PosHd (PosType, (TRIM(PosNo)))
  WHERE COALESCE(DelFlag, 'N') <> 'Y' AND TRIM(PosNo) <> ''
/
CREATE INDEX IX_PosHd_TrimNo ON PosHd ((TRIM(PosNo)))
/
CREATE INDEX IX_PosHd_Date ON PosHd (PosDate)
/
CREATE INDEX IX_PosHd_Shift ON PosHd (PosShiftNo)
/
-- One bill per save attempt, whenever its commit lands.
CREATE UNIQUE INDEX UX_PosHd_SaveToken ON PosHd (SaveToken)
/
CREATE INDEX IX_PosHd_EditToken ON PosHd (EditToken)
/
CREATE INDEX IX_PosHd_FullTaxNo ON PosHd (FullTaxNo)
/
-- Lines of a cash bill, numbered from 1 by PosRecNo. A bill cannot be deleted
-- while it has lines.
CREATE TABLE PosDt (
  Id {IDENTITY},
  PosHd INTEGER NOT NULL,
  PosRecNo INTEGER,
  PosDate TIMESTAMP,
  Product INTEGER,
  Quantity NUMERIC(18,4),
  ProductUnits INTEGER,
  Fraction NUMERIC(18,4),
  TaxCode INTEGER,
  TaxRate NUMERIC(9,4),
  Warehouse INTEGER,
  LotNo INTEGER,
  SerialNo INTEGER,
  Price NUMERIC(18,4),
  Discount VARCHAR(50),
  DiscountAmt NUMERIC(18,4),
  Total NUMERIC(18,4),
  ProductAmount NUMERIC(18,4),
  Cost NUMERIC(18,4),
  MemoLine TEXT,
  FOREIGN KEY (PosHd) REFERENCES PosHd (Id)
)
/
CREATE INDEX IX_PosDt_Hd ON PosDt (PosHd, PosRecNo)
/
CREATE INDEX IX_PosDt_Product ON PosDt (Product)
/
-- Card slips of a receipt: RcptType 1 is a cash bill, RcptDocId its PosHd Id.
CREATE TABLE creditcardinfo (
  Id {IDENTITY},
  RcptType INTEGER NOT NULL,
  RcptDocId INTEGER NOT NULL,
  RcptRecNo INTEGER,
  CreditCard INTEGER,
  CardNo VARCHAR(20),
  SlipNo VARCHAR(15),
  VerifyCode VARCHAR(10),
  Deposit CHAR(1),
  CardRcpt NUMERIC(18,4),
  CardRate NUMERIC(9,4),
  CardCharge NUMERIC(18,4),
  CardAmount NUMERIC(18,4)
)
/
CREATE INDEX IX_creditcardinfo_Doc ON creditcardinfo (RcptType, RcptDocId)
/
-- The second pair of bill tables, served by the full tax invoice of its own series.
CREATE TABLE PosHeader (
  Id {IDENTITY},
  PosNo VARCHAR(15),
  PosType CHAR(1),
  PsNo VARCHAR(15),
  PosDate TIMESTAMP,
  PosShiftNo INTEGER,
  SoHd INTEGER,
  Department INTEGER,
  Salesman INTEGER,
  Warehouse INTEGER,
  Project INTEGER,
  Customer INTEGER,
  TaxCode INTEGER,
  TaxRate NUMERIC(9,4),
  Price_IE CHAR(1),
  NoTaxAmt NUMERIC(18,4),
  TaxAmt NUMERIC(18,4),
  TaxTotal NUMERIC(18,4),
  Total NUMERIC(18,4),
  DiscName1 VARCHAR(50),
  DiscRate1 NUMERIC(9,4),
  DiscAmt1 NUMERIC(18,4),
  DiscName2 VARCHAR(50),
  DiscRate2 NUMERIC(9,4),
  DiscAmt2 NUMERIC(18,4),
  DiscName3 VARCHAR(50),
  DiscRate3 NUMERIC(9,4),
  DiscAmt3 NUMERIC(18,4),
  Cash NUMERIC(18,4),
  CardAmount NUMERIC(18,4),
  Coupon NUMERIC(18,4),
  BankAmount NUMERIC(18,4),
  Change NUMERIC(18,4),
  CompanyBank INTEGER,
  CurrencyId INTEGER,
  Rate NUMERIC(9,4),
  Remark VARCHAR(255),
  ShipAddr1 VARCHAR(100),
  ShipAddr2 VARCHAR(100),
  ShipAddr3 VARCHAR(100),
  ShipProvince INTEGER,
  ShipZipCode VARCHAR(10),
  ShipPhone VARCHAR(40),
  DelFlag CHAR(1),
  DelRemark VARCHAR(255),
  Posted CHAR(1),
  Printed CHAR(1),
  Imported CHAR(1),
  Transfer CHAR(1),
  ShiftClose CHAR(1),
  PosPrintDateTime TIMESTAMP,
  FullTaxNo VARCHAR(20),
  CustomerName VARCHAR(100),
  TaxCustomer VARCHAR(15),
  BranchHead CHAR(1),
  BranchCode VARCHAR(5),
  ChangeNo INTEGER DEFAULT 0 NOT NULL
)
/
CREATE INDEX IX_PosHeader_No_Type ON PosHeader (PosNo, PosType)
/
CREATE INDEX IX_PosHeader_TrimNo ON PosHeader ((TRIM(PosNo)))
/
CREATE INDEX IX_PosHeader_FullTaxNo ON PosHeader (FullTaxNo)
/
CREATE TABLE PosDetail (
  Id {IDENTITY},
  PosHeader INTEGER NOT NULL,
  PosRecNo INTEGER,
  PosDate TIMESTAMP,
  Product INTEGER,
  Quantity NUMERIC(18,4),
  ProductUnits INTEGER,
  Fraction NUMERIC(18,4),
  TaxCode INTEGER,
  TaxRate NUMERIC(9,4),
  Warehouse INTEGER,
  LotNo INTEGER,
  SerialNo INTEGER,
  Price NUMERIC(18,4),
  Discount VARCHAR(50),
  DiscountAmt NUMERIC(18,4),
  Total NUMERIC(18,4),
  ProductAmount NUMERIC(18,4),
  Cost NUMERIC(18,4),
  MemoLine TEXT,
  FOREIGN KEY (PosHeader) REFERENCES PosHeader (Id)
)
/
CREATE INDEX IX_PosDetail_Header ON PosDetail (PosHeader, PosRecNo)
/
-- Print layouts registered per print code (a document code such as POS-P).
CREATE TABLE SystemForm (
  Id {IDENTITY},
  FormOrderNo INTEGER,
  FormCode VARCHAR(20) NOT NULL,
  FormDesc VARCHAR(100),
  FrfName VARCHAR(100),
  SpName VARCHAR(100),
  DocCode VARCHAR(20),
  DocParaName VARCHAR(50),
  ShowPrintPreview CHAR(1)
)
/
CREATE INDEX IX_SystemForm_Code ON SystemForm (FormCode, FormOrderNo)
/
-- Sales orders, credit-sale invoices, purchase orders, goods receipts and
-- work orders: only what the back-order, lot and work-order searches read.
CREATE TABLE SoHd (
  Id {IDENTITY},
  SoNo VARCHAR(20),
  SoDate TIMESTAMP,
  Customer INTEGER,
  Clear CHAR(1),
  DelFlag CHAR(1)
)
/
CREATE TABLE SoDt (
  Id {IDENTITY},
  SoHd INTEGER NOT NULL,
  SoDate TIMESTAMP,
  Product INTEGER,
  ProductUnits INTEGER,
  Warehouse INTEGER,
  Quantity NUMERIC(18,4),
  Fraction NUMERIC(18,4),
  BackOrder NUMERIC(18,4),
  Clear CHAR(1)
)
/
CREATE INDEX IX_SoDt_Product ON SoDt (Product, SoDate)
/
CREATE TABLE SoShip (
  Id {IDENTITY},
  SoHd INTEGER NOT NULL
)
/
CREATE TABLE IvHd (
  Id {IDENTITY},
  IvNo VARCHAR(20),
  IvDate TIMESTAMP,
  IvType CHAR(1),
  Customer INTEGER,
  NotCutStock CHAR(1),
  Clear CHAR(1),
  DelFlag CHAR(1)
)
/
CREATE TABLE IvDt (
  Id {IDENTITY},
  IvHd INTEGER NOT NULL,
  SoDt INTEGER,
  IvdtB INTEGER,
  Product INTEGER,
  ProductUnits INTEGER,
  Quantity NUMERIC(18,4),
  Fraction NUMERIC(18,4)
)
/
CREATE INDEX IX_IvDt_Product ON IvDt (Product)
/
CREATE TABLE IvShip (
  Id {IDENTITY},
  IvHd INTEGER NOT NULL
)
/
CREATE TABLE PoDt (
  Id {IDENTITY},
  PoHd INTEGER,
  Product INTEGER,
  ProductUnits INTEGER,
  Warehouse INTEGER,
  Quantity NUMERIC(18,4),
  Fraction NUMERIC(18,4),
  Clear CHAR(1)
)
/
CREATE INDEX IX_PoDt_Product ON PoDt (Product)
/
CREATE TABLE Mrhd (
  Id {IDENTITY},
  MrNo VARCHAR(20),
  MrDate TIMESTAMP
)
/
CREATE TABLE MrDt (
  Id {IDENTITY},
  Mrhd INTEGER NOT NULL,
  PoDt INTEGER,
  Product INTEGER,
  ProductUnits INTEGER,
  LotNo INTEGER,
  Quantity NUMERIC(18,4),
  Fraction NUMERIC(18,4)
)
/
CREATE INDEX IX_MrDt_Product ON MrDt (Product, LotNo)
/
CREATE TABLE BomHd (
  Id {IDENTITY},
  Code VARCHAR(20),
  Product INTEGER
)
/
CREATE TABLE WorkOrderHd (
  Id {IDENTITY},
  WorkOrderNo VARCHAR(20),
  WorkDate TIMESTAMP,
  Customer INTEGER,
  Product INTEGER,
  ProductUnits INTEGER,
  Quantity NUMERIC(18,4),
  SoHd INTEGER,
  BomHd INTEGER,
  Clear CHAR(1),
  DelFlag CHAR(1)
)
/
CREATE TABLE MFGFinishDt (
  Id {IDENTITY},
  WorkOrderHd INTEGER NOT NULL,
  Product INTEGER,
  ProductUnits INTEGER,
  LotNo INTEGER,
  Quantity NUMERIC(18,4)
)
/
CREATE INDEX IX_MFGFinishDt_Product ON MFGFinishDt (Product, LotNo)
/
CREATE TABLE projectitemhd (
  Id {IDENTITY},
  Project INTEGER,
  Code VARCHAR(20)
)
/
-- Products as the searches list them.
CREATE VIEW ProductView AS
SELECT P.Id, P.Code, P.ThaiName, P.EngName, P.PosName, P.Remark, P.ProductType,
       P.Picture1, P.Blocked, P.MasterCode, P.PType, P.PGroup, P.ProductGroup,
       P.Size_W, P.Size_L, P.Size_H
FROM Product P
/
-- Stock per product and warehouse in the running year, with the quantities
-- still to be received (open purchase-order lines) and to be delivered (sales
-- order back orders), all in base units.
CREATE VIEW view_currentstock AS
SELECT O.product AS Product, O.warehouse AS Warehouse,
       SUM(O.quantity) AS Onhand,
       COALESCE((SELECT SUM(D.Quantity * D.Fraction) FROM PoDt D
                 WHERE D.Product = O.product AND D.Warehouse = O.warehouse
                   AND COALESCE(D.Clear, 'N') <> 'Y'), 0) AS WaitPO,
       COALESCE((SELECT SUM(S.BackOrder) FROM SoDt S
                 WHERE S.Product = O.product AND S.Warehouse = O.warehouse
                   AND S.BackOrder > 0), 0) AS WaitSO
FROM productonhand O
WHERE O.balanceyear = (SELECT MAX(C.RunYear) FROM Config C)
GROUP BY O.product, O.warehouse
/
