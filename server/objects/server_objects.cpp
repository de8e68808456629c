// Program identifiers of the application server objects.
#include "server/objects/server_objects.h"

#include "server/objects/app_server_object.h"
#include "server/objects/lookup_server_object.h"
#include "server/objects/query_server_object.h"

namespace kz {

// Each factory builds a new object on every creation. The registrations tie the app, query and
// lookup program identifiers to their classes.
void RegisterServerObjects() {
    RegisterOleClass(protocol::app::kProgId, [] { return std::make_shared<TAppServerObject>(); });
    RegisterOleClass(protocol::query::kProgId,
                     [] { return std::make_shared<TQueryServerObject>(); });
    RegisterOleClass(protocol::lookup::kProgId,
                     [] { return std::make_shared<TLookupServerObject>(); });
}

}  // namespace kz
