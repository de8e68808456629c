// Window messages of the component model: numbers, the message record and the handler table.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/typinfo.h"

namespace kz {

class TObject;

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_NEXTDLGCTL = 0x0028;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_USER = 0x0400;
// Component messages of the runtime itself.
constexpr uint32_t CM_BASE = 0xB000;
constexpr uint32_t CM_RELEASE = CM_BASE + 33;
constexpr uint32_t CM_DIALOGKEY = CM_BASE + 5;
constexpr uint32_t CM_FONTCHANGED = CM_BASE + 8;
constexpr uint32_t CM_ENTER = CM_BASE + 28;
constexpr uint32_t CM_EXIT = CM_BASE + 29;

struct TMessage {
    uint32_t Msg = 0;
    intptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

using TMessageHandler = std::function<void(TObject* self, TMessage& message)>;

// Registers the handler of a message number for a class; descendants inherit it unless they
// register their own. Returns true so that it can initialise a static.
bool RegisterMessageHandler(const TClass& cls, uint32_t msg, TMessageHandler handler);
// The handler for the object's class or its nearest ancestor that has one.
const TMessageHandler* FindMessageHandler(const TClass* cls, uint32_t msg);

}  // namespace kz
