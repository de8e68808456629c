// IAppServer: what a client data set asks of its provider, with the platform's member names
// and argument order; adapters to and from automation objects that answer those members.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/automation.h"
#include "platform/rtl/variant.h"

namespace kz {

// Options of AS_GetRecords.
constexpr int grMetaData = 1;  // the client has no field descriptions yet
constexpr int grReset = 2;     // start the query again instead of continuing it

class IAppServer {
  public:
    virtual ~IAppServer() = default;
    // Applies a delta; returns the update-error packet (packet.h) or Null when none failed.
    virtual Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta,
                                    int MaxErrors, int& ErrorCount, Variant& OwnerData) = 0;
    // The next Count records (-1: all, 0: the field descriptions only) as a data packet.
    virtual Variant AS_GetRecords(const std::string& ProviderName, int Count, int& RecsOut,
                                  int Options, const std::string& CommandText, Variant& Params,
                                  Variant& OwnerData) = 0;
    virtual Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) = 0;
    virtual Variant AS_GetProviderNames() = 0;
    virtual Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) = 0;
};

// Calls the members of an automation object (a server object reached late-bound).
class TDispatchAppServer : public IAppServer {
  public:
    explicit TDispatchAppServer(Variant server) : server_(std::move(server)) {}
    Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int MaxErrors,
                            int& ErrorCount, Variant& OwnerData) override;
    Variant AS_GetRecords(const std::string& ProviderName, int Count, int& RecsOut, int Options,
                          const std::string& CommandText, Variant& Params,
                          Variant& OwnerData) override;
    Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) override;
    Variant AS_GetProviderNames() override;
    Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) override;
    const Variant& Server() const { return server_; }

  private:
    Variant server_;
};

// An automation object that answers the AS_ members by calling an IAppServer; server objects
// derive from it and register their own members beside.
class TAppServerAutoObject : public TAutoObject {
  public:
    explicit TAppServerAutoObject(std::shared_ptr<IAppServer> server);

  protected:
    IAppServer& Server() { return *server_; }

  private:
    std::shared_ptr<IAppServer> server_;
};

}  // namespace kz
