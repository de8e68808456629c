// The automation adapters of IAppServer.
#include "platform/db/app_server.h"

#include "platform/db/db_types.h"

namespace kz {

Variant TDispatchAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta,
                                            int MaxErrors, int& ErrorCount, Variant& OwnerData) {
    std::vector<Variant> args{Variant(ProviderName), Delta, Variant(MaxErrors), Variant(ErrorCount),
                              OwnerData};
    Variant result = server_.Call("AS_ApplyUpdates", args);
    ErrorCount = args[3].IsEmptyOrNull() ? 0 : args[3].AsInteger();
    OwnerData = args[4];
    return result;
}

Variant TDispatchAppServer::AS_GetRecords(const std::string& ProviderName, int Count, int& RecsOut,
                                          int Options, const std::string& CommandText,
                                          Variant& Params, Variant& OwnerData) {
    std::vector<Variant> args{
        Variant(ProviderName), Variant(Count), Variant(RecsOut), Variant(Options),
        Variant(CommandText),  Params,         OwnerData};
    Variant result = server_.Call("AS_GetRecords", args);
    RecsOut = args[2].IsEmptyOrNull() ? 0 : args[2].AsInteger();
    Params = args[5];
    OwnerData = args[6];
    return result;
}

Variant TDispatchAppServer::AS_DataRequest(const std::string& ProviderName, const Variant& Data) {
    return server_.Call("AS_DataRequest", {Variant(ProviderName), Data});
}

Variant TDispatchAppServer::AS_GetProviderNames() {
    return server_.Call("AS_GetProviderNames");
}

Variant TDispatchAppServer::AS_GetParams(const std::string& ProviderName, Variant& OwnerData) {
    std::vector<Variant> args{Variant(ProviderName), OwnerData};
    Variant result = server_.Call("AS_GetParams", args);
    OwnerData = args[1];
    return result;
}

TAppServerAutoObject::TAppServerAutoObject(std::shared_ptr<IAppServer> server)
    : server_(std::move(server)) {
    RegisterMethod("AS_ApplyUpdates", [this](std::vector<Variant>& a) {
        RequireArgs("AS_ApplyUpdates", a, 5);
        int errors = 0;
        Variant result =
            server_->AS_ApplyUpdates(a[0].AsString(), a[1], a[2].AsInteger(), errors, a[4]);
        a[3] = Variant(errors);
        return result;
    });
    RegisterMethod("AS_GetRecords", [this](std::vector<Variant>& a) {
        RequireArgs("AS_GetRecords", a, 7);
        int recsOut = 0;
        Variant result = server_->AS_GetRecords(a[0].AsString(), a[1].AsInteger(), recsOut,
                                                a[3].AsInteger(), VarToStr(a[4]), a[5], a[6]);
        a[2] = Variant(recsOut);
        return result;
    });
    RegisterMethod("AS_DataRequest", [this](std::vector<Variant>& a) {
        RequireArgs("AS_DataRequest", a, 2);
        return server_->AS_DataRequest(a[0].AsString(), a[1]);
    });
    RegisterMethod("AS_GetProviderNames",
                   [this](std::vector<Variant>&) { return server_->AS_GetProviderNames(); });
    RegisterMethod("AS_GetParams", [this](std::vector<Variant>& a) {
        RequireArgs("AS_GetParams", a, 2);
        return server_->AS_GetParams(a[0].AsString(), a[1]);
    });
}

}  // namespace kz
