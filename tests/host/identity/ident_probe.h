// TIdentProbe, a class compiled into the host's tests and into each identity test plug-in, and
// the table of entry points through which the tests reach what a plug-in made.
#pragma once

#include "platform/rtl/component.h"

namespace kz {

class TIdentProbe : public TComponent {
    KZ_CLASS(TIdentProbe, TComponent)
  public:
    explicit TIdentProbe(TComponent* owner) : TComponent(owner) {}
    int32_t Mark = 0;
};

// What an identity test plug-in exposes: its own class records, objects of its classes and
// delegates made by its code. The tests compare them with the host's.
struct TIdentityPlugin {
    const TClass* (*ProbeClass)();   // the plug-in's record of TIdentProbe
    const TClass* (*ButtonClass)();  // the plug-in's record of the framework's TGSpeedButton
    TObject* (*CreateProbe)(TComponent* owner);
    TObject* (*CreateButton)(TComponent* owner);
    void (*MakeDelegate)(Event<void()>& delegate);  // a delegate to a plain function
};

// The one symbol an identity test plug-in exports.
constexpr const char* kIdentityPluginExport = "KzIdentityPlugin";
using TIdentityPluginFunction = const TIdentityPlugin* (*)();

}  // namespace kz
