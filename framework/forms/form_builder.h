// Building a form's components in code: each is created owned by the form, named, and placed
// on its parent control.
#pragma once

#include <type_traits>

#include "platform/vcl/controls.h"

namespace kz {

template <class T>
T* MakeComponent(TComponent* owner, TWinControl* parent, const char* name) {
    T* c = new T(owner);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) {
        if (parent) c->SetParent(parent);
    }
    return c;
}

}  // namespace kz
