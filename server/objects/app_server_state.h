// What a program's application server object keeps between calls (shared by its source files).
#pragma once

#include <memory>
#include <string>

#include "platform/db/provider.h"
#include "server/objects/app_server_object.h"
#include "server/objects/result_set.h"

namespace kz {

struct TAppServerObject::State {
    explicit State(TServerSession::Opener opener);
    ~State();

    TServerSession Session;
    // Owns the providers.
    std::unique_ptr<TComponent> Module;
    TProvider* Main = nullptr;
    TProvider* Color = nullptr;
    TProvider* ConSave = nullptr;
    std::unique_ptr<TClientQueryConnection> ClientQueries;

    std::string MainCondition, MainOrder;
    std::string ColorCondition, ColorOrder;
    int TopRow = 0;

    // The provider of that name, bound to the session's database; needs a logon.
    TProvider* Provider(const std::string& name);
    // The main query with a condition and order; no order when counting.
    std::string MainSql(const std::string& condition, const std::string& order);
    // The main and colour providers from the program's main query and the last requests; each
    // alone when only its own request changed.
    void ConfigureMain();
    void ConfigureMainOnly();
    void ConfigureColorOnly();
    // The base-data rights of the signed-on user over the records a condition selects.
    Variant BaseLimitedRecords(std::string prefix, const std::string& condition);
};

}  // namespace kz
