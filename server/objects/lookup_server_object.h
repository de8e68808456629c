// The lookup-data server ("Z2OvidevE.Class1"): the rows a lookup window offers for a table and
// window code, filtered by the request's parameters.
#pragma once

#include <string>
#include <vector>

#include "framework/data/server_protocol.h"
#include "platform/rtl/automation.h"
#include "server/objects/server_session.h"

namespace kz {

struct TLookupData {
    std::string Title;
    std::vector<std::string> Columns;
    std::vector<std::string> Labels;
    int KeyColumn = 0;
    std::vector<TRow> Rows;
};

// The lookup of table and window with the parameters: every parameter but the last must equal
// its column; the last one (the text typed so far) matches the start of its column. Empty
// parameters do not filter. Raises Exception for an unknown lookup.
TLookupData LookupData(TServerSession& session, const std::string& table, const std::string& window,
                       const std::vector<std::string>& params);

class TLookupServerObject : public TAutoObject, public ICancellable {
  public:
    explicit TLookupServerObject(TServerSession::Opener opener = {});
    // Only the sign-in members answer before the connection is signed in.
    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    // Stops the statement the object runs (its client went away, the server stops).
    void Cancel() override;

  private:
    TServerSession session_;
};

}  // namespace kz
