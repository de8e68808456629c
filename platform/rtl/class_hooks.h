// Hooks registered per class and found for an object's class or its nearest ancestor that
// has one, so that lower layers can reach what higher layers' classes add. Hooks are kept by
// class identity, so a record of the class from another module finds them too.
#pragma once

#include <map>
#include <mutex>

#include "platform/rtl/typinfo.h"

namespace kz {

template <class Hook>
class TClassHooks {
  public:
    void Register(const TClass& cls, Hook hook) {
        std::lock_guard guard(lock_);
        hooks_[cls.Identity()] = std::move(hook);
    }
    // A copy of the hook of cls or its nearest ancestor; empty when none has one.
    Hook Find(const TClass* cls) const {
        std::lock_guard guard(lock_);
        for (; cls; cls = cls->ClassParent()) {
            auto it = hooks_.find(cls->Identity());
            if (it != hooks_.end()) return it->second;
        }
        return Hook();
    }

  private:
    mutable std::mutex lock_;
    std::map<const TClassIdentity*, Hook> hooks_;
};

}  // namespace kz
