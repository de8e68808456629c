// The server objects as their clients and the server name them: program identifiers, member
// names and the layouts of the arrays their requests and answers carry. The server, the host
// and the framework a program plug-in carries spell them from here; header-only and standing
// on nothing, so that every layer may include it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kz {

// Answers of "SignIn" and "UseTicket". A wrong password and an unknown user get the same one.
enum TSignInResult : int32_t {
    siOk = 0,
    siRefused = -2,       // unknown user, wrong password, unknown or expired ticket
    siUserDisabled = -3,  // right password, but the user may not sign in
    siTooManyFailures = -6,
};

// Answers of "Connect" (the application server object's and the service object's): 0 is
// success.
enum TConnectResult : int {
    crOk = 0,
    crBadRequest = -1,
    crUnknownUser = -2,
    crUserDisabled = -3,
    crUnknownCompany = -4,
    crWrongCompanyDB = -5,
};

}  // namespace kz

namespace kz::protocol {

// ---- sign-in: answered by every server object, before anything else -----------------------

// SignIn(user, password, out ticket) -> TSignInResult
inline constexpr std::string_view kSignIn = "SignIn";
// UseTicket(ticket) -> TSignInResult
inline constexpr std::string_view kUseTicket = "UseTicket";
// SignOut(): the ticket ends for every connection that presented it.
inline constexpr std::string_view kSignOut = "SignOut";

// Argument positions of SignIn.
enum TSignInArg : int { saUser = 0, saPassword = 1, saTicket = 2 };

// ---- "RUVUD01A.Class1": the application server object of a program ------------------------

namespace app {

inline constexpr std::string_view kProgId = "RUVUD01A.Class1";

// Connect(request) -> TConnectResult; the request's items are TConnectItem.
inline constexpr std::string_view kConnect = "Connect";
// SvrData() -> the server values as "NAME=value" lines
inline constexpr std::string_view kSvrData = "SvrData";
// WhatIs(key) -> the value of one of the keys below
inline constexpr std::string_view kWhatIs = "WhatIs";
inline constexpr std::string_view kGetRecCount = "GetRecCount";
inline constexpr std::string_view kSetTopRow = "SetTopRow";
// GetFormat(company, program) -> the stored format text
inline constexpr std::string_view kGetFormat = "GetFormat";
inline constexpr std::string_view kGetBaseLimitedRecs = "GetBaseLimitedRecs";
// The saved query schemes; each returns an error text, empty on success.
// LoadTable([user, program]), InsertConTable(scheme), DeleteConTable(key),
// ChangeConName(from key, to key).
inline constexpr std::string_view kLoadTable = "LoadTable";
inline constexpr std::string_view kInsertConTable = "InsertConTable";
inline constexpr std::string_view kDeleteConTable = "DeleteConTable";
inline constexpr std::string_view kChangeConName = "ChangeConName";

// Keys of WhatIs.
inline constexpr std::string_view kWhatIsSqlType = "SQLTYPE";
inline constexpr std::string_view kWhatIsToday = "TODAY";
inline constexpr std::string_view kWhatIsDbType = "DBTYPE";
inline constexpr std::string_view kWhatIsUser = "USER";
inline constexpr std::string_view kWhatIsCompany = "COMPANY";

// Providers.
inline constexpr std::string_view kMainProvider = "pvdMain";
inline constexpr std::string_view kColorProvider = "pvdColor";
inline constexpr std::string_view kSchemeProvider = "pvdConSave";

// Items of the data request (AS_DataRequest) of the main and colour providers; "All" stands
// for none.
enum TDataRequestItem : int { drCondition = 0, drOrder = 1 };

// Items of the Connect request; the flags may be left off.
enum TConnectItem : int {
    ciProgram = 0,
    ciUser = 1,
    ciCompany = 2,
    ciCompanyDB = 3,
    ciConnectFlag = 4,
    ciProgramFlagY = 5,
};
inline constexpr int kConnectMinItems = 4;

// Items of LoadTable's argument: whose schemes to list.
enum TSchemeListItem : int { slUser = 0, slProgram = 1 };

// Items of a scheme key (DeleteConTable, ChangeConName).
enum TSchemeKeyItem : int { skName = 0, skUser = 1, skProgram = 2 };
inline constexpr int kSchemeKeyItems = 3;

// Items of the scheme InsertConTable stores.
enum TSchemeItem : int {
    scName = 0,
    scUser = 1,
    scDate = 2,
    scProgram = 3,
    scCondition = 4,
    scActivePage = 5,
    scReplace = 6,
};
inline constexpr int kSchemeItems = 7;

}  // namespace app

// ---- "ZaVezozE.Class1": the query server of the query jobs --------------------------------

namespace query {

inline constexpr std::string_view kProgId = "ZaVezozE.Class1";

// GetQueryData(request, out rows) -> Boolean; the request's items are TQueryRequestItem.
inline constexpr std::string_view kGetQueryData = "GetQueryData";
// Properties describing the last query.
inline constexpr std::string_view kSQLCommand = "SQLCommand";
inline constexpr std::string_view kDisplayLabels = "DisplayLabels";
inline constexpr std::string_view kOrderBy = "OrderBy";
// "ProgVerS": the server version, ";", the reason the last query failed.
inline constexpr std::string_view kProgVerS = "ProgVerS";

// CountRecords(company, companyDB, tables, language) -> the exact counts of the named tables
// (at most kMostCountedTables), kept in the count history: an array with a row per table,
// [table, count, status, change since the previous count (Null: none), that count's day
// (YYYYMMDD or empty)]. A count request's page parameters "ESTIMATE" ask GetQueryData for
// estimates from the engine's statistics instead of counts.
inline constexpr std::string_view kCountRecords = "CountRecords";
inline constexpr size_t kMostCountedTables = 10000;
enum TCountRecordsArg : int { caCompany = 0, caCompanyDB = 1, caTables = 2, caLanguage = 3 };

// The provider of the last query's rows.
inline constexpr std::string_view kProvider = "pvdQuery";

// Argument positions of GetQueryData.
enum TGetQueryDataArg : int { qaRequest = 0, qaRows = 1 };

// Items of the GetQueryData request (the ones the server reads).
enum TQueryRequestItem : int {
    qrTable = 0,
    qrNumber = 1,
    qrCompanyDB = 5,
    qrCompany = 6,
    qrCondition = 11,
    qrPageParams = 12,
    qrLanguage = 13,
};
// A request has at least the items up to the condition.
inline constexpr int kQueryRequestMinItems = qrCondition + 1;
inline constexpr int kQueryRequestItems = qrLanguage + 1;

}  // namespace query

// ---- "Z2OvidevE.Class1": the lookup-data server --------------------------------------------

namespace lookup {

inline constexpr std::string_view kProgId = "Z2OvidevE.Class1";

// GetLookupData(table, window, parameters) -> TLookupAnswerItem
inline constexpr std::string_view kGetLookupData = "GetLookupData";

enum TLookupAnswerItem : int {
    laTitle = 0,
    laLabels = 1,
    laColumns = 2,
    laKeyColumn = 3,
    laRows = 4,
};

}  // namespace lookup

// ---- "KZService.Class1": the service object of the work center -----------------------------

namespace service {

inline constexpr std::string_view kProgId = "KZService.Class1";

// Connect(user, company, out companyDB) -> TConnectResult
inline constexpr std::string_view kConnect = "Connect";
// GetMessage(kind, code, language) -> catalogue text
inline constexpr std::string_view kGetMessage = "GetMessage";
// CheckValue / QueryData(table, check, companyDB, parameters, out answer) -> Boolean
inline constexpr std::string_view kCheckValue = "CheckValue";
inline constexpr std::string_view kQueryData = "QueryData";
// QueryMaxSeq(table, fields, values, text, company, companyDB, out serial) -> Boolean
inline constexpr std::string_view kQueryMaxSeq = "QueryMaxSeq";
// GetSysInfo(company) -> [names][values]
inline constexpr std::string_view kGetSysInfo = "GetSysInfo";
// GETCOUNTER(name, parameters, TCounterCompanyItem)
inline constexpr std::string_view kGetCounter = "GETCOUNTER";
// GetProgramInfo(program, companyDB) -> the program's information row
inline constexpr std::string_view kGetProgramInfo = "GetProgramInfo";
// GetLookupData(table, window, parameters, company, companyDB) -> TLookupAnswerItem
inline constexpr std::string_view kGetLookupData = "GetLookupData";
// CheckProgramRight(user, program) -> Boolean
inline constexpr std::string_view kCheckProgramRight = "CheckProgramRight";

// The attachments of a record and the contents of documents. Every member checks that the
// company named is the signed-in one (and, for documents, that the document belongs to it); texts
// are bounded by the limits below and bound as parameters, never spliced into SQL.
//
// AttachmentList(program, company, key values) -> the record's attachments by SEQNO, each a
//     TAttachmentItem row; Empty when it has none
inline constexpr std::string_view kAttachmentList = "AttachmentList";
// AttachmentAdd(program, company, key values, key fields, file name, content bytes) -> the new
//     SEQNO: the row (type 1, the signed-in user, the server's date and time, the system columns)
//     and its content in one transaction; the number is the record's next one, four digits
inline constexpr std::string_view kAttachmentAdd = "AttachmentAdd";
// AttachmentRemove(program, company, key values, SEQNO) -> Boolean (a row was removed); the row
//     and its content in one transaction
inline constexpr std::string_view kAttachmentRemove = "AttachmentRemove";
// AttachmentRead(program, company, key values, SEQNO) -> the content bytes; Empty when the row
//     has no stored content (a document of the document service, or a row without its file)
inline constexpr std::string_view kAttachmentRead = "AttachmentRead";
// DocumentRead(document, revision) -> TDocumentItem (Empty content when none is stored); Empty
//     when the company has no such document. An empty revision reads the latest one.
inline constexpr std::string_view kDocumentRead = "DocumentRead";

enum TAttachmentItem : int {
    atSeqNo = 0,
    atFileName = 1,
    atUserID = 2,
    atAddDate = 3,
    atAddTime = 4,
    atType = 5,
    atDocID = 6,
    atRevision = 7,
};
inline constexpr int kAttachmentItems = atRevision + 1;

enum TDocumentItem : int { dcRevision = 0, dcName = 1, dcType = 2, dcContent = 3 };
inline constexpr int kDocumentItems = dcContent + 1;

// Limits of attachments: the content in bytes, the other texts in characters (their columns).
inline constexpr int64_t kMaxAttachmentBytes = 16 << 20;
inline constexpr int kMaxAttachmentFileName = 255;
inline constexpr int kMaxAttachmentKey = 255;
inline constexpr int kMaxAttachmentProgram = 10;
inline constexpr int kMaxAttachmentCompany = 10;
inline constexpr int kMaxDocumentID = 20;
inline constexpr int kAttachmentSeqNoDigits = 4;

// Positions of the out arguments.
inline constexpr int kConnectCompanyDBArg = 2;
inline constexpr int kCheckAnswerArg = 4;  // CheckValue and QueryData
inline constexpr int kQueryMaxSeqSerialArg = 6;

// Items of GETCOUNTER's third argument.
enum TCounterCompanyItem : int { ccCompany = 0, ccCompanyDB = 1 };

// Counters of GETCOUNTER that are services rather than numbering; any other name is a
// numbering counter.
inline constexpr std::string_view kCounterSimpleSql = "SimpleSql";
inline constexpr std::string_view kCounterGetUserDefine = "GetUserDefine";
inline constexpr std::string_view kCounterSetUserDefine = "SetUserDefine";
inline constexpr std::string_view kCounterQueryUDFData = "QueryUDFData";
inline constexpr std::string_view kCounterTransactionSQL = "TransactionSQL";
inline constexpr std::string_view kCounterQueryMaxSeq = "QueryMaxSeq";

// Items of GetLookupData's answer (a layout of its own, not the lookup server's).
enum TLookupAnswerItem : int {
    laLabels = 0,
    laRows = 1,
    laTitle = 2,
    laKeyColumn = 3,
    laColumns = 4,
};

}  // namespace service

}  // namespace kz::protocol
