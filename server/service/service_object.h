// The service object of the application server ("KZService.Class1"): what the work center's
// manager and its validator, counter and lookup-window services ask of the server. One object
// per client connection, with its own database connection opened on first use.
//
// Members (arguments in order; "out" arguments come back through the argument list):
//   Connect(user, company, out companyDB) -> Integer (0 signed in; see TConnectResult)
//   GetMessage(kind, code, lang) -> catalogue text ("" for an unknown code)
//   CheckValue(table, checkNo, companyDB, params, out answer) -> Boolean
//   QueryData(table, checkNo, companyDB, params, out answer) -> Boolean
//   QueryMaxSeq(table, fieldList, values, text, company, companyDB, out seq) -> Boolean
//   GetSysInfo(company) -> [names][values]
//   GETCOUNTER(name, params, [company, companyDB]) -> depends on the counter
//   GetProgramInfo(program, companyDB) -> the program information row (check ADMMB 06)
//   GetLookupData(table, window, params, company, companyDB)
//       -> [labels, rows, title, key column index, columns]
//   CheckProgramRight(user, program) -> Boolean
//   AttachmentList(program, company, key values) -> rows of TAttachmentItem
//   AttachmentAdd(program, company, key values, key fields, file name, content) -> SEQNO
//   AttachmentRemove(program, company, key values, SEQNO) -> Boolean
//   AttachmentRead(program, company, key values, SEQNO) -> content bytes, or Empty
//   DocumentRead(document, revision) -> TDocumentItem, or Empty
// Every member but Connect and GetMessage needs a signed-in connection. The attachment members
// are the documented writes of attachments (framework/data/server_protocol.h): they take the
// signed-in company only, and the limits there bound every argument.
#pragma once

#include <string>
#include <vector>

#include "framework/data/server_protocol.h"
#include "platform/rtl/automation.h"
#include "server/objects/server_session.h"

namespace kz {

// The program value that stands for every program in the user-defined settings.
constexpr const char* kAllPrograms = "********************";

class TServiceObject : public TAutoObject, public ICancellable {
  public:
    explicit TServiceObject(TServerSession::Opener opener = {});
    // Only the sign-in members answer before the connection is signed in.
    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    // Stops the statement the object runs (its client went away, the server stops).
    void Cancel() override;

    TServerSession& Session() { return session_; }

    TConnectResult Connect(const std::string& user, const std::string& company,
                           std::string& companyDB);
    std::string GetMessage(const std::string& kind, const std::string& code,
                           const std::string& lang);
    // The check's first row (its result columns) in answer; false and Empty when none.
    bool CheckValue(const std::string& table, const std::string& checkNo, const Variant& params,
                    Variant& answer);
    // Every row of the check, [row][column]; false and Empty when none.
    bool QueryData(const std::string& table, const std::string& checkNo, const Variant& params,
                   Variant& answer);
    // The next serial of the last field of fieldList among the rows whose other fields hold
    // values, starting with text and zero-padded to the column's size. False when the serials
    // of that key are used up.
    bool QueryMaxSeq(const std::string& table, const std::string& fieldList, const Variant& values,
                     const std::string& text, std::string& seq);
    Variant GetSysInfo(const std::string& company);
    Variant GetCounter(const std::string& name, const Variant& params, const Variant& company);
    Variant GetLookupData(const std::string& table, const std::string& window,
                          const Variant& params);
    bool CheckProgramRight(const std::string& user, const std::string& program);

    // The counters of GETCOUNTER.
    Variant SimpleSql(const Variant& params);
    Variant GetUserDefine(const Variant& params);
    bool SetUserDefine(const Variant& params);
    Variant QueryUDFData(const Variant& params);
    int64_t TransactionSQL(const Variant& params, const std::string& company);
    std::string NextCounterValue(const std::string& company, const std::string& name,
                                 const Variant& params);

    // A record's attachments: its program, company and key values as stored in ATTACH.
    struct TAttachmentKey {
        std::string Program;
        std::string CompanyID;
        std::string KeyValues;
    };
    Variant AttachmentList(const TAttachmentKey& key);
    std::string AttachmentAdd(const TAttachmentKey& key, const std::string& keyFields,
                              const std::string& fileName, const std::string& content);
    bool AttachmentRemove(const TAttachmentKey& key, const std::string& seqNo);
    Variant AttachmentRead(const TAttachmentKey& key, const std::string& seqNo);
    Variant DocumentRead(const std::string& docID, const std::string& revision);

  private:
    std::vector<TRow> CheckRows(const std::string& table, const std::string& checkNo,
                                const Variant& params, bool firstOnly);
    // Runs a read-only statement whose "?" marks take values in order (extra values are not
    // bound); columns lists the result columns to keep (empty: all).
    std::vector<TRow> ReadOnlyRows(const std::string& sql, const std::vector<Variant>& values,
                                   const std::string& columns, bool firstOnly = false);
    void RequireUser(const std::string& company, const std::string& user) const;
    void RegisterAttachmentMembers();
    // The key with the signed-in company's own spelling; Exception for another company.
    TAttachmentKey OwnKey(std::string_view member, const TAttachmentKey& key) const;
    TServerSession session_;
};

// Registers "KZService.Class1"; each creation gets its own session on the process's server
// database. Safe to call more than once.
void RegisterServiceObject();

}  // namespace kz
