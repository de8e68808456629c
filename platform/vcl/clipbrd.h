// The clipboard of the process: text put there by one control or program and taken by another.
// With a back end it is the desktop's clipboard; headless it is a store in memory.
#pragma once

#include <string>

namespace kz {

class TClipboard {
  public:
    std::string AsText() const;
    void SetAsText(const std::string& text);
    bool HasText() const { return !AsText().empty(); }
    void Clear() { SetAsText(""); }

  private:
    // The headless store.
    std::string text_;
};

// The clipboard of the process.
TClipboard* Clipboard();

}  // namespace kz
