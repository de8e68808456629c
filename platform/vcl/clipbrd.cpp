// The clipboard: the back end's when there is one, else a store in memory.
#include "platform/vcl/clipbrd.h"

#include "platform/vcl/backend.h"

namespace kz {

std::string TClipboard::AsText() const {
    std::string text;
    if (IWidgetBackend* backend = WidgetBackend(); backend && backend->GetClipboardText(text))
        return text;
    return text_;
}

void TClipboard::SetAsText(const std::string& text) {
    if (IWidgetBackend* backend = WidgetBackend(); backend && backend->SetClipboardText(text))
        return;
    text_ = text;
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

}  // namespace kz
