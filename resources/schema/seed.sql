-- Rows a fresh install needs to sign in and sell at once.

INSERT INTO Admin (Admin_Name, Admin_Pwd, Admin_Group) VALUES ('qorvu', 'qorvu', '99');

INSERT INTO DataSeting (CashSeting, JifenSeting, JifenModiYesOrNo, JinEModiYesOrNo, FFloatNum,
                        SaoMaYes, FEnabledCard, PrintYesOrNo, PrintBig, Biaoti,
                        piaowei1, piaowei2, piaowei3, piaowei4, piaowei5, FPrintCount)
VALUES (100, 100, 0, 0, 2, '0', 0, 0, 1, '墨泉舟服装店',
        '谢谢惠顾，欢迎再次光临！', '', '', '', '', 1);

INSERT INTO TblPrintSet (FAutoPrint) VALUES (0);

INSERT INTO User_Sex (SexName) VALUES ('男'), ('女');

-- The card screen preselects the 21st year, so the list starts 20 years before 1970. It runs up
-- to the year the database is made: the program writes that year in for ThisYear.
WITH RECURSIVE Years(Year) AS (SELECT 1950 UNION ALL SELECT Year + 1 FROM Years WHERE Year < ThisYear)
INSERT INTO Date_Year (YearID, YearName) SELECT Year - 1949, Year FROM Years;

WITH RECURSIVE Months(Month) AS (SELECT 1 UNION ALL SELECT Month + 1 FROM Months WHERE Month < 12)
INSERT INTO Date_Month (MonthID, MonthName) SELECT Month, Month FROM Months;

WITH RECURSIVE Days(Day) AS (SELECT 1 UNION ALL SELECT Day + 1 FROM Days WHERE Day < 31)
INSERT INTO Date_Day (DayID, DayName) SELECT Day, Day FROM Days;

INSERT INTO SL_Store (StoreName, StoreShow) VALUES ('本店', '1');

INSERT INTO SL_DaoGou (DaoGouName, DaoGouShow) VALUES ('店长', '1'), ('营业员', '1');

INSERT INTO SL_Brand (BrandName, BrandShow, BrandOrder) VALUES
    ('墨泉舟', '1', 0), ('其他品牌', '1', 0);

INSERT INTO SL_ProSort (ProSortName, ProSortShow, ProSortOrder) VALUES
    ('上衣', '1', 0), ('裤子', '1', 0), ('裙装', '1', 0), ('鞋帽', '1', 0), ('配饰', '1', 0);

INSERT INTO SL_Danwei (DanweiName, DanweiShow, DanweiOrder) VALUES
    ('件', '1', 0), ('条', '1', 0), ('套', '1', 0), ('双', '1', 0);

-- The sale screens read the rates in stored order, the settings grid by zhekouOrder.
INSERT INTO SL_Zhekou (ZhekouValue, ZhekouSelected, zhekouOrder) VALUES
    ('1', '1', 1), ('0.95', '0', 2), ('0.9', '0', 3), ('0.85', '0', 4), ('0.8', '0', 5);
