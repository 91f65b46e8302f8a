-- A few goods to try the barcode sale modes on a new database. Runs on the file and on the server,
-- and adds nothing that is there already, so it may be loaded again.
-- Sale mode 2 sells the stock-keeping program's goods: article (Pro_Huo), style (Pro_Kuan) and
-- barcode (Pro_Tiao). Sale mode 3 sells the external catalogue's goods (PType), whose category
-- (PType_CateGory) shows as the brand; a product's Category holds the negated category code.

INSERT INTO Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID, Pro_ShouJia, Pro_Other)
SELECT 'YP-H01', '样品纯棉衬衫', (SELECT MIN(ProSortID) FROM SL_ProSort), (SELECT MIN(BrandID) FROM SL_Brand), 168, '样品'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Huo WHERE Pro_HuoCard = 'YP-H01');
INSERT INTO Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID, Pro_ShouJia, Pro_Other)
SELECT 'YP-H02', '样品直筒牛仔裤', (SELECT MIN(ProSortID) FROM SL_ProSort), (SELECT MIN(BrandID) FROM SL_Brand), 259, '样品'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Huo WHERE Pro_HuoCard = 'YP-H02');

INSERT INTO Pro_Kuan (Pro_HuoID, Pro_KuanCard, Pro_KuanXing)
SELECT (SELECT MIN(Pro_HuoID) FROM Pro_Huo WHERE Pro_HuoCard = 'YP-H01'), 'YP-K01', '修身'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Kuan WHERE Pro_KuanCard = 'YP-K01');
INSERT INTO Pro_Kuan (Pro_HuoID, Pro_KuanCard, Pro_KuanXing)
SELECT (SELECT MIN(Pro_HuoID) FROM Pro_Huo WHERE Pro_HuoCard = 'YP-H02'), 'YP-K02', '直筒'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Kuan WHERE Pro_KuanCard = 'YP-K02');

INSERT INTO Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa)
SELECT (SELECT MIN(Pro_KuanID) FROM Pro_Kuan WHERE Pro_KuanCard = 'YP-K01'), '6920000000011'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Tiao WHERE Pro_TiaoTiaoMa = '6920000000011');
INSERT INTO Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa)
SELECT (SELECT MIN(Pro_KuanID) FROM Pro_Kuan WHERE Pro_KuanCard = 'YP-K01'), '6920000000028'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Tiao WHERE Pro_TiaoTiaoMa = '6920000000028');
INSERT INTO Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa)
SELECT (SELECT MIN(Pro_KuanID) FROM Pro_Kuan WHERE Pro_KuanCard = 'YP-K02'), '6920000000035'
WHERE NOT EXISTS (SELECT 1 FROM Pro_Tiao WHERE Pro_TiaoTiaoMa = '6920000000035');

INSERT INTO PType_CateGory (Code, Name)
SELECT 9001, '样品男装' WHERE NOT EXISTS (SELECT 1 FROM PType_CateGory WHERE Code = 9001);
INSERT INTO PType_CateGory (Code, Name)
SELECT 9002, '样品女装' WHERE NOT EXISTS (SELECT 1 FROM PType_CateGory WHERE Code = 9002);

INSERT INTO PType (UserCode, FullName, BarCode, Category, RetailPrice, Comment)
SELECT 'YP-T01', '样品羊毛夹克', '6930000000017', -9001, 399, '样品'
WHERE NOT EXISTS (SELECT 1 FROM PType WHERE BarCode = '6930000000017');
INSERT INTO PType (UserCode, FullName, BarCode, Category, RetailPrice, Comment)
SELECT 'YP-T02', '样品真丝连衣裙', '6930000000024', -9002, 528, '样品'
WHERE NOT EXISTS (SELECT 1 FROM PType WHERE BarCode = '6930000000024');
INSERT INTO PType (UserCode, FullName, BarCode, Category, RetailPrice, Comment)
SELECT 'YP-T03', '样品针织围巾', '6930000000031', -9002, 89, '样品'
WHERE NOT EXISTS (SELECT 1 FROM PType WHERE BarCode = '6930000000031');
