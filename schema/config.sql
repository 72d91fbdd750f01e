-- Configuration database: users, menu entries and rights, companies, error log.
-- One statement per block; blocks are separated by a line holding only a slash.
CREATE TABLE username (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  FullName VARCHAR(100),
  LanguageNo INTEGER,
  EditSalePrice CHAR(1),
  CanModifyCusSale CHAR(1),
  UserSeeImport CHAR(1),
  UserSeeCost CHAR(1),
  SalesId INTEGER
)
/
CREATE UNIQUE INDEX UX_username_Code ON username (Code)
/
-- ProgramMode is the fifth command-line parameter the menu shell passes for the entry.
CREATE TABLE Menu (
  Id {IDENTITY},
  Caption VARCHAR(100),
  Command VARCHAR(255),
  ProgramMode INTEGER,
  Version INTEGER
)
/
-- Rights of one user on one menu entry, each "Y" or "N".
CREATE TABLE MenuRight (
  Id {IDENTITY},
  UserId INTEGER NOT NULL,
  MenuId INTEGER NOT NULL,
  ACCESS_R CHAR(1),
  ADD_R CHAR(1),
  MODIFY_R CHAR(1),
  DELETE_R CHAR(1)
)
/
CREATE UNIQUE INDEX UX_MenuRight_User_Menu ON MenuRight (UserId, MenuId)
/
CREATE TABLE COMPANY (
  Id {IDENTITY},
  Code VARCHAR(20) NOT NULL,
  NameThai VARCHAR(150),
  NameEng VARCHAR(150),
  Address1 VARCHAR(100),
  Address2 VARCHAR(100),
  Address3 VARCHAR(100),
  Province VARCHAR(60),
  ZipCode VARCHAR(10),
  PhoneNo VARCHAR(40),
  FaxNo VARCHAR(40),
  Email VARCHAR(100),
  ContactName VARCHAR(100),
  TaxNo VARCHAR(20),
  RunYear INTEGER,
  TaxBranchHead CHAR(1),
  TaxBranchCode VARCHAR(5)
)
/
CREATE UNIQUE INDEX UX_COMPANY_Code ON COMPANY (Code)
/
-- Company databases; names are stored in upper case.
CREATE TABLE DatabaseList (
  Id {IDENTITY},
  Company INTEGER NOT NULL,
  DatabaseName VARCHAR(60) NOT NULL
)
/
CREATE UNIQUE INDEX UX_DatabaseList_Name ON DatabaseList (DatabaseName)
/
CREATE TABLE CompanyConfig (
  Id {IDENTITY},
  Company INTEGER NOT NULL,
  DefaultPosMenuId INTEGER,
  POS1_PriceType INTEGER
)
/
CREATE UNIQUE INDEX UX_CompanyConfig_Company ON CompanyConfig (Company)
/
-- Rows written by AddErrorLog.
CREATE TABLE ErrorLog (
  Id {IDENTITY},
  LogDate TIMESTAMP,
  CompName VARCHAR(60),
  LogName VARCHAR(60),
  UserId INTEGER,
  MenuId INTEGER,
  ErrorMsg TEXT
)
/
