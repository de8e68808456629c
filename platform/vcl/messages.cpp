// The message handler table.
#include "platform/vcl/messages.h"

#include <map>
#include <mutex>

namespace kz {

namespace {
// Handlers are keyed by class and message number. The mutex guards both registration and lookup,
// because registrations run from static initialisers such as those in stdctrls.cpp.
struct HandlerTable {
    std::mutex lock;
    std::map<std::pair<const TClass*, uint32_t>, TMessageHandler> handlers;
};
// A function-local static, so the table exists before the first static initialiser registers into
// it.
HandlerTable& Table() {
    static HandlerTable t;
    return t;
}
}  // namespace

bool RegisterMessageHandler(const TClass& cls, uint32_t msg, TMessageHandler handler) {
    auto& t = Table();
    std::lock_guard guard(t.lock);
    t.handlers[{&cls, msg}] = std::move(handler);
    return true;
}

const TMessageHandler* FindMessageHandler(const TClass* cls, uint32_t msg) {
    auto& t = Table();
    std::lock_guard guard(t.lock);
    // Walks up through ClassParent, so the nearest class that has a handler wins; a class without
    // its own CM_FONTCHANGED handler below TLabel finds TLabel's.
    for (const TClass* c = cls; c; c = c->ClassParent()) {
        auto it = t.handlers.find({c, msg});
        if (it != t.handlers.end()) return &it->second;
    }
    return nullptr;
}

}  // namespace kz
