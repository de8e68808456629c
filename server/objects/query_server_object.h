// The query server of the query jobs ("ZaVezozE.Class1"): runs a registered query with the
// client's condition, keeps its result for the provider "pvdQuery" and describes it
// ("SQLCommand", "DisplayLabels", "OrderBy", "ProgVerS").
#pragma once

#include <memory>

#include "framework/data/server_protocol.h"
#include "platform/db/app_server.h"
#include "server/objects/server_session.h"

namespace kz {

class TQueryServerObject : public TAppServerAutoObject, public ICancellable {
  public:
    explicit TQueryServerObject(TServerSession::Opener opener = {});
    ~TQueryServerObject() override;
    // Only the sign-in members answer before the connection is signed in.
    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    // Stops the statement the object runs (its client went away, the server stops).
    void Cancel() override;

    struct State;

  private:
    explicit TQueryServerObject(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// The version text that "ProgVerS" starts with.
extern const char* const kServerVersion;

}  // namespace kz
