-- Demo company DEMO: a minimart's master data and one day of sales (14 December
-- 2026) on terminal POS01, plus one bill of January in the locked first period.
-- Price types: 1 retail (the POS default), 2 wholesale.
INSERT INTO Misc (Id, GroupCode, Code, Description, OrderNo, Blocked) VALUES
  (1, 'CURRENCY', 'THB', 'บาท', 1, 'N'),
  (2, 'CURRENCY', 'USD', 'ดอลลาร์สหรัฐ', 2, 'N'),
  (3, 'CURRENCY', 'LAK', 'กีบลาว', 3, 'N'),
  (11, 'DEPARTMENT', 'SHOP', 'หน้าร้าน', 1, 'N'),
  (12, 'DEPARTMENT', 'SALE', 'ฝ่ายขายส่ง', 2, 'N'),
  (21, 'CITY', '10', 'กรุงเทพมหานคร', 1, 'N'),
  (22, 'CITY', '50', 'เชียงใหม่', 2, 'N'),
  (23, 'CITY', '20', 'ชลบุรี', 3, 'N'),
  (31, 'REM_SALE', 'R01', 'ขอบคุณที่ใช้บริการ', 1, 'N'),
  (32, 'REM_SALE', 'R02', 'ลูกค้าขอใบกำกับภาษีเต็มรูป', 2, 'N'),
  (33, 'REM_SALE', 'R03', 'Deliver next morning', 3, 'N'),
  (41, 'PTYPE', 'DRINK', 'เครื่องดื่ม', 1, 'N'),
  (42, 'PTYPE', 'FOOD', 'อาหารและขนม', 2, 'N'),
  (43, 'PTYPE', 'HOME', 'เครื่องใช้ไฟฟ้า', 3, 'N'),
  (44, 'PTYPE', 'MED', 'ยาสามัญประจำบ้าน', 4, 'N'),
  (45, 'PTYPE', 'SERV', 'บริการ', 5, 'N'),
  (51, 'PGROUP', 'A', 'สินค้าขายดี', 1, 'N'),
  (52, 'PGROUP', 'B', 'สินค้าทั่วไป', 2, 'N')
/
INSERT INTO CurrencyEx (Currency, ExchangeDate, PurcScrap, PurcPart, PurcRate, SaleScrap, SalePart, SaleRate) VALUES
  (1, '2026-01-01 00:00:00', 0, 1, 1, 0, 1, 1),
  (2, '2026-01-01 00:00:00', 0, 1, 32.2500, 0, 1, 32.7500),
  (3, '2026-01-01 00:00:00', 0, 1, 0.0015, 0, 1, 0.0016)
/
INSERT INTO Tax (Id, Code, Rate) VALUES
  (1, 'V7', 7),
  (2, 'V0', 0)
/
INSERT INTO Config (Id, MainCurrencyId, RunYear, POS_IE, DefaultTax, POS_PriceType,
  LockPosDate, PosLockTax, PosUseBarCode, PrintOldDocument, Pos1_PrintType, Pos1_PrintLine,
  PosFormTextNo, SearchProductNo, SearchProductMethod, DisplayFraction, OnhandDecimal,
  UnitLeft, UnitRight, CheckUserWarehouseFlag, UseCustomerLinkHead, MainDbName, MainServerIP,
  AutoGenGL, SalePercentDisc, RequireDepartment, UseSpecialDisc, SpecialDiscStr, ProductPriceIE,
  ShowLastSearch, PicturePath, AUTORunDocMonth, SearchLotShowStock, SearchWHShowStock,
  ShowBackOrder, SalesByUnits) VALUES
  (1, 1, 2026, 'I', 1, 1,
  'N', 'N', 'N', 'Y', 'T', 'N',
  1, 0, 1, 'N', 0,
  '(', ')', 'N', 'N', '', '',
  'N', 'Y', 'N', 'N', '', 'N',
  'Y', '', 'N', 'Y', 'Y',
  'N', 'N')
/
-- January 2026 is locked; the other periods are open.
INSERT INTO accountperiod (accountyear,
  Start1, Stop1, Lock1, Start2, Stop2, Lock2, Start3, Stop3, Lock3,
  Start4, Stop4, Lock4, Start5, Stop5, Lock5, Start6, Stop6, Lock6,
  Start7, Stop7, Lock7, Start8, Stop8, Lock8, Start9, Stop9, Lock9,
  Start10, Stop10, Lock10, Start11, Stop11, Lock11, Start12, Stop12, Lock12) VALUES
  (2026,
  '2026-01-01 00:00:00', '2026-01-31 00:00:00', 'Y', '2026-02-01 00:00:00', '2026-02-28 00:00:00', 'N',
  '2026-03-01 00:00:00', '2026-03-31 00:00:00', 'N', '2026-04-01 00:00:00', '2026-04-30 00:00:00', 'N',
  '2026-05-01 00:00:00', '2026-05-31 00:00:00', 'N', '2026-06-01 00:00:00', '2026-06-30 00:00:00', 'N',
  '2026-07-01 00:00:00', '2026-07-31 00:00:00', 'N', '2026-08-01 00:00:00', '2026-08-31 00:00:00', 'N',
  '2026-09-01 00:00:00', '2026-09-30 00:00:00', 'N', '2026-10-01 00:00:00', '2026-10-31 00:00:00', 'N',
  '2026-11-01 00:00:00', '2026-11-30 00:00:00', 'N', '2026-12-01 00:00:00', '2026-12-31 00:00:00', 'N'),
  (2027,
  '2027-01-01 00:00:00', '2027-01-31 00:00:00', 'N', '2027-02-01 00:00:00', '2027-02-28 00:00:00', 'N',
  '2027-03-01 00:00:00', '2027-03-31 00:00:00', 'N', '2027-04-01 00:00:00', '2027-04-30 00:00:00', 'N',
  '2027-05-01 00:00:00', '2027-05-31 00:00:00', 'N', '2027-06-01 00:00:00', '2027-06-30 00:00:00', 'N',
  '2027-07-01 00:00:00', '2027-07-31 00:00:00', 'N', '2027-08-01 00:00:00', '2027-08-31 00:00:00', 'N',
  '2027-09-01 00:00:00', '2027-09-30 00:00:00', 'N', '2027-10-01 00:00:00', '2027-10-31 00:00:00', 'N',
  '2027-11-01 00:00:00', '2027-11-30 00:00:00', 'N', '2027-12-01 00:00:00', '2027-12-31 00:00:00', 'N')
/
-- Numbers are the prefix followed by the running number, ten characters in all.
INSERT INTO DocumentNo (Code, DocYear, Description, Prefix, LastNo, DocumentLength, AutoRun, DocType) VALUES
  ('POS-P', 2026, 'ขายสดสินค้า', 'PP26', 4, 10, 'Y', 'POS'),
  ('POS-S', 2026, 'ขายสดบริการ', 'PS26', 1, 10, 'Y', 'POS'),
  ('POS-M', 2026, 'ขายสด เบ็ดเตล็ด', 'PM26', 1, 10, 'Y', 'POS'),
  ('POS-X1', 2026, 'ใบกำกับภาษีอย่างเต็ม', 'TX26', 1, 10, 'Y', 'POS'),
  ('POS-X2', 2026, 'ใบกำกับภาษีอย่างเต็ม ชุดที่ 2', 'TY26', 0, 10, 'Y', 'POS'),
  ('POS-P', 2027, 'ขายสดสินค้า', 'PP27', 0, 10, 'Y', 'POS'),
  ('POS-S', 2027, 'ขายสดบริการ', 'PS27', 0, 10, 'Y', 'POS'),
  ('POS-M', 2027, 'ขายสด เบ็ดเตล็ด', 'PM27', 0, 10, 'Y', 'POS'),
  ('POS-X1', 2027, 'ใบกำกับภาษีอย่างเต็ม', 'TX27', 0, 10, 'Y', 'POS'),
  ('POS-X2', 2027, 'ใบกำกับภาษีอย่างเต็ม ชุดที่ 2', 'TY27', 0, 10, 'Y', 'POS')
/
INSERT INTO Warehouse (Id, Code, Name, flagin, flagout, IsLocation, Blocked) VALUES
  (1, 'WH01', 'คลังหน้าร้าน', 'Y', 'Y', 'Y', 'N'),
  (2, 'WH02', 'คลังสินค้าหลัง', 'Y', 'Y', 'Y', 'N')
/
INSERT INTO UserWarehouse (UserName, Warehouse) VALUES
  (12, 1),
  (12, 2),
  (13, 1)
/
INSERT INTO Salesman (Id, Code, Name, SurName, Department, Status, StartDate, StopDate, Address1, Address2, Address3, Province, ZipCode, PhoneNo, FaxNo, Email) VALUES
  (1, 'S001', 'สมชาย', 'ใจดี', 11, 'Y', '2020-05-01 00:00:00', NULL, '12 ซอยสุขุมวิท 22', 'แขวงคลองเตย', 'เขตคลองเตย', 21, '10110', '081-234-5678', '', 'somchai@demo-minimart.example'),
  (2, 'S002', 'สมศรี', 'รักงาน', 12, 'Y', '2022-02-01 00:00:00', NULL, '45 ถนนพระราม 4', 'แขวงสีลม', 'เขตบางรัก', 21, '10500', '089-876-5432', '', 'somsri@demo-minimart.example'),
  (3, 'S003', 'John', 'Parker', 12, 'N', '2021-01-04 00:00:00', '2025-12-31 00:00:00', '7 Sathorn Road', '', '', 21, '10120', '02-555-0101', '', 'john@demo-minimart.example')
/
INSERT INTO CustomerGroup (Id, Code, Description) VALUES
  (1, 'GEN', 'ลูกค้าทั่วไป'),
  (2, 'CORP', 'ลูกค้านิติบุคคล')
/
-- CASH: walk-in customer. C0001: company with a discount string, end-of-bill
-- discounts and wholesale prices; C0001-01 is its branch; C0003 is suspended.
INSERT INTO Customer (Id, Code, CustomerGroup, HeadCode, Name, NameShort, NameEng, TaxNumber, TaxCode,
  Address1, Address2, Address3, Province, ZIPCode, PhoneNo, FaxNo, OpenAccount, DueDays, CreditLimit,
  Salesman, PriceLevel, DirectCus, LocalCustomer, DropCredit, Blocked, BarCodeId, Email, AddDate,
  Currency, DiscountStr, DiscName1, DiscRate1, DiscName2, DiscRate2, DiscName3, DiscRate3,
  BranchHead, BranchCode, StoreCode) VALUES
  (1, 'CASH', 1, NULL, 'ลูกค้าเงินสด', 'เงินสด', 'Cash Customer', '', 1,
  '', '', '', 21, '', '', '', 'N', 0, 0,
  1, 1, 'Y', 'Y', 'N', 'N', 0, '', '2026-01-01 00:00:00',
  1, '', '', 0, '', 0, '', 0,
  'Y', '', NULL),
  (2, 'C0001', 2, NULL, 'บริษัท สยามเทรดดิ้ง จำกัด', 'สยามเทรดดิ้ง', 'Siam Trading Co., Ltd.', '0105558000123', 1,
  '88 อาคารสยามทาวเวอร์ ชั้น 5', 'ถนนพญาไท แขวงทุ่งพญาไท', 'เขตราชเทวี', 21, '10400', '02-234-5678', '02-234-5679', 'Y', 30, 100000,
  2, 2, 'N', 'Y', 'N', 'N', 0, 'purchase@siamtrading.example', '2026-01-05 00:00:00',
  1, '5%', 'ส่วนลดการค้า', 3, 'ส่วนลดเงินสด', 2, '', 0,
  'Y', '00000', NULL),
  (3, 'C0001-01', 2, 'C0001', 'บริษัท สยามเทรดดิ้ง จำกัด สาขาเชียงใหม่', 'สยามเทรดดิ้ง ชม.', 'Siam Trading Co., Ltd. (Chiang Mai)', '0105558000123', 1,
  '15 ถนนนิมมานเหมินท์', 'ตำบลสุเทพ', 'อำเภอเมืองเชียงใหม่', 22, '50200', '053-123-456', '', 'Y', 30, 50000,
  2, 2, 'N', 'Y', 'N', 'N', 0, 'cnx@siamtrading.example', '2026-03-01 00:00:00',
  1, '5%', '', 0, '', 0, '', 0,
  'N', '00001', 'CNX'),
  (4, 'C0002', 1, NULL, 'คุณวิภา ศรีสุข', 'วิภา', 'Wipa Srisuk', '3100500123456', 1,
  '123/4 หมู่บ้านสุขใจ', 'ตำบลบางพระ', 'อำเภอศรีราชา', 23, '20110', '086-111-2233', '', 'N', 0, 0,
  1, 1, 'Y', 'Y', 'N', 'N', 0, 'wipa@mail.example', '2026-04-10 00:00:00',
  1, '', '', 0, '', 0, '', 0,
  'Y', '', NULL),
  (5, 'C0003', 1, NULL, 'ร้านค้าปิดบัญชี', 'ปิดบัญชี', 'Closed Account Shop', '', 1,
  '', '', '', 21, '', '', '', 'N', 0, 0,
  1, 1, 'N', 'Y', 'N', 'Y', 0, '', '2025-06-01 00:00:00',
  1, '', '', 0, '', 0, '', 0,
  'Y', '', NULL)
/
INSERT INTO CusAttrGroup (Id, Code, Description) VALUES
  (1, 'BIZ', 'ประเภทธุรกิจ')
/
INSERT INTO CusAttrCode (Id, CusAttrGroup, Code, Description) VALUES
  (1, 1, 'RT', 'ค้าปลีก'),
  (2, 1, 'WS', 'ค้าส่ง')
/
INSERT INTO CustomerAttribute (Customer, GroupCode) VALUES
  (2, 'BIZWS'),
  (3, 'BIZWS'),
  (4, 'BIZRT')
/
INSERT INTO ProdAttrGroup (Id, Code, Description, ProductType) VALUES
  (1, 'COL', 'สี', 'P'),
  (2, 'SIZ', 'ขนาด', 'P')
/
INSERT INTO ProdAttrCode (Id, ProdAttrGroup, Code, Description) VALUES
  (1, 1, 'RD', 'แดง'),
  (2, 1, 'WH', 'ขาว'),
  (3, 1, 'BL', 'น้ำเงิน'),
  (4, 2, 'S', 'เล็ก'),
  (5, 2, 'M', 'กลาง'),
  (6, 2, 'L', 'ใหญ่')
/
INSERT INTO ProductAttribute (Product, GroupCode) VALUES
  (5, 'COLWH'),
  (5, 'SIZL'),
  (1, 'SIZM')
/
-- Goods (P) in several units, a lot-controlled medicine, a serial-numbered fan,
-- VAT-free vegetables, services (S), miscellaneous items (M) and a blocked product.
INSERT INTO Product (Id, Code, ThaiName, EngName, PosName, ProductType, PType, PGroup, TaxCode, DefaultWh,
  PriceIE, PrintFrac, UseSerial, CheckSerialPurc, CheckSerialSale, CheckSerialStock, CheckSerialOnhand,
  LotControl, Negative, Blocked, MasterCode, ProductFree, PriceByVolumn, Discount, PerDiscountOver,
  CostMoving, BuyingCode, ItemClassify, Remark, Picture1) VALUES
  (1, 'DRK001', 'น้ำดื่มใสสะอาด 600 มล.', 'Drinking water 600 ml', 'น้ำดื่ม 600 มล.', 'P', 41, 51, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 0, 0, 4.20, 'Active', 'TR', 'ขายดี', ''),
  (2, 'SNK001', 'ขนมปังกรอบรสเนย', 'Butter crackers', 'ขนมปังกรอบเนย', 'P', 42, 51, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 8.00, 'Active', 'TR', '', ''),
  (3, 'MLK001', 'นมยูเอชที รสจืด 200 มล.', 'UHT milk plain 200 ml', 'นม UHT จืด 200 มล.', 'P', 41, 51, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 9.50, 'Active', 'TR', '', ''),
  (4, 'MED001', 'ยาพาราเซตามอล 500 มก.', 'Paracetamol 500 mg', 'พาราเซตามอล 500', 'P', 44, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'Y', 'N', 'N', 'N', 'N', 0, 0, 9.00, 'Active', 'TR', 'ตรวจวันหมดอายุทุกครั้ง', ''),
  (5, 'ELC001', 'พัดลมตั้งโต๊ะ 16 นิ้ว สีขาว', 'Desk fan 16 inch white', 'พัดลม 16 นิ้ว', 'P', 43, 52, 1, 1,
  'I', 'N', 'Y', 'Y', 'Y', 'Y', 'Y', 'N', 'N', 'N', 'N', 'N', 'N', 5, 0, 640.00, 'Active', 'TR', 'รับประกัน 1 ปี', ''),
  (6, 'VEG001', 'ผักสลัดสด', 'Fresh salad vegetables', 'ผักสลัด', 'P', 42, 52, 2, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 35.00, 'Active', 'TR', 'ไม่มีภาษี', ''),
  (7, 'SV001', 'ค่าบริการจัดส่ง', 'Delivery service', 'ค่าจัดส่ง', 'S', 45, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 0, 'Active', 'SV', '', ''),
  (8, 'SV002', 'ค่าติดตั้งพัดลม', 'Fan installation', 'ค่าติดตั้ง', 'S', 45, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 0, 'Active', 'SV', '', ''),
  (9, 'MS001', 'ถุงพลาสติกหูหิ้ว', 'Plastic carrier bag', 'ถุงหูหิ้ว', 'M', 43, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 0.40, 'Active', 'MS', '', ''),
  (10, 'MS002', 'กล่องของขวัญ', 'Gift box', 'กล่องของขวัญ', 'M', 43, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'N', 'N', 'N', 'N', 0, 0, 12.00, 'Active', 'MS', '', ''),
  (11, 'OLD001', 'สินค้าเลิกขาย', 'Discontinued item', 'เลิกขาย', 'P', 42, 52, 1, 1,
  'I', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'Y', 'Y', 'N', 'N', 'N', 0, 0, 5.00, 'Inactive', 'TR', '', '')
/
-- Each product's smallest unit is its small unit; the pack is the stock unit of
-- the goods sold in packs.
INSERT INTO ProductUnits (Id, Product, UnitName, UnitDesc, Fraction, VolumnFraction, BarCode,
  SaleFlag, PurcFlag, StockUnitFlag, SmallUnitFlag, PurcPrice, LabourCost, PurcPriceBaht, PurcPriceKip, PurcPriceUsd) VALUES
  (1, 1, 'ขวด', 'ขวดละ 600 มล.', 1, 1, '8850999000011', 'Y', 'N', 'N', 'Y', 4.20, 0, 4.20, 0, 0),
  (2, 1, 'แพ็ค', 'แพ็ค 12 ขวด', 12, 12, '8850999000028', 'Y', 'Y', 'Y', 'N', 50.40, 0, 50.40, 0, 0),
  (3, 1, 'ลัง', 'ลัง 4 แพ็ค (48 ขวด)', 48, 48, '8850999000035', 'Y', 'Y', 'N', 'N', 201.60, 0, 201.60, 0, 0),
  (4, 2, 'ห่อ', 'ห่อละ 1 ชิ้น', 1, 1, '8850999000103', 'Y', 'N', 'N', 'Y', 8.00, 0, 8.00, 0, 0),
  (5, 2, 'แพ็ค', 'แพ็ค 12 ห่อ', 12, 12, '8850999000110', 'Y', 'Y', 'Y', 'N', 96.00, 0, 96.00, 0, 0),
  (6, 2, 'กล่อง', 'กล่อง 48 ห่อ', 48, 48, '8850999000127', 'Y', 'Y', 'N', 'N', 384.00, 0, 384.00, 0, 0),
  (7, 3, 'กล่อง', 'กล่องละ 200 มล.', 1, 1, '8850999000202', 'Y', 'N', 'N', 'Y', 9.50, 0, 9.50, 0, 0),
  (8, 3, 'แพ็ค', 'แพ็ค 12 กล่อง', 12, 12, '8850999000219', 'Y', 'Y', 'Y', 'N', 114.00, 0, 114.00, 0, 0),
  (9, 3, 'ลัง', 'ลัง 36 กล่อง', 36, 36, '8850999000226', 'Y', 'Y', 'N', 'N', 342.00, 0, 342.00, 0, 0),
  (10, 4, 'แผง', 'แผงละ 10 เม็ด', 1, 1, '8850999000301', 'Y', 'N', 'N', 'Y', 9.00, 0, 9.00, 0, 0),
  (11, 4, 'กล่อง', 'กล่อง 12 แผง', 12, 12, '8850999000318', 'Y', 'Y', 'Y', 'N', 108.00, 0, 108.00, 0, 0),
  (12, 5, 'เครื่อง', 'เครื่องละ 1 ตัว', 1, 1, '8850999000400', 'Y', 'Y', 'Y', 'Y', 640.00, 0, 640.00, 0, 0),
  (13, 6, 'กก.', 'กิโลกรัม', 1, 1, '2000000000013', 'Y', 'Y', 'Y', 'Y', 35.00, 0, 35.00, 0, 0),
  (14, 7, 'ครั้ง', 'ต่อเที่ยว', 1, 1, NULL, 'Y', 'N', 'Y', 'Y', 0, 0, 0, 0, 0),
  (15, 8, 'ครั้ง', 'ต่อเครื่อง', 1, 1, NULL, 'Y', 'N', 'Y', 'Y', 0, 0, 0, 0, 0),
  (16, 9, 'ใบ', 'ใบละ 1 ใบ', 1, 1, '2000000000167', 'Y', 'Y', 'Y', 'Y', 0.40, 0, 0.40, 0, 0),
  (17, 10, 'ใบ', 'ใบละ 1 ใบ', 1, 1, '2000000000174', 'Y', 'Y', 'Y', 'Y', 12.00, 0, 12.00, 0, 0),
  (18, 11, 'ชิ้น', 'ชิ้นละ 1 ชิ้น', 1, 1, '8850999000998', 'Y', 'Y', 'Y', 'Y', 5.00, 0, 5.00, 0, 0)
/
INSERT INTO ProductPrice (Product, ProductUnits, PriceType, Price) VALUES
  (1, 1, 1, 7), (1, 1, 2, 6.50), (1, 2, 1, 80), (1, 2, 2, 75), (1, 3, 1, 300), (1, 3, 2, 288),
  (2, 4, 1, 12), (2, 4, 2, 11), (2, 5, 1, 135), (2, 5, 2, 130), (2, 6, 1, 520), (2, 6, 2, 500),
  (3, 7, 1, 12), (3, 7, 2, 11.50), (3, 8, 1, 138), (3, 8, 2, 132), (3, 9, 1, 400), (3, 9, 2, 390),
  (4, 10, 1, 15), (4, 10, 2, 14), (4, 11, 1, 165), (4, 11, 2, 160),
  (5, 12, 1, 890), (5, 12, 2, 850),
  (6, 13, 1, 60), (6, 13, 2, 55),
  (7, 14, 1, 50), (7, 14, 2, 50),
  (8, 15, 1, 200), (8, 15, 2, 180),
  (9, 16, 1, 1), (9, 16, 2, 1),
  (10, 17, 1, 25), (10, 17, 2, 20),
  (11, 18, 1, 10), (11, 18, 2, 10)
/
-- Siam Trading pays 72 a pack of water with 2% off, and 820 for the fan.
INSERT INTO customerproductprice (customer, product, productunits, price, quantity, discount) VALUES
  (2, 1, 2, 72, 1, '2%'),
  (2, 5, 12, 820, 0, '')
/
-- Crackers at 10 a piece for everyone all through 2026 and 2027; milk packs for
-- Siam Trading at wholesale 125 with 1% off from June 2026.
INSERT INTO promotion_dt (product, productunits, pricetype, customer, startdate, stopdate, price, discpercent) VALUES
  (2, 4, 1, 0, '2026-01-01 00:00:00', '2027-12-31 00:00:00', 10, ''),
  (3, 8, 2, 2, '2026-06-01 00:00:00', '2027-12-31 00:00:00', 125, '1%')
/
INSERT INTO ProductMemo (Code, MemoLine) VALUES
  ('G01', 'ห่อของขวัญพร้อมการ์ดอวยพร'),
  ('W01', 'รับประกันสินค้า 1 ปี นับจากวันที่ซื้อ'),
  ('D01', 'Deliver to the front desk')
/
INSERT INTO LotNo (Id, Code, Description, HasExpired, ExpiredDate) VALUES
  (1, 'LOT2601', 'ผลิต ม.ค. 2569 หมดอายุ ม.ค. 2571', 'Y', '2028-01-31 00:00:00'),
  (2, 'LOT2507', 'ผลิต ก.ค. 2568 หมดอายุแล้ว', 'Y', '2026-06-30 00:00:00'),
  (3, 'LOT2610', 'ผลิต ต.ค. 2569 หมดอายุ ต.ค. 2571', 'Y', '2028-10-31 00:00:00')
/
INSERT INTO LotOnHand (Product, LotNo, Warehouse, BalanceYear, Quantity) VALUES
  (4, 1, 1, 2026, 198), (4, 2, 1, 2026, 15), (4, 3, 2, 2026, 480),
  (4, 1, 1, 2027, 198), (4, 2, 1, 2027, 15), (4, 3, 2, 2027, 480)
/
-- FAN26-0004 went with bill PP26000002.
INSERT INTO SerialNo (Id, Product, Serial, OnHand) VALUES
  (1, 5, 'FAN26-0001', 'Y'),
  (2, 5, 'FAN26-0002', 'Y'),
  (3, 5, 'FAN26-0003', 'Y'),
  (4, 5, 'FAN26-0004', 'N')
/
INSERT INTO productonhand (product, productunits, warehouse, balanceyear, quantity) VALUES
  (1, 1, 1, 2026, 451), (1, 1, 2, 2026, 2400),
  (2, 4, 1, 2026, 207), (2, 4, 2, 2026, 960),
  (3, 7, 1, 2026, 354), (3, 7, 2, 2026, 720),
  (4, 10, 1, 2026, 213), (4, 10, 2, 2026, 480),
  (5, 12, 1, 2026, 3),
  (6, 13, 1, 2026, 23.5),
  (9, 16, 1, 2026, 998), (10, 17, 1, 2026, 49),
  (1, 1, 1, 2027, 451), (1, 1, 2, 2027, 2400),
  (2, 4, 1, 2027, 207), (2, 4, 2, 2027, 960),
  (3, 7, 1, 2027, 354), (3, 7, 2, 2027, 720),
  (4, 10, 1, 2027, 213), (4, 10, 2, 2027, 480),
  (5, 12, 1, 2027, 3),
  (6, 13, 1, 2027, 23.5),
  (9, 16, 1, 2027, 998), (10, 17, 1, 2027, 49)
/
INSERT INTO CompanyBank (Id, BankCode, BankName, AccountNo, Blocked) VALUES
  (1, 'KBANK', 'ธนาคารกสิกรไทย สาขาคลองเตย', '012-3-45678-9', 'N'),
  (2, 'SCB', 'ธนาคารไทยพาณิชย์ สาขาสุขุมวิท 22', '123-4-56789-0', 'N'),
  (3, 'OLDBK', 'บัญชีปิดแล้ว', '999-9-99999-9', 'Y')
/
INSERT INTO CreditCard (Id, CardCode, CardName, Charge) VALUES
  (1, 'VISA', 'Visa', 2.5),
  (2, 'MC', 'Mastercard', 2.5),
  (3, 'JCB', 'JCB', 3),
  (4, 'AMEX', 'American Express', 3.5),
  (5, 'DEBIT', 'บัตรเดบิต', 0)
/
-- POS01 has no drawer or display port; POS02 has both on serial ports.
INSERT INTO PosMachineNo (Id, MachineCode, Location, Blocked, Remark, PrinterName, PrinterCode, WareHouse,
  Salesman, Department, CashDrawer, BaudRate, PosDisplayHello1, PosDisplayHello2, PosDisplayBaudRate, PosDisplayComport) VALUES
  (1, 'POS01', 'เคาน์เตอร์ 1 หน้าร้าน', 'N', 'E011234567890', 'Receipt printer 1', 'TIS', 1,
  1, 11, '', 9600, 'ยินดีต้อนรับ', 'Welcome', 9600, ''),
  (2, 'POS02', 'Counter 2 by the door', 'N', 'E011234567891', 'Receipt printer 2', 'KU', 1,
  2, 11, 'COM1:', 9600, 'DEMO MINIMART', 'Thank you', 9600, 'COM2:')
/
INSERT INTO Coin (Id, Description, Fraction) VALUES
  (1, 'ธนบัตร 1,000 บาท', 1000),
  (2, 'ธนบัตร 500 บาท', 500),
  (3, 'ธนบัตร 100 บาท', 100),
  (4, 'ธนบัตร 50 บาท', 50),
  (5, 'ธนบัตร 20 บาท', 20),
  (6, 'เหรียญ 10 บาท', 10),
  (7, 'เหรียญ 5 บาท', 5),
  (8, 'เหรียญ 2 บาท', 2),
  (9, 'เหรียญ 1 บาท', 1),
  (10, 'เหรียญ 50 สตางค์', 0.50),
  (11, 'เหรียญ 25 สตางค์', 0.25)
/
INSERT INTO SystemForm (FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode, DocParaName, ShowPrintPreview) VALUES
  (1, 'POS-P', 'ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ', 'Form_POS_Receipt.frf', '', 'POS-P', '', 'Y'),
  (2, 'POS-P', 'ใบส่งของ', 'Form_POS_Delivery.frf', '', 'POS-P', '', 'N'),
  (3, 'POS-P', 'ใบเสร็จรับเงิน A5 (ไลบรารีพิมพ์ฟอร์ม)', 'Form_POS_Bill.fr3', '', 'POS-P', '', 'N'),
  (1, 'POS-S', 'ใบเสร็จรับเงิน ค่าบริการ', 'Form_POS_Receipt.frf', '', 'POS-S', '', 'Y'),
  (1, 'POS-M', 'ใบเสร็จรับเงิน เบ็ดเตล็ด', 'Form_POS_Receipt.frf', '', 'POS-M', '', 'Y'),
  (1, 'POS-X1', 'ใบกำกับภาษีเต็มรูป', 'Form_POS_FullTax.frf', '', 'POS-X1', '', 'Y'),
  (1, 'POS-X2', 'ใบกำกับภาษีเต็มรูป ชุดที่ 2', 'Form_POS_FullTax2.frf', '', 'POS-X2', '', 'Y')
/
-- Shift 1 of POS01 on 14 December 2026, opened with 2,000 baht; shift 2 is a
-- closed shift of January.
INSERT INTO PosShiftNo (Id, ShiftDate, PosMachineNo, ShiftNo, OpenTime, OpenMoney, Closed, CloseTime, CloseMoney, SaleAmount) VALUES
  (1, '2026-12-14 00:00:00', 1, 1, '2026-12-14 08:02:11', 2000, 'N', '2026-12-14 08:02:11', 0, 0),
  (2, '2026-01-10 00:00:00', 1, 1, '2026-01-10 08:05:40', 1500, 'Y', '2026-01-10 20:10:03', 1690, 190)
/
INSERT INTO PosShiftMoney (PosShiftNo, Closed, Coin, Quantity, Amount) VALUES
  (1, 'N', 1, 1, 1000), (1, 'N', 2, 1, 500), (1, 'N', 3, 3, 300), (1, 'N', 4, 2, 100),
  (1, 'N', 5, 3, 60), (1, 'N', 6, 2, 20), (1, 'N', 7, 2, 10), (1, 'N', 8, 2, 4),
  (1, 'N', 9, 5, 5), (1, 'N', 10, 2, 1), (1, 'N', 11, 0, 0),
  (2, 'N', 1, 1, 1000), (2, 'N', 2, 0, 0), (2, 'N', 3, 4, 400), (2, 'N', 4, 1, 50),
  (2, 'N', 5, 2, 40), (2, 'N', 6, 1, 10), (2, 'N', 7, 0, 0), (2, 'N', 8, 0, 0),
  (2, 'N', 9, 0, 0), (2, 'N', 10, 0, 0), (2, 'N', 11, 0, 0)
/
-- Bills: 1 January (locked period), 2 Siam Trading by card with a full tax
-- invoice, 3 a mixed VAT / VAT-free bill, 4 cancelled, 5 services paid by
-- transfer, 6 miscellaneous items.
INSERT INTO PosHd (Id, PosNo, PosType, PosDate, PosShiftNo, Department, Salesman, Warehouse, Customer,
  TaxCode, TaxRate, Price_IE, NoTaxAmt, TaxAmt, TaxTotal, Total,
  DiscName1, DiscRate1, DiscAmt1, DiscName2, DiscRate2, DiscAmt2, DiscName3, DiscRate3, DiscAmt3,
  Cash, CardAmount, Coupon, BankAmount, Change, CompanyBank, CurrencyId, Rate, Remark,
  ShipAddr1, ShipAddr2, ShipAddr3, ShipProvince, ShipZipCode, ShipPhone,
  DelFlag, DelRemark, Posted, Printed, Imported, Transfer, ShiftClose, PosPrintDateTime,
  FullTaxNo, CustomerName, TaxCustomer, BranchHead, BranchCode) VALUES
  (1, 'PP26000001', 'P', '2026-01-10 00:00:00', 2, 11, 1, 1, 1,
  1, 7, 'I', 0, 190, 12.43, 190,
  '', 0, 0, '', 0, 0, '', 0, 0,
  200, 0, 0, 0, 10, NULL, 1, 1, 'ขอบคุณที่ใช้บริการ',
  '', '', '', NULL, '', '',
  'N', NULL, 'N', 'Y', 'N', 'N', 'N', '2026-01-10 10:15:22',
  NULL, NULL, NULL, NULL, NULL),
  (2, 'PP26000002', 'P', '2026-12-14 00:00:00', 1, 11, 2, 1, 2,
  1, 7, 'I', 0, 1449.32, 94.82, 1449.32,
  '', 0, 0, '', 0, 0, '', 0, 0,
  0, 1485.55, 0, 0, 0, NULL, 1, 1, 'ลูกค้าขอใบกำกับภาษีเต็มรูป',
  '88 อาคารสยามทาวเวอร์ ชั้น 5', 'ถนนพญาไท แขวงทุ่งพญาไท', 'เขตราชเทวี', 21, '10400', '02-234-5678',
  'N', NULL, 'N', 'Y', 'N', 'N', 'N', '2026-12-14 09:41:05',
  'TX26000001', 'บริษัท สยามเทรดดิ้ง จำกัด', '0105558000123', 'Y', ''),
  (3, 'PP26000003', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 4,
  1, 7, 'I', 90, 102, 6.6729, 192,
  '', 0, 0, '', 0, 0, '', 0, 0,
  200, 0, 0, 0, 8, NULL, 1, 1, '',
  '', '', '', NULL, '', '',
  'N', NULL, 'N', 'Y', 'N', 'N', 'N', '2026-12-14 10:12:48',
  NULL, NULL, NULL, NULL, NULL),
  (4, 'PP26000004', 'P', '2026-12-14 00:00:00', 1, 11, 1, 1, 1,
  1, 7, 'I', 0, 35, 2.29, 35,
  '', 0, 0, '', 0, 0, '', 0, 0,
  35, 0, 0, 0, 0, NULL, 1, 1, '',
  '', '', '', NULL, '', '',
  'Y', 'ลูกค้าเปลี่ยนใจ ไม่ซื้อ', 'N', 'Y', 'N', 'N', 'N', '2026-12-14 10:58:02',
  NULL, NULL, NULL, NULL, NULL),
  (5, 'PS26000001', 'S', '2026-12-14 00:00:00', 1, 11, 1, NULL, 4,
  1, 7, 'I', 0, 250, 16.36, 250,
  '', 0, 0, '', 0, 0, '', 0, 0,
  0, 0, 0, 250, 0, 1, 1, 1, 'Deliver next morning',
  '123/4 หมู่บ้านสุขใจ', 'ตำบลบางพระ', 'อำเภอศรีราชา', 23, '20110', '086-111-2233',
  'N', NULL, 'N', 'Y', 'N', 'N', 'N', '2026-12-14 11:20:17',
  NULL, NULL, NULL, NULL, NULL),
  (6, 'PM26000001', 'M', '2026-12-14 00:00:00', 1, 11, 1, NULL, 1,
  1, 7, 'I', 0, 27, 1.77, 27,
  '', 0, 0, '', 0, 0, '', 0, 0,
  50, 0, 0, 0, 23, NULL, 1, 1, '',
  '', '', '', NULL, '', '',
  'N', NULL, 'N', 'Y', 'N', 'N', 'N', '2026-12-14 12:45:51',
  NULL, NULL, NULL, NULL, NULL)
/
INSERT INTO PosDt (PosHd, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode, TaxRate,
  Warehouse, LotNo, SerialNo, Price, Discount, DiscountAmt, Total, ProductAmount, Cost, MemoLine) VALUES
  (1, 1, '2026-01-10 00:00:00', 1, 2, 2, 12, 1, 7, 1, NULL, NULL, 80, '', 0, 160, 149.5327, 0, NULL),
  (1, 2, '2026-01-10 00:00:00', 2, 3, 4, 1, 1, 7, 1, NULL, NULL, 10, '', 0, 30, 28.0374, 0, NULL),
  (2, 1, '2026-12-14 00:00:00', 1, 10, 2, 12, 1, 7, 1, NULL, NULL, 72, '5%2%', 49.68, 670.32, 626.4673, 0, NULL),
  (2, 2, '2026-12-14 00:00:00', 5, 1, 12, 1, 1, 7, 1, NULL, 4, 820, '5%', 41, 779, 728.0374, 0, 'รับประกันสินค้า 1 ปี นับจากวันที่ซื้อ'),
  (3, 1, '2026-12-14 00:00:00', 3, 6, 7, 1, 1, 7, 1, NULL, NULL, 12, '', 0, 72, 67.2897, 0, NULL),
  (3, 2, '2026-12-14 00:00:00', 4, 2, 10, 1, 1, 7, 1, 1, NULL, 15, '', 0, 30, 28.0374, 0, NULL),
  (3, 3, '2026-12-14 00:00:00', 6, 1.5, 13, 1, 2, 0, 1, NULL, NULL, 60, '', 0, 90, 90, 0, NULL),
  (4, 1, '2026-12-14 00:00:00', 1, 5, 1, 1, 1, 7, 1, NULL, NULL, 7, '', 0, 35, 32.7103, 0, NULL),
  (5, 1, '2026-12-14 00:00:00', 8, 1, 15, 1, 1, 7, NULL, NULL, NULL, 200, '', 0, 200, 186.9159, 0, NULL),
  (5, 2, '2026-12-14 00:00:00', 7, 1, 14, 1, 1, 7, NULL, NULL, NULL, 50, '', 0, 50, 46.7290, 0, NULL),
  (6, 1, '2026-12-14 00:00:00', 9, 2, 16, 1, 1, 7, NULL, NULL, NULL, 1, '', 0, 2, 1.8692, 0, NULL),
  (6, 2, '2026-12-14 00:00:00', 10, 1, 17, 1, 1, 7, NULL, NULL, NULL, 25, '', 0, 25, 23.3645, 0, 'ห่อของขวัญพร้อมการ์ดอวยพร')
/
INSERT INTO creditcardinfo (RcptType, RcptDocId, RcptRecNo, CreditCard, CardNo, SlipNo, VerifyCode, Deposit,
  CardRcpt, CardRate, CardCharge, CardAmount) VALUES
  (1, 2, 1, 1, '4111XXXXXXXX1111', '000123', '654321', 'N', 1449.32, 2.5, 36.23, 1485.55)
/
-- A bill of the second bill tables, still without its full tax invoice.
INSERT INTO PosHeader (Id, PosNo, PosType, PosDate, PosShiftNo, SoHd, Department, Salesman, Warehouse, Customer,
  TaxCode, TaxRate, Price_IE, NoTaxAmt, TaxAmt, TaxTotal, Total,
  Cash, CardAmount, Coupon, BankAmount, Change, CurrencyId, Rate, Remark,
  DelFlag, Posted, Printed, Imported, Transfer, ShiftClose, PosPrintDateTime,
  FullTaxNo, CustomerName, TaxCustomer, BranchHead, BranchCode) VALUES
  (1, 'PB26000001', 'P', '2026-12-14 00:00:00', 1, NULL, 12, 2, 2, 3,
  1, 7, 'I', 0, 1288, 84.26, 1288,
  1300, 0, 0, 0, 12, 1, 1, '',
  'N', 'N', 'Y', 'N', 'N', 'N', '2026-12-14 14:30:00',
  NULL, NULL, NULL, NULL, NULL)
/
INSERT INTO PosDetail (PosHeader, PosRecNo, PosDate, Product, Quantity, ProductUnits, Fraction, TaxCode, TaxRate,
  Warehouse, Price, Discount, DiscountAmt, Total, ProductAmount, Cost) VALUES
  (1, 1, '2026-12-14 00:00:00', 2, 2, 6, 48, 1, 7, 2, 500, '', 0, 1000, 934.5794, 0),
  (1, 2, '2026-12-14 00:00:00', 1, 1, 3, 48, 1, 7, 2, 288, '', 0, 288, 269.1589, 0)
/
INSERT INTO UserLog (LogDate, UserId, MenuId, FunctionListId, DocumentId, Remark) VALUES
  ('2026-01-10 08:05:40', 12, 7, 4, 2, ''),
  ('2026-01-10 10:15:22', 12, 7, 1, 0, 'PP26000001'),
  ('2026-01-10 10:15:22', 12, 7, 1, 0, 'PP26000001'),
  ('2026-12-14 08:02:11', 13, 7, 4, 1, ''),
  ('2026-12-14 09:41:05', 13, 7, 1, 0, 'PP26000002'),
  ('2026-12-14 09:41:05', 13, 7, 1, 0, 'PP26000002'),
  ('2026-12-14 10:12:48', 13, 7, 1, 0, 'PP26000003'),
  ('2026-12-14 10:12:48', 13, 7, 1, 0, 'PP26000003'),
  ('2026-12-14 10:58:02', 13, 7, 1, 0, 'PP26000004'),
  ('2026-12-14 10:58:02', 13, 7, 1, 0, 'PP26000004'),
  ('2026-12-14 11:03:30', 12, 12, 3, 4, 'PP26000004'),
  ('2026-12-14 11:20:17', 13, 9, 1, 0, 'PS26000001'),
  ('2026-12-14 11:20:17', 13, 9, 1, 0, 'PS26000001'),
  ('2026-12-14 12:45:51', 13, 10, 1, 0, 'PM26000001'),
  ('2026-12-14 12:45:51', 13, 10, 1, 0, 'PM26000001'),
  ('2026-12-14 13:05:00', 12, 13, 5, 0, 'PP26000002')
/
{RESEED Misc}
/
{RESEED Tax}
/
{RESEED Config}
/
{RESEED Warehouse}
/
{RESEED Salesman}
/
{RESEED CustomerGroup}
/
{RESEED Customer}
/
{RESEED CusAttrGroup}
/
{RESEED CusAttrCode}
/
{RESEED ProdAttrGroup}
/
{RESEED ProdAttrCode}
/
{RESEED Product}
/
{RESEED ProductUnits}
/
{RESEED LotNo}
/
{RESEED SerialNo}
/
{RESEED CompanyBank}
/
{RESEED CreditCard}
/
{RESEED PosMachineNo}
/
{RESEED Coin}
/
{RESEED PosShiftNo}
/
{RESEED PosHd}
/
{RESEED PosHeader}
/
