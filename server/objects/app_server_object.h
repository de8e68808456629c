// The application server object of a program ("RUVUD01A.Class1"): logon, the server values,
// the program's main table (provider "pvdMain") with its colour companion ("pvdColor"), and
// the user's saved query schemes ("pvdConSave" with the members that change them).
#pragma once

#include <memory>

#include "framework/data/server_protocol.h"
#include "platform/db/app_server.h"
#include "server/objects/server_session.h"

namespace kz {

class TAppServerObject : public TAppServerAutoObject, public ICancellable {
  public:
    explicit TAppServerObject(TServerSession::Opener opener = {});
    ~TAppServerObject() override;
    // Only the sign-in members answer before the connection is signed in.
    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    // Stops the statement the object runs (its client went away, the server stops).
    void Cancel() override;

    struct State;

  private:
    explicit TAppServerObject(std::shared_ptr<State> state);
    void RegisterMembers();
    void RegisterSchemeMembers();
    std::shared_ptr<State> state_;
};

}  // namespace kz
