-- Sample rows for the database of schema.sql: two companies, their users and rights, the
-- system values, the message catalogue, the server's query, lookup and check catalogues, and
-- believable ERP data of a small manufacturer (systems, programs, tables, currencies, items,
-- customers, suppliers, accounts, orders, stock movements). Texts are simplified Chinese.
-- Load after schema.sql. Loads unchanged into SQLite 3 and PostgreSQL 15 or later.

-- =============================================================================================
-- Companies, users, rights, system values
-- =============================================================================================

INSERT INTO KZCOMPANY (COMPANY_ID, COMPANY_NAME, COMPANY_DB) VALUES
    ('KZN', 'KZN演示股份有限公司', 'KZNDEMO'),
    ('DEMO2', '第二演示有限公司', 'DEMO2'),
    ('PRTest65', '程序测试公司', 'PRTest65');

-- DS may do everything, TESTER works with record-level rights, GUEST may only browse and
-- query, OLDUSER is disabled, KZ is the developer's account.
INSERT INTO KZUSER (USER_ID, USER_NAME, USR_GROUP, EX_POWER, GROUP_LIST, LANGUAGE, ENABLED) VALUES
    ('DS', '系统管理员', 'ADMIN', '', '''ADMIN'',''MIS'',''SALES''', 'CHS', 'Y'),
    ('TESTER', '测试人员', 'MIS', 'btnPrint=N', '''MIS'',''QA''', 'CHT', 'Y'),
    ('GUEST', '访客', 'GUEST', '', '''GUEST''', 'ENG', 'Y'),
    ('OLDUSER', '已离职业务员', 'SALES', '', '''SALES''', 'CHS', 'N'),
    ('KZ', '程序开发测试', 'DEV', '', '''DEV'',''MIS''', 'CHS', 'Y');

-- Demo passwords: the user id in lower case followed by "-demo" (ds-demo, tester-demo, ...).
-- Set real ones with kzappserver --set-password USER.
INSERT INTO KZPASSWORD (USER_ID, PASSWORD_HASH) VALUES
    ('DS', '$argon2id$v=19$m=65536,t=2,p=1$u07/5BUhN9hfrpMfH4+5oA$wQCyQz+tF3HxhVoqtZ9kJNSWXolI7jj+p2Qt9orjDsU'),
    ('TESTER', '$argon2id$v=19$m=65536,t=2,p=1$67RxQApQzK+zm+Rjxb8+qg$nsbjZgHOQuldn9paOwJfRXGlQZNIwkAKNfmxySJ1P4I'),
    ('GUEST', '$argon2id$v=19$m=65536,t=2,p=1$PNbzj677FpK5iHFIXT3BiQ$4Bi5WyZFe58LhRkweZsPsysfETKs2m7s6/gwvhjd1Q0'),
    ('OLDUSER', '$argon2id$v=19$m=65536,t=2,p=1$z7+pcGh+AcZphrJR5+RtIg$P7dbnlVGcTPq6WlSj8DK0dBKcAMRnnrlHC94lJqBVyg'),
    ('KZ', '$argon2id$v=19$m=65536,t=2,p=1$TvvCukCXhzGv3L0ABArLiQ$ON2cELmKy27Fn5lQwejpKdWyESoTzbkJXQWcC6mvYWE');

-- POWER_DATA: comma-separated, element 0 names the program the row belongs to. Element 1 Y
-- grants right 30, element 2 Y switches record-level rights on (31), element 3 holds twelve
-- flags (2-6 edit, delete, function 4, function 5, print of own records, 7 and 8 the two
-- protected field lists Y full or R read-only, 9 add, 10-12 functions 10, 11, 12), elements
-- 4 and 5 the seven flags for records of the same group and of other groups, elements 6-14
-- are kept for later use. TESTER's empty row for ADMI02 leaves that program without rights.
INSERT INTO KZPOWER (USER_ID, PROGRAMME, POWER_DATA) VALUES
    ('DS', '*', '*,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY,Y,Y,Y,Y,Y,Y,Y,Y,Y'),
    ('TESTER', '*', '*,Y,Y,NYYNNYRRYNNN,NYYNNYN,NNNNNYN,N,N,N,N,N,N,N,N,N'),
    ('TESTER', 'CNTQ08', 'CNTQ08,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY,N,N,N,N,N,N,N,N,N'),
    ('TESTER', 'ADMI02', ''),
    ('GUEST', '*', '*,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN,N,N,N,N,N,N,N,N,N'),
    ('OLDUSER', '*', '*,N,N,NNNNNNNNNNNN,NNNNNNN,NNNNNNN,N,N,N,N,N,N,N,N,N'),
    ('KZ', '*', '*,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY,Y,Y,Y,Y,Y,Y,Y,Y,Y');

-- TESTER may see only three currencies of the currency master table.
INSERT INTO KZBASELIMIT (USER_ID, TABLE_NAME, CONDITION) VALUES
    ('TESTER', 'CMSMF', 'MF001 IN (''RMB'', ''USD'', ''HKD'')');

-- SYS001 date kind (1 Y/M/D, 2 M/D/Y, 3 D/M/Y, 4 and 5 years from 1912 with 2 or 3 digits),
-- SYS002 date separator, SYS003 company currency, SYS024 optional field lists hidden
-- (0 none), SYS053-SYS056 code entry of items, customers, suppliers, accounts (1 as typed,
-- 2 lookup by name, 3 lookup by code), SYS060 latest rule, SYS068 decimals of quantities,
-- SYS150 Y parse the select lists, SYS151 default record limit of a query, SYS174 rule
-- table, KZN002 short company name shown in window captions.
INSERT INTO KZSYSVAL (COMPANY, NAME, VALUE) VALUES
    ('KZN', 'KZN002', 'KZN演示公司'),
    ('KZN', 'SYS001', '1'),
    ('KZN', 'SYS002', '/'),
    ('KZN', 'SYS003', 'RMB'),
    ('KZN', 'SYS024', '0'),
    ('KZN', 'SYS053', '3'),
    ('KZN', 'SYS054', '3'),
    ('KZN', 'SYS055', '3'),
    ('KZN', 'SYS056', '3'),
    ('KZN', 'SYS060', 'Y'),
    ('KZN', 'SYS068', '3'),
    ('KZN', 'SYS150', 'Y'),
    ('KZN', 'SYS151', '1000'),
    ('KZN', 'SYS174', '1'),
    ('PRTest65', 'KZN002', '程序测试'),
    ('PRTest65', 'SYS001', '1'),
    ('PRTest65', 'SYS002', '/'),
    ('DEMO2', 'KZN002', '第二演示公司'),
    ('DEMO2', 'SYS001', '5'),
    ('DEMO2', 'SYS002', '/'),
    ('DEMO2', 'SYS003', 'NTD'),
    ('DEMO2', 'SYS024', '2'),
    ('DEMO2', 'SYS053', '1'),
    ('DEMO2', 'SYS054', '2'),
    ('DEMO2', 'SYS055', '2'),
    ('DEMO2', 'SYS056', '1'),
    ('DEMO2', 'SYS060', 'N'),
    ('DEMO2', 'SYS068', '2'),
    ('DEMO2', 'SYS150', 'Y'),
    ('DEMO2', 'SYS151', '500'),
    ('DEMO2', 'SYS174', '2');

-- =============================================================================================
-- ADM: systems, programs, tables
-- =============================================================================================

INSERT INTO ADMMA (MA001, MA002, MA003, MA004, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('ADM', '系统管理', '用户、权限、作业程序与系统参数的管理', 'BASE', 'KZN', 'DS', 'ADMIN', '20230103', '', '', 1),
    ('CMS', '共用设置', '币种、单据性质等各系统共用的基础设置', 'BASE', 'KZN', 'DS', 'ADMIN', '20230103', '', '', 1),
    ('INV', '库存管理', '品号、仓库与库存交易', 'LOG', 'KZN', 'DS', 'ADMIN', '20230104', 'DS', '20240212', 2),
    ('COP', '订单管理', '客户、报价与订单', 'LOG', 'KZN', 'DS', 'ADMIN', '20230104', '', '', 1),
    ('PUR', '采购管理', '供应商、请购与采购', 'LOG', 'KZN', 'DS', 'ADMIN', '20230104', '', '', 1),
    ('ACT', '会计总账', '会计科目、凭证与总账', 'FIN', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('FAS', '固定资产', '资产卡片、折旧与处分', 'FIN', 'KZN', 'TESTER', 'MIS', '20230320', '', '', 1),
    ('MOC', '生产管理', '工单、领料与完工入库', 'MFG', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231108', 3),
    ('BOM', '产品结构', '材料清单与工艺路线', 'MFG', 'KZN', 'OLDUSER', 'SALES', '20230411', '', '', 1),
    ('QMS', '品质管理', '', 'MFG', 'KZN', 'TESTER', 'MIS', '20230518', '', '', 1),
    ('CNT', '辅助查询', '信息笔数等辅助查询工具', 'TOOL', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1);

-- MB003 names the report whose print formats (WARRANT) a program offers.
INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011, MB012, MB013, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('ADMI02', '系统信息建立作业', '', 'ADM', '1', 'ADMI02C.so', '1.0.0', 'N', 'W', '1102', 'System Setup', '系統信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ADMI03', '表/文档信息建立作业', '', 'ADM', '1', 'ADMI03C.so', '1.0.0', 'N', 'W', '1103', 'Table and Document Setup', '表/文檔信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ADMI05', '作业程序信息建立作业', '', 'ADM', '1', 'ADMI05C.so', '1.0.0', 'N', 'W', '1105', 'Program Setup', '作業程序信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ADMI08', '用户权限设置作业', '', 'ADM', '1', 'ADMI08C.so', '1.0.2', 'N', '', '1108', 'User Rights Setup', '用戶權限設置作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ADMI11', '自定义字段设置作业', '', 'ADM', '1', 'ADMI11C.so', '1.0.0', 'N', 'W', '1111', 'User-defined Field Setup', '自定義字段設置作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ADMI12', '颜色管理设置作业', '', 'ADM', '1', 'ADMI12C.so', '1.0.0', 'N', 'W', '1112', 'Colour Rule Setup', '顏色管理設置作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('CMSI03', '单据性质设置作业', '', 'CMS', '1', 'CMSI03C.so', '1.0.0', 'N', 'W', '1103', 'Document Kind Setup', '單據性質設置作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('CMSI09', '币种信息建立作业', '', 'CMS', '1', 'CMSI09C.so', '1.0.0', 'N', 'W', '1109', 'Currency Setup', '幣種信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('INVI02', '品号信息建立作业', 'INVR01', 'INV', '1', 'INVI02C.so', '1.2.0', 'Y', 'W', '1102', 'Item Master Maintenance', '品號信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('INVQ01', '库存交易明细查询作业', '', 'INV', '2', 'INVQ01C.so', '1.0.0', 'N', 'W', '1401', 'Stock Transaction Query', '庫存交易明細查詢作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('INVR01', '品号信息清单', 'INVR01', 'INV', '3', 'INVR01C.so', '1.0.0', 'N', 'E', '', 'Item List', '品號信息清單', '报表作业，无帮助主题', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('COPI01', '客户信息建立作业', 'COPR01', 'COP', '1', 'COPI01C.so', '1.1.0', 'Y', 'W', '1101', 'Customer Maintenance', '客戶信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('COPI06', '订单建立作业', 'COPR03', 'COP', '1', 'COPI06C.so', '1.3.1', 'Y', 'W', '1106', 'Sales Order Entry', '訂單建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('COPR03', '订单明细表', 'COPR03', 'COP', '3', 'COPR03C.so', '1.0.0', 'N', 'E', '', 'Sales Order Detail Report', '訂單明細表', '报表作业，无帮助主题', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('PURI01', '供应商信息建立作业', '', 'PUR', '1', 'PURI01C.so', '1.1.0', 'Y', 'W', '1101', 'Supplier Maintenance', '供應商信息建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('PURI07', '采购单建立作业', '', 'PUR', '1', 'PURI07C.so', '1.0.0', 'Y', 'W', '1107', 'Purchase Order Entry', '採購單建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ACTI03', '会计科目建立作业', '', 'ACT', '1', 'ACTI03C.so', '1.0.0', 'N', 'W', '1103', 'Chart of Accounts', '會計科目建立作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('ACTQ02', '科目余额查询作业', '', 'ACT', '2', 'ACTQ02C.so', '1.0.0', 'N', 'W', '1402', 'Account Balance Query', '科目餘額查詢作業', '', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('CNTQ08', '信息笔数查询作业', 'CNTR08', 'CNT', '2', 'CNTQ08C.so', '880902-0.00.01', 'N', 'W', '1408', 'Record Count Query', '信息筆數查詢作業', '按系统列出各表/文档的种类与信息笔数', 'KZN', 'DS', 'ADMIN', '20230601', '', '', 1),
    ('TSTQ01', '测试查询作业', '', 'CNT', '2', 'TSTQ01C.so', '0.0.1', 'N', 'Z', '1401', 'Test Query', '測試查詢作業', '开发测试用，正式环境不开放', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1);

-- Every table of this database, plus ADMMQ, PURTC, PURTD, MOCTA and BOMMC, which are
-- registered but not created (a company that has not taken those modules into use).
INSERT INTO ADMMC (MC001, MC002, MC003, MC004, MC005, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('ADMMA', '系统信息档', '1', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMMB', '作业程序信息档', '1', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMMC', '表/文档信息档', '2', 'ADM', '系统信息档的单身', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMMD', '自定义字段标签档', '7', 'ADM', '', 'KZN', 'TESTER', 'MIS', '20230615', 'DS', '20240110', 2),
    ('ADMMQ', '编码规则设置档', '8', 'ADM', '本公司未启用', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMMR', '字段链接设置档', '7', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMNH', '颜色管理设置档', '7', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMTK', '自定义字段方案单头档', '1', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ADMTL', '自定义字段方案单身档', '2', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ATTACH', '附件信息档', '8', 'ADM', '各作业记录的附件', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('DOCUS', '文档登记档', '8', 'ADM', '文档服务登记的文档与版本', 'KZN', 'TESTER', 'MIS', '20230615', 'DS', '20240110', 2),
    ('ATTACHFILE', '附件内容档', '8', 'ADM', '附件的文件内容', 'KZN', 'KZ', 'DEV', '20240310', '', '', 1),
    ('DOCUSFILE', '文档内容档', '8', 'ADM', '文档各版本的文件内容', 'KZN', 'KZ', 'DEV', '20240310', '', '', 1),
    ('F2LINK', '开窗链接设置档', '7', 'ADM', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('WARRANT', '凭证格式登记档', '8', 'ADM', '报表的打印格式', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('KZCHECK', '检查定义档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZBASELIMIT', '基础数据权限档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZCOMPANY', '公司信息档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZCONDITION', '查询方案档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZCOUNTER', '序号计数档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZLOOKUP', '开窗定义档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZMESSAGE', '信息代码档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZNUMFD', '数值字段精度档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZPOWER', '用户作业权限档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZPROGRAM', '作业主表设置档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZQUERY', '查询作业登记档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZSYSVAL', '系统参数档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZUSER', '用户信息档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('KZUSERDEF', '用户自定义设置档', '7', 'ADM', '应用服务器自用', 'KZN', 'KZ', 'DEV', '20240301', '', '', 1),
    ('CMSMF', '币种信息档', '1', 'CMS', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('CMSMV', '单据性质设置档', '1', 'CMS', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('INVMB', '品号信息档', '1', 'INV', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('INVLA', '库存交易明细档', '5', 'INV', '进货、领料、销货、调拨的每一笔异动', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('COPMA', '客户信息档', '1', 'COP', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('COPTC', '订单单头档', '3', 'COP', '', 'KZN', 'TESTER', 'MIS', '20230615', 'DS', '20240110', 2),
    ('COPTD', '订单单身档', '4', 'COP', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('PURMA', '供应商信息档', '1', 'PUR', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('PURTC', '采购单头档', '3', 'PUR', '本公司未启用', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('PURTD', '采购单身档', '4', 'PUR', '本公司未启用', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ACTMA', '会计科目档', '1', 'ACT', '', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('ACTMB', '科目月余额档', '6', 'ACT', '每月结账后更新', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1),
    ('MOCTA', '工单单头档', '3', 'MOC', '本公司未启用', 'KZN', 'TESTER', 'MIS', '20230615', 'DS', '20240110', 2),
    ('BOMMC', '产品结构单头档', '1', 'BOM', '本公司未启用', 'KZN', 'DS', 'ADMIN', '20230603', '', '', 1);

INSERT INTO ADMMD (MD001, MD002, MD003, MD004, MD005, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('INVMB', 'UDF01', '产地', 'Origin', '', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('INVMB', 'UDF02', '品名规格', 'Name and model', '由品名与规格自动组成', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('INVMB', 'UDF51', '净重(kg)', 'Net weight (kg)', '', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('COPMA', 'UDF01', '统一社会信用代码', 'Credit code', '', 'KZN', 'DS', 'ADMIN', '20231012', '', '', 1),
    ('COPMA', 'UDF02', '交易币种名称', 'Currency name', '由交易币种自动带出', 'KZN', 'DS', 'ADMIN', '20231012', '', '', 1);

-- Grid links: MR004/MR005 of program MR001 open program MR006 on MR007/MR008. Lines with a
-- selector column MR003 apply when that column holds MR010.
INSERT INTO ADMMR (MR001, MR002, MR003, MR004, MR005, MR006, MR007, MR008, MR009, MR010, MR011, MR012, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('CNTQ08', '0001', '', 'MA001', 'MA001', 'ADMI02', 'MA001', 'MA001', '', '', '0001', '系统编号链接到系统信息建立作业', 'KZN', 'DS', 'ADMIN', '20231101', '', '', 1),
    ('INVI02', '0001', '', 'MB007', 'MB007', 'PURI01', 'MA001', 'MA001', '', '', '0001', '主供应商', 'KZN', 'DS', 'ADMIN', '20231101', '', '', 1),
    ('INVI02', '0002', '', 'MB012', 'MB012', 'CMSI09', 'MF001', 'MF001', '', '', '0002', '计价币种', 'KZN', 'DS', 'ADMIN', '20231101', '', '', 1),
    ('COPI01', '0001', '', 'MA007', 'MA007', 'CMSI09', 'MF001', 'MF001', '', '', '0001', '交易币种', 'KZN', 'DS', 'ADMIN', '20231101', '', '', 1),
    ('COPI06', '0001', '', 'TC004', 'TC004', 'COPI01', 'MA001', 'MA001', '', '', '0001', '客户', 'KZN', 'DS', 'ADMIN', '20231102', '', '', 1),
    ('COPI06', '0002', '', 'TC001', 'TC002', 'COPR03', 'TC001', 'TC001', '-', '', '0002', '单别与单号以-连接', 'KZN', 'DS', 'ADMIN', '20231102', '', '', 1),
    ('INVQ01', '0001', 'LA002', 'LA002', 'LA003', 'PURI07', 'TC001', 'TC002', '', '1101', '0001', '进货单', 'KZN', 'DS', 'ADMIN', '20231103', '', '', 1),
    ('INVQ01', '0002', 'LA002', 'LA002', 'LA003', 'COPI06', 'TC001', 'TC002', '', '2301', '0002', '销货单', 'KZN', 'DS', 'ADMIN', '20231103', '', '', 1),
    ('ACTQ02', '0001', '', 'MB001', 'MB001', 'ACTI03', 'MA001', 'MA001', '', '', '0001', '会计科目', 'KZN', 'DS', 'ADMIN', '20231103', '', '', 1);

-- Colour rules: each condition is a condition on the program's main table, colours are
-- decimal colour numbers (blue, green, red bytes), $$ stands for the database prefix.
INSERT INTO ADMNH (NH001, NH002, NH003, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('CNTQ08', '按系统类别着色', '<colormanager><head><component name="gdHead" enable="Y"><condition value="ADMMA.MA004=''FIN''" colorx="0" bkcolor="13434879" msg="财务类系统"/><condition value="ADMMA.MA001 IN (SELECT MC004 FROM $$ADMMC ADMMC WHERE MC003 IN (''3'',''4''))" colorx="16711680" bkcolor="16777215" msg="含交易单据的系统"/><condition value="ADMMA.MA003=''''" colorx="255" bkcolor="15790320" msg="未填写备注"/></component><component name="edMA002" enable="Y"><condition value="ADMMA.MA004=''FIN''" colorx="128" bkcolor="13434879" msg="财务类系统"/></component><component name="edMA003" enable="N"><condition value="ADMMA.MA003=''''" colorx="255" bkcolor="16777215" msg="未填写备注"/></component></head></colormanager>', 'KZN', 'DS', 'ADMIN', '20231120', '', '', 1),
    ('INVI02', '失效品号与高存量品号着色', '<colormanager><head><component name="gdHead" enable="Y"><condition value="INVMB.MB015=''N''" colorx="8421504" bkcolor="16777215" msg="已失效品号"/><condition value="INVMB.MB009&gt;=400" colorx="0" bkcolor="13434828" msg="安全存量400以上"/></component><component name="edMB002" enable="Y"><condition value="INVMB.MB015=''N''" colorx="255" bkcolor="16777215" msg="已失效品号"/></component></head></colormanager>', 'KZN', 'DS', 'ADMIN', '20231121', '', '', 1);

INSERT INTO ADMTK (TK001, TK002, TK003, TK004, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('INV01', '品号自定义字段', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('COP01', '客户自定义字段', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231012', '', '', 1),
    ('OLD01', '旧版客户字段', 'N', '已停用，保留备查', 'KZN', 'OLDUSER', 'SALES', '20230520', '', '', 1);

-- TL012 lists the related columns (table, dot, column and one closing character), TL013 names
-- the query and TL014 computes the value from the related columns, one ? each, in order.
INSERT INTO ADMTL (TL001, TL002, TL003, TL004, TL005, TL006, TL007, TL008, TL009, TL010, TL011, TL012, TL013, TL014, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('INV01', '0001', 'INVI02', 'INVMB', 'Z01', 'UDF02', '品名规格', 'C', '品名与规格以空格连接', 'Y', '0001', 'INVMB.MB002,;INVMB.MB003,', 'INVUDF02', 'SELECT CAST(? AS VARCHAR(60)) || '' '' || CAST(? AS VARCHAR(60))', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('INV01', '0002', 'INVI02', 'INVMB', 'Z01', 'UDF01', '产地', 'C', '新建品号的默认产地', 'Y', '0002', '', 'INVUDF01', 'SELECT ''中国大陆''', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('INV01', '0003', 'INVI02', 'INVMB', 'Z01', 'UDF51', '净重(kg)', 'N', '暂不使用', 'N', '0003', 'INVMB.MB009,', 'INVUDF51', 'SELECT 0', 'KZN', 'DS', 'ADMIN', '20231010', '', '', 1),
    ('COP01', '0001', 'COPI01', 'COPMA', 'Z01', 'UDF02', '交易币种名称', 'C', '由交易币种带出名称', 'Y', '0001', 'COPMA.MA007,', 'COPUDF02', 'SELECT MF002 FROM CMSMF WHERE MF001 = ?', 'KZN', 'DS', 'ADMIN', '20231012', '', '', 1),
    ('OLD01', '0001', 'COPI01', 'COPMA', 'Z01', 'UDF01', '旧客户编号', 'C', '', 'Y', '0001', 'COPMA.MA001,', 'OLDUDF01', 'SELECT CAST(? AS VARCHAR(20))', 'KZN', 'OLDUSER', 'SALES', '20230520', '', '', 1);

INSERT INTO F2LINK (LK001, LK002, LK003, LK004, LK005, LK006, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('1', 'COPMA', '01', 'COPMA', '61', '客户', 'KZN', 'DS', 'ADMIN', '20231015', '', '', 1),
    ('1', 'PURMA', '01', 'PURMA', '68', '供应商', 'KZN', 'DS', 'ADMIN', '20231015', '', '', 1),
    ('1', 'INVMB', '01', 'INVMB', '63', '品号', 'KZN', 'DS', 'ADMIN', '20231015', '', '', 1),
    ('1', 'ACTMA', '01', 'ACTMA', '66', '会计科目', 'KZN', 'DS', 'ADMIN', '20231015', '', '', 1),
    ('1', 'CMSMF', '01', 'CMSMF', '01', '币种', 'KZN', 'DS', 'ADMIN', '20231015', '', '', 1);

INSERT INTO WARRANT (NT001, NT002, NT003, NT004, NT005, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('CNTR08', '信息笔数清单', 'reports/CNTR08_01.rpt', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231201', '', '', 1),
    ('CNTR08', '信息笔数清单(含备注)', 'reports/CNTR08_02.rpt', 'N', '', 'KZN', 'DS', 'ADMIN', '20231201', '', '', 1),
    ('INVR01', '品号清单', 'reports/INVR01_01.rpt', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231201', '', '', 1),
    ('INVR01', '品号标签(60x40)', 'reports/INVR01_02.rpt', 'N', '条码标签纸', 'KZN', 'DS', 'ADMIN', '20231202', '', '', 1),
    ('INVR01-EN', 'Item List', 'reports/INVR01_EN.rpt', 'N', '英文版', 'KZN', 'TESTER', 'MIS', '20240115', '', '', 1),
    ('COPR03', '订单明细表', 'reports/COPR03_01.rpt', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231203', '', '', 1),
    ('COPR03', '订单明细表(A4横式)', 'reports/COPR03_02.rpt', 'N', '', 'KZN', 'DS', 'ADMIN', '20231203', '', '', 1),
    ('COPR01', '客户通讯录', 'reports/COPR01_01.rpt', 'Y', '', 'KZN', 'DS', 'ADMIN', '20231203', '', '', 1);

-- =============================================================================================
-- CMS: currencies and document kinds
-- =============================================================================================

-- MF003-MF006: decimals of unit prices, amounts, unit costs and total costs.
INSERT INTO CMSMF (MF001, MF002, MF003, MF004, MF005, MF006, MF007, MF008, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('RMB', '人民币', 4, 2, 4, 2, 1.0, 'Chinese Yuan', 'KZN', 'DS', 'ADMIN', '20230103', '', '', 1),
    ('USD', '美元', 4, 2, 4, 2, 7.1, 'US Dollar', 'KZN', 'DS', 'ADMIN', '20230103', 'DS', '20240301', 5),
    ('NTD', '新台币', 3, 0, 3, 0, 0.225, 'New Taiwan Dollar', 'KZN', 'DS', 'ADMIN', '20230103', '', '', 1),
    ('EUR', '欧元', 4, 2, 4, 2, 7.75, 'Euro', 'KZN', 'DS', 'ADMIN', '20230103', 'DS', '20240301', 4),
    ('JPY', '日元', 2, 0, 2, 0, 0.048, 'Japanese Yen', 'KZN', 'DS', 'ADMIN', '20230103', '', '', 1),
    ('HKD', '港币', 4, 2, 4, 2, 0.91, 'Hong Kong Dollar', 'KZN', 'TESTER', 'MIS', '20230902', '', '', 1);

INSERT INTO CMSMV (MV001, MV002, MV003, MV004, MV005, MV006, MV007, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('1101', '进货单', 'INV', '2', 5, 'INVI05', 'Y', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('1201', '领料单', 'INV', '2', 5, 'INVI06', 'N', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('1301', '退料单', 'INV', '2', 5, 'INVI06', 'N', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('1401', '调拨单', 'INV', '3', 11, 'INVI07', 'N', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('2201', '客户订单', 'COP', '2', 5, 'COPI06', 'Y', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('2301', '销货单', 'COP', '2', 5, 'COPI08', 'Y', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('2401', '销退单', 'COP', '2', 5, 'COPI09', 'Y', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('3301', '采购单', 'PUR', '2', 5, 'PURI07', 'Y', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('3401', '进货验收单', 'PUR', '1', 3, 'PURI09', 'N', 'KZN', 'DS', 'ADMIN', '20230110', '', '', 1),
    ('5101', '记账凭证', 'ACT', '2', 5, 'ACTI10', 'Y', 'KZN', 'DS', 'ADMIN', '20230112', '', '', 1),
    ('5102', '转账凭证', 'ACT', '2', 5, 'ACTI10', 'Y', 'KZN', 'DS', 'ADMIN', '20230112', '', '', 1),
    ('5103', '收款凭证', 'ACT', '2', 5, 'ACTI10', 'Y', 'KZN', 'DS', 'ADMIN', '20230112', '', '', 1),
    ('5104', '付款凭证', 'ACT', '2', 5, 'ACTI10', 'Y', 'KZN', 'DS', 'ADMIN', '20230112', '', '', 1),
    ('5201', '工单', 'MOC', '2', 5, 'MOCI02', 'N', 'KZN', 'TESTER', 'MIS', '20230301', '', '', 1);

-- =============================================================================================
-- PUR, COP, ACT: suppliers, customers, accounts
-- =============================================================================================

INSERT INTO PURMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, MA009, MA010, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('V0001', '金源钢铁', '苏州金源钢铁有限公司', '李洋', '0512-39728350', '苏州市工业园区星湖街10号', 'RMB', '月结30天', 'Y', '20180101', 'KZN', 'TESTER', 'MIS', '20180101', 'DS', '20240120', 2),
    ('V0002', '中科铝业', '南京中科铝业有限公司', '周建华', '025-40962917', '南京市江宁区将军大道27号', 'RMB', '电汇T/T 30天', 'Y', '20190608', 'KZN', 'DS', 'ADMIN', '20190608', '', '', 2),
    ('V0003', '鼎盛元件', '广州鼎盛电子元件有限公司', '郭磊', '020-42197484', '广州市黄埔区科学大道44号', 'RMB', '预付30%余款月结30天', 'Y', '20201115', 'KZN', 'DS', 'ADMIN', '20201115', '', '', 3),
    ('V0004', '联华五金', '厦门联华五金制品有限公司', '张霞', '0592-43432051', '厦门市湖里区火炬路61号', 'RMB', '货到付款', 'Y', '20210422', 'KZN', 'DS', 'ADMIN', '20210422', '', '', 1),
    ('V0005', '华通纸品', '青岛华通纸品包装有限公司', '吴丽', '0532-44666618', '青岛市黄岛区长江中路78号', 'RMB', '月结90天', 'Y', '20220901', 'KZN', 'TESTER', 'MIS', '20220901', 'DS', '20240120', 2),
    ('V0006', 'Tokyo Denshi', 'Tokyo Denshi Co., Ltd.', 'Yamada Taro', '+81-3-5555-0123', '2-1-5 Shiba, Minato-ku, Tokyo', 'JPY', '月结60天', 'Y', '20230208', 'KZN', 'DS', 'ADMIN', '20230208', '', '', 3),
    ('V0007', '远航化工', '郑州远航化工有限公司', '刘敏', '0371-47135752', '郑州市高新区科学大道112号', 'RMB', '月结30天', 'Y', '20180715', 'KZN', 'DS', 'ADMIN', '20180715', '', '', 1),
    ('V0008', '新创线缆', '杭州新创线缆有限公司', '徐涛', '0571-48370319', '杭州市滨江区江南大道129号', 'RMB', '电汇T/T 30天', 'Y', '20191222', 'KZN', 'DS', 'ADMIN', '20191222', '', '', 2),
    ('V0009', '盛世半导体', '无锡盛世半导体有限公司', '林芳', '0510-49604886', '无锡市新吴区长江路146号', 'RMB', '预付30%余款月结30天', 'Y', '20200501', 'KZN', 'TESTER', 'MIS', '20200501', 'DS', '20240120', 2),
    ('V0010', '恒信模具', '东莞恒信精密模具有限公司', '陈杰', '0769-50839453', '东莞市长安镇振安路163号', 'RMB', '货到付款', 'Y', '20211008', 'KZN', 'DS', 'ADMIN', '20211008', '', '', 1),
    ('V0011', '精工钢铁', '北京精工钢铁有限公司', '孙国庆', '010-52074020', '北京市海淀区上地信息路180号', 'RMB', '月结90天', 'Y', '20220315', 'KZN', 'DS', 'ADMIN', '20220315', '', '', 2),
    ('V0012', '宏达铝业', '济南宏达铝业有限公司', '罗勇', '0531-53308587', '济南市高新区舜华路197号', 'RMB', '月结60天', 'N', '20230822', 'KZN', 'DS', 'ADMIN', '20230822', '', '', 3),
    ('V0013', '海纳元件', '武汉海纳电子元件有限公司', '杨志刚', '027-54543154', '武汉市东湖高新区光谷大道214号', 'RMB', '月结30天', 'Y', '20180101', 'KZN', 'TESTER', 'MIS', '20180101', 'DS', '20240120', 2),
    ('V0014', '瑞丰五金', '上海瑞丰五金制品有限公司', '马军', '021-55777721', '上海市浦东新区张江路231号', 'RMB', '电汇T/T 30天', 'Y', '20190608', 'KZN', 'DS', 'ADMIN', '20190608', '', '', 2),
    ('V0015', '天成纸品', '宁波天成纸品包装有限公司', '高平', '0574-57012288', '宁波市北仑区明州路248号', 'RMB', '预付30%余款月结30天', 'Y', '20201115', 'KZN', 'DS', 'ADMIN', '20201115', '', '', 3),
    ('V0016', '同创塑料', '深圳同创塑料原料有限公司', '黄强', '0755-58246855', '深圳市南山区科技园南路265号', 'RMB', '货到付款', 'Y', '20210422', 'KZN', 'DS', 'ADMIN', '20210422', '', '', 1),
    ('V0017', '博远化工', '佛山博远化工有限公司', '朱秀英', '0757-59481422', '佛山市顺德区容桂大道282号', 'RMB', '月结90天', 'Y', '20220901', 'KZN', 'TESTER', 'MIS', '20220901', 'DS', '20240120', 2),
    ('V0018', '新竹晶元', '新竹晶元科技股份有限公司', '林志明', '+886-3-5770-123', '新竹科学园区研发一路12号', 'NTD', '月结60天', 'Y', '20230208', 'KZN', 'DS', 'ADMIN', '20230208', '', '', 3),
    ('V0019', '永泰半导体', '成都永泰半导体有限公司', '赵明', '028-61950556', '成都市高新区天府大道16号', 'RMB', '月结30天', 'Y', '20180715', 'KZN', 'DS', 'ADMIN', '20180715', '', '', 1),
    ('V0020', '百川模具', '长沙百川精密模具有限公司', '胡娜', '0731-63185123', '长沙市岳麓区麓谷大道33号', 'RMB', '电汇T/T 30天', 'Y', '20191222', 'KZN', 'DS', 'ADMIN', '20191222', '', '', 2),
    ('V0021', '金源钢铁', '苏州金源钢铁有限公司', '李娟', '0512-64419690', '苏州市工业园区星湖街50号', 'RMB', '预付30%余款月结30天', 'Y', '20200501', 'KZN', 'TESTER', 'MIS', '20200501', 'DS', '20240120', 2),
    ('V0022', '中科铝业', '南京中科铝业有限公司', '周伟', '025-65654257', '南京市江宁区将军大道67号', 'RMB', '货到付款', 'Y', '20211008', 'KZN', 'DS', 'ADMIN', '20211008', '', '', 1),
    ('V0023', '鼎盛元件', '广州鼎盛电子元件有限公司', '郭艳', '020-66888824', '广州市黄埔区科学大道84号', 'RMB', '月结90天', 'Y', '20220315', 'KZN', 'DS', 'ADMIN', '20220315', '', '', 2),
    ('V0024', 'SV Components', 'Silicon Valley Components LLC', 'John Miller', '+1-408-555-0199', '2450 Mission College Blvd, Santa Clara, CA', 'USD', '月结60天', 'Y', '20230822', 'KZN', 'DS', 'ADMIN', '20230822', '', '', 3),
    ('V0025', '华通纸品', '青岛华通纸品包装有限公司', '吴洋', '0532-69357958', '青岛市黄岛区长江中路118号', 'RMB', '月结30天', 'Y', '20180101', 'KZN', 'TESTER', 'MIS', '20180101', 'DS', '20240120', 2),
    ('V0026', '立达塑料', '重庆立达塑料原料有限公司', '何建华', '023-70592525', '重庆市渝北区金开大道135号', 'RMB', '电汇T/T 30天', 'Y', '20190608', 'KZN', 'DS', 'ADMIN', '20190608', '', '', 2),
    ('V0027', '远航化工', '郑州远航化工有限公司', '刘磊', '0371-71827092', '郑州市高新区科学大道152号', 'RMB', '预付30%余款月结30天', 'N', '20201115', 'KZN', 'DS', 'ADMIN', '20201115', '', '', 3),
    ('V0028', '新创线缆', '杭州新创线缆有限公司', '徐霞', '0571-73061659', '杭州市滨江区江南大道169号', 'RMB', '货到付款', 'Y', '20210422', 'KZN', 'DS', 'ADMIN', '20210422', '', '', 1),
    ('V0029', '盛世半导体', '无锡盛世半导体有限公司', '林丽', '0510-74296226', '无锡市新吴区长江路186号', 'RMB', '月结90天', 'Y', '20220901', 'KZN', 'TESTER', 'MIS', '20220901', 'DS', '20240120', 2),
    ('V0030', '恒信模具', '东莞恒信精密模具有限公司', '陈超', '0769-75530793', '东莞市长安镇振安路203号', 'RMB', '月结60天', 'Y', '20230208', 'KZN', 'DS', 'ADMIN', '20230208', '', '', 3);

INSERT INTO COPMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, MA009, MA010, MA011, MA012, UDF01, UDF02, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('C0001', '华通电子', '上海华通电子科技有限公司', '王伟', '021-68000000', '上海市浦东新区张江路1号', 'RMB', 50000, 'DS', '华东', '20180101', 'Y', '91310000MA01000000', '人民币', 'KZN', 'DS', 'ADMIN', '20180101', '', '', 1),
    ('C0002', '新创五金', '苏州新创精密五金有限公司', '赵艳', '0512-69234567', '苏州市工业园区星湖街14号', 'RMB', 900000, 'TESTER', '华东', '20190812', 'Y', '91311733MA01007919', '人民币', 'KZN', 'TESTER', 'MIS', '20190812', '', '', 1),
    ('C0003', '精工塑胶', '杭州精工塑胶制品有限公司', '胡晓燕', '0571-70469134', '杭州市滨江区江南大道27号', 'RMB', 750000, 'DS', '华东', '20200323', 'Y', '91313466MA01015838', '人民币', 'KZN', 'DS', 'ADMIN', '20200323', '', '', 1),
    ('C0004', '瑞丰汽配', '宁波瑞丰汽车零部件有限公司', '李洋', '0574-71703701', '宁波市北仑区明州路40号', 'RMB', 600000, 'OLDUSER', '华东', '20211006', 'Y', '91315199MA01023757', '人民币', 'KZN', 'DS', 'ADMIN', '20211006', '', '', 2),
    ('C0005', '博远贸易', '南京博远贸易有限公司', '周建华', '025-72938268', '南京市江宁区将军大道53号', 'RMB', 450000, 'DS', '华东', '20220517', 'Y', '91316932MA01031676', '人民币', 'KZN', 'DS', 'ADMIN', '20220517', '', '', 1),
    ('C0006', '百川包装', '无锡百川包装材料有限公司', '郭磊', '0510-74172835', '无锡市新吴区长江路66号', 'RMB', 300000, 'TESTER', '华东', '20231228', 'Y', '91318665MA01039595', '人民币', 'KZN', 'DS', 'ADMIN', '20231228', '', '', 2),
    ('C0007', '鼎盛通讯', '深圳鼎盛通讯设备有限公司', '张霞', '0755-75407402', '深圳市南山区科技园南路79号', 'RMB', 150000, 'DS', '华南', '20180711', 'Y', '91320398MA01047514', '人民币', 'KZN', 'TESTER', 'MIS', '20180711', '', '', 1),
    ('C0008', '立达机械', '广州立达机械设备有限公司', '吴丽', '020-76641969', '广州市黄埔区科学大道92号', 'RMB', 1000000, 'OLDUSER', '华南', '20190222', 'Y', '91322131MA01055433', '人民币', 'KZN', 'OLDUSER', 'SALES', '20190222', 'DS', '20240208', 3),
    ('C0009', '盛世自动化', '东莞盛世自动化技术有限公司', '何超', '0769-77876536', '东莞市长安镇振安路105号', 'RMB', 850000, 'DS', '华南', '20200905', 'Y', '91323864MA01063352', '人民币', 'KZN', 'DS', 'ADMIN', '20200905', '', '', 1),
    ('C0010', '宏达照明', '佛山宏达照明电器有限公司', '刘敏', '0757-79111103', '佛山市顺德区容桂大道118号', 'RMB', 700000, 'TESTER', '华南', '20210416', 'Y', '91325597MA01071271', '人民币', 'KZN', 'DS', 'ADMIN', '20210416', '', '', 2),
    ('C0011', '天成电子', '厦门天成电子科技有限公司', '徐涛', '0592-80345670', '厦门市湖里区火炬路131号', 'RMB', 550000, 'DS', '华南', '20221127', 'Y', '91327330MA01079190', '人民币', 'KZN', 'DS', 'ADMIN', '20221127', '', '', 1),
    ('C0012', '嘉禾五金', '北京嘉禾精密五金有限公司', '林芳', '010-81580237', '北京市海淀区上地信息路144号', 'RMB', 400000, 'OLDUSER', '华北', '20230610', 'Y', '91329063MA01087109', '人民币', 'KZN', 'TESTER', 'MIS', '20230610', '', '', 1),
    ('C0013', 'Pacific Rim', 'Pacific Rim Trading Inc.', 'David Chen', '+1-213-555-0147', '880 S Figueroa St, Los Angeles, CA', 'USD', 250000, 'DS', '海外', '20180121', 'Y', '91330796MA01095028', '美元', 'KZN', 'DS', 'ADMIN', '20180121', '', '', 1),
    ('C0014', '联华汽配', '青岛联华汽车零部件有限公司', '孙国庆', '0532-84049371', '青岛市黄岛区长江中路170号', 'RMB', 100000, 'TESTER', '华北', '20190804', 'Y', '91332529MA01102947', '人民币', 'KZN', 'DS', 'ADMIN', '20190804', '', '', 2),
    ('C0015', '远航贸易', '济南远航贸易有限公司', '罗勇', '0531-85283938', '济南市高新区舜华路183号', 'RMB', 950000, 'DS', '华北', '20200315', 'Y', '91334262MA01110866', '人民币', 'KZN', 'DS', 'ADMIN', '20200315', '', '', 1),
    ('C0016', '恒信包装', '成都恒信包装材料有限公司', '杨志刚', '028-86518505', '成都市高新区天府大道196号', 'RMB', 800000, 'OLDUSER', '西南', '20211026', 'Y', '91335995MA01118785', '人民币', 'KZN', 'DS', 'ADMIN', '20211026', '', '', 2),
    ('C0017', '海纳通讯', '重庆海纳通讯设备有限公司', '马军', '023-87753072', '重庆市渝北区金开大道209号', 'RMB', 650000, 'DS', '西南', '20220509', 'Y', '91337728MA01126704', '人民币', 'KZN', 'TESTER', 'MIS', '20220509', '', '', 1),
    ('C0018', '同创机械', '武汉同创机械设备有限公司', '高平', '027-88987639', '武汉市东湖高新区光谷大道222号', 'RMB', 500000, 'TESTER', '华中', '20231220', 'Y', '91339461MA01134623', '人民币', 'KZN', 'DS', 'ADMIN', '20231220', '', '', 2),
    ('C0019', '永泰自动化', '长沙永泰自动化技术有限公司', '黄强', '0731-90222206', '长沙市岳麓区麓谷大道235号', 'RMB', 350000, 'DS', '华中', '20180703', 'Y', '91341194MA01142542', '人民币', 'KZN', 'OLDUSER', 'SALES', '20180703', 'DS', '20240208', 3),
    ('C0020', '中科照明', '郑州中科照明电器有限公司', '朱秀英', '0371-91456773', '郑州市高新区科学大道248号', 'RMB', 200000, 'OLDUSER', '华中', '20190214', 'N', '91342927MA01150461', '人民币', 'KZN', 'DS', 'ADMIN', '20190214', '', '', 2),
    ('C0021', '华通电子', '上海华通电子科技有限公司', '王静', '021-92691340', '上海市浦东新区张江路261号', 'RMB', 50000, 'DS', '华东', '20200925', 'Y', '91344660MA01158380', '人民币', 'KZN', 'DS', 'ADMIN', '20200925', '', '', 1),
    ('C0022', '新创五金', '苏州新创精密五金有限公司', '赵明', '0512-93925907', '苏州市工业园区星湖街274号', 'RMB', 900000, 'TESTER', '华东', '20210408', 'Y', '91346393MA01166299', '人民币', 'KZN', 'TESTER', 'MIS', '20210408', '', '', 1),
    ('C0023', '精工塑胶', '杭州精工塑胶制品有限公司', '胡娜', '0571-95160474', '杭州市滨江区江南大道287号', 'RMB', 750000, 'DS', '华东', '20221119', 'Y', '91348126MA01174218', '人民币', 'KZN', 'DS', 'ADMIN', '20221119', '', '', 1),
    ('C0024', '瑞丰汽配', '宁波瑞丰汽车零部件有限公司', '李娟', '0574-96395041', '宁波市北仑区明州路300号', 'RMB', 600000, 'OLDUSER', '华东', '20230602', 'Y', '91349859MA01182137', '人民币', 'KZN', 'DS', 'ADMIN', '20230602', '', '', 2),
    ('C0025', '博远贸易', '南京博远贸易有限公司', '周伟', '025-97629608', '南京市江宁区将军大道313号', 'RMB', 450000, 'DS', '华东', '20180113', 'Y', '91351592MA01190056', '人民币', 'KZN', 'DS', 'ADMIN', '20180113', '', '', 1),
    ('C0026', '百川包装', '无锡百川包装材料有限公司', '郭艳', '0510-98864175', '无锡市新吴区长江路326号', 'RMB', 300000, 'TESTER', '华东', '20190824', 'Y', '91353325MA01197975', '人民币', 'KZN', 'DS', 'ADMIN', '20190824', '', '', 2),
    ('C0027', '鼎盛通讯', '深圳鼎盛通讯设备有限公司', '张晓燕', '0755-10098742', '深圳市南山区科技园南路339号', 'RMB', 150000, 'DS', '华南', '20200307', 'Y', '91355058MA01205894', '人民币', 'KZN', 'TESTER', 'MIS', '20200307', '', '', 1),
    ('C0028', 'Nordlicht', 'Nordlicht Elektronik GmbH', 'Anna Weber', '+49-89-5550-2231', 'Leopoldstrasse 120, 80802 Muenchen', 'EUR', 1000000, 'OLDUSER', '海外', '20211018', 'Y', '91356791MA01213813', '欧元', 'KZN', 'DS', 'ADMIN', '20211018', '', '', 2),
    ('C0029', '盛世自动化', '东莞盛世自动化技术有限公司', '何建华', '0769-12567876', '东莞市长安镇振安路365号', 'RMB', 850000, 'DS', '华南', '20220501', 'Y', '91358524MA01221732', '人民币', 'KZN', 'DS', 'ADMIN', '20220501', '', '', 1),
    ('C0030', '宏达照明', '佛山宏达照明电器有限公司', '刘磊', '0757-13802443', '佛山市顺德区容桂大道378号', 'RMB', 700000, 'TESTER', '华南', '20231212', 'Y', '91360257MA01229651', '人民币', 'KZN', 'OLDUSER', 'SALES', '20231212', 'DS', '20240208', 3),
    ('C0031', '天成电子', '厦门天成电子科技有限公司', '徐霞', '0592-15037010', '厦门市湖里区火炬路391号', 'RMB', 550000, 'DS', '华南', '20180723', 'Y', '91361990MA01237570', '人民币', 'KZN', 'DS', 'ADMIN', '20180723', '', '', 1),
    ('C0032', '嘉禾五金', '北京嘉禾精密五金有限公司', '林丽', '010-16271577', '北京市海淀区上地信息路404号', 'RMB', 400000, 'OLDUSER', '华北', '20190206', 'Y', '91363723MA01245489', '人民币', 'KZN', 'TESTER', 'MIS', '20190206', '', '', 1),
    ('C0033', '金源塑胶', '天津金源塑胶制品有限公司', '陈超', '022-17506144', '天津市滨海新区第五大街417号', 'RMB', 250000, 'DS', '华北', '20200917', 'Y', '91365456MA01253408', '人民币', 'KZN', 'DS', 'ADMIN', '20200917', '', '', 1),
    ('C0034', '联华汽配', '青岛联华汽车零部件有限公司', '孙敏', '0532-18740711', '青岛市黄岛区长江中路430号', 'RMB', 100000, 'TESTER', '华北', '20210428', 'Y', '91367189MA01261327', '人民币', 'KZN', 'DS', 'ADMIN', '20210428', '', '', 2),
    ('C0035', '远航贸易', '济南远航贸易有限公司', '罗涛', '0531-19975278', '济南市高新区舜华路443号', 'RMB', 950000, 'DS', '华北', '20221111', 'Y', '91368922MA01269246', '人民币', 'KZN', 'DS', 'ADMIN', '20221111', '', '', 1),
    ('C0036', '恒信包装', '成都恒信包装材料有限公司', '杨芳', '028-21209845', '成都市高新区天府大道456号', 'RMB', 800000, 'OLDUSER', '西南', '20230622', 'Y', '91370655MA01277165', '人民币', 'KZN', 'DS', 'ADMIN', '20230622', '', '', 2),
    ('C0037', '海纳通讯', '重庆海纳通讯设备有限公司', '马杰', '023-22444412', '重庆市渝北区金开大道469号', 'RMB', 650000, 'DS', '西南', '20180105', 'Y', '91372388MA01285084', '人民币', 'KZN', 'TESTER', 'MIS', '20180105', '', '', 1),
    ('C0038', '同创机械', '武汉同创机械设备有限公司', '高国庆', '027-23678979', '武汉市东湖高新区光谷大道482号', 'RMB', 500000, 'TESTER', '华中', '20190816', 'Y', '91374121MA01293003', '人民币', 'KZN', 'DS', 'ADMIN', '20190816', '', '', 2),
    ('C0039', '大阪精机', '大阪精机株式会社', '佐藤健一', '+81-6-5555-0188', '大阪府大阪市北区梅田3-1-1', 'JPY', 350000, 'DS', '海外', '20200327', 'Y', '91375854MA01300922', '日元', 'KZN', 'DS', 'ADMIN', '20200327', '', '', 1),
    ('C0040', '中科照明', '郑州中科照明电器有限公司', '朱志刚', '0371-26148113', '郑州市高新区科学大道8号', 'RMB', 200000, 'OLDUSER', '华中', '20211010', 'Y', '91377587MA01308841', '人民币', 'KZN', 'DS', 'ADMIN', '20211010', '', '', 2),
    ('C0041', '华通电子', '上海华通电子科技有限公司', '王军', '021-27382680', '上海市浦东新区张江路21号', 'RMB', 50000, 'DS', '华东', '20220521', 'Y', '91379320MA01316760', '人民币', 'KZN', 'OLDUSER', 'SALES', '20220521', 'DS', '20240208', 3),
    ('C0042', '新创五金', '苏州新创精密五金有限公司', '赵平', '0512-28617247', '苏州市工业园区星湖街34号', 'RMB', 900000, 'TESTER', '华东', '20231204', 'N', '91381053MA01324679', '人民币', 'KZN', 'TESTER', 'MIS', '20231204', '', '', 1),
    ('C0043', '精工塑胶', '杭州精工塑胶制品有限公司', '胡强', '0571-29851814', '杭州市滨江区江南大道47号', 'RMB', 750000, 'DS', '华东', '20180715', 'Y', '91382786MA01332598', '人民币', 'KZN', 'DS', 'ADMIN', '20180715', '', '', 1),
    ('C0044', '瑞丰汽配', '宁波瑞丰汽车零部件有限公司', '李秀英', '0574-31086381', '宁波市北仑区明州路60号', 'RMB', 600000, 'OLDUSER', '华东', '20190226', 'Y', '91384519MA01340517', '人民币', 'KZN', 'DS', 'ADMIN', '20190226', '', '', 2),
    ('C0045', '台北宏昌', '台北宏昌电子股份有限公司', '陈美玲', '+886-2-2555-0166', '台北市内湖区瑞光路88号', 'NTD', 450000, 'DS', '港澳台', '20200909', 'Y', '91386252MA01348436', '新台币', 'KZN', 'DS', 'ADMIN', '20200909', '', '', 1),
    ('C0046', '百川包装', '无锡百川包装材料有限公司', '郭明', '0510-33555515', '无锡市新吴区长江路86号', 'RMB', 300000, 'TESTER', '华东', '20210420', 'Y', '91387985MA01356355', '人民币', 'KZN', 'DS', 'ADMIN', '20210420', '', '', 2),
    ('C0047', '鼎盛通讯', '深圳鼎盛通讯设备有限公司', '张娜', '0755-34790082', '深圳市南山区科技园南路99号', 'RMB', 150000, 'DS', '华南', '20221103', 'Y', '91389718MA01364274', '人民币', 'KZN', 'TESTER', 'MIS', '20221103', '', '', 1),
    ('C0048', '港九通', '港九通国际贸易有限公司', '黄家豪', '+852-2555-0110', '香港九龙观塘道388号', 'HKD', 1000000, 'OLDUSER', '港澳台', '20230614', 'Y', '91391451MA01372193', '港币', 'KZN', 'DS', 'ADMIN', '20230614', '', '', 2),
    ('C0049', '盛世自动化', '东莞盛世自动化技术有限公司', '何伟', '0769-37259216', '东莞市长安镇振安路125号', 'RMB', 850000, 'DS', '华南', '20180125', 'Y', '91393184MA01380112', '人民币', 'KZN', 'DS', 'ADMIN', '20180125', '', '', 1),
    ('C0050', '宏达照明', '佛山宏达照明电器有限公司', '刘艳', '0757-38493783', '佛山市顺德区容桂大道138号', 'RMB', 700000, 'TESTER', '华南', '20190808', 'Y', '91394917MA01388031', '人民币', 'KZN', 'DS', 'ADMIN', '20190808', '', '', 2);

INSERT INTO ACTMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, MA009, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('1001', '库存现金', 'Cash on hand', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('1002', '银行存款', 'Cash in bank', '1', '1', 1, '', 'N', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('100201', '银行存款-工商银行', 'Bank - ICBC', '1', '1', 2, '1002', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('100202', '银行存款-建设银行', 'Bank - CCB', '1', '1', 2, '1002', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('100203', '银行存款-美元户', 'Bank - USD account', '1', '1', 2, '1002', 'Y', 'USD', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1012', '其他货币资金', 'Other monetary funds', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1101', '交易性金融资产', 'Trading financial assets', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1121', '应收票据', 'Notes receivable', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1122', '应收账款', 'Accounts receivable', '1', '1', 1, '', 'N', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('112201', '应收账款-国内', 'Accounts receivable - domestic', '1', '1', 2, '1122', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('112202', '应收账款-国外', 'Accounts receivable - overseas', '1', '1', 2, '1122', 'Y', 'USD', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1123', '预付账款', 'Prepayments', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1221', '其他应收款', 'Other receivables', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1231', '坏账准备', 'Allowance for bad debts', '1', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1401', '材料采购', 'Materials in transit', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1403', '原材料', 'Raw materials', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1405', '库存商品', 'Finished goods', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1411', '周转材料', 'Low-value consumables', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1471', '存货跌价准备', 'Inventory impairment', '1', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('1601', '固定资产', 'Fixed assets', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1602', '累计折旧', 'Accumulated depreciation', '1', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1604', '在建工程', 'Construction in progress', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1701', '无形资产', 'Intangible assets', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1702', '累计摊销', 'Accumulated amortisation', '1', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1801', '长期待摊费用', 'Long-term prepaid expenses', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('1901', '待处理财产损溢', 'Assets pending disposal', '1', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2001', '短期借款', 'Short-term loans', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2201', '应付票据', 'Notes payable', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('2202', '应付账款', 'Accounts payable', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2203', '预收账款', 'Advances from customers', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2211', '应付职工薪酬', 'Payroll payable', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2221', '应交税费', 'Taxes payable', '2', '-1', 1, '', 'N', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('222101', '应交税费-应交增值税', 'VAT payable', '2', '-1', 2, '2221', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('222102', '应交税费-应交所得税', 'Income tax payable', '2', '-1', 2, '2221', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2241', '其他应付款', 'Other payables', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('2501', '长期借款', 'Long-term loans', '2', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('4001', '实收资本', 'Paid-in capital', '4', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('4002', '资本公积', 'Capital reserve', '4', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('4101', '盈余公积', 'Surplus reserve', '4', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('4103', '本年利润', 'Profit for the year', '4', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('4104', '利润分配', 'Profit distribution', '4', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('5001', '生产成本', 'Production cost', '5', '1', 1, '', 'N', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('500101', '生产成本-直接材料', 'Production cost - materials', '5', '1', 2, '5001', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('500102', '生产成本-直接人工', 'Production cost - labour', '5', '1', 2, '5001', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('500103', '生产成本-制造费用转入', 'Production cost - overhead', '5', '1', 2, '5001', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('5101', '制造费用', 'Manufacturing overhead', '5', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('6001', '主营业务收入', 'Sales revenue', '6', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6051', '其他业务收入', 'Other operating revenue', '6', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6111', '投资收益', 'Investment income', '6', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6301', '营业外收入', 'Non-operating income', '6', '-1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6401', '主营业务成本', 'Cost of sales', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6402', '其他业务成本', 'Other operating costs', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6403', '税金及附加', 'Taxes and surcharges', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6601', '销售费用', 'Selling expenses', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6602', '管理费用', 'Administrative expenses', '6', '1', 1, '', 'N', '', 'KZN', 'DS', 'ADMIN', '20230105', 'TESTER', '20231229', 2),
    ('660201', '管理费用-办公费', 'Administrative - office', '6', '1', 2, '6602', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('660202', '管理费用-差旅费', 'Administrative - travel', '6', '1', 2, '6602', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('660203', '管理费用-折旧费', 'Administrative - depreciation', '6', '1', 2, '6602', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6603', '财务费用', 'Financial expenses', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6711', '营业外支出', 'Non-operating expenses', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1),
    ('6801', '所得税费用', 'Income tax expense', '6', '1', 1, '', 'Y', '', 'KZN', 'DS', 'ADMIN', '20230105', '', '', 1);

-- =============================================================================================
-- Generated rows: items, stock movements, orders, monthly account totals
-- =============================================================================================

-- 200 items in five classes of 40: finished goods FG, raw materials RM, electronic components EC,
-- hardware HW and packing PK. Finished goods have a drawing number and no supplier.
INSERT INTO INVMB (MB001, MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011,
                   MB012, MB013, MB014, MB015, UDF01, UDF02, UDF51, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200),
m AS (
    SELECT i, i % 5 AS c, (i / 5) % 5 AS v,
           SUBSTR(CAST(10000 + i AS VARCHAR(5)), 2, 4) AS s,
           SUBSTR(CAST(100 + (i % 12) + 1 AS VARCHAR(3)), 2, 2) AS mm,
           SUBSTR(CAST(100 + (i % 28) + 1 AS VARCHAR(3)), 2, 2) AS dd,
           CASE i % 5
               WHEN 0 THEN 600 + (i * 37) % 900
               WHEN 1 THEN 8 + (i * 13) % 40 + 0.5
               WHEN 2 THEN ((i % 50) + 1) / 100.0
               WHEN 3 THEN ((i % 30) + 2) / 50.0
               ELSE 1 + (i * 7) % 25 + 0.25
           END AS cost
    FROM n
),
p AS (
    SELECT m.*,
           CASE c
               WHEN 0 THEN CASE v WHEN 0 THEN '温度控制器' WHEN 1 THEN '开关电源模块' WHEN 2 THEN '触摸显示面板'
                                  WHEN 3 THEN '压力传感器组件' ELSE '电机驱动板' END
               WHEN 1 THEN CASE v WHEN 0 THEN '冷轧钢板' WHEN 1 THEN '铝合金板' WHEN 2 THEN '无氧铜线'
                                  WHEN 3 THEN '不锈钢圆棒' ELSE 'ABS塑胶粒' END
               WHEN 2 THEN CASE v WHEN 0 THEN '贴片电阻' WHEN 1 THEN '贴片电容' WHEN 2 THEN '整流二极管'
                                  WHEN 3 THEN '场效应晶体管' ELSE '微控制器芯片' END
               WHEN 3 THEN CASE v WHEN 0 THEN '内六角螺丝' WHEN 1 THEN '六角螺母' WHEN 2 THEN '平垫圈'
                                  WHEN 3 THEN '压缩弹簧' ELSE '抽芯铆钉' END
               ELSE CASE v WHEN 0 THEN '五层瓦楞纸箱' WHEN 1 THEN 'EPE泡棉' WHEN 2 THEN '条码标签'
                           WHEN 3 THEN '封箱胶带' ELSE '木栈板' END
           END AS name,
           CASE c
               WHEN 0 THEN 'KZ-' || CAST(100 + i AS VARCHAR(4)) || CASE WHEN i % 2 = 0 THEN 'A' ELSE 'B' END
               WHEN 1 THEN CASE v WHEN 0 THEN CAST(1 + i % 3 AS VARCHAR(2)) || '.0mm×1220×2440'
                                  WHEN 1 THEN '6061-T6 ' || CAST(2 + i % 4 AS VARCHAR(2)) || 'mm'
                                  WHEN 2 THEN 'Φ' || CAST(1 + i % 3 AS VARCHAR(2)) || '.0mm'
                                  WHEN 3 THEN 'SUS304 Φ' || CAST(10 + i % 20 AS VARCHAR(3)) || 'mm'
                                  ELSE '通用级 ' || CAST(700 + i AS VARCHAR(4)) END
               WHEN 2 THEN CASE v WHEN 0 THEN '0603 ' || CAST(1 + i % 47 AS VARCHAR(3)) || 'KΩ ±1%'
                                  WHEN 1 THEN '0805 ' || CAST(1 + i % 22 AS VARCHAR(3)) || '0nF 50V'
                                  WHEN 2 THEN '1N400' || CAST(1 + i % 7 AS VARCHAR(1))
                                  WHEN 3 THEN 'SOT-23 ' || CAST(20 + i % 40 AS VARCHAR(3)) || 'V'
                                  ELSE 'LQFP-64 KZ' || CAST(3000 + i AS VARCHAR(4)) END
               WHEN 3 THEN 'M' || CAST(3 + i % 6 AS VARCHAR(2)) || '×' || CAST(8 + (i % 5) * 2 AS VARCHAR(3))
                           || CASE v WHEN 0 THEN ' 12.9级' WHEN 1 THEN ' 镀锌' WHEN 2 THEN ' 不锈钢'
                                     WHEN 3 THEN ' 线径1.2' ELSE ' 铝制' END
               ELSE CASE v WHEN 0 THEN CAST(300 + i AS VARCHAR(4)) || '×' || CAST(200 + i AS VARCHAR(4)) || '×150mm'
                           WHEN 1 THEN '厚' || CAST(1 + i % 10 AS VARCHAR(2)) || 'mm'
                           WHEN 2 THEN '60×40mm 铜版纸' WHEN 3 THEN '48mm×100m 透明'
                           ELSE '1200×1000mm 四向' END
           END AS model
    FROM m
)
SELECT CASE c WHEN 0 THEN 'FG' WHEN 1 THEN 'RM' WHEN 2 THEN 'EC' WHEN 3 THEN 'HW' ELSE 'PK' END || '-' || s,
       name,
       model,
       CASE c WHEN 0 THEN '台' WHEN 1 THEN 'KG' WHEN 4 THEN '个' ELSE 'PCS' END,
       CASE c WHEN 0 THEN 'FG01' WHEN 1 THEN 'RM01' WHEN 2 THEN 'EC01' WHEN 3 THEN 'HW01' ELSE 'PK01' END,
       CASE c WHEN 0 THEN 'W03' WHEN 4 THEN 'W02' ELSE 'W01' END,
       CASE WHEN c = 0 THEN '' ELSE 'V' || SUBSTR(CAST(10000 + (i % 30) + 1 AS VARCHAR(5)), 2, 4) END,
       CASE WHEN c = 0 THEN 'DWG-FG-' || s ELSE '' END,
       (i % 10) * 50,
       cost,
       ROUND(cost * 1.35, 2),
       CASE WHEN c = 2 AND i % 4 = 0 THEN 'USD' ELSE 'RMB' END,
       '2023' || mm || dd,
       CASE WHEN i % 23 = 0 THEN '2024' || mm || dd ELSE '' END,
       CASE WHEN i % 23 = 0 THEN 'N' ELSE 'Y' END,
       CASE WHEN i % 11 = 0 THEN '日本' WHEN i % 7 = 0 THEN '台湾' ELSE '中国大陆' END,
       name || ' ' || model,
       (i % 20) * 0.25,
       'KZN',
       CASE WHEN i % 9 = 0 THEN 'TESTER' ELSE 'DS' END,
       CASE WHEN i % 9 = 0 THEN 'MIS' ELSE 'ADMIN' END,
       '2023' || mm || dd,
       CASE WHEN i % 4 = 0 THEN 'DS' ELSE '' END,
       CASE WHEN i % 4 = 0 THEN '2024' || mm || dd ELSE '' END,
       CASE WHEN i % 4 = 0 THEN 2 ELSE 1 END
FROM p;

-- 150 stock movements over January to April 2024: receipts 1101, material withdrawals 1201,
-- deliveries 2301 and transfers 1401, valued at the item's standard cost.
INSERT INTO INVLA (LA001, LA002, LA003, LA004, LA005, LA006, LA007, LA008, LA009, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150),
m AS (
    SELECT i, ((i * 7) % 200) + 1 AS j, (i % 12 + 1) * 10 AS qty,
           SUBSTR(CAST(100 + (i - 1) / 40 + 1 AS VARCHAR(3)), 2, 2) AS mm,
           SUBSTR(CAST(100 + (i * 3) % 28 + 1 AS VARCHAR(3)), 2, 2) AS dd
    FROM n
),
p AS (
    SELECT m.*, CASE j % 5 WHEN 0 THEN 'FG' WHEN 1 THEN 'RM' WHEN 2 THEN 'EC' WHEN 3 THEN 'HW' ELSE 'PK' END || '-' || SUBSTR(CAST(10000 + j AS VARCHAR(5)), 2, 4) AS item
    FROM m
)
SELECT item,
       CASE i % 4 WHEN 0 THEN '1101' WHEN 1 THEN '1201' WHEN 2 THEN '2301' ELSE '1401' END,
       '2024' || mm || SUBSTR(CAST(100000 + i AS VARCHAR(6)), 2, 5),
       '2024' || mm || dd,
       CASE i % 4 WHEN 0 THEN '1' WHEN 3 THEN '1' ELSE '-1' END,
       (SELECT MB006 FROM INVMB WHERE MB001 = item),
       qty,
       ROUND(qty * (SELECT MB010 FROM INVMB WHERE MB001 = item), 2),
       '0001',
       'KZN',
       CASE WHEN i % 6 = 0 THEN 'TESTER' ELSE 'DS' END,
       CASE WHEN i % 6 = 0 THEN 'MIS' ELSE 'ADMIN' END,
       '2024' || mm || dd,
       '',
       '',
       1
FROM p;

-- 40 customer orders (kind 2201) over January to April 2024 in the customer's currency.
INSERT INTO COPTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40),
m AS (
    SELECT i, 'C' || SUBSTR(CAST(10000 + ((i * 7) % 50) + 1 AS VARCHAR(5)), 2, 4) AS cust,
           SUBSTR(CAST(100 + (i - 1) / 10 + 1 AS VARCHAR(3)), 2, 2) AS mm,
           SUBSTR(CAST(100 + (i * 3) % 27 + 1 AS VARCHAR(3)), 2, 2) AS dd
    FROM n
)
SELECT '2201',
       '2024' || mm || SUBSTR(CAST(100000 + i AS VARCHAR(6)), 2, 5),
       '2024' || mm || dd,
       cust,
       (SELECT MA007 FROM COPMA WHERE MA001 = cust),
       (SELECT MF007 FROM CMSMF WHERE MF001 = (SELECT MA007 FROM COPMA WHERE MA001 = cust)),
       (SELECT MA009 FROM COPMA WHERE MA001 = cust),
       0,
       CASE WHEN i > 35 THEN 'N' ELSE 'Y' END,
       'KZN',
       CASE WHEN i % 5 = 0 THEN 'TESTER' ELSE 'DS' END,
       CASE WHEN i % 5 = 0 THEN 'MIS' ELSE 'ADMIN' END,
       '2024' || mm || dd,
       CASE WHEN i % 3 = 0 THEN 'DS' ELSE '' END,
       CASE WHEN i % 3 = 0 THEN '2024' || mm || '28' ELSE '' END,
       CASE WHEN i % 3 = 0 THEN 2 ELSE 1 END
FROM m;

-- Three lines per order, finished goods at the standard selling price.
INSERT INTO COPTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120),
m AS (
    SELECT i, (i - 1) / 3 + 1 AS o, (i - 1) % 3 + 1 AS l, (i % 8 + 1) * 5 AS qty,
           'FG-' || SUBSTR(CAST(10000 + ((i * 13) % 40) * 5 + 5 AS VARCHAR(5)), 2, 4) AS item
    FROM n
),
p AS (
    SELECT m.*,
           SUBSTR(CAST(100 + (o - 1) / 10 + 1 AS VARCHAR(3)), 2, 2) AS mm,
           SUBSTR(CAST(100 + (o - 1) / 10 + 2 AS VARCHAR(3)), 2, 2) AS mm2
    FROM m
)
SELECT '2201',
       '2024' || mm || SUBSTR(CAST(100000 + o AS VARCHAR(6)), 2, 5),
       SUBSTR(CAST(10000 + l AS VARCHAR(5)), 2, 4),
       item,
       (SELECT MB002 FROM INVMB WHERE MB001 = item),
       qty,
       (SELECT MB011 FROM INVMB WHERE MB001 = item),
       ROUND(qty * (SELECT MB011 FROM INVMB WHERE MB001 = item), 2),
       '2024' || mm2 || '15',
       'KZN',
       'DS',
       'ADMIN',
       '2024' || mm || '01',
       '',
       '',
       1
FROM p;

-- Order amounts from their lines.
UPDATE COPTC SET TC008 = (SELECT SUM(TD008) FROM COPTD WHERE TD001 = TC001 AND TD002 = TC002);

-- January to March 2024 totals of every posting account.
INSERT INTO ACTMB (MB001, MB002, MB003, MB004, MB005, MB006, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE m(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM m WHERE k < 3),
a AS (
    SELECT MA001, MA005, CAST(SUBSTR(MA001, 1, 4) AS INTEGER) % 97 AS base
    FROM ACTMA
    WHERE MA008 = 'Y'
)
SELECT MA001,
       '2024',
       SUBSTR(CAST(100 + k AS VARCHAR(3)), 2, 2),
       CASE WHEN MA005 = '1' THEN base * 1000 + k * 350 + 1200 ELSE base * 800 + k * 410 + 900 END,
       CASE WHEN MA005 = '1' THEN base * 800 + k * 410 + 900 ELSE base * 1000 + k * 350 + 1200 END,
       k * (base * 200 - k * 60 + 300),
       'KZN',
       'DS',
       'ADMIN',
       '2024' || SUBSTR(CAST(100 + k + 1 AS VARCHAR(3)), 2, 2) || '03',
       '',
       '',
       1
FROM a, m;

-- =============================================================================================
-- Documents and attachments
-- =============================================================================================

-- STATUS: 1 draft, 2 released, 3 withdrawn.
INSERT INTO DOCUS (DOCID, REVISION, DOCNAME, DOCTYPE, DESCRIPTION, STATUS, FILEPATH, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('DOC0000001', '0001', '系统管理说明', 'DOCX', '各系统的管理分工与联系人', '2', 'dms/2024/01/DOC0000001-0001.docx', 'KZN', 'DS', 'ADMIN', '20240110', '', '', 1),
    ('DOC0000002', '0001', '权限规划', 'XLSX', '用户组与作业权限规划表', '2', 'dms/2024/01/DOC0000002-0001.xlsx', 'KZN', 'DS', 'ADMIN', '20240111', '', '', 1),
    ('DOC0000003', '0001', '库存系统上线计划', 'PDF', '第一版', '3', 'dms/2024/01/DOC0000003-0001.pdf', 'KZN', 'TESTER', 'MIS', '20240112', '', '', 1),
    ('DOC0000003', '0002', '库存系统上线计划', 'PDF', '调整上线日期', '2', 'dms/2024/01/DOC0000003-0002.pdf', 'KZN', 'TESTER', 'MIS', '20240118', '', '', 1),
    ('DOC0000004', '0001', '客户营业执照', 'JPG', '', '2', 'dms/2023/06/DOC0000004-0001.jpg', 'KZN', 'DS', 'ADMIN', '20230620', '', '', 1),
    ('DOC0000005', '0001', '客户签回订单', 'PDF', '', '2', 'dms/2024/01/DOC0000005-0001.pdf', 'KZN', 'DS', 'ADMIN', '20240105', '', '', 1),
    ('DOC0000006', '0001', '供应商评鉴表', 'XLSX', '年度评鉴', '1', 'dms/2023/12/DOC0000006-0001.xlsx', 'KZN', 'TESTER', 'MIS', '20231215', '', '', 1),
    ('DWG-FG-0005', '0001', '开关电源模块外形图', 'DWG', '初版', '3', 'dms/dwg/DWG-FG-0005-0001.dwg', 'KZN', 'DS', 'ADMIN', '20231105', '', '', 1),
    ('DWG-FG-0005', '0002', '开关电源模块外形图', 'DWG', '修改安装孔位', '2', 'dms/dwg/DWG-FG-0005-0002.dwg', 'KZN', 'DS', 'ADMIN', '20240206', '', '', 1),
    ('DWG-FG-0010', '0001', '触摸显示面板外形图', 'DWG', '', '2', 'dms/dwg/DWG-FG-0010-0001.dwg', 'KZN', 'DS', 'ADMIN', '20231105', '', '', 1),
    ('DWG-FG-0015', '0001', '压力传感器组件外形图', 'DWG', '尚未附加到品号', '1', 'dms/dwg/DWG-FG-0015-0001.dwg', 'KZN', 'KZ', 'DEV', '20240220', '', '', 1),
    ('D2-0000001', '0001', '第二公司系统说明', 'DOCX', '', '2', 'dms/2024/03/D2-0000001-0001.docx', 'DEMO2', 'DS', 'ADMIN', '20240301', '', '', 1),
    ('NOTE-0001', '0001', '附件与文档服务说明', 'TXT', '演示用文本', '2', 'dms/notes/NOTE-0001-0001.txt', 'KZN', 'DS', 'ADMIN', '20240310', '', '', 1),
    ('NOTE-0002', '0001', 'Release notes', 'TXT', 'English demo text', '2', 'dms/notes/NOTE-0002-0001.txt', 'KZN', 'KZ', 'DEV', '20240312', '', '', 1);

-- The stored contents: only the two text notes have one (plain text, so a demo can open it).
-- A literal without backslashes is the same bytes on both engines.
INSERT INTO DOCUSFILE (DOCID, REVISION, CONTENT) VALUES
    ('NOTE-0001', '0001', 'KZN 演示公司 - 附件与文档服务说明
====================================
本文件由文档服务保存在公司数据库中，每个客户端打开的都是同一份内容。
在作业窗口选中一笔记录后打开附件窗口，即可新增、删除或打开这笔记录的附件。
'),
    ('NOTE-0002', '0001', 'Release notes
=============
Attachments and documents are kept in the company database.
Every client of the company sees the same files.
');

-- KEYVALUES joins the record's key values with ||, KEYFIELDS its key columns. The drawings of
-- FG-0005 and FG-0010 are the documents named in INVMB.MB008.
INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, SEQNO, KEYFIELDS, USERID, TYPE, FILENAME, DOCID, REVISION, ADDDATE, ADDTIME, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES
    ('CNTQ08', 'KZN', 'ADM', '0001', 'MA001', 'DS', '1', '系统管理说明.docx', 'DOC0000001', '0001', '20240110', '093015', 'KZN', 'DS', 'ADMIN', '20240110', '', '', 1),
    ('CNTQ08', 'KZN', 'ADM', '0002', 'MA001', 'DS', '1', '权限规划.xlsx', 'DOC0000002', '0001', '20240111', '101500', 'KZN', 'DS', 'ADMIN', '20240111', '', '', 1),
    ('CNTQ08', 'KZN', 'INV', '0001', 'MA001', 'TESTER', '1', '库存系统上线计划.pdf', 'DOC0000003', '0002', '20240118', '143002', 'KZN', 'TESTER', 'MIS', '20240118', '', '', 1),
    ('INVI02', 'KZN', 'FG-0005', '0001', 'MB001', 'DS', '2', '开关电源模块外形图.dwg', 'DWG-FG-0005', '0001', '20231105', '083000', 'KZN', 'DS', 'ADMIN', '20231105', '', '', 1),
    ('INVI02', 'KZN', 'FG-0005', '0002', 'MB001', 'DS', '2', '开关电源模块外形图.dwg', 'DWG-FG-0005', '0002', '20240206', '161245', 'KZN', 'DS', 'ADMIN', '20240206', '', '', 1),
    ('INVI02', 'KZN', 'FG-0010', '0001', 'MB001', 'DS', '2', '触摸显示面板外形图.dwg', 'DWG-FG-0010', '0001', '20231105', '083512', 'KZN', 'DS', 'ADMIN', '20231105', '', '', 1),
    ('COPI01', 'KZN', 'C0001', '0001', 'MA001', 'DS', '1', '营业执照.jpg', 'DOC0000004', '0001', '20230620', '110000', 'KZN', 'DS', 'ADMIN', '20230620', '', '', 1),
    ('COPI06', 'KZN', '2201||20240100001', '0001', 'TC001||TC002', 'DS', '1', '客户签回订单.pdf', 'DOC0000005', '0001', '20240105', '172030', 'KZN', 'DS', 'ADMIN', '20240105', '', '', 1),
    ('PURI01', 'KZN', 'V0003', '0001', 'MA001', 'TESTER', '1', '供应商评鉴表.xlsx', 'DOC0000006', '0001', '20231215', '090510', 'KZN', 'TESTER', 'MIS', '20231215', '', '', 1),
    ('CNTQ08', 'DEMO2', 'ADM', '0001', 'MA001', 'DS', '1', '第二公司系统说明.docx', 'D2-0000001', '0001', '20240301', '100000', 'DEMO2', 'DS', 'ADMIN', '20240301', '', '', 1),
    ('TSTQ01', 'KZN', 'USD', '0001', 'MF001', 'DS', '1', '汇率说明.txt', '', '', '20240310', '101010', 'KZN', 'DS', 'ADMIN', '20240310', '', '', 1),
    ('TSTQ01', 'KZN', 'USD', '0002', 'MF001', 'DS', '2', '附件与文档服务说明.txt', 'NOTE-0001', '0001', '20240310', '101500', 'KZN', 'DS', 'ADMIN', '20240310', '', '', 1);

-- The file of the one attachment stored with its content (type 1 without a document).
INSERT INTO ATTACHFILE (PARENT, COMPANYID, KEYVALUES, SEQNO, CONTENT) VALUES
    ('TSTQ01', 'KZN', 'USD', '0001', '美元汇率按每月第一个工作日的中间价维护。
USD rates follow the middle rate of the first working day of each month.
');

-- =============================================================================================
-- Application server catalogues
-- =============================================================================================

INSERT INTO KZPROGRAM (PROGRAMME, M11_TABLE, M11_KEY, M11_SELECT, D11_TABLE, D11_KEY, D11_SELECT, H11_KEY, MAX_RECORD) VALUES
    ('CNTQ08', 'ADMMA', 'MA001', 'SELECT MA001,MA002,MA003,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG,MA004 FROM ADMMA', 'ADMMC', 'MC001', 'SELECT MC001,MC002,MC003,MC004 FROM ADMMC', '', 100),
    ('ADMI02', 'ADMMA', 'MA001', 'SELECT MA001,MA002,MA003,MA004,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM ADMMA', '', '', '', '', 100),
    ('ADMI03', 'ADMMC', 'MC001', 'SELECT MC001,MC002,MC003,MC004,MC005,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM ADMMC', '', '', '', '', 100),
    ('CMSI09', 'CMSMF', 'MF001', 'SELECT MF001,MF002,MF003,MF004,MF005,MF006,MF007,MF008,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM CMSMF', '', '', '', '', 100),
    ('INVI02', 'INVMB', 'MB001', 'SELECT MB001,MB002,MB003,MB004,MB005,MB006,MB007,MB008,MB009,MB010,MB011,MB012,MB013,MB014,MB015,UDF01,UDF02,UDF51,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM INVMB', '', '', '', '', 100),
    ('INVQ01', 'INVLA', 'LA002,LA003,LA009', 'SELECT LA002,LA003,LA009,LA001,LA004,LA005,LA006,LA007,LA008,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM INVLA', '', '', '', '', 100),
    ('COPI01', 'COPMA', 'MA001', 'SELECT MA001,MA002,MA003,MA004,MA005,MA006,MA007,MA008,MA009,MA010,MA011,MA012,UDF01,UDF02,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM COPMA', '', '', '', '', 100),
    ('COPI06', 'COPTC', 'TC001,TC002', 'SELECT TC001,TC002,TC003,TC004,TC005,TC006,TC007,TC008,TC009,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM COPTC', 'COPTD', 'TD001,TD002,TD003', 'SELECT TD001,TD002,TD003,TD004,TD005,TD006,TD007,TD008,TD009,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM COPTD', '', 100),
    ('PURI01', 'PURMA', 'MA001', 'SELECT MA001,MA002,MA003,MA004,MA005,MA006,MA007,MA008,MA009,MA010,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM PURMA', '', '', '', '', 100),
    ('ACTI03', 'ACTMA', 'MA001', 'SELECT MA001,MA002,MA003,MA004,MA005,MA006,MA007,MA008,MA009,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM ACTMA', '', '', '', '', 100),
    ('ACTQ02', 'ACTMA', 'MA001', 'SELECT MA001,MA002,MA003,MA004,MA005,MA006,MA007,MA008,MA009,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM ACTMA', 'ACTMB', 'MB001,MB002,MB003', 'SELECT MB001,MB002,MB003,MB004,MB005,MB006 FROM ACTMB', '', 100),
    ('TSTQ01', 'CMSMF', 'MF001', 'SELECT MF001,MF002,MF003,MF004,MF005,MF006,MF007,MF008,COMPANY,CREATOR,USR_GROUP,CREATE_DATE,MODIFIER,MODI_DATE,FLAG FROM CMSMF', '', '', '', '', 50);

-- Texts are format patterns: each %s receives one argument of the caller. Kind T shows the
-- text of kind E with the same code.
INSERT INTO KZMESSAGE (KIND, CODE, LANG, TEXT) VALUES
    ('C', '000001', 'CHS', '确定要删除这笔信息吗?'),
    ('C', '000001', 'CHT', '確定要刪除這筆信息嗎?'),
    ('C', '000001', 'ENG', 'Delete this record?'),
    ('C', '000002', 'CHS', '更改的信息尚未保存，确定要放弃更改吗?'),
    ('C', '000002', 'CHT', '更改的信息尚未保存，確定要放棄更改嗎?'),
    ('C', '000002', 'ENG', 'The changes have not been saved. Discard them?'),
    ('C', '000004', 'CHS', '新增的信息尚未保存，确定要放弃新增吗?'),
    ('C', '000004', 'CHT', '新增的信息尚未保存，確定要放棄新增嗎?'),
    ('C', '000004', 'ENG', 'The new record has not been saved. Discard it?'),
    ('D', '000001', 'CHS', '新增的信息尚未保存，是否先保存再退出?'),
    ('D', '000001', 'CHT', '新增的信息尚未保存，是否先保存再退出?'),
    ('D', '000001', 'ENG', 'The new record has not been saved. Save it before closing?'),
    ('D', '000002', 'CHS', '更改的信息尚未保存，是否先保存再退出?'),
    ('D', '000002', 'CHT', '更改的信息尚未保存，是否先保存再退出?'),
    ('D', '000002', 'ENG', 'The changes have not been saved. Save them before closing?'),
    ('E', '000001', 'CHS', '%s不存在，请重新输入!'),
    ('E', '000001', 'CHT', '%s不存在，請重新輸入!'),
    ('E', '000001', 'ENG', '%s does not exist. Please enter it again.'),
    ('E', '000003', 'CHS', '%s不可空白，请输入!'),
    ('E', '000003', 'CHT', '%s不可空白，請輸入!'),
    ('E', '000003', 'ENG', '%s cannot be blank.'),
    ('E', '000004', 'CHS', '您在本作业没有设置任何权限，只能浏览信息，请与系统管理员联系!'),
    ('E', '000004', 'CHT', '您在本作業沒有設置任何權限，只能瀏覽信息，請與系統管理員聯繫!'),
    ('E', '000004', 'ENG', 'No rights are set up for you in this program; you can only browse. Please contact the system administrator.'),
    ('E', '000005', 'CHS', '输入的日期信息错误，请重新输入!'),
    ('E', '000005', 'CHT', '輸入的日期信息錯誤，請重新輸入!'),
    ('E', '000005', 'ENG', 'The date entered is not valid. Please enter it again.'),
    ('E', '000007', 'CHS', '删除失败! 信息可能已被其他用户更改或正在使用中。'),
    ('E', '000007', 'CHT', '刪除失敗! 信息可能已被其他用戶更改或正在使用中。'),
    ('E', '000007', 'ENG', 'The record could not be deleted. It may have been changed or be in use by another user.'),
    ('E', '000008', 'CHS', '保存失败! 请检查输入的信息后再试一次。'),
    ('E', '000008', 'CHT', '保存失敗! 請檢查輸入的信息後再試一次。'),
    ('E', '000008', 'ENG', 'The record could not be saved. Please check the data and try again.'),
    ('E', '000015', 'CHS', '找不到客户端的注册信息，请重新安装客户端程序!'),
    ('E', '000015', 'CHT', '找不到客戶端的註冊信息，請重新安裝客戶端程序!'),
    ('E', '000015', 'ENG', 'The client''s registration was not found. Please reinstall the client.'),
    ('E', '000016', 'CHS', '尚未设置应用服务器的地址，请在客户端设置文件中指定!'),
    ('E', '000016', 'CHT', '尚未設置應用服務器的地址，請在客戶端設置文件中指定!'),
    ('E', '000016', 'ENG', 'No application server is configured. Please set one in the client settings file.'),
    ('E', '000032', 'CHS', '%s'),
    ('E', '000032', 'CHT', '%s'),
    ('E', '000032', 'ENG', '%s'),
    ('E', '000033', 'CHS', '无法取得新的单据号码!'),
    ('E', '000033', 'CHT', '無法取得新的單據號碼!'),
    ('E', '000033', 'ENG', 'A new document number could not be obtained.'),
    ('E', '000038', 'CHS', '作业的开启参数不足，请由工作中心开启本作业!'),
    ('E', '000038', 'CHT', '作業的開啟參數不足，請由工作中心開啟本作業!'),
    ('E', '000038', 'ENG', 'The program was opened without all of its parameters. Please open it from the work center.'),
    ('E', '100002', 'CHS', '月份必须介于1到12之间，请重新输入!'),
    ('E', '100002', 'CHT', '月份必須介於1到12之間，請重新輸入!'),
    ('E', '100002', 'ENG', 'The month must lie between 1 and 12.'),
    ('E', '100187', 'CHS', '输入的时间信息错误(小时0到23，分与秒0到59)，请重新输入!'),
    ('E', '100187', 'CHT', '輸入的時間信息錯誤(小時0到23，分與秒0到59)，請重新輸入!'),
    ('E', '100187', 'ENG', 'The time entered is not valid (hours 0-23, minutes and seconds 0-59).'),
    ('E', '100280', 'CHS', '%s的数值超过上限%s!'),
    ('E', '100280', 'CHT', '%s的數值超過上限%s!'),
    ('E', '100280', 'ENG', 'The value of %s exceeds the upper limit %s.'),
    ('E', '100288', 'CHS', '%s的数值低于下限%s!'),
    ('E', '100288', 'CHT', '%s的數值低於下限%s!'),
    ('E', '100288', 'ENG', 'The value of %s is below the lower limit %s.'),
    ('E', '200570', 'CHS', '单身中的基础数据您均无修改权限，不可保存!'),
    ('E', '200570', 'CHT', '單身中的基礎數據您均無修改權限，不可保存!'),
    ('E', '200570', 'ENG', 'You may not modify any of the base data in the detail lines; the document cannot be saved.'),
    ('E', '200571', 'CHS', '单身中以下基础数据您无修改权限，不可保存:%s'),
    ('E', '200571', 'CHT', '單身中以下基礎數據您無修改權限，不可保存:%s'),
    ('E', '200571', 'ENG', 'You may not modify the following base data in the detail lines; the document cannot be saved:%s'),
    ('E', '200820', 'CHS', '输入的年月信息错误(年份须介于1753到9999)，请重新输入!'),
    ('E', '200820', 'CHT', '輸入的年月信息錯誤(年份須介於1753到9999)，請重新輸入!'),
    ('E', '200820', 'ENG', 'The year and month entered are not valid (year 1753-9999).'),
    ('I', '000001', 'CHS', '后端版本: %s (%s)'),
    ('I', '000001', 'CHT', '後端版本: %s (%s)'),
    ('I', '000001', 'ENG', 'Server version: %s (%s)'),
    ('W', '000001', 'CHS', '查询失败，请检查查询条件后再试一次!'),
    ('W', '000001', 'CHT', '查詢失敗，請檢查查詢條件後再試一次!'),
    ('W', '000001', 'ENG', 'The query failed. Please check the conditions and try again.'),
    ('W', '000004', 'CHS', '%s不存在，是否继续?'),
    ('W', '000004', 'CHT', '%s不存在，是否繼續?'),
    ('W', '000004', 'ENG', '%s does not exist. Continue anyway?'),
    ('W', '100079', 'CHS', '%s'),
    ('W', '100079', 'CHT', '%s'),
    ('W', '100079', 'ENG', '%s');

-- Query ADMMC-50 counts the rows of each table it lists and answers the columns MC001,
-- MC002, MC003, MC000 (count), MC004 and STATUS, labelled in that order (MC004 unlabelled, so
-- hidden). Label kinds: C amount, D date, L check box, YM year-month.
INSERT INTO KZQUERY (QTABLE, QNUMBER, TITLE, QKIND, SQL_TEXT, DISPLAY_LABELS, ORDER_BY) VALUES
    ('ADMMC', '50', '信息笔数', 'COUNT', 'SELECT MC001,MC002,MC003,MC004 FROM ADMMC', '表/文档编号$$1;名称$$1;种类$$1;笔数$$1;$$1;状态$$1', 'MC001'),
    ('INVMB', '01', '品号信息查询', 'SQL', 'SELECT MB001,MB002,MB003,MB004,MB011,MB012,MB013,MB015 FROM INVMB', '品号$$1;品名$$1;规格$$1;单位$$1;标准售价$C$1;币种$$1;生效日期$D$1;有效码$L$1', 'MB001'),
    ('COPMA', '01', '客户信息查询', 'SQL', 'SELECT MA001,MA002,MA004,MA005,MA007,MA008,MA011,MA012 FROM COPMA', '客户编号$$1;简称$$1;联系人$$1;电话$$1;交易币种$$1;信用额度$C$1;开户日期$D$1;有效$L$1', 'MA001'),
    ('ACTMB', '01', '科目月余额查询', 'SQL', 'SELECT MB001,MB002 || MB003 AS MB000,MB004,MB005,MB006 FROM ACTMB', '科目编号$$1;年月$YM$1;借方金额$C$1;贷方金额$C$1;期末余额$C$1', 'MB001,MB000');

-- Lookup windows. The n-th parameter of a request filters PARAM_COLUMNS' n-th column: the
-- last parameter as the start of the value, the ones before it by equality, an empty one not
-- at all. Window code + 1 is the search by name that entry mode 2 opens.
INSERT INTO KZLOOKUP (QTABLE, WINDOW_NO, TITLE, SQL_TEXT, COLUMNS, LABELS, KEY_COLUMN, PARAM_COLUMNS) VALUES
    ('ADMMA', '01', '系统信息查询', 'SELECT MA001,MA002,MA003 FROM ADMMA', 'MA001,MA002,MA003', '系统编号;系统名称;备注', 'MA001', 'MA001'),
    ('ADMMC', '01', '表/文档信息查询', 'SELECT MC001,MC002,MC003,MC004 FROM ADMMC', 'MC001,MC002,MC003,MC004', '表/文档编号;名称;种类;系统编号', 'MC001', 'MC004,MC001'),
    ('CMSMF', '01', '币种信息查询', 'SELECT MF001,MF002,MF008 FROM CMSMF', 'MF001,MF002,MF008', '币种;名称;英文名称', 'MF001', 'MF001'),
    ('INVMB', '63', '品号信息查询', 'SELECT MB001,MB002,MB003,MB004 FROM INVMB', 'MB001,MB002,MB003,MB004', '品号;品名;规格;单位', 'MB001', 'MB001'),
    ('INVMB', '64', '品号信息查询(按品名)', 'SELECT MB001,MB002,MB003,MB004 FROM INVMB', 'MB001,MB002,MB003,MB004', '品号;品名;规格;单位', 'MB001', 'MB002'),
    ('COPMA', '61', '客户信息查询', 'SELECT MA001,MA002,MA003,MA004,MA005 FROM COPMA', 'MA001,MA002,MA003,MA004,MA005', '客户编号;简称;全称;联系人;电话', 'MA001', 'MA001'),
    ('COPMA', '62', '客户信息查询(按简称)', 'SELECT MA001,MA002,MA003,MA004,MA005 FROM COPMA', 'MA001,MA002,MA003,MA004,MA005', '客户编号;简称;全称;联系人;电话', 'MA001', 'MA002'),
    ('PURMA', '68', '供应商信息查询', 'SELECT MA001,MA002,MA003,MA004,MA005 FROM PURMA', 'MA001,MA002,MA003,MA004,MA005', '供应商编号;简称;全称;联系人;电话', 'MA001', 'MA001'),
    ('PURMA', '69', '供应商信息查询(按简称)', 'SELECT MA001,MA002,MA003,MA004,MA005 FROM PURMA', 'MA001,MA002,MA003,MA004,MA005', '供应商编号;简称;全称;联系人;电话', 'MA001', 'MA002'),
    ('ACTMA', '66', '会计科目查询', 'SELECT MA001,MA002,MA004,MA008 FROM ACTMA', 'MA001,MA002,MA004,MA008', '科目编号;科目名称;科目性质;明细科目', 'MA001', 'MA001'),
    ('ACTMA', '67', '会计科目查询(按名称)', 'SELECT MA001,MA002,MA004,MA008 FROM ACTMA', 'MA001,MA002,MA004,MA008', '科目编号;科目名称;科目性质;明细科目', 'MA001', 'MA002');

-- Validator checks. The request's parameters bind the ? marks in order, parameters beyond the
-- marks are not used (ADMMB-06 is called with the program code and the company database).
-- ADMMB-06 answers the program information: name, second name, system, class, module file,
-- version, help topic, Y/N flag, run kind and English name. DOCUS-01 tells whether the user
-- already has a saved scheme of that name in that program.
INSERT INTO KZCHECK (QTABLE, CHECK_NO, SQL_TEXT, RESULT_COLUMNS) VALUES
    ('ADMMA', '01', 'SELECT MA001,MA002 FROM ADMMA WHERE MA001=?', 'MA001,MA002'),
    ('ADMMB', '06', 'SELECT MB002,MB003,MB004,MB005,MB006,MB007,MB010,MB008,MB009,MB011 FROM ADMMB WHERE MB001=?', 'MB002,MB003,MB004,MB005,MB006,MB007,MB010,MB008,MB009,MB011'),
    ('ADMMC', '01', 'SELECT MC001,MC002 FROM ADMMC WHERE MC001=?', 'MC001,MC002'),
    ('ADMMD', '03', 'SELECT MD002,MD003,MD004 FROM ADMMD WHERE MD001=? ORDER BY MD002', 'MD002,MD003,MD004'),
    ('NUMFD', '01', 'SELECT COLUMN_NAME,NPRECISION,NSCALE FROM KZNUMFD WHERE TABLE_NAME=? ORDER BY COLUMN_NAME', 'COLUMN_NAME,NPRECISION,NSCALE'),
    ('CMSMF', '01', 'SELECT MF001,MF003,MF004,MF005,MF006 FROM CMSMF WHERE MF001=?', 'MF001,MF003,MF004,MF005,MF006'),
    ('CMSMV', '01', 'SELECT MV001,MV002 FROM CMSMV WHERE MV001=?', 'MV001,MV002'),
    ('CMSMV', '07', 'SELECT DOCID,REVISION FROM DOCUS WHERE DOCID=? ORDER BY REVISION DESC', 'DOCID,REVISION'),
    ('INVMB', '01', 'SELECT MB001,MB002,MB003,MB004 FROM INVMB WHERE MB001=?', 'MB001,MB002,MB003,MB004'),
    ('INVMB', '12', 'SELECT DOCUS.DOCID,DOCUS.REVISION FROM INVMB INNER JOIN DOCUS ON DOCUS.DOCID=INVMB.MB008 WHERE INVMB.MB001=? ORDER BY DOCUS.REVISION DESC', 'DOCID,REVISION'),
    ('COPMA', '01', 'SELECT MA001,MA002,MA003 FROM COPMA WHERE MA001=?', 'MA001,MA002,MA003'),
    ('PURMA', '01', 'SELECT MA001,MA002,MA003 FROM PURMA WHERE MA001=?', 'MA001,MA002,MA003'),
    ('ACTMA', '01', 'SELECT MA001,MA002,MA008 FROM ACTMA WHERE MA001=?', 'MA001,MA002,MA008'),
    ('DOCUS', '01', 'SELECT NCONDITION,CREATE_DATE FROM KZCONDITION WHERE NCONDITION=? AND CREATOR=? AND PROGRAMME=?', 'NCONDITION,CREATE_DATE'),
    ('F2LINK', '01', 'SELECT LK004,LK005 FROM F2LINK WHERE LK001=? AND LK002=? AND LK003=?', 'LK004,LK005');

-- Every NUMERIC column of the ERP tables.
INSERT INTO KZNUMFD (TABLE_NAME, COLUMN_NAME, NPRECISION, NSCALE) VALUES
    ('ADMMA', 'FLAG', 3, 0),
    ('ADMMB', 'FLAG', 3, 0),
    ('ADMMC', 'FLAG', 3, 0),
    ('ADMMD', 'FLAG', 3, 0),
    ('ADMMR', 'FLAG', 3, 0),
    ('ADMNH', 'FLAG', 3, 0),
    ('ADMTK', 'FLAG', 3, 0),
    ('ADMTL', 'FLAG', 3, 0),
    ('F2LINK', 'FLAG', 3, 0),
    ('ATTACH', 'FLAG', 3, 0),
    ('DOCUS', 'FLAG', 3, 0),
    ('WARRANT', 'FLAG', 3, 0),
    ('CMSMF', 'MF003', 1, 0),
    ('CMSMF', 'MF004', 1, 0),
    ('CMSMF', 'MF005', 1, 0),
    ('CMSMF', 'MF006', 1, 0),
    ('CMSMF', 'MF007', 15, 6),
    ('CMSMF', 'FLAG', 3, 0),
    ('CMSMV', 'MV005', 2, 0),
    ('CMSMV', 'FLAG', 3, 0),
    ('INVMB', 'MB009', 16, 3),
    ('INVMB', 'MB010', 18, 6),
    ('INVMB', 'MB011', 18, 6),
    ('INVMB', 'UDF51', 16, 4),
    ('INVMB', 'FLAG', 3, 0),
    ('INVLA', 'LA007', 16, 3),
    ('INVLA', 'LA008', 18, 2),
    ('INVLA', 'FLAG', 3, 0),
    ('COPMA', 'MA008', 18, 2),
    ('COPMA', 'FLAG', 3, 0),
    ('COPTC', 'TC006', 15, 6),
    ('COPTC', 'TC008', 18, 2),
    ('COPTC', 'FLAG', 3, 0),
    ('COPTD', 'TD006', 16, 3),
    ('COPTD', 'TD007', 18, 6),
    ('COPTD', 'TD008', 18, 2),
    ('COPTD', 'FLAG', 3, 0),
    ('PURMA', 'FLAG', 3, 0),
    ('ACTMA', 'MA006', 1, 0),
    ('ACTMA', 'FLAG', 3, 0),
    ('ACTMB', 'MB004', 18, 2),
    ('ACTMB', 'MB005', 18, 2),
    ('ACTMB', 'MB006', 18, 2),
    ('ACTMB', 'FLAG', 3, 0);

INSERT INTO KZCOUNTER (COMPANY, NAME, PREFIX, LAST_VALUE) VALUES
    ('KZN', 'ATTACH.DOCID', 'DOC', 6),
    ('KZN', 'COPTC.2201', '2024', 40),
    ('KZN', 'INVLA', '2024', 150),
    ('KZN', 'ACT.VOUCHER', 'V', 0),
    ('DEMO2', 'ATTACH.DOCID', 'D2-', 1);

-- One XML document per section. A row for the program comes before the row for all programs
-- ('********************'). USER_ID '*' with section FORMAT holds the company's settings
-- document of a program (an MT_User document, the answer to GetFormat).
INSERT INTO KZUSERDEF (COMPANY, USER_ID, PROGRAMME, SECTION, CONTENT) VALUES
    ('KZN', 'DS', '********************', 'InputSettings001', '<InputSettings001><IsFocusPageOne>True</IsFocusPageOne></InputSettings001>'),
    ('KZN', 'DS', '********************', 'InputSettings002', '<InputSettings002><IsKeepOnAdd>True</IsKeepOnAdd></InputSettings002>'),
    ('KZN', 'DS', 'CNTQ08', 'InputSettings003', '<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>'),
    ('KZN', 'DS', 'CNTQ08', 'InputSettings004', '<InputSettings004><FastInputEnabled>False</FastInputEnabled></InputSettings004>'),
    ('KZN', 'DS', '********************', 'NumberFieldsSetting', '<NumberFieldsSetting Enabled="True">  <QuantityFieldAutoZero>True</QuantityFieldAutoZero>  <QuantityFieldThousand>True</QuantityFieldThousand>  <MoneyFieldAutoZero>False</MoneyFieldAutoZero>  <MoneyFieldThousand>True</MoneyFieldThousand></NumberFieldsSetting>'),
    ('KZN', 'TESTER', '********************', 'InputSettings002', '<InputSettings002><IsKeepOnAdd>False</IsKeepOnAdd></InputSettings002>'),
    ('KZN', 'TESTER', '********************', 'NumberFieldsSetting', '<NumberFieldsSetting Enabled="True">  <QuantityFieldAutoZero>False</QuantityFieldAutoZero>  <QuantityFieldThousand>True</QuantityFieldThousand>  <MoneyFieldAutoZero>True</MoneyFieldAutoZero>  <MoneyFieldThousand>True</MoneyFieldThousand></NumberFieldsSetting>'),
    ('KZN', '*', 'INVI02', 'FORMAT', '<?xml version="1.0" encoding="UTF-8"?><MT_User CompanyID="KZN" ProgID="INVI02"><Components><Component ID="edMB003"><Required>-1</Required></Component><Component ID="edMB008"><DataSource>Custom</DataSource></Component></Components><gdHead><Field ID="MB003"><Index>3</Index></Field><Field ID="UDF02"><DisplayLabel>品名规格</DisplayLabel></Field></gdHead></MT_User>');

-- Saved query schemes. The scheme texts carry the separators of the query form: BEL after the
-- record limit, on the grid page the cells of a row joined by CR LF and each row closed by BS,
-- on the advanced page (ActivePage 1) the condition, the sort list (item, BS, descending flag,
-- TAB), the body switch and the body condition separated by ETX. These control characters are
-- written into the literals as they are.
INSERT INTO KZCONDITION (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE, VCONDITION, ActivePage) VALUES
    ('财务类系统', 'DS', 'CNTQ08', '20240312', '500系统编号
' || '
存在于
' || '
ACT,FAS
' || '
AND', 0),
    ('系统编号A至C', 'DS', 'CNTQ08', '20240315', '500系统编号
' || '
大于或等于
' || '
A
' || '
AND系统编号
' || '
小于或等于
' || '
CZZ
' || '
AND', 0),
    ('名称含管理', 'DS', 'CNTQ08', '20240320', '1000(ADMMA.MA002 like ''%管理%'')系统编号          	MA0011	0', 1),
    ('订单与采购', 'TESTER', 'CNTQ08', '20240402', '200系统编号
' || '
存在于
' || '
COP,PUR
' || '
AND', 0);
