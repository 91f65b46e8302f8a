-- Schema of the shop database (SQLite). Text compares case-insensitively, as the
-- original database did. Dates are text 'YYYY-MM-DD HH:MM:SS' so that they sort and
-- compare as text. Numbers default to 0 so that SQL arithmetic on a fresh row
-- (User_Num = User_Num + 5) never meets NULL.

CREATE TABLE User_Info (
    User_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    User_Card TEXT COLLATE NOCASE,
    User_Name TEXT COLLATE NOCASE,
    User_Sex TEXT COLLATE NOCASE,
    User_Brithday TEXT COLLATE NOCASE,
    User_Tel TEXT COLLATE NOCASE,
    User_Mobi TEXT COLLATE NOCASE,
    User_Address TEXT COLLATE NOCASE,
    User_Work TEXT COLLATE NOCASE,
    User_Wenhua TEXT COLLATE NOCASE,
    User_Other TEXT COLLATE NOCASE,
    User_LikeColor TEXT COLLATE NOCASE,
    User_Size TEXT COLLATE NOCASE,
    User_Yaowei TEXT COLLATE NOCASE,
    User_Date TEXT COLLATE NOCASE,
    User_Stop INTEGER DEFAULT 0,
    User_CardPWD TEXT COLLATE NOCASE,
    User_Xiaofei TEXT COLLATE NOCASE,
    User_Num INTEGER DEFAULT 0,
    User_MoneyAll REAL DEFAULT 0,
    User_ChuZhi REAL DEFAULT 0,
    User_CardCountMoney REAL DEFAULT 0,
    User_InputDate TEXT COLLATE NOCASE DEFAULT (datetime('now','localtime'))
);

-- A new operator is a sales clerk until someone grants '99'.
CREATE TABLE Admin (
    Admin_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Admin_Name TEXT COLLATE NOCASE,
    Admin_Pwd TEXT COLLATE NOCASE,
    Admin_Group TEXT COLLATE NOCASE DEFAULT '1'
);

-- The print-settings save edits the first row by its key, so the table has one.
CREATE TABLE DataSeting (
    SetingID INTEGER PRIMARY KEY AUTOINCREMENT,
    CashSeting INTEGER DEFAULT 0,
    JifenSeting INTEGER DEFAULT 0,
    JifenModiYesOrNo INTEGER DEFAULT 0,
    JinEModiYesOrNo INTEGER DEFAULT 0,
    FFloatNum INTEGER DEFAULT 0,
    SaoMaYes TEXT COLLATE NOCASE DEFAULT '0',
    FEnabledCard INTEGER DEFAULT 0,
    PrintYesOrNo INTEGER DEFAULT 0,
    PrintBig INTEGER DEFAULT 1,
    Biaoti TEXT COLLATE NOCASE,
    piaowei1 TEXT COLLATE NOCASE,
    piaowei2 TEXT COLLATE NOCASE,
    piaowei3 TEXT COLLATE NOCASE,
    piaowei4 TEXT COLLATE NOCASE,
    piaowei5 TEXT COLLATE NOCASE,
    FPrintCount INTEGER DEFAULT 1
);

CREATE TABLE TblPrintSet (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FAutoPrint INTEGER DEFAULT 0
);

CREATE TABLE SL_Store (
    StoreID INTEGER PRIMARY KEY AUTOINCREMENT,
    StoreName TEXT COLLATE NOCASE,
    StoreShow TEXT COLLATE NOCASE DEFAULT '1'
);

CREATE TABLE SL_DaoGou (
    DaoGouID INTEGER PRIMARY KEY AUTOINCREMENT,
    DaoGouName TEXT COLLATE NOCASE,
    DaoGouShow TEXT COLLATE NOCASE DEFAULT '1'
);

CREATE TABLE SL_Brand (
    BrandID INTEGER PRIMARY KEY AUTOINCREMENT,
    BrandName TEXT COLLATE NOCASE,
    BrandShow TEXT COLLATE NOCASE DEFAULT '1',
    BrandOrder INTEGER DEFAULT 0
);

CREATE TABLE SL_ProSort (
    ProSortID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProSortName TEXT COLLATE NOCASE,
    ProSortShow TEXT COLLATE NOCASE DEFAULT '1',
    ProSortOrder INTEGER DEFAULT 0
);

CREATE TABLE SL_Danwei (
    DanweiID INTEGER PRIMARY KEY AUTOINCREMENT,
    DanweiName TEXT COLLATE NOCASE,
    DanweiShow TEXT COLLATE NOCASE DEFAULT '1',
    DanweiOrder INTEGER DEFAULT 0
);

CREATE TABLE SL_Zhekou (
    ZhekouID INTEGER PRIMARY KEY AUTOINCREMENT,
    ZhekouValue TEXT COLLATE NOCASE,
    ZhekouSelected TEXT COLLATE NOCASE DEFAULT '0',
    zhekouOrder INTEGER DEFAULT 0
);

CREATE TABLE User_Sex (
    SexID INTEGER PRIMARY KEY AUTOINCREMENT,
    SexName TEXT COLLATE NOCASE
);

CREATE TABLE Date_Year (
    YearID INTEGER PRIMARY KEY AUTOINCREMENT,
    YearName TEXT COLLATE NOCASE
);

CREATE TABLE Date_Month (
    MonthID INTEGER PRIMARY KEY AUTOINCREMENT,
    MonthName TEXT COLLATE NOCASE
);

CREATE TABLE Date_Day (
    DayID INTEGER PRIMARY KEY AUTOINCREMENT,
    DayName TEXT COLLATE NOCASE
);

-- The program never reads FID; it keeps the rows in the order they were written.
CREATE TABLE TblAddMoney (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FBillNo TEXT COLLATE NOCASE,
    UserID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FAddMoney REAL DEFAULT 0,
    FBeforeMoney REAL DEFAULT 0,
    FAfterMoney REAL DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FMaker TEXT COLLATE NOCASE,
    FAdminID INTEGER DEFAULT 0
);

CREATE TABLE User_Cash (
    CashID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER DEFAULT 0,
    UserCard TEXT COLLATE NOCASE,
    UserName TEXT COLLATE NOCASE,
    CashProName TEXT COLLATE NOCASE,
    CashProPrice REAL DEFAULT 0,
    CashNum INTEGER DEFAULT 0,
    CashAddMoney REAL DEFAULT 0,
    CashNumOld INTEGER DEFAULT 0,
    CashNumNew INTEGER DEFAULT 0,
    CashAdmin TEXT COLLATE NOCASE,
    CashOther TEXT COLLATE NOCASE,
    CashDate TEXT COLLATE NOCASE DEFAULT (datetime('now','localtime'))
);

CREATE TABLE S_Order (
    OrderID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER DEFAULT 0,
    StoreID INTEGER DEFAULT 0,
    BrandID INTEGER DEFAULT 0,
    ProSortID INTEGER DEFAULT 0,
    DaogouID INTEGER DEFAULT 0,
    AdminID INTEGER DEFAULT 0,
    ProName TEXT COLLATE NOCASE,
    ProPrice REAL DEFAULT 0,
    ProSalePrice REAL DEFAULT 0,
    ProShuliang INTEGER DEFAULT 0,
    ProJifen INTEGER DEFAULT 0,
    ProSalePrice2 REAL DEFAULT 0,
    ProJifen2 REAL DEFAULT 0,
    OrderOther TEXT COLLATE NOCASE,
    FTiaoID INTEGER DEFAULT 0,
    FBillNo TEXT COLLATE NOCASE,
    FBillDate TEXT COLLATE NOCASE
);

CREATE TABLE S_Sale (
    SaleID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserID INTEGER DEFAULT 0,
    AdminID INTEGER DEFAULT 0,
    StoreID INTEGER DEFAULT 0,
    PriceAll REAL DEFAULT 0,
    JiFenAll REAL DEFAULT 0,
    SaleDate TEXT COLLATE NOCASE,
    SaleInputDate TEXT COLLATE NOCASE DEFAULT (datetime('now','localtime')),
    NumAll INTEGER DEFAULT 0,
    FBillNo TEXT COLLATE NOCASE,
    FCashAll REAL DEFAULT 0,
    FCardAll REAL DEFAULT 0
);

-- FSaleMode: the sale mode the line was sold in (SaoMaYes of the selling screen: 0 free entry,
-- 1 coded goods, 2 barcode retail bill, 3 catalogue); empty on lines written without it, such as
-- those of the stock-keeping program that shares the table.
CREATE TABLE S_SaleDetail (
    SaleDetailID INTEGER PRIMARY KEY AUTOINCREMENT,
    SaleID INTEGER DEFAULT 0,
    UserID INTEGER DEFAULT 0,
    BrandID INTEGER DEFAULT 0,
    ProSortID INTEGER DEFAULT 0,
    DaogouID INTEGER DEFAULT 0,
    ProName TEXT COLLATE NOCASE,
    OrderOther TEXT COLLATE NOCASE,
    ProPrice REAL DEFAULT 0,
    ProSalePrice REAL DEFAULT 0,
    ProJifen INTEGER DEFAULT 0,
    ProShuliang INTEGER DEFAULT 0,
    FTiaoID INTEGER DEFAULT 0,
    FReturnFlag INTEGER DEFAULT 0,
    FSaleMode INTEGER
);

-- Prices are kept as the text the operator typed; the sale reads Pro2ShouJia as text. The two
-- flags are whole numbers: the screens write "1" or "0" and compare them with numbers.
CREATE TABLE Pro2 (
    Pro2ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pro2Card TEXT COLLATE NOCASE,
    Pro2Name TEXT COLLATE NOCASE,
    Pro2PinYing TEXT COLLATE NOCASE,
    Pro2JinJia TEXT COLLATE NOCASE,
    Pro2ShouJia TEXT COLLATE NOCASE,
    Pro2PifaJia TEXT COLLATE NOCASE,
    Pro2Chandi TEXT COLLATE NOCASE,
    Pro2Other TEXT COLLATE NOCASE,
    Pro2TejiaYes INTEGER DEFAULT 0,
    Pro2Show INTEGER DEFAULT 1,
    Pro2SortID INTEGER DEFAULT 0,
    Pro2BrandID INTEGER DEFAULT 0,
    Pro2DanweiID INTEGER DEFAULT 0
);

CREATE TABLE Pro_Huo (
    Pro_HuoID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pro_HuoCard TEXT COLLATE NOCASE,
    Pro_HuoName TEXT COLLATE NOCASE,
    Pro_SordID INTEGER DEFAULT 0,
    Pro_BrankID INTEGER DEFAULT 0,
    Pro_ShouJia REAL DEFAULT 0,
    Pro_Other TEXT COLLATE NOCASE,
    Pro_AllJinNum INTEGER DEFAULT 0,
    Pro_AllSaleNum INTEGER DEFAULT 0,
    Pro_AllTuiNum INTEGER DEFAULT 0,
    Pro_AllCunNum INTEGER DEFAULT 0,
    Pro_AllSaleJinE REAL DEFAULT 0,
    Pro_AllTuiJinE REAL DEFAULT 0,
    Pro_AllCunJinE REAL DEFAULT 0
);

CREATE TABLE Pro_Kuan (
    Pro_KuanID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pro_HuoID INTEGER DEFAULT 0,
    Pro_KuanCard TEXT COLLATE NOCASE,
    Pro_KuanXing TEXT COLLATE NOCASE,
    Pro_KuanAllJinNum INTEGER DEFAULT 0,
    Pro_KuanAllSaleNum INTEGER DEFAULT 0,
    Pro_KuanAllTuiNum INTEGER DEFAULT 0,
    Pro_KuanAllCunNum INTEGER DEFAULT 0,
    Pro_KuanAllSaleJinE REAL DEFAULT 0,
    Pro_KuanAllTuiJinE REAL DEFAULT 0,
    Pro_KuanAllCunJinE REAL DEFAULT 0
);

CREATE TABLE Pro_Tiao (
    Pro_TiaoID INTEGER PRIMARY KEY AUTOINCREMENT,
    Pro_KuanID INTEGER DEFAULT 0,
    Pro_TiaoTiaoMa TEXT COLLATE NOCASE,
    Pro_TiaoColorID INTEGER DEFAULT 0,
    Pro_TiaoSizeID INTEGER DEFAULT 0,
    Pro_TiaoAllJinNum INTEGER DEFAULT 0,
    Pro_TiaoAllSaleNum INTEGER DEFAULT 0,
    Pro_TiaoAllTuiNum INTEGER DEFAULT 0,
    Pro_TiaoAllCunNum INTEGER DEFAULT 0,
    Pro_TiaoAllSaleJinE REAL DEFAULT 0,
    Pro_TiaoAllTuiJinE REAL DEFAULT 0,
    Pro_TiaoAllCunJinE REAL DEFAULT 0
);

CREATE TABLE SL_Color (
    ColorID INTEGER PRIMARY KEY AUTOINCREMENT,
    ColorName TEXT COLLATE NOCASE
);

CREATE TABLE SL_Size (
    SizeID INTEGER PRIMARY KEY AUTOINCREMENT,
    SizeName TEXT COLLATE NOCASE
);

-- The external catalogue normally lives in another program's database; having it here
-- lets the second connection point at this file.
CREATE TABLE PType (
    TypeID INTEGER PRIMARY KEY AUTOINCREMENT,
    UserCode TEXT COLLATE NOCASE,
    FullName TEXT COLLATE NOCASE,
    BarCode TEXT COLLATE NOCASE,
    Category INTEGER DEFAULT 0,
    RetailPrice REAL DEFAULT 0,
    Comment TEXT COLLATE NOCASE
);

-- Codes come from the catalogue, so they are not counters; a product's Category holds the negated Code.
CREATE TABLE PType_CateGory (
    Code INTEGER PRIMARY KEY,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE TblServiceInfo (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FServiceCard TEXT COLLATE NOCASE,
    FServiceName TEXT COLLATE NOCASE,
    FShowed INTEGER DEFAULT 1,
    FMemo TEXT COLLATE NOCASE
);

CREATE TABLE TblAddCardCount (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FUserID INTEGER DEFAULT 0,
    FServiceID INTEGER DEFAULT 0,
    FCount INTEGER DEFAULT 0,
    FAdminID INTEGER DEFAULT 0,
    FDaoGouID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FPayMoney REAL DEFAULT 0,
    FScore INTEGER DEFAULT 0,
    FBeforeCount INTEGER DEFAULT 0,
    FEnabledCount INTEGER DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FMemo TEXT COLLATE NOCASE
);

CREATE TABLE TblAddCardCountHistory (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FUserID INTEGER DEFAULT 0,
    FServiceID INTEGER DEFAULT 0,
    FAdminID INTEGER DEFAULT 0,
    FDaoGouID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FCount INTEGER DEFAULT 0,
    FPayMoney REAL DEFAULT 0,
    FScore INTEGER DEFAULT 0,
    FBeforeCount INTEGER DEFAULT 0,
    FAfterCount INTEGER DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FMemo TEXT COLLATE NOCASE
);

CREATE TABLE TblCardCountSale (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FBillNo TEXT COLLATE NOCASE,
    FUserID INTEGER DEFAULT 0,
    FServiceID INTEGER DEFAULT 0,
    FCount INTEGER DEFAULT 0,
    FDaogouID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FAdminID INTEGER DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FMemo TEXT COLLATE NOCASE
);

CREATE TABLE TblCardCountSaleHistory (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FBillNo TEXT COLLATE NOCASE,
    FUserID INTEGER DEFAULT 0,
    FServiceID INTEGER DEFAULT 0,
    FCount INTEGER DEFAULT 0,
    FDaoGouID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FAdminID INTEGER DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FScore INTEGER DEFAULT 0,
    FMemo TEXT COLLATE NOCASE
);

CREATE TABLE TblCardCountReturn (
    FID INTEGER PRIMARY KEY AUTOINCREMENT,
    FBillNo TEXT COLLATE NOCASE,
    FUserID INTEGER DEFAULT 0,
    FAdminID INTEGER DEFAULT 0,
    FStoreID INTEGER DEFAULT 0,
    FServiceID INTEGER DEFAULT 0,
    FDate TEXT COLLATE NOCASE,
    FCount INTEGER DEFAULT 0,
    FMemo TEXT COLLATE NOCASE
);

-- Bill numbers run on from the number of rows of a table. The number is kept here by the
-- table's own triggers, in the transaction that adds or deletes the rows, so it equals count(*)
-- at every moment and a new bill number reads one row instead of counting every kept row.
CREATE TABLE TblRowCount (
    FTableName TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    FRows INTEGER NOT NULL DEFAULT 0
);

INSERT INTO TblRowCount (FTableName, FRows) VALUES ('S_Order', 0), ('TblCardCountSale', 0), ('TblAddMoney', 0);

CREATE TRIGGER S_Order_RowAdded AFTER INSERT ON S_Order
BEGIN UPDATE TblRowCount SET FRows = FRows + 1 WHERE FTableName = 'S_Order'; END;
CREATE TRIGGER S_Order_RowDeleted AFTER DELETE ON S_Order
BEGIN UPDATE TblRowCount SET FRows = FRows - 1 WHERE FTableName = 'S_Order'; END;
CREATE TRIGGER TblCardCountSale_RowAdded AFTER INSERT ON TblCardCountSale
BEGIN UPDATE TblRowCount SET FRows = FRows + 1 WHERE FTableName = 'TblCardCountSale'; END;
CREATE TRIGGER TblCardCountSale_RowDeleted AFTER DELETE ON TblCardCountSale
BEGIN UPDATE TblRowCount SET FRows = FRows - 1 WHERE FTableName = 'TblCardCountSale'; END;
CREATE TRIGGER TblAddMoney_RowAdded AFTER INSERT ON TblAddMoney
BEGIN UPDATE TblRowCount SET FRows = FRows + 1 WHERE FTableName = 'TblAddMoney'; END;
CREATE TRIGGER TblAddMoney_RowDeleted AFTER DELETE ON TblAddMoney
BEGIN UPDATE TblRowCount SET FRows = FRows - 1 WHERE FTableName = 'TblAddMoney'; END;

-- Every bill number a counter shows is taken here first, in a write transaction: the key lets
-- one counter only take a number of a kind (the table its count comes from).
CREATE TABLE TblBillNoTaken (
    FKind TEXT COLLATE NOCASE NOT NULL,
    FBillNo TEXT COLLATE NOCASE NOT NULL,
    FPrefix TEXT COLLATE NOCASE NOT NULL,
    FCount INTEGER NOT NULL,
    PRIMARY KEY (FKind, FBillNo)
);

-- The next number is looked for from the last one taken for the kind and day on.
CREATE INDEX IX_TblBillNoTaken_Last ON TblBillNoTaken(FKind, FPrefix, FCount);

-- Lookups by name, card, code and barcode, and the per-member and per-bill lists.
CREATE UNIQUE INDEX IX_User_Info_User_Card ON User_Info(User_Card);
CREATE INDEX IX_User_Info_User_Name ON User_Info(User_Name);
-- The member list sorted by spending (ties newest first: the index carries the key) reads its first rows at once.
CREATE INDEX IX_User_Info_User_MoneyAll ON User_Info(User_MoneyAll);
CREATE INDEX IX_Admin_Admin_Name ON Admin(Admin_Name);
CREATE INDEX IX_SL_Store_StoreName ON SL_Store(StoreName);
CREATE INDEX IX_SL_DaoGou_DaoGouName ON SL_DaoGou(DaoGouName);
CREATE INDEX IX_SL_Brand_BrandName ON SL_Brand(BrandName);
CREATE INDEX IX_SL_ProSort_ProSortName ON SL_ProSort(ProSortName);
CREATE INDEX IX_SL_Danwei_DanweiName ON SL_Danwei(DanweiName);
CREATE INDEX IX_TblAddMoney_UserID ON TblAddMoney(UserID);
CREATE INDEX IX_TblAddMoney_FDate ON TblAddMoney(FDate);
CREATE INDEX IX_User_Cash_UserID ON User_Cash(UserID);
CREATE INDEX IX_S_Order_UserID ON S_Order(UserID);
CREATE INDEX IX_S_Order_FBillNo ON S_Order(FBillNo);
CREATE INDEX IX_S_Sale_UserID ON S_Sale(UserID);
-- A new retail bill number is checked against the posted bills.
CREATE INDEX IX_S_Sale_FBillNo ON S_Sale(FBillNo);
CREATE INDEX IX_S_Sale_SaleDate ON S_Sale(SaleDate);
CREATE INDEX IX_S_SaleDetail_SaleID ON S_SaleDetail(SaleID);
CREATE INDEX IX_Pro2_Pro2Card ON Pro2(Pro2Card);
CREATE INDEX IX_Pro_Kuan_Pro_HuoID ON Pro_Kuan(Pro_HuoID);
CREATE INDEX IX_Pro_Tiao_Pro_KuanID ON Pro_Tiao(Pro_KuanID);
CREATE INDEX IX_Pro_Tiao_Pro_TiaoTiaoMa ON Pro_Tiao(Pro_TiaoTiaoMa);
CREATE INDEX IX_PType_BarCode ON PType(BarCode);
CREATE INDEX IX_TblServiceInfo_FServiceCard ON TblServiceInfo(FServiceCard);
CREATE INDEX IX_TblServiceInfo_FServiceName ON TblServiceInfo(FServiceName);
-- One balance row per member and service item: a second one (two counters topping up at once) is refused.
CREATE UNIQUE INDEX IX_TblAddCardCount_FUserID_FServiceID ON TblAddCardCount(FUserID, FServiceID);
CREATE INDEX IX_TblAddCardCountHistory_FUserID ON TblAddCardCountHistory(FUserID);
-- The count-card statistics total a period, filtered by item, guide, store and operator, from
-- the date indexes alone: they carry the filters and the summed columns.
CREATE INDEX IX_TblAddCardCountHistory_FDate ON TblAddCardCountHistory(FDate, FServiceID, FDaoGouID, FStoreID,
    FAdminID, FPayMoney, FCount, FScore);
CREATE INDEX IX_TblCardCountSale_FBillNo ON TblCardCountSale(FBillNo);
CREATE INDEX IX_TblCardCountSale_FUserID ON TblCardCountSale(FUserID);
CREATE INDEX IX_TblCardCountSaleHistory_FBillNo ON TblCardCountSaleHistory(FBillNo);
CREATE INDEX IX_TblCardCountSaleHistory_FUserID ON TblCardCountSaleHistory(FUserID);
CREATE INDEX IX_TblCardCountSaleHistory_FDate ON TblCardCountSaleHistory(FDate, FServiceID, FDaoGouID, FStoreID,
    FAdminID, FCount);
CREATE INDEX IX_TblCardCountReturn_FBillNo ON TblCardCountReturn(FBillNo);

-- Saved queries. Every column appears under its bare name and as "Table.Column", since
-- the screens address view columns both ways; where two tables share a name, the bare
-- one is the first table's unless the view says otherwise. Left joins keep a row whose
-- key is 0 (a name not found).

CREATE VIEW AddMoneyView AS
SELECT
    TblAddMoney.FID AS FID,
    TblAddMoney.FBillNo AS FBillNo,
    TblAddMoney.UserID AS UserID,
    TblAddMoney.FStoreID AS FStoreID,
    TblAddMoney.FAddMoney AS FAddMoney,
    TblAddMoney.FBeforeMoney AS FBeforeMoney,
    TblAddMoney.FAfterMoney AS FAfterMoney,
    TblAddMoney.FDate AS FDate,
    TblAddMoney.FMaker AS FMaker,
    TblAddMoney.FAdminID AS FAdminID,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    SL_Store.StoreID AS StoreID,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    TblAddMoney.FID AS [TblAddMoney.FID],
    TblAddMoney.FBillNo AS [TblAddMoney.FBillNo],
    TblAddMoney.UserID AS [TblAddMoney.UserID],
    TblAddMoney.FStoreID AS [TblAddMoney.FStoreID],
    TblAddMoney.FAddMoney AS [TblAddMoney.FAddMoney],
    TblAddMoney.FBeforeMoney AS [TblAddMoney.FBeforeMoney],
    TblAddMoney.FAfterMoney AS [TblAddMoney.FAfterMoney],
    TblAddMoney.FDate AS [TblAddMoney.FDate],
    TblAddMoney.FMaker AS [TblAddMoney.FMaker],
    TblAddMoney.FAdminID AS [TblAddMoney.FAdminID],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow]
FROM TblAddMoney
LEFT JOIN User_Info ON TblAddMoney.UserID = User_Info.User_ID
LEFT JOIN SL_Store ON TblAddMoney.FStoreID = SL_Store.StoreID;

CREATE VIEW S_Order_All AS
SELECT
    S_Order.OrderID AS OrderID,
    S_Order.UserID AS UserID,
    S_Order.StoreID AS StoreID,
    S_Order.BrandID AS BrandID,
    S_Order.ProSortID AS ProSortID,
    S_Order.DaogouID AS DaogouID,
    S_Order.AdminID AS AdminID,
    S_Order.ProName AS ProName,
    S_Order.ProPrice AS ProPrice,
    S_Order.ProSalePrice AS ProSalePrice,
    S_Order.ProShuliang AS ProShuliang,
    S_Order.ProJifen AS ProJifen,
    S_Order.ProSalePrice2 AS ProSalePrice2,
    S_Order.ProJifen2 AS ProJifen2,
    S_Order.OrderOther AS OrderOther,
    S_Order.FTiaoID AS FTiaoID,
    S_Order.FBillNo AS FBillNo,
    S_Order.FBillDate AS FBillDate,
    SL_ProSort.ProSortName AS ProSortName,
    SL_ProSort.ProSortShow AS ProSortShow,
    SL_ProSort.ProSortOrder AS ProSortOrder,
    SL_Brand.BrandName AS BrandName,
    SL_Brand.BrandShow AS BrandShow,
    SL_Brand.BrandOrder AS BrandOrder,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    S_Order.OrderID AS [S_Order.OrderID],
    S_Order.UserID AS [S_Order.UserID],
    S_Order.StoreID AS [S_Order.StoreID],
    S_Order.BrandID AS [S_Order.BrandID],
    S_Order.ProSortID AS [S_Order.ProSortID],
    S_Order.DaogouID AS [S_Order.DaogouID],
    S_Order.AdminID AS [S_Order.AdminID],
    S_Order.ProName AS [S_Order.ProName],
    S_Order.ProPrice AS [S_Order.ProPrice],
    S_Order.ProSalePrice AS [S_Order.ProSalePrice],
    S_Order.ProShuliang AS [S_Order.ProShuliang],
    S_Order.ProJifen AS [S_Order.ProJifen],
    S_Order.ProSalePrice2 AS [S_Order.ProSalePrice2],
    S_Order.ProJifen2 AS [S_Order.ProJifen2],
    S_Order.OrderOther AS [S_Order.OrderOther],
    S_Order.FTiaoID AS [S_Order.FTiaoID],
    S_Order.FBillNo AS [S_Order.FBillNo],
    S_Order.FBillDate AS [S_Order.FBillDate],
    SL_ProSort.ProSortID AS [SL_ProSort.ProSortID],
    SL_ProSort.ProSortName AS [SL_ProSort.ProSortName],
    SL_ProSort.ProSortShow AS [SL_ProSort.ProSortShow],
    SL_ProSort.ProSortOrder AS [SL_ProSort.ProSortOrder],
    SL_Brand.BrandID AS [SL_Brand.BrandID],
    SL_Brand.BrandName AS [SL_Brand.BrandName],
    SL_Brand.BrandShow AS [SL_Brand.BrandShow],
    SL_Brand.BrandOrder AS [SL_Brand.BrandOrder],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow]
FROM S_Order
LEFT JOIN SL_ProSort ON S_Order.ProSortID = SL_ProSort.ProSortID
LEFT JOIN SL_Brand ON S_Order.BrandID = SL_Brand.BrandID
LEFT JOIN SL_DaoGou ON S_Order.DaogouID = SL_DaoGou.DaoGouID
LEFT JOIN SL_Store ON S_Order.StoreID = SL_Store.StoreID;

CREATE VIEW S_Sale_All AS
SELECT
    S_Sale.SaleID AS SaleID,
    S_Sale.UserID AS UserID,
    S_Sale.AdminID AS AdminID,
    S_Sale.StoreID AS StoreID,
    S_Sale.PriceAll AS PriceAll,
    S_Sale.JiFenAll AS JiFenAll,
    S_Sale.SaleDate AS SaleDate,
    S_Sale.SaleInputDate AS SaleInputDate,
    S_Sale.NumAll AS NumAll,
    S_Sale.FBillNo AS FBillNo,
    S_Sale.FCashAll AS FCashAll,
    S_Sale.FCardAll AS FCardAll,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    S_Sale.SaleID AS [S_Sale.SaleID],
    S_Sale.UserID AS [S_Sale.UserID],
    S_Sale.AdminID AS [S_Sale.AdminID],
    S_Sale.StoreID AS [S_Sale.StoreID],
    S_Sale.PriceAll AS [S_Sale.PriceAll],
    S_Sale.JiFenAll AS [S_Sale.JiFenAll],
    S_Sale.SaleDate AS [S_Sale.SaleDate],
    S_Sale.SaleInputDate AS [S_Sale.SaleInputDate],
    S_Sale.NumAll AS [S_Sale.NumAll],
    S_Sale.FBillNo AS [S_Sale.FBillNo],
    S_Sale.FCashAll AS [S_Sale.FCashAll],
    S_Sale.FCardAll AS [S_Sale.FCardAll],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM S_Sale
LEFT JOIN User_Info ON S_Sale.UserID = User_Info.User_ID
LEFT JOIN SL_Store ON S_Sale.StoreID = SL_Store.StoreID
LEFT JOIN Admin ON S_Sale.AdminID = Admin.Admin_ID;

-- Shared names and the member are the line's; store and operator are the sale's.
CREATE VIEW S_SaleDetail_All AS
SELECT
    S_SaleDetail.SaleDetailID AS SaleDetailID,
    S_SaleDetail.SaleID AS SaleID,
    S_SaleDetail.UserID AS UserID,
    S_SaleDetail.BrandID AS BrandID,
    S_SaleDetail.ProSortID AS ProSortID,
    S_SaleDetail.DaogouID AS DaogouID,
    S_SaleDetail.ProName AS ProName,
    S_SaleDetail.OrderOther AS OrderOther,
    S_SaleDetail.ProPrice AS ProPrice,
    S_SaleDetail.ProSalePrice AS ProSalePrice,
    S_SaleDetail.ProJifen AS ProJifen,
    S_SaleDetail.ProShuliang AS ProShuliang,
    S_SaleDetail.FTiaoID AS FTiaoID,
    S_SaleDetail.FReturnFlag AS FReturnFlag,
    S_Sale.AdminID AS AdminID,
    S_Sale.StoreID AS StoreID,
    S_Sale.PriceAll AS PriceAll,
    S_Sale.JiFenAll AS JiFenAll,
    S_Sale.SaleDate AS SaleDate,
    S_Sale.SaleInputDate AS SaleInputDate,
    S_Sale.NumAll AS NumAll,
    S_Sale.FBillNo AS FBillNo,
    S_Sale.FCashAll AS FCashAll,
    S_Sale.FCardAll AS FCardAll,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    SL_ProSort.ProSortName AS ProSortName,
    SL_ProSort.ProSortShow AS ProSortShow,
    SL_ProSort.ProSortOrder AS ProSortOrder,
    SL_Brand.BrandName AS BrandName,
    SL_Brand.BrandShow AS BrandShow,
    SL_Brand.BrandOrder AS BrandOrder,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    S_SaleDetail.SaleDetailID AS [S_SaleDetail.SaleDetailID],
    S_SaleDetail.SaleID AS [S_SaleDetail.SaleID],
    S_SaleDetail.UserID AS [S_SaleDetail.UserID],
    S_SaleDetail.BrandID AS [S_SaleDetail.BrandID],
    S_SaleDetail.ProSortID AS [S_SaleDetail.ProSortID],
    S_SaleDetail.DaogouID AS [S_SaleDetail.DaogouID],
    S_SaleDetail.ProName AS [S_SaleDetail.ProName],
    S_SaleDetail.OrderOther AS [S_SaleDetail.OrderOther],
    S_SaleDetail.ProPrice AS [S_SaleDetail.ProPrice],
    S_SaleDetail.ProSalePrice AS [S_SaleDetail.ProSalePrice],
    S_SaleDetail.ProJifen AS [S_SaleDetail.ProJifen],
    S_SaleDetail.ProShuliang AS [S_SaleDetail.ProShuliang],
    S_SaleDetail.FTiaoID AS [S_SaleDetail.FTiaoID],
    S_SaleDetail.FReturnFlag AS [S_SaleDetail.FReturnFlag],
    S_Sale.SaleID AS [S_Sale.SaleID],
    S_Sale.UserID AS [S_Sale.UserID],
    S_Sale.AdminID AS [S_Sale.AdminID],
    S_Sale.StoreID AS [S_Sale.StoreID],
    S_Sale.PriceAll AS [S_Sale.PriceAll],
    S_Sale.JiFenAll AS [S_Sale.JiFenAll],
    S_Sale.SaleDate AS [S_Sale.SaleDate],
    S_Sale.SaleInputDate AS [S_Sale.SaleInputDate],
    S_Sale.NumAll AS [S_Sale.NumAll],
    S_Sale.FBillNo AS [S_Sale.FBillNo],
    S_Sale.FCashAll AS [S_Sale.FCashAll],
    S_Sale.FCardAll AS [S_Sale.FCardAll],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    SL_ProSort.ProSortID AS [SL_ProSort.ProSortID],
    SL_ProSort.ProSortName AS [SL_ProSort.ProSortName],
    SL_ProSort.ProSortShow AS [SL_ProSort.ProSortShow],
    SL_ProSort.ProSortOrder AS [SL_ProSort.ProSortOrder],
    SL_Brand.BrandID AS [SL_Brand.BrandID],
    SL_Brand.BrandName AS [SL_Brand.BrandName],
    SL_Brand.BrandShow AS [SL_Brand.BrandShow],
    SL_Brand.BrandOrder AS [SL_Brand.BrandOrder],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM S_Sale
INNER JOIN S_SaleDetail ON S_Sale.SaleID = S_SaleDetail.SaleID
LEFT JOIN User_Info ON S_SaleDetail.UserID = User_Info.User_ID
LEFT JOIN SL_ProSort ON S_SaleDetail.ProSortID = SL_ProSort.ProSortID
LEFT JOIN SL_Brand ON S_SaleDetail.BrandID = SL_Brand.BrandID
LEFT JOIN SL_DaoGou ON S_SaleDetail.DaogouID = SL_DaoGou.DaoGouID
LEFT JOIN SL_Store ON S_Sale.StoreID = SL_Store.StoreID
LEFT JOIN Admin ON S_Sale.AdminID = Admin.Admin_ID;

-- The member is the sale's.
CREATE VIEW SaleView AS
SELECT
    S_Sale.SaleID AS SaleID,
    S_Sale.UserID AS UserID,
    S_Sale.AdminID AS AdminID,
    S_Sale.StoreID AS StoreID,
    S_Sale.PriceAll AS PriceAll,
    S_Sale.JiFenAll AS JiFenAll,
    S_Sale.SaleDate AS SaleDate,
    S_Sale.SaleInputDate AS SaleInputDate,
    S_Sale.NumAll AS NumAll,
    S_Sale.FBillNo AS FBillNo,
    S_Sale.FCashAll AS FCashAll,
    S_Sale.FCardAll AS FCardAll,
    S_SaleDetail.SaleDetailID AS SaleDetailID,
    S_SaleDetail.BrandID AS BrandID,
    S_SaleDetail.ProSortID AS ProSortID,
    S_SaleDetail.DaogouID AS DaogouID,
    S_SaleDetail.ProName AS ProName,
    S_SaleDetail.OrderOther AS OrderOther,
    S_SaleDetail.ProPrice AS ProPrice,
    S_SaleDetail.ProSalePrice AS ProSalePrice,
    S_SaleDetail.ProJifen AS ProJifen,
    S_SaleDetail.ProShuliang AS ProShuliang,
    S_SaleDetail.FTiaoID AS FTiaoID,
    S_SaleDetail.FReturnFlag AS FReturnFlag,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    SL_Brand.BrandName AS BrandName,
    SL_Brand.BrandShow AS BrandShow,
    SL_Brand.BrandOrder AS BrandOrder,
    SL_ProSort.ProSortName AS ProSortName,
    SL_ProSort.ProSortShow AS ProSortShow,
    SL_ProSort.ProSortOrder AS ProSortOrder,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    S_Sale.SaleID AS [S_Sale.SaleID],
    S_Sale.UserID AS [S_Sale.UserID],
    S_Sale.AdminID AS [S_Sale.AdminID],
    S_Sale.StoreID AS [S_Sale.StoreID],
    S_Sale.PriceAll AS [S_Sale.PriceAll],
    S_Sale.JiFenAll AS [S_Sale.JiFenAll],
    S_Sale.SaleDate AS [S_Sale.SaleDate],
    S_Sale.SaleInputDate AS [S_Sale.SaleInputDate],
    S_Sale.NumAll AS [S_Sale.NumAll],
    S_Sale.FBillNo AS [S_Sale.FBillNo],
    S_Sale.FCashAll AS [S_Sale.FCashAll],
    S_Sale.FCardAll AS [S_Sale.FCardAll],
    S_SaleDetail.SaleDetailID AS [S_SaleDetail.SaleDetailID],
    S_SaleDetail.SaleID AS [S_SaleDetail.SaleID],
    S_SaleDetail.UserID AS [S_SaleDetail.UserID],
    S_SaleDetail.BrandID AS [S_SaleDetail.BrandID],
    S_SaleDetail.ProSortID AS [S_SaleDetail.ProSortID],
    S_SaleDetail.DaogouID AS [S_SaleDetail.DaogouID],
    S_SaleDetail.ProName AS [S_SaleDetail.ProName],
    S_SaleDetail.OrderOther AS [S_SaleDetail.OrderOther],
    S_SaleDetail.ProPrice AS [S_SaleDetail.ProPrice],
    S_SaleDetail.ProSalePrice AS [S_SaleDetail.ProSalePrice],
    S_SaleDetail.ProJifen AS [S_SaleDetail.ProJifen],
    S_SaleDetail.ProShuliang AS [S_SaleDetail.ProShuliang],
    S_SaleDetail.FTiaoID AS [S_SaleDetail.FTiaoID],
    S_SaleDetail.FReturnFlag AS [S_SaleDetail.FReturnFlag],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    SL_Brand.BrandID AS [SL_Brand.BrandID],
    SL_Brand.BrandName AS [SL_Brand.BrandName],
    SL_Brand.BrandShow AS [SL_Brand.BrandShow],
    SL_Brand.BrandOrder AS [SL_Brand.BrandOrder],
    SL_ProSort.ProSortID AS [SL_ProSort.ProSortID],
    SL_ProSort.ProSortName AS [SL_ProSort.ProSortName],
    SL_ProSort.ProSortShow AS [SL_ProSort.ProSortShow],
    SL_ProSort.ProSortOrder AS [SL_ProSort.ProSortOrder],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow]
FROM S_Sale
INNER JOIN S_SaleDetail ON S_Sale.SaleID = S_SaleDetail.SaleID
LEFT JOIN User_Info ON S_Sale.UserID = User_Info.User_ID
LEFT JOIN SL_Brand ON S_SaleDetail.BrandID = SL_Brand.BrandID
LEFT JOIN SL_ProSort ON S_SaleDetail.ProSortID = SL_ProSort.ProSortID
LEFT JOIN SL_DaoGou ON S_SaleDetail.DaogouID = SL_DaoGou.DaoGouID;

CREATE VIEW SL_SaleSingleView AS
SELECT
    S_Sale.SaleID AS SaleID,
    S_Sale.UserID AS UserID,
    S_Sale.AdminID AS AdminID,
    S_Sale.StoreID AS StoreID,
    S_Sale.PriceAll AS PriceAll,
    S_Sale.JiFenAll AS JiFenAll,
    S_Sale.SaleDate AS SaleDate,
    S_Sale.SaleInputDate AS SaleInputDate,
    S_Sale.NumAll AS NumAll,
    S_Sale.FBillNo AS FBillNo,
    S_Sale.FCashAll AS FCashAll,
    S_Sale.FCardAll AS FCardAll,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    S_Sale.SaleID AS [S_Sale.SaleID],
    S_Sale.UserID AS [S_Sale.UserID],
    S_Sale.AdminID AS [S_Sale.AdminID],
    S_Sale.StoreID AS [S_Sale.StoreID],
    S_Sale.PriceAll AS [S_Sale.PriceAll],
    S_Sale.JiFenAll AS [S_Sale.JiFenAll],
    S_Sale.SaleDate AS [S_Sale.SaleDate],
    S_Sale.SaleInputDate AS [S_Sale.SaleInputDate],
    S_Sale.NumAll AS [S_Sale.NumAll],
    S_Sale.FBillNo AS [S_Sale.FBillNo],
    S_Sale.FCashAll AS [S_Sale.FCashAll],
    S_Sale.FCardAll AS [S_Sale.FCardAll],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM S_Sale
LEFT JOIN SL_Store ON S_Sale.StoreID = SL_Store.StoreID
LEFT JOIN Admin ON S_Sale.AdminID = Admin.Admin_ID;

CREATE VIEW Pro2_View_All AS
SELECT
    Pro2.Pro2ID AS Pro2ID,
    Pro2.Pro2Card AS Pro2Card,
    Pro2.Pro2Name AS Pro2Name,
    Pro2.Pro2PinYing AS Pro2PinYing,
    Pro2.Pro2JinJia AS Pro2JinJia,
    Pro2.Pro2ShouJia AS Pro2ShouJia,
    Pro2.Pro2PifaJia AS Pro2PifaJia,
    Pro2.Pro2Chandi AS Pro2Chandi,
    Pro2.Pro2Other AS Pro2Other,
    Pro2.Pro2TejiaYes AS Pro2TejiaYes,
    Pro2.Pro2Show AS Pro2Show,
    Pro2.Pro2SortID AS Pro2SortID,
    Pro2.Pro2BrandID AS Pro2BrandID,
    Pro2.Pro2DanweiID AS Pro2DanweiID,
    SL_ProSort.ProSortID AS ProSortID,
    SL_ProSort.ProSortName AS ProSortName,
    SL_ProSort.ProSortShow AS ProSortShow,
    SL_ProSort.ProSortOrder AS ProSortOrder,
    SL_Brand.BrandID AS BrandID,
    SL_Brand.BrandName AS BrandName,
    SL_Brand.BrandShow AS BrandShow,
    SL_Brand.BrandOrder AS BrandOrder,
    SL_Danwei.DanweiID AS DanweiID,
    SL_Danwei.DanweiName AS DanweiName,
    SL_Danwei.DanweiShow AS DanweiShow,
    SL_Danwei.DanweiOrder AS DanweiOrder,
    Pro2.Pro2ID AS [Pro2.Pro2ID],
    Pro2.Pro2Card AS [Pro2.Pro2Card],
    Pro2.Pro2Name AS [Pro2.Pro2Name],
    Pro2.Pro2PinYing AS [Pro2.Pro2PinYing],
    Pro2.Pro2JinJia AS [Pro2.Pro2JinJia],
    Pro2.Pro2ShouJia AS [Pro2.Pro2ShouJia],
    Pro2.Pro2PifaJia AS [Pro2.Pro2PifaJia],
    Pro2.Pro2Chandi AS [Pro2.Pro2Chandi],
    Pro2.Pro2Other AS [Pro2.Pro2Other],
    Pro2.Pro2TejiaYes AS [Pro2.Pro2TejiaYes],
    Pro2.Pro2Show AS [Pro2.Pro2Show],
    Pro2.Pro2SortID AS [Pro2.Pro2SortID],
    Pro2.Pro2BrandID AS [Pro2.Pro2BrandID],
    Pro2.Pro2DanweiID AS [Pro2.Pro2DanweiID],
    SL_ProSort.ProSortID AS [SL_ProSort.ProSortID],
    SL_ProSort.ProSortName AS [SL_ProSort.ProSortName],
    SL_ProSort.ProSortShow AS [SL_ProSort.ProSortShow],
    SL_ProSort.ProSortOrder AS [SL_ProSort.ProSortOrder],
    SL_Brand.BrandID AS [SL_Brand.BrandID],
    SL_Brand.BrandName AS [SL_Brand.BrandName],
    SL_Brand.BrandShow AS [SL_Brand.BrandShow],
    SL_Brand.BrandOrder AS [SL_Brand.BrandOrder],
    SL_Danwei.DanweiID AS [SL_Danwei.DanweiID],
    SL_Danwei.DanweiName AS [SL_Danwei.DanweiName],
    SL_Danwei.DanweiShow AS [SL_Danwei.DanweiShow],
    SL_Danwei.DanweiOrder AS [SL_Danwei.DanweiOrder]
FROM Pro2
LEFT JOIN SL_ProSort ON Pro2.Pro2SortID = SL_ProSort.ProSortID
LEFT JOIN SL_Brand ON Pro2.Pro2BrandID = SL_Brand.BrandID
LEFT JOIN SL_Danwei ON Pro2.Pro2DanweiID = SL_Danwei.DanweiID;

CREATE VIEW ServiceView AS
SELECT
    TblAddCardCount.FID AS FID,
    TblAddCardCount.FUserID AS FUserID,
    TblAddCardCount.FServiceID AS FServiceID,
    TblAddCardCount.FCount AS FCount,
    TblAddCardCount.FAdminID AS FAdminID,
    TblAddCardCount.FDaoGouID AS FDaoGouID,
    TblAddCardCount.FStoreID AS FStoreID,
    TblAddCardCount.FPayMoney AS FPayMoney,
    TblAddCardCount.FScore AS FScore,
    TblAddCardCount.FBeforeCount AS FBeforeCount,
    TblAddCardCount.FEnabledCount AS FEnabledCount,
    TblAddCardCount.FDate AS FDate,
    TblAddCardCount.FMemo AS FMemo,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    TblAddCardCount.FID AS [TblAddCardCount.FID],
    TblAddCardCount.FUserID AS [TblAddCardCount.FUserID],
    TblAddCardCount.FServiceID AS [TblAddCardCount.FServiceID],
    TblAddCardCount.FCount AS [TblAddCardCount.FCount],
    TblAddCardCount.FAdminID AS [TblAddCardCount.FAdminID],
    TblAddCardCount.FDaoGouID AS [TblAddCardCount.FDaoGouID],
    TblAddCardCount.FStoreID AS [TblAddCardCount.FStoreID],
    TblAddCardCount.FPayMoney AS [TblAddCardCount.FPayMoney],
    TblAddCardCount.FScore AS [TblAddCardCount.FScore],
    TblAddCardCount.FBeforeCount AS [TblAddCardCount.FBeforeCount],
    TblAddCardCount.FEnabledCount AS [TblAddCardCount.FEnabledCount],
    TblAddCardCount.FDate AS [TblAddCardCount.FDate],
    TblAddCardCount.FMemo AS [TblAddCardCount.FMemo],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo]
FROM TblAddCardCount
LEFT JOIN User_Info ON TblAddCardCount.FUserID = User_Info.User_ID
LEFT JOIN TblServiceInfo ON TblAddCardCount.FServiceID = TblServiceInfo.FID;

CREATE VIEW AddCardCountView AS
SELECT
    TblAddCardCount.FID AS FID,
    TblAddCardCount.FUserID AS FUserID,
    TblAddCardCount.FServiceID AS FServiceID,
    TblAddCardCount.FCount AS FCount,
    TblAddCardCount.FAdminID AS FAdminID,
    TblAddCardCount.FDaoGouID AS FDaoGouID,
    TblAddCardCount.FStoreID AS FStoreID,
    TblAddCardCount.FPayMoney AS FPayMoney,
    TblAddCardCount.FScore AS FScore,
    TblAddCardCount.FBeforeCount AS FBeforeCount,
    TblAddCardCount.FEnabledCount AS FEnabledCount,
    TblAddCardCount.FDate AS FDate,
    TblAddCardCount.FMemo AS FMemo,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    TblAddCardCount.FID AS [TblAddCardCount.FID],
    TblAddCardCount.FUserID AS [TblAddCardCount.FUserID],
    TblAddCardCount.FServiceID AS [TblAddCardCount.FServiceID],
    TblAddCardCount.FCount AS [TblAddCardCount.FCount],
    TblAddCardCount.FAdminID AS [TblAddCardCount.FAdminID],
    TblAddCardCount.FDaoGouID AS [TblAddCardCount.FDaoGouID],
    TblAddCardCount.FStoreID AS [TblAddCardCount.FStoreID],
    TblAddCardCount.FPayMoney AS [TblAddCardCount.FPayMoney],
    TblAddCardCount.FScore AS [TblAddCardCount.FScore],
    TblAddCardCount.FBeforeCount AS [TblAddCardCount.FBeforeCount],
    TblAddCardCount.FEnabledCount AS [TblAddCardCount.FEnabledCount],
    TblAddCardCount.FDate AS [TblAddCardCount.FDate],
    TblAddCardCount.FMemo AS [TblAddCardCount.FMemo],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo]
FROM TblAddCardCount
LEFT JOIN User_Info ON TblAddCardCount.FUserID = User_Info.User_ID
LEFT JOIN TblServiceInfo ON TblAddCardCount.FServiceID = TblServiceInfo.FID;

-- The service picker lists a member's balances with the item's own remark.
CREATE VIEW QueryServiceView AS
SELECT
    TblAddCardCount.FID AS FID,
    TblAddCardCount.FUserID AS FUserID,
    TblAddCardCount.FServiceID AS FServiceID,
    TblAddCardCount.FCount AS FCount,
    TblAddCardCount.FAdminID AS FAdminID,
    TblAddCardCount.FDaoGouID AS FDaoGouID,
    TblAddCardCount.FStoreID AS FStoreID,
    TblAddCardCount.FPayMoney AS FPayMoney,
    TblAddCardCount.FScore AS FScore,
    TblAddCardCount.FBeforeCount AS FBeforeCount,
    TblAddCardCount.FEnabledCount AS FEnabledCount,
    TblAddCardCount.FDate AS FDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    TblServiceInfo.FMemo AS FMemo,
    TblAddCardCount.FID AS [TblAddCardCount.FID],
    TblAddCardCount.FUserID AS [TblAddCardCount.FUserID],
    TblAddCardCount.FServiceID AS [TblAddCardCount.FServiceID],
    TblAddCardCount.FCount AS [TblAddCardCount.FCount],
    TblAddCardCount.FAdminID AS [TblAddCardCount.FAdminID],
    TblAddCardCount.FDaoGouID AS [TblAddCardCount.FDaoGouID],
    TblAddCardCount.FStoreID AS [TblAddCardCount.FStoreID],
    TblAddCardCount.FPayMoney AS [TblAddCardCount.FPayMoney],
    TblAddCardCount.FScore AS [TblAddCardCount.FScore],
    TblAddCardCount.FBeforeCount AS [TblAddCardCount.FBeforeCount],
    TblAddCardCount.FEnabledCount AS [TblAddCardCount.FEnabledCount],
    TblAddCardCount.FDate AS [TblAddCardCount.FDate],
    TblAddCardCount.FMemo AS [TblAddCardCount.FMemo],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo]
FROM TblAddCardCount
INNER JOIN TblServiceInfo ON TblAddCardCount.FServiceID = TblServiceInfo.FID;

CREATE VIEW AddCardCountHistoryView AS
SELECT
    TblAddCardCountHistory.FID AS FID,
    TblAddCardCountHistory.FUserID AS FUserID,
    TblAddCardCountHistory.FServiceID AS FServiceID,
    TblAddCardCountHistory.FAdminID AS FAdminID,
    TblAddCardCountHistory.FDaoGouID AS FDaoGouID,
    TblAddCardCountHistory.FStoreID AS FStoreID,
    TblAddCardCountHistory.FCount AS FCount,
    TblAddCardCountHistory.FPayMoney AS FPayMoney,
    TblAddCardCountHistory.FScore AS FScore,
    TblAddCardCountHistory.FBeforeCount AS FBeforeCount,
    TblAddCardCountHistory.FAfterCount AS FAfterCount,
    TblAddCardCountHistory.FDate AS FDate,
    TblAddCardCountHistory.FMemo AS FMemo,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    SL_DaoGou.DaoGouID AS DaoGouID,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    SL_Store.StoreID AS StoreID,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    TblAddCardCountHistory.FID AS [TblAddCardCountHistory.FID],
    TblAddCardCountHistory.FUserID AS [TblAddCardCountHistory.FUserID],
    TblAddCardCountHistory.FServiceID AS [TblAddCardCountHistory.FServiceID],
    TblAddCardCountHistory.FAdminID AS [TblAddCardCountHistory.FAdminID],
    TblAddCardCountHistory.FDaoGouID AS [TblAddCardCountHistory.FDaoGouID],
    TblAddCardCountHistory.FStoreID AS [TblAddCardCountHistory.FStoreID],
    TblAddCardCountHistory.FCount AS [TblAddCardCountHistory.FCount],
    TblAddCardCountHistory.FPayMoney AS [TblAddCardCountHistory.FPayMoney],
    TblAddCardCountHistory.FScore AS [TblAddCardCountHistory.FScore],
    TblAddCardCountHistory.FBeforeCount AS [TblAddCardCountHistory.FBeforeCount],
    TblAddCardCountHistory.FAfterCount AS [TblAddCardCountHistory.FAfterCount],
    TblAddCardCountHistory.FDate AS [TblAddCardCountHistory.FDate],
    TblAddCardCountHistory.FMemo AS [TblAddCardCountHistory.FMemo],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM TblAddCardCountHistory
LEFT JOIN User_Info ON TblAddCardCountHistory.FUserID = User_Info.User_ID
LEFT JOIN TblServiceInfo ON TblAddCardCountHistory.FServiceID = TblServiceInfo.FID
LEFT JOIN SL_DaoGou ON TblAddCardCountHistory.FDaoGouID = SL_DaoGou.DaoGouID
LEFT JOIN SL_Store ON TblAddCardCountHistory.FStoreID = SL_Store.StoreID
LEFT JOIN Admin ON TblAddCardCountHistory.FAdminID = Admin.Admin_ID;

CREATE VIEW CardCountSaleDView AS
SELECT
    TblCardCountSaleHistory.FID AS FID,
    TblCardCountSaleHistory.FBillNo AS FBillNo,
    TblCardCountSaleHistory.FUserID AS FUserID,
    TblCardCountSaleHistory.FServiceID AS FServiceID,
    TblCardCountSaleHistory.FCount AS FCount,
    TblCardCountSaleHistory.FDaoGouID AS FDaoGouID,
    TblCardCountSaleHistory.FStoreID AS FStoreID,
    TblCardCountSaleHistory.FAdminID AS FAdminID,
    TblCardCountSaleHistory.FDate AS FDate,
    TblCardCountSaleHistory.FScore AS FScore,
    TblCardCountSaleHistory.FMemo AS FMemo,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    SL_DaoGou.DaoGouID AS DaoGouID,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    SL_Store.StoreID AS StoreID,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    TblCardCountSaleHistory.FID AS [TblCardCountSaleHistory.FID],
    TblCardCountSaleHistory.FBillNo AS [TblCardCountSaleHistory.FBillNo],
    TblCardCountSaleHistory.FUserID AS [TblCardCountSaleHistory.FUserID],
    TblCardCountSaleHistory.FServiceID AS [TblCardCountSaleHistory.FServiceID],
    TblCardCountSaleHistory.FCount AS [TblCardCountSaleHistory.FCount],
    TblCardCountSaleHistory.FDaoGouID AS [TblCardCountSaleHistory.FDaoGouID],
    TblCardCountSaleHistory.FStoreID AS [TblCardCountSaleHistory.FStoreID],
    TblCardCountSaleHistory.FAdminID AS [TblCardCountSaleHistory.FAdminID],
    TblCardCountSaleHistory.FDate AS [TblCardCountSaleHistory.FDate],
    TblCardCountSaleHistory.FScore AS [TblCardCountSaleHistory.FScore],
    TblCardCountSaleHistory.FMemo AS [TblCardCountSaleHistory.FMemo],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM TblCardCountSaleHistory
LEFT JOIN User_Info ON TblCardCountSaleHistory.FUserID = User_Info.User_ID
LEFT JOIN TblServiceInfo ON TblCardCountSaleHistory.FServiceID = TblServiceInfo.FID
LEFT JOIN SL_DaoGou ON TblCardCountSaleHistory.FDaoGouID = SL_DaoGou.DaoGouID
LEFT JOIN SL_Store ON TblCardCountSaleHistory.FStoreID = SL_Store.StoreID
LEFT JOIN Admin ON TblCardCountSaleHistory.FAdminID = Admin.Admin_ID;

-- One row per bill line; member, item and operator are the bill's, guide and store the line's
-- own (a return line shows who took it back and where).
CREATE VIEW TblCardCountSaleView AS
SELECT
    TblCardCountSale.FID AS FID,
    TblCardCountSale.FBillNo AS FBillNo,
    TblCardCountSale.FUserID AS FUserID,
    TblCardCountSale.FServiceID AS FServiceID,
    TblCardCountSale.FCount AS FCount,
    TblCardCountSale.FDaogouID AS FDaogouID,
    TblCardCountSale.FStoreID AS FStoreID,
    TblCardCountSale.FAdminID AS FAdminID,
    TblCardCountSale.FDate AS FDate,
    TblCardCountSale.FMemo AS FMemo,
    TblCardCountSaleHistory.FScore AS FScore,
    User_Info.User_ID AS User_ID,
    User_Info.User_Card AS User_Card,
    User_Info.User_Name AS User_Name,
    User_Info.User_Sex AS User_Sex,
    User_Info.User_Brithday AS User_Brithday,
    User_Info.User_Tel AS User_Tel,
    User_Info.User_Mobi AS User_Mobi,
    User_Info.User_Address AS User_Address,
    User_Info.User_Work AS User_Work,
    User_Info.User_Wenhua AS User_Wenhua,
    User_Info.User_Other AS User_Other,
    User_Info.User_LikeColor AS User_LikeColor,
    User_Info.User_Size AS User_Size,
    User_Info.User_Yaowei AS User_Yaowei,
    User_Info.User_Date AS User_Date,
    User_Info.User_Stop AS User_Stop,
    User_Info.User_CardPWD AS User_CardPWD,
    User_Info.User_Xiaofei AS User_Xiaofei,
    User_Info.User_Num AS User_Num,
    User_Info.User_MoneyAll AS User_MoneyAll,
    User_Info.User_ChuZhi AS User_ChuZhi,
    User_Info.User_CardCountMoney AS User_CardCountMoney,
    User_Info.User_InputDate AS User_InputDate,
    TblServiceInfo.FServiceCard AS FServiceCard,
    TblServiceInfo.FServiceName AS FServiceName,
    TblServiceInfo.FShowed AS FShowed,
    SL_DaoGou.DaoGouID AS DaoGouID,
    SL_DaoGou.DaoGouName AS DaoGouName,
    SL_DaoGou.DaoGouShow AS DaoGouShow,
    SL_Store.StoreID AS StoreID,
    SL_Store.StoreName AS StoreName,
    SL_Store.StoreShow AS StoreShow,
    Admin.Admin_ID AS Admin_ID,
    Admin.Admin_Name AS Admin_Name,
    Admin.Admin_Pwd AS Admin_Pwd,
    Admin.Admin_Group AS Admin_Group,
    TblCardCountSale.FID AS [TblCardCountSale.FID],
    TblCardCountSale.FBillNo AS [TblCardCountSale.FBillNo],
    TblCardCountSale.FUserID AS [TblCardCountSale.FUserID],
    TblCardCountSale.FServiceID AS [TblCardCountSale.FServiceID],
    TblCardCountSale.FCount AS [TblCardCountSale.FCount],
    TblCardCountSale.FDaogouID AS [TblCardCountSale.FDaogouID],
    TblCardCountSale.FStoreID AS [TblCardCountSale.FStoreID],
    TblCardCountSale.FAdminID AS [TblCardCountSale.FAdminID],
    TblCardCountSale.FDate AS [TblCardCountSale.FDate],
    TblCardCountSale.FMemo AS [TblCardCountSale.FMemo],
    TblCardCountSaleHistory.FID AS [TblCardCountSaleHistory.FID],
    TblCardCountSaleHistory.FBillNo AS [TblCardCountSaleHistory.FBillNo],
    TblCardCountSaleHistory.FUserID AS [TblCardCountSaleHistory.FUserID],
    TblCardCountSaleHistory.FServiceID AS [TblCardCountSaleHistory.FServiceID],
    TblCardCountSaleHistory.FCount AS [TblCardCountSaleHistory.FCount],
    TblCardCountSaleHistory.FDaoGouID AS [TblCardCountSaleHistory.FDaoGouID],
    TblCardCountSaleHistory.FStoreID AS [TblCardCountSaleHistory.FStoreID],
    TblCardCountSaleHistory.FAdminID AS [TblCardCountSaleHistory.FAdminID],
    TblCardCountSaleHistory.FDate AS [TblCardCountSaleHistory.FDate],
    TblCardCountSaleHistory.FScore AS [TblCardCountSaleHistory.FScore],
    TblCardCountSaleHistory.FMemo AS [TblCardCountSaleHistory.FMemo],
    User_Info.User_ID AS [User_Info.User_ID],
    User_Info.User_Card AS [User_Info.User_Card],
    User_Info.User_Name AS [User_Info.User_Name],
    User_Info.User_Sex AS [User_Info.User_Sex],
    User_Info.User_Brithday AS [User_Info.User_Brithday],
    User_Info.User_Tel AS [User_Info.User_Tel],
    User_Info.User_Mobi AS [User_Info.User_Mobi],
    User_Info.User_Address AS [User_Info.User_Address],
    User_Info.User_Work AS [User_Info.User_Work],
    User_Info.User_Wenhua AS [User_Info.User_Wenhua],
    User_Info.User_Other AS [User_Info.User_Other],
    User_Info.User_LikeColor AS [User_Info.User_LikeColor],
    User_Info.User_Size AS [User_Info.User_Size],
    User_Info.User_Yaowei AS [User_Info.User_Yaowei],
    User_Info.User_Date AS [User_Info.User_Date],
    User_Info.User_Stop AS [User_Info.User_Stop],
    User_Info.User_CardPWD AS [User_Info.User_CardPWD],
    User_Info.User_Xiaofei AS [User_Info.User_Xiaofei],
    User_Info.User_Num AS [User_Info.User_Num],
    User_Info.User_MoneyAll AS [User_Info.User_MoneyAll],
    User_Info.User_ChuZhi AS [User_Info.User_ChuZhi],
    User_Info.User_CardCountMoney AS [User_Info.User_CardCountMoney],
    User_Info.User_InputDate AS [User_Info.User_InputDate],
    TblServiceInfo.FID AS [TblServiceInfo.FID],
    TblServiceInfo.FServiceCard AS [TblServiceInfo.FServiceCard],
    TblServiceInfo.FServiceName AS [TblServiceInfo.FServiceName],
    TblServiceInfo.FShowed AS [TblServiceInfo.FShowed],
    TblServiceInfo.FMemo AS [TblServiceInfo.FMemo],
    SL_DaoGou.DaoGouID AS [SL_DaoGou.DaoGouID],
    SL_DaoGou.DaoGouName AS [SL_DaoGou.DaoGouName],
    SL_DaoGou.DaoGouShow AS [SL_DaoGou.DaoGouShow],
    SL_Store.StoreID AS [SL_Store.StoreID],
    SL_Store.StoreName AS [SL_Store.StoreName],
    SL_Store.StoreShow AS [SL_Store.StoreShow],
    Admin.Admin_ID AS [Admin.Admin_ID],
    Admin.Admin_Name AS [Admin.Admin_Name],
    Admin.Admin_Pwd AS [Admin.Admin_Pwd],
    Admin.Admin_Group AS [Admin.Admin_Group]
FROM TblCardCountSale
INNER JOIN TblCardCountSaleHistory ON TblCardCountSale.FBillNo = TblCardCountSaleHistory.FBillNo
INNER JOIN TblServiceInfo ON TblCardCountSale.FServiceID = TblServiceInfo.FID
LEFT JOIN User_Info ON TblCardCountSale.FUserID = User_Info.User_ID
LEFT JOIN SL_DaoGou ON TblCardCountSaleHistory.FDaoGouID = SL_DaoGou.DaoGouID
LEFT JOIN SL_Store ON TblCardCountSaleHistory.FStoreID = SL_Store.StoreID
LEFT JOIN Admin ON TblCardCountSale.FAdminID = Admin.Admin_ID;
