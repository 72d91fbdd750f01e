-- Demo configuration: company DEMO, a Thai user with every right (id 12) and an
-- English cashier who may only sell (id 13), the menu entries of every program mode.
INSERT INTO username (Id, Code, FullName, LanguageNo, EditSalePrice, CanModifyCusSale, UserSeeImport, UserSeeCost, SalesId) VALUES
  (12, 'SOMCHAI', 'สมชาย ใจดี', 1, 'Y', 'Y', 'Y', 'Y', 1),
  (13, 'ANNA', 'Anna Miller', 2, 'N', 'N', 'N', 'N', 2)
/
INSERT INTO Menu (Id, Caption, Command, ProgramMode, Version) VALUES
  (7, 'ขายสดสินค้า', 'kogpos', 1, 3),
  (8, 'ขายสดสินค้า (ห้ามขายราคา 0)', 'kogpos', 22, 3),
  (9, 'ขายสดบริการ', 'kogpos', 11, 3),
  (10, 'ขายสด เบ็ดเตล็ด', 'kogpos', 21, 3),
  (11, 'กำหนดเครื่องขายสด', 'kogpos', 2, 3),
  (12, 'ยกเลิกบิลขายสด', 'kogpos', 3, 3),
  (13, 'ใบกำกับภาษีอย่างเต็ม', 'kogpos', 4, 3),
  (14, 'ใบกำกับภาษีอย่างเต็ม ชุดที่ 2', 'kogpos', 5, 3)
/
INSERT INTO MenuRight (UserId, MenuId, ACCESS_R, ADD_R, MODIFY_R, DELETE_R) VALUES
  (12, 7, 'Y', 'Y', 'Y', 'Y'),
  (12, 8, 'Y', 'Y', 'Y', 'Y'),
  (12, 9, 'Y', 'Y', 'Y', 'Y'),
  (12, 10, 'Y', 'Y', 'Y', 'Y'),
  (12, 11, 'Y', 'Y', 'Y', 'Y'),
  (12, 12, 'Y', 'Y', 'Y', 'Y'),
  (12, 13, 'Y', 'Y', 'Y', 'Y'),
  (12, 14, 'Y', 'Y', 'Y', 'Y'),
  (13, 7, 'Y', 'Y', 'N', 'N'),
  (13, 8, 'Y', 'Y', 'N', 'N'),
  (13, 9, 'Y', 'Y', 'N', 'N'),
  (13, 10, 'Y', 'Y', 'N', 'N'),
  (13, 11, 'N', 'N', 'N', 'N'),
  (13, 12, 'N', 'N', 'N', 'N'),
  (13, 13, 'N', 'N', 'N', 'N'),
  (13, 14, 'N', 'N', 'N', 'N')
/
INSERT INTO COMPANY (Id, Code, NameThai, NameEng, Address1, Address2, Address3, Province, ZipCode, PhoneNo, FaxNo, Email, ContactName, TaxNo, RunYear, TaxBranchHead, TaxBranchCode) VALUES
  (1, 'DEMO', 'บริษัท เดโม่ มินิมาร์ท จำกัด', 'Demo Minimart Co., Ltd.', '99/9 ถนนสุขุมวิท', 'แขวงคลองเตย', 'เขตคลองเตย', 'กรุงเทพมหานคร', '10110', '02-123-4567', '02-123-4568', 'shop@demo-minimart.example', 'สมชาย ใจดี', '0105561234567', 2026, 'Y', '00000')
/
INSERT INTO DatabaseList (Company, DatabaseName) VALUES (1, 'DEMO')
/
INSERT INTO CompanyConfig (Company, DefaultPosMenuId, POS1_PriceType) VALUES (1, 7, 1)
/
{RESEED username}
/
{RESEED Menu}
/
{RESEED COMPANY}
/
