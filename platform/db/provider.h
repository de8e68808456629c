// TProvider, the server side of a client data set: it turns a query of a database back end
// into packets and applies deltas in one transaction; TLocalAppServer offers providers as an
// IAppServer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/app_server.h"
#include "platform/db/db_connection.h"
#include "platform/db/field_defs.h"
#include "platform/db/packet.h"
#include "platform/rtl/component.h"

namespace kz {

// Which original values find a row that is changed or deleted: key fields and every field
// (upWhereAll), key fields and the changed fields (upWhereChanged; deletes compare every field),
// or the key fields alone (upWhereKeyOnly, the last writer wins).
enum class TUpdateMode : uint8_t { upWhereAll, upWhereChanged, upWhereKeyOnly };

using TDataRequestEvent = Event<Variant(TObject* Sender, const Variant& Input)>;
using TProviderOwnerDataEvent = Event<void(TObject* Sender, Variant& OwnerData)>;
// A handler may apply the change itself and set Applied.
using TBeforeUpdateRecordEvent =
    Event<void(TObject* Sender, TUpdateKind UpdateKind, TDbRowChange& Change, bool& Applied)>;

class TProvider : public TComponent {
    KZ_CLASS(TProvider, TComponent)
  public:
    explicit TProvider(TComponent* owner) : TComponent(owner) {}
    ~TProvider() override;

    // Not owned.
    IDbConnection* Connection = nullptr;
    std::string CommandText;
    // Where changes go; a provider without a table refuses deltas.
    std::string TableName;
    // ";"-separated key fields; empty takes the key columns the back end reports.
    std::string KeyFields;
    TUpdateMode UpdateMode = TUpdateMode::upWhereChanged;
    // Whether a client may replace CommandText with its own.
    bool AllowCommandText = false;
    // The largest packet GetRecords builds, in bytes: a larger result is refused with an error
    // (fetch it in packets, or narrow the query) instead of being built in memory.
    size_t MaxPacketBytes = size_t{256} << 20;
    std::vector<TDbParam> Params;

    TDataRequestEvent OnDataRequest;
    TProviderOwnerDataEvent BeforeGetRecords, AfterGetRecords;
    TProviderOwnerDataEvent BeforeApplyUpdates, AfterApplyUpdates;
    TBeforeUpdateRecordEvent BeforeUpdateRecord;

    Variant GetRecords(int Count, int& RecsOut, int Options, const std::string& ClientCommandText,
                       Variant& ClientParams, Variant& OwnerData);
    Variant ApplyUpdates(const Variant& Delta, int MaxErrors, int& ErrorCount, Variant& OwnerData);
    Variant DataRequest(const Variant& Input);
    Variant GetParams(Variant& OwnerData);
    // Forgets the open query; the next request starts it again.
    void Reset();

  private:
    void OpenCursor(const std::string& clientCommandText, const Variant& clientParams);
    std::vector<std::string> KeyList(const TFieldDefs& defs) const;
    std::unique_ptr<IDbCursor> cursor_;
    TFieldDefs defs_;
};

// Providers by name; the resolver finds them (TLocalConnection looks among its owner's
// components).
class TLocalAppServer : public IAppServer {
  public:
    using Resolver = std::function<TProvider*(const std::string& name)>;
    using Lister = std::function<std::vector<std::string>()>;
    TLocalAppServer(Resolver resolver, Lister lister)
        : resolver_(std::move(resolver)), lister_(std::move(lister)) {}

    Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int MaxErrors,
                            int& ErrorCount, Variant& OwnerData) override;
    Variant AS_GetRecords(const std::string& ProviderName, int Count, int& RecsOut, int Options,
                          const std::string& CommandText, Variant& Params,
                          Variant& OwnerData) override;
    Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) override;
    Variant AS_GetProviderNames() override;
    Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) override;

  private:
    TProvider& Get(const std::string& name);
    Resolver resolver_;
    Lister lister_;
};

}  // namespace kz
