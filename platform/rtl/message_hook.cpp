// The process's simple message box hook.
#include "platform/rtl/message_hook.h"

#include <cstdio>
#include <mutex>

namespace kz {

namespace {
// Guards both the copy in ShowMessage and the swap in SetShowMessageHandler.
std::mutex handlerLock;
ShowMessageHandler& Handler() {
    static ShowMessageHandler handler;
    return handler;
}
}  // namespace

void ShowMessage(std::string_view text) {
    ShowMessageHandler handler;
    {
        std::lock_guard guard(handlerLock);
        // Copied under the lock and called outside it, so a handler may itself call
        // SetShowMessageHandler without deadlocking.
        handler = Handler();
    }
    if (handler) {
        handler(std::string(text));
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

ShowMessageHandler SetShowMessageHandler(ShowMessageHandler handler) {
    std::lock_guard guard(handlerLock);
    // After the swap the parameter holds the old handler, which is returned.
    std::swap(Handler(), handler);
    return handler;
}

}  // namespace kz
