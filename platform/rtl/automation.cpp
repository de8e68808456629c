// Automation objects and the program-identifier registry.
#include "platform/rtl/automation.h"

#include <mutex>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// One mutex guards the class map. The key is the upper-cased identifier, and the pair keeps the
// spelling it was registered under along with its factory.
struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, std::pair<std::string, OleFactory>> classes;
};

Registry& TheRegistry() {
    // A function-local static is built on first use, so a registration made from another static
    // initializer finds it ready.
    static Registry registry;
    return registry;
}

}  // namespace

Variant TAutoObject::Invoke(std::string_view member, DispatchKind kind,
                            std::vector<Variant>& args) {
    const Member* m = Find(member);
    if (!m) {
        throw EOleError("Method '" + std::string(member) + "' not supported by automation object");
    }
    // Method falls back to the getter and PropertyGet to the method, so a member can be reached by
    // either kind; PropertyPut needs a setter and at least one argument.
    switch (kind) {
        case DispatchKind::Method:
            if (m->method) return m->method(args);
            if (m->get) return m->get(args);
            break;
        case DispatchKind::PropertyGet:
            if (m->get) return m->get(args);
            if (m->method) return m->method(args);
            break;
        case DispatchKind::PropertyPut:
            if (m->put) {
                RequireArgs(member, args, 1);
                m->put(args);
                return {};
            }
            throw EOleError("Property '" + std::string(member) + "' is read-only");
    }
    // This is reached only by a Method or PropertyGet call on a member that has nothing but a
    // setter.
    throw EOleError("Property '" + std::string(member) + "' is write-only");
}

bool TAutoObject::HasMember(std::string_view name) const {
    return Find(name) != nullptr;
}

void TAutoObject::RegisterMethod(std::string_view name, Method method) {
    // Methods and properties share one entry per upper-cased name, so registering both under one
    // name keeps both; the stored spelling follows the latest registration.
    Member& m = members_[UpperCase(name)];
    m.name = std::string(name);
    m.method = std::move(method);
}

void TAutoObject::RegisterProperty(std::string_view name, Getter get, Setter put) {
    Member& m = members_[UpperCase(name)];
    m.name = std::string(name);
    m.get = std::move(get);
    m.put = std::move(put);
}

void TAutoObject::RequireArgs(std::string_view member, const std::vector<Variant>& args,
                              size_t count) {
    // For example, count 1 with no arguments raises "Member 'Value' needs 1 argument(s), 0 given".
    if (args.size() < count) {
        throw EOleError("Member '" + std::string(member) + "' needs " + std::to_string(count) +
                        " argument(s), " + std::to_string(args.size()) + " given");
    }
}

const TAutoObject::Member* TAutoObject::Find(std::string_view name) const {
    auto it = members_.find(UpperCase(name));
    return it == members_.end() ? nullptr : &it->second;
}

void RegisterOleClass(std::string_view progId, OleFactory factory) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // A later registration under the same identifier, in any letter case, replaces the earlier
    // one.
    r.classes[UpperCase(progId)] = {std::string(progId), std::move(factory)};
}

void UnregisterOleClass(std::string_view progId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.classes.erase(UpperCase(progId));
}

bool IsOleClassRegistered(std::string_view progId) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return r.classes.count(UpperCase(progId)) != 0;
}

Variant CreateOleObject(std::string_view progId) {
    OleFactory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard guard(r.lock);
        auto it = r.classes.find(UpperCase(progId));
        // The factory is copied and the lock released before it runs, so a factory that registers
        // or creates classes itself does not block on the non-recursive mutex.
        if (it != r.classes.end()) factory = it->second.second;
    }
    if (!factory) throw EOleSysError("Invalid class string: '" + std::string(progId) + "'");
    std::shared_ptr<IDispatch> object = factory();
    if (!object) {
        throw EOleSysError("The factory of '" + std::string(progId) + "' created no object");
    }
    return Variant(std::move(object));
}

Variant DispatchInvoke(const Variant& object, std::string_view member, DispatchKind kind,
                       std::vector<Variant>& args) {
    std::shared_ptr<IDispatch> d = object.AsDispatch();
    return d->Invoke(member, kind, args);
}

}  // namespace kz
