-- Sample database: tables of the application server and of the ERP subsystems it serves.
-- The same text loads into SQLite 3 and PostgreSQL 15 or later. Load this file first, then
-- sample.sql. Every statement ends with a semicolon at the end of its last line.
--
-- Conventions: dates are stored as 'YYYYMMDD' text, empty texts are '' (never NULL), codes are
-- short VARCHAR columns, and every ERP table ends with the system columns COMPANY, CREATOR,
-- USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE and FLAG (FLAG counts the changes of a row).

-- ---------------------------------------------------------------------------------------------
-- ADM: administration
-- ---------------------------------------------------------------------------------------------

-- Subsystems of the suite.
CREATE TABLE ADMMA (
    MA001       VARCHAR(3)   NOT NULL,  -- system code
    MA002       VARCHAR(24),            -- system name
    MA003       VARCHAR(255),           -- remark
    MA004       VARCHAR(10),            -- module group (BASE, LOG, FIN, MFG, TOOL)
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MA001)
);

-- Programs (jobs) of the suite. Check ADMMB/06 hands the program information to the client.
CREATE TABLE ADMMB (
    MB001       VARCHAR(10)  NOT NULL,  -- program code
    MB002       VARCHAR(60),            -- program name (window title)
    MB003       VARCHAR(60),            -- second name: report name used to find print formats
    MB004       VARCHAR(3),             -- system code (ADMMA)
    MB005       VARCHAR(1),             -- job class: 1 maintenance, 2 query, 3 report, 4 batch
    MB006       VARCHAR(30),            -- module file
    MB007       VARCHAR(20),            -- version text
    MB008       VARCHAR(1),             -- Y: base-data rights are checked at logon
    MB009       VARCHAR(1),             -- run kind: W work window, E external, Z custom, '' other
    MB010       VARCHAR(10),            -- help topic
    MB011       VARCHAR(60),            -- English name
    MB012       VARCHAR(60),            -- traditional Chinese name
    MB013       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MB001)
);

-- Tables and documents of each system (the body of the record-count query).
CREATE TABLE ADMMC (
    MC001       VARCHAR(20)  NOT NULL,  -- table / document number
    MC002       VARCHAR(60),            -- name
    MC003       VARCHAR(1),             -- kind 1..8 (1 master head ... 7 system file, 8 other)
    MC004       VARCHAR(3),             -- system code (ADMMA)
    MC005       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MC001)
);

-- Labels of the user-defined columns (UDFnn) of a table, for Chinese and other displays.
CREATE TABLE ADMMD (
    MD001       VARCHAR(20)  NOT NULL,  -- table
    MD002       VARCHAR(10)  NOT NULL,  -- column (UDF01 ...)
    MD003       VARCHAR(30),            -- label for a Chinese display
    MD004       VARCHAR(30),            -- label for other displays
    MD005       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MD001, MD002)
);

-- Grid links: a cell of a program's grid opens another program on the linked record.
CREATE TABLE ADMMR (
    MR001       VARCHAR(10)  NOT NULL,  -- program
    MR002       VARCHAR(4)   NOT NULL,  -- line number
    MR003       VARCHAR(10),            -- selector column ('' when the link is unconditional)
    MR004       VARCHAR(10),            -- source column 1
    MR005       VARCHAR(10),            -- source column 2
    MR006       VARCHAR(10),            -- target program
    MR007       VARCHAR(10),            -- target column 1
    MR008       VARCHAR(10),            -- target column 2
    MR009       VARCHAR(5),             -- separator joining or splitting the two values
    MR010       VARCHAR(20),            -- selector value this line applies to
    MR011       VARCHAR(4),             -- order
    MR012       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MR001, MR002)
);

-- Colour management: the colour rules of a program as a "colormanager" XML text.
CREATE TABLE ADMNH (
    NH001       VARCHAR(10)  NOT NULL,  -- program
    NH002       VARCHAR(60),            -- description
    NH003       TEXT,                   -- colour rules (XML)
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (NH001)
);

-- User-defined field schemes (head).
CREATE TABLE ADMTK (
    TK001       VARCHAR(10)  NOT NULL,  -- scheme code
    TK002       VARCHAR(60),            -- scheme name
    TK003       VARCHAR(1),             -- Y: scheme in use
    TK004       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (TK001)
);

-- User-defined fields of a scheme: which column of which program is computed, from which
-- related columns, by which statement.
CREATE TABLE ADMTL (
    TL001       VARCHAR(10)  NOT NULL,  -- scheme code (ADMTK)
    TL002       VARCHAR(4)   NOT NULL,  -- line number
    TL003       VARCHAR(10),            -- program
    TL004       VARCHAR(20),            -- table
    TL005       VARCHAR(3),             -- kind (Z01: head fields of a single-table program)
    TL006       VARCHAR(10),            -- user-defined column (UDFnn)
    TL007       VARCHAR(30),            -- label
    TL008       VARCHAR(1),             -- value type: C text, N number, D date
    TL009       VARCHAR(255),           -- description
    TL010       VARCHAR(1),             -- Y: line in use
    TL011       VARCHAR(4),             -- order
    TL012       VARCHAR(255),           -- related columns, items "TABLE.COLUMN," joined by semicolons
    TL013       VARCHAR(20),            -- query name (unique)
    TL014       TEXT,                   -- query statement, one "?" per related column in order
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (TL001, TL002)
);

-- Lookup-window links used by user-defined fields (reference file and key to window).
CREATE TABLE F2LINK (
    LK001       VARCHAR(1)   NOT NULL,  -- link kind (1: field lookup)
    LK002       VARCHAR(20)  NOT NULL,  -- reference file
    LK003       VARCHAR(10)  NOT NULL,  -- reference key
    LK004       VARCHAR(20),            -- lookup table
    LK005       VARCHAR(10),            -- lookup window code
    LK006       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (LK001, LK002, LK003)
);

-- Attachments of records, per program, company and record key ("v1||v2" of the key values).
CREATE TABLE ATTACH (
    PARENT      VARCHAR(10)  NOT NULL,  -- program
    COMPANYID   VARCHAR(10)  NOT NULL,  -- company
    KEYVALUES   VARCHAR(255) NOT NULL,  -- key values of the record joined with "||"
    SEQNO       VARCHAR(4)   NOT NULL,  -- attachment number within the record
    KEYFIELDS   VARCHAR(255),           -- key columns joined with "||"
    USERID      VARCHAR(10),            -- who attached it
    TYPE        VARCHAR(1),             -- 1 file, 2 document of the document service
    FILENAME    VARCHAR(255),           -- file name
    DOCID       VARCHAR(20),            -- document number
    REVISION    VARCHAR(4),             -- document revision
    ADDDATE     VARCHAR(8),             -- date attached
    ADDTIME     VARCHAR(6),             -- time attached (HHMMSS)
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (PARENT, COMPANYID, KEYVALUES, SEQNO)
);

-- Documents kept by the document service, one row per revision (attachments refer to them).
CREATE TABLE DOCUS (
    DOCID       VARCHAR(20)  NOT NULL,  -- document number
    REVISION    VARCHAR(4)   NOT NULL,  -- revision
    DOCNAME     VARCHAR(120),           -- title
    DOCTYPE     VARCHAR(10),            -- file type (DOCX, XLSX, PDF, DWG, JPG ...)
    DESCRIPTION VARCHAR(255),           -- description
    STATUS      VARCHAR(1),             -- 1 draft, 2 released, 3 withdrawn
    FILEPATH    VARCHAR(255),           -- where the service keeps the file
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (DOCID, REVISION)
);

-- The stored contents of attachments (ATTACH rows of type 1), apart from the rows so that
-- listing a record's attachments never reads the files. BYTEA is PostgreSQL's byte string;
-- SQLite stores what it is given and reports the declared type, which the server reads as
-- bytes.
CREATE TABLE ATTACHFILE (
    PARENT      VARCHAR(10)  NOT NULL,
    COMPANYID   VARCHAR(10)  NOT NULL,
    KEYVALUES   VARCHAR(255) NOT NULL,
    SEQNO       VARCHAR(4)   NOT NULL,
    CONTENT     BYTEA,                  -- the file's bytes (16 MiB at most)
    PRIMARY KEY (PARENT, COMPANYID, KEYVALUES, SEQNO)
);

-- The stored contents of the documents of DOCUS, one per revision.
CREATE TABLE DOCUSFILE (
    DOCID       VARCHAR(20)  NOT NULL,
    REVISION    VARCHAR(4)   NOT NULL,
    CONTENT     BYTEA,                  -- the document's bytes
    PRIMARY KEY (DOCID, REVISION)
);

-- Print formats (vouchers) of the reports.
CREATE TABLE WARRANT (
    NT001       VARCHAR(40)  NOT NULL,  -- report name
    NT002       VARCHAR(60)  NOT NULL,  -- format name
    NT003       VARCHAR(255),           -- format file
    NT004       VARCHAR(1),             -- Y: the report's standard format
    NT005       VARCHAR(255),           -- remark
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (NT001, NT002)
);

-- ---------------------------------------------------------------------------------------------
-- CMS: common settings
-- ---------------------------------------------------------------------------------------------

-- Currencies and their decimals.
CREATE TABLE CMSMF (
    MF001       VARCHAR(4)   NOT NULL,  -- currency code
    MF002       VARCHAR(30),            -- name
    MF003       NUMERIC(1,0),           -- decimals of unit prices
    MF004       NUMERIC(1,0),           -- decimals of amounts
    MF005       NUMERIC(1,0),           -- decimals of unit costs
    MF006       NUMERIC(1,0),           -- decimals of total costs
    MF007       NUMERIC(15,6),          -- exchange rate to the company currency
    MF008       VARCHAR(30),            -- English name
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MF001)
);

-- Document kinds and their numbering.
CREATE TABLE CMSMV (
    MV001       VARCHAR(4)   NOT NULL,  -- document kind
    MV002       VARCHAR(30),            -- name
    MV003       VARCHAR(3),             -- system code
    MV004       VARCHAR(1),             -- numbering: 1 by day, 2 by month, 3 running number
    MV005       NUMERIC(2,0),           -- length of the running number
    MV006       VARCHAR(10),            -- entry program
    MV007       VARCHAR(1),             -- Y: documents need approval
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MV001)
);

-- ---------------------------------------------------------------------------------------------
-- INV: inventory
-- ---------------------------------------------------------------------------------------------

-- Items.
CREATE TABLE INVMB (
    MB001       VARCHAR(20)  NOT NULL,  -- item code
    MB002       VARCHAR(60),            -- item name
    MB003       VARCHAR(60),            -- size and model
    MB004       VARCHAR(4),             -- stock unit
    MB005       VARCHAR(6),             -- item class
    MB006       VARCHAR(10),            -- main warehouse
    MB007       VARCHAR(10),            -- main supplier (PURMA)
    MB008       VARCHAR(20),            -- drawing / document number
    MB009       NUMERIC(16,3),          -- safety stock
    MB010       NUMERIC(18,6),          -- standard cost
    MB011       NUMERIC(18,6),          -- standard selling price
    MB012       VARCHAR(4),             -- price currency (CMSMF)
    MB013       VARCHAR(8),             -- valid from
    MB014       VARCHAR(8),             -- valid until ('' open)
    MB015       VARCHAR(1),             -- Y: item in use
    UDF01       VARCHAR(60),
    UDF02       VARCHAR(60),
    UDF51       NUMERIC(16,4),
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MB001)
);

-- Stock transactions, one line per item movement.
CREATE TABLE INVLA (
    LA001       VARCHAR(20),            -- item code (INVMB)
    LA002       VARCHAR(4)   NOT NULL,  -- document kind (CMSMV)
    LA003       VARCHAR(11)  NOT NULL,  -- document number
    LA004       VARCHAR(8),             -- transaction date
    LA005       VARCHAR(2),             -- direction: 1 in, -1 out
    LA006       VARCHAR(10),            -- warehouse
    LA007       NUMERIC(16,3),          -- quantity
    LA008       NUMERIC(18,2),          -- amount
    LA009       VARCHAR(4)   NOT NULL,  -- line number
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (LA002, LA003, LA009)
);

-- ---------------------------------------------------------------------------------------------
-- COP: customer orders
-- ---------------------------------------------------------------------------------------------

-- Customers.
CREATE TABLE COPMA (
    MA001       VARCHAR(10)  NOT NULL,  -- customer code
    MA002       VARCHAR(20),            -- short name
    MA003       VARCHAR(72),            -- full name
    MA004       VARCHAR(20),            -- contact
    MA005       VARCHAR(20),            -- telephone
    MA006       VARCHAR(255),           -- address
    MA007       VARCHAR(4),             -- trading currency (CMSMF)
    MA008       NUMERIC(18,2),          -- credit limit
    MA009       VARCHAR(10),            -- sales person (user)
    MA010       VARCHAR(6),             -- region
    MA011       VARCHAR(8),             -- account opened
    MA012       VARCHAR(1),             -- Y: customer active
    UDF01       VARCHAR(60),
    UDF02       VARCHAR(60),
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MA001)
);

-- Customer orders (head).
CREATE TABLE COPTC (
    TC001       VARCHAR(4)   NOT NULL,  -- document kind (CMSMV)
    TC002       VARCHAR(11)  NOT NULL,  -- document number
    TC003       VARCHAR(8),             -- order date
    TC004       VARCHAR(10),            -- customer (COPMA)
    TC005       VARCHAR(4),             -- currency (CMSMF)
    TC006       NUMERIC(15,6),          -- exchange rate
    TC007       VARCHAR(10),            -- sales person
    TC008       NUMERIC(18,2),          -- order amount
    TC009       VARCHAR(1),             -- Y: confirmed
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (TC001, TC002)
);

-- Customer orders (lines).
CREATE TABLE COPTD (
    TD001       VARCHAR(4)   NOT NULL,  -- document kind
    TD002       VARCHAR(11)  NOT NULL,  -- document number
    TD003       VARCHAR(4)   NOT NULL,  -- line number
    TD004       VARCHAR(20),            -- item (INVMB)
    TD005       VARCHAR(60),            -- item name
    TD006       NUMERIC(16,3),          -- quantity
    TD007       NUMERIC(18,6),          -- unit price
    TD008       NUMERIC(18,2),          -- amount
    TD009       VARCHAR(8),             -- delivery date
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (TD001, TD002, TD003)
);

-- ---------------------------------------------------------------------------------------------
-- PUR: purchasing
-- ---------------------------------------------------------------------------------------------

-- Suppliers.
CREATE TABLE PURMA (
    MA001       VARCHAR(10)  NOT NULL,  -- supplier code
    MA002       VARCHAR(20),            -- short name
    MA003       VARCHAR(72),            -- full name
    MA004       VARCHAR(20),            -- contact
    MA005       VARCHAR(20),            -- telephone
    MA006       VARCHAR(255),           -- address
    MA007       VARCHAR(4),             -- trading currency (CMSMF)
    MA008       VARCHAR(30),            -- terms of payment
    MA009       VARCHAR(1),             -- Y: approved supplier
    MA010       VARCHAR(8),             -- first purchase
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MA001)
);

-- ---------------------------------------------------------------------------------------------
-- ACT: general ledger
-- ---------------------------------------------------------------------------------------------

-- Chart of accounts.
CREATE TABLE ACTMA (
    MA001       VARCHAR(20)  NOT NULL,  -- account code
    MA002       VARCHAR(60),            -- account name
    MA003       VARCHAR(60),            -- English name
    MA004       VARCHAR(1),             -- class: 1 assets, 2 liabilities, 4 equity, 5 cost, 6 profit and loss
    MA005       VARCHAR(2),             -- normal balance: 1 debit, -1 credit
    MA006       NUMERIC(1,0),           -- level
    MA007       VARCHAR(20),            -- parent account
    MA008       VARCHAR(1),             -- Y: posting account (no sub-accounts)
    MA009       VARCHAR(4),             -- foreign currency kept ('' none)
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MA001)
);

-- Monthly totals per posting account.
CREATE TABLE ACTMB (
    MB001       VARCHAR(20)  NOT NULL,  -- account code (ACTMA)
    MB002       VARCHAR(4)   NOT NULL,  -- year
    MB003       VARCHAR(2)   NOT NULL,  -- month
    MB004       NUMERIC(18,2),          -- debit total
    MB005       NUMERIC(18,2),          -- credit total
    MB006       NUMERIC(18,2),          -- closing balance
    COMPANY     VARCHAR(10),
    CREATOR     VARCHAR(10),
    USR_GROUP   VARCHAR(10),
    CREATE_DATE VARCHAR(8),
    MODIFIER    VARCHAR(10),
    MODI_DATE   VARCHAR(8),
    FLAG        NUMERIC(3,0),
    PRIMARY KEY (MB001, MB002, MB003)
);

-- ---------------------------------------------------------------------------------------------
-- Application server (KZ): companies, users, rights, settings and the server's own catalogues
-- ---------------------------------------------------------------------------------------------

-- Companies and the database each one works in.
CREATE TABLE KZCOMPANY (
    COMPANY_ID   VARCHAR(10)  NOT NULL,
    COMPANY_NAME VARCHAR(60),
    COMPANY_DB   VARCHAR(30),
    PRIMARY KEY (COMPANY_ID)
);

-- Users. EX_POWER: "component=Y" items joined by semicolons, GROUP_LIST: quoted group codes.
CREATE TABLE KZUSER (
    USER_ID    VARCHAR(10)  NOT NULL,
    USER_NAME  VARCHAR(30),
    USR_GROUP  VARCHAR(10),
    EX_POWER   VARCHAR(255),
    GROUP_LIST VARCHAR(255),
    LANGUAGE   VARCHAR(3),               -- CHS, CHT or ENG
    ENABLED    CHAR(1),                  -- Y / N
    PRIMARY KEY (USER_ID)
);

-- Passwords, only as Argon2id strings (algorithm, cost, salt and hash). Client statements cannot
-- read this table.
CREATE TABLE KZPASSWORD (
    USER_ID       VARCHAR(10)  NOT NULL,
    PASSWORD_HASH VARCHAR(255) NOT NULL,
    PRIMARY KEY (USER_ID)
);

-- Sign-in tickets, kept as the hash of the ticket; ISSUED in seconds since 1970. Client
-- statements cannot read this table.
CREATE TABLE KZSIGNIN (
    TICKET_HASH VARCHAR(64)  NOT NULL,
    USER_ID     VARCHAR(10)  NOT NULL,
    ISSUED      BIGINT       NOT NULL,
    PRIMARY KEY (TICKET_HASH)
);

-- Rights of a user per program. PROGRAMME '*' is the user's default for every program.
CREATE TABLE KZPOWER (
    USER_ID    VARCHAR(10)  NOT NULL,
    PROGRAMME  VARCHAR(10)  NOT NULL,
    POWER_DATA VARCHAR(255),
    PRIMARY KEY (USER_ID, PROGRAMME)
);

-- Base-data rights: a user sees only the records of a table that every one of its conditions
-- selects; a user without rows for a table sees all of it.
CREATE TABLE KZBASELIMIT (
    USER_ID    VARCHAR(10)  NOT NULL,
    TABLE_NAME VARCHAR(20)  NOT NULL,
    CONDITION  VARCHAR(255) NOT NULL,
    PRIMARY KEY (USER_ID, TABLE_NAME)
);

-- System values of a company (SYS001 date kind, SYS002 date separator, KZN002 short name ...).
CREATE TABLE KZSYSVAL (
    COMPANY VARCHAR(10)  NOT NULL,
    NAME    VARCHAR(20)  NOT NULL,
    VALUE   VARCHAR(255),
    PRIMARY KEY (COMPANY, NAME)
);

-- Main and detail table of each program, reported to the client at logon.
CREATE TABLE KZPROGRAM (
    PROGRAMME  VARCHAR(10)  NOT NULL,
    M11_TABLE  VARCHAR(20),
    M11_KEY    VARCHAR(255),
    M11_SELECT TEXT,
    D11_TABLE  VARCHAR(20),
    D11_KEY    VARCHAR(255),
    D11_SELECT TEXT,
    H11_KEY    VARCHAR(255),
    MAX_RECORD INTEGER,
    PRIMARY KEY (PROGRAMME)
);

-- Message catalogue: kind letter, six-digit code and language (CHS, CHT, ENG).
CREATE TABLE KZMESSAGE (
    KIND CHAR(1)      NOT NULL,
    CODE VARCHAR(6)   NOT NULL,
    LANG VARCHAR(3)   NOT NULL,
    TEXT VARCHAR(500),
    PRIMARY KEY (KIND, CODE, LANG)
);

-- Query jobs served by the query server: a SELECT without WHERE or ORDER BY to which the
-- request's condition is added, the column labels ("label$kind$edition" per result column,
-- joined by semicolons) and the order.
CREATE TABLE KZQUERY (
    QTABLE         VARCHAR(20)  NOT NULL,
    QNUMBER        VARCHAR(10)  NOT NULL,
    TITLE          VARCHAR(60),
    QKIND          VARCHAR(10),           -- SQL or COUNT
    SQL_TEXT       TEXT,
    DISPLAY_LABELS TEXT,
    ORDER_BY       VARCHAR(255),
    PRIMARY KEY (QTABLE, QNUMBER)
);

-- The record-count history: every exact count of a company's table, one row per run. The
-- server prunes rows older than its --count-history-days setting.
CREATE TABLE KZCOUNTLOG (
    COMPANY     VARCHAR(10)  NOT NULL,
    TABLE_NAME  VARCHAR(64)  NOT NULL,
    RUN_ID      VARCHAR(32)  NOT NULL,    -- one count request
    COUNTED_AT  VARCHAR(14)  NOT NULL,    -- YYYYMMDDhhmmss, server time
    ROW_COUNT   BIGINT       NOT NULL,
    PRIMARY KEY (COMPANY, TABLE_NAME, RUN_ID)
);
CREATE INDEX KZCOUNTLOG_LATEST ON KZCOUNTLOG (COMPANY, TABLE_NAME, COUNTED_AT);
CREATE INDEX KZCOUNTLOG_AGE ON KZCOUNTLOG (COMPANY, COUNTED_AT);

-- Saved query schemes of a user and program (field names as the client reads them).
CREATE TABLE KZCONDITION (
    NCONDITION  VARCHAR(20)  NOT NULL,    -- scheme name
    CREATOR     VARCHAR(10)  NOT NULL,    -- user
    PROGRAMME   VARCHAR(10)  NOT NULL,    -- program
    CREATE_DATE VARCHAR(8),               -- saved on (YYYYMMDD)
    VCONDITION  TEXT,                     -- scheme text
    ActivePage  INTEGER,                  -- page of the query form the scheme belongs to
    PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME)
);

-- User-defined settings: one XML document per section. PROGRAMME '********************'
-- holds the settings that apply to all programs of the user.
CREATE TABLE KZUSERDEF (
    COMPANY   VARCHAR(10)  NOT NULL,
    USER_ID   VARCHAR(10)  NOT NULL,
    PROGRAMME VARCHAR(20)  NOT NULL,
    SECTION   VARCHAR(60)  NOT NULL,
    CONTENT   TEXT,
    PRIMARY KEY (COMPANY, USER_ID, PROGRAMME, SECTION)
);

-- Sequence numbers handed out by the counter service.
CREATE TABLE KZCOUNTER (
    COMPANY    VARCHAR(10)  NOT NULL,
    NAME       VARCHAR(30)  NOT NULL,
    PREFIX     VARCHAR(10),
    LAST_VALUE INTEGER,
    PRIMARY KEY (COMPANY, NAME)
);

-- Lookup ("F2") windows: a SELECT without WHERE, its columns and labels, the column returned,
-- and the columns the request's parameters filter, in order.
CREATE TABLE KZLOOKUP (
    QTABLE        VARCHAR(20)  NOT NULL,
    WINDOW_NO     VARCHAR(10)  NOT NULL,
    TITLE         VARCHAR(60),
    SQL_TEXT      TEXT,
    COLUMNS       VARCHAR(255),
    LABELS        VARCHAR(255),
    KEY_COLUMN    VARCHAR(20),
    PARAM_COLUMNS VARCHAR(255),
    PRIMARY KEY (QTABLE, WINDOW_NO)
);

-- Validator checks: a statement with one "?" per parameter and the columns it answers.
CREATE TABLE KZCHECK (
    QTABLE         VARCHAR(20)  NOT NULL,
    CHECK_NO       VARCHAR(10)  NOT NULL,
    SQL_TEXT       TEXT,
    RESULT_COLUMNS VARCHAR(255),
    PRIMARY KEY (QTABLE, CHECK_NO)
);

-- Precision and scale of the numeric columns of the ERP tables.
CREATE TABLE KZNUMFD (
    TABLE_NAME  VARCHAR(20)  NOT NULL,
    COLUMN_NAME VARCHAR(30)  NOT NULL,
    NPRECISION  INTEGER,
    NSCALE      INTEGER,
    PRIMARY KEY (TABLE_NAME, COLUMN_NAME)
);
