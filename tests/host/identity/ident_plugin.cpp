// An identity test plug-in: built twice from this file (TSTID1C, TSTID2C) with hidden symbols,
// each with its own copy of TIdentProbe and of the framework, as two program plug-ins are.
// Loading registers TIdentProbe by name, so the tests see which record the registry keeps.
#include "framework/controls/g_speed_button.h"
#include "tests/host/identity/ident_probe.h"

namespace kz {
namespace {

const bool kRegistered = [] {
    RegisterClass(TIdentProbe::StaticClass());
    return true;
}();

const TIdentityPlugin kPlugin{
    [] { return &TIdentProbe::StaticClass(); },
    [] { return &TGSpeedButton::StaticClass(); },
    [](TComponent* owner) -> TObject* { return New<TIdentProbe>(owner); },
    [](TComponent* owner) -> TObject* { return New<TGSpeedButton>(owner); },
    [](Event<void()>& delegate) { delegate = Event<void()>::Function([] {}); },
};

}  // namespace
}  // namespace kz

extern "C" __attribute__((visibility("default"))) const kz::TIdentityPlugin* KzIdentityPlugin() {
    return kz::kRegistered ? &kz::kPlugin : nullptr;
}
