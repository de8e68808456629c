// The process's widget back end.
#include "platform/vcl/backend.h"

#include <atomic>

namespace kz {

namespace {
std::atomic<IWidgetBackend*> backend{nullptr};
std::atomic<int> beeps{0};
}  // namespace

IWidgetBackend* WidgetBackend() {
    return backend.load();
}
void SetWidgetBackend(IWidgetBackend* b) {
    backend.store(b);
}

// With no back end installed the beep is only counted, so tests can read HeadlessBeepCount to see
// how many beeps a headless run made.
void Beep() {
    if (IWidgetBackend* b = WidgetBackend())
        b->Beep();
    else
        ++beeps;
}

int HeadlessBeepCount() {
    return beeps.load();
}

}  // namespace kz
