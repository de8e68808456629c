// Automation objects: late-bound calls by member name, and the program-identifier registry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/variant.h"

namespace kz {

enum class DispatchKind { Method, PropertyGet, PropertyPut };

// An object that answers calls by member name. Arguments are passed in a vector the callee
// may change: by-reference and out arguments come back there. For a property put the last
// argument is the value.
class IDispatch {
  public:
    virtual ~IDispatch() = default;
    virtual Variant Invoke(std::string_view member, DispatchKind kind,
                           std::vector<Variant>& args) = 0;
};

// An object whose running calls can be stopped from outside: a server hands it out to a client
// and ends its work when that client's connection ends or the server stops. Cancel is called
// from another thread, possibly while Invoke runs, and possibly more than once: implementations
// must be thread-safe. It should make the running call (and any later one) end soon, with an
// error if it has no result; the object is freed only after its running call has returned.
class ICancellable {
  public:
    virtual ~ICancellable() = default;
    virtual void Cancel() = 0;
};

// An automation object whose members are registered by its constructor. Member names are
// compared without regard to case; an unknown member raises EOleError naming it.
class TAutoObject : public IDispatch {
  public:
    using Method = std::function<Variant(std::vector<Variant>& args)>;
    using Getter = std::function<Variant(std::vector<Variant>& args)>;
    using Setter = std::function<void(std::vector<Variant>& args)>;

    Variant Invoke(std::string_view member, DispatchKind kind, std::vector<Variant>& args) override;
    bool HasMember(std::string_view name) const;

  protected:
    void RegisterMethod(std::string_view name, Method method);
    void RegisterProperty(std::string_view name, Getter get, Setter put = {});
    // Raises EOleError when fewer than count arguments were passed to member.
    static void RequireArgs(std::string_view member, const std::vector<Variant>& args,
                            size_t count);

  private:
    struct Member {
        std::string name;
        Method method;
        Getter get;
        Setter put;
    };
    const Member* Find(std::string_view name) const;
    std::unordered_map<std::string, Member> members_;  // keyed by upper-cased name
};

using OleFactory = std::function<std::shared_ptr<IDispatch>()>;

// The process's program-identifier registry (one per process, like the system's).
void RegisterOleClass(std::string_view progId, OleFactory factory);
void UnregisterOleClass(std::string_view progId);
bool IsOleClassRegistered(std::string_view progId);
// Creates the object registered under progId; EOleSysError "Invalid class string: 'x'" when
// nothing is registered under that name.
Variant CreateOleObject(std::string_view progId);

// Calls a member with a helper-friendly argument list; by-reference results are lost.
Variant DispatchInvoke(const Variant& object, std::string_view member, DispatchKind kind,
                       std::vector<Variant>& args);

}  // namespace kz
