// The module controller as the host and a program plug-in share it: the data members the host
// reads and writes directly and the virtual operations it calls by position. Both sides are
// built from this one declaration, so the order of members and operations below is the
// contract between them; append, never reorder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/events.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"
#include "platform/vcl/forms.h"

namespace kz {

class TDLLBaseController;

// Calling an operation that the controller class does not implement.
KZ_EXCEPTION_CLASS(EAbstractError, Exception);

// The host's notification event: the code and the controller that sends it.
using TControllerNotifyEvent = Event<void(int32_t Code, TDLLBaseController* Sender)>;

// Notification codes.
constexpr int32_t kNotifyCreated = 0x100;
constexpr int32_t kNotifyShown = 0x110;
constexpr int32_t kNotifyHidden = 0x120;
constexpr int32_t kNotifyDestroyed = 0x130;
constexpr int32_t kNotifyClosed = 0x140;

// The version of the host a controller is built against.
constexpr int32_t kDependencyVersion = 8000;

// The 16-bit Booleans that cross to the host: 0 false, -1 true (any non-zero reads as true).
using WordBool = int16_t;
constexpr WordBool kWordTrue = -1;
constexpr WordBool kWordFalse = 0;

class TDLLBaseController : public TObject {
    KZ_CLASS(TDLLBaseController, TObject)
  public:
    TDLLBaseController() = default;
    TDLLBaseController(const TDLLBaseController&) = delete;
    TDLLBaseController& operator=(const TDLLBaseController&) = delete;

    // ---- data members, in the order the host knows them ----
    // The host's automation manager, set before Open.
    Variant Manager;
    int32_t ResultCode = 0;
    Variant ResultValue;
    TControllerNotifyEvent OnNotify;

    // ---- virtual operations, in slot order ----
    // Slots 1 to 11 have no body here: calling them raises EAbstractError.
    virtual void GetVersionText(std::string& text);
    virtual WordBool GetVisible();
    virtual void SetVisible(WordBool value);
    virtual uintptr_t GetWindowHandle();
    // The open parameter is [user, company, company database, host window, extra value];
    // 0 on success, -1 otherwise.
    virtual int32_t Open(const Variant& param);
    virtual int32_t SetStartParam(const Variant& param);
    virtual int32_t SetOpenMode(int32_t mode, int32_t switches, const Variant& param);
    virtual void ShowModalForm(Variant& result);
    virtual void CloseForm(int32_t silent);
    virtual int32_t GetConnectionInfo(Variant& info);
    virtual bool HasNoForm();
    // Slots 12 to 18.
    virtual void NotifyCreated();
    virtual void FormShown(TObject* sender);
    virtual void FormHidden(TObject* sender);
    virtual void FormDestroyed(TObject* sender);
    virtual void FormClosed(TObject* sender, TCloseAction& action);
    virtual void DoNotify(int32_t code);
    virtual void Reserved();
};

// The one export of a program plug-in: creates the controller the host then owns and frees.
constexpr const char* kGetControllerExport = "GetController";
using TGetControllerFunction = TDLLBaseController* (*)();

}  // namespace kz
