// Program identifiers of the application server objects.
#include "server/objects/server_objects.h"

#include "server/objects/app_server_object.h"
#include "server/objects/lookup_server_object.h"
#include "server/objects/query_server_object.h"

namespace kz {

void RegisterServerObjects() {
    RegisterOleClass("RUVUD01A.Class1", [] { return std::make_shared<TAppServerObject>(); });
    RegisterOleClass("ZaVezozE.Class1", [] { return std::make_shared<TQueryServerObject>(); });
    RegisterOleClass("Z2OvidevE.Class1", [] { return std::make_shared<TLookupServerObject>(); });
}

}  // namespace kz
