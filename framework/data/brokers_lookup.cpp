// TBrokers: the lookup ("F2") window, common phrases, the character table and the calculator.
#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// The rights the lookup window is told about: 33 or 35, and 32 or 34.
constexpr uint64_t kRights33Or35 = (uint64_t{1} << 33) | (uint64_t{1} << 35);
constexpr uint64_t kRights32Or34 = (uint64_t{1} << 32) | (uint64_t{1} << 34);

// Wraps a window handle as a 64-bit integer Variant so it can travel as an argument of a
// late-bound call.
Variant Handle(uintptr_t handle) {
    return Variant(static_cast<int64_t>(handle));
}

}  // namespace

// The owner's lookup-capture state is checked before the service is: state 1 stores a 14-element
// request and returns without touching result, and state 2 copies the stored answer even when no
// lookup window is bound. Only in other states is the 19-element request sent. An unbound service
// or any std::exception from the call leaves result Empty.
void TBrokers::F2GetData(const std::string& table, const std::string& window, Variant& result,
                         const std::string& text1, const std::string& text2,
                         const std::string& text3, uintptr_t handle, const std::string& text4,
                         bool flag1, bool flag2, const std::string& text5, const Variant& params) {
    (void)text4;
    IBrokersOwner& site = Site();
    const std::string baseLimited = ServerValues->Values("BaseLimited");
    switch (site.LookupCaptureState()) {
        case 1: {
            // The form gathers what the lookup would be opened with; nothing is sent.
            bool withTexts = !text3.empty();
            site.StoreLookupRequest(VarArrayOf(
                {table, window, params, 1, text5, CompanyDB, ProductID(),
                 withTexts ? Variant(text3) : Variant(), withTexts ? Variant(text2) : Variant(),
                 withTexts ? Variant(text1) : Variant(), baseLimited, Variant(), Variant(), "9"}));
            return;
        }
        case 2:
            result = site.StoredLookupAnswer();
            return;
        default:
            break;
    }
    if (!brokers::IsBound(LookupWindow)) {
        result = Variant();
        return;
    }
    // Each flag is true when either of its two right bits is set; for example, rights with only
    // bit 35 set give true then false.
    const uint64_t rights = site.OwnerUserRights();
    Variant request =
        VarArrayOf({table, window, params, flag2, text5, CompanyID, CompanyDB,
                    Handle(handle != 0 ? handle : site.OwnerWindowHandle()), 1, flag1, ProductID(),
                    text3, text2, text1, baseLimited, (rights & kRights33Or35) != 0,
                    (rights & kRights32Or34) != 0, Manager, UserID});
    try {
        result = LookupWindow.Call("F2GetData", {request});
    } catch (const std::exception&) {
        result = Variant();
    }
}

// text is both input and output. It goes in as the fourth argument and is read back from args[3]
// after the call. A negative code, an unbound service or a failing call all leave it empty.
void TBrokers::GetPhrase(std::string& text) {
    if (!brokers::IsBound(LookupWindow)) {
        text.clear();
        return;
    }
    try {
        // The arguments are kept in a named vector so the value the service writes back into the
        // fourth argument can be read after the call.
        std::vector<Variant> args{UserID, CompanyID, Handle(Site().OwnerWindowHandle()), text};
        int32_t code = LookupWindow.Call("GetPhrase2", args).AsInteger();
        text = code < 0 ? std::string() : VarToStr(args[3]);
    } catch (const std::exception&) {
        text.clear();
    }
}

// Empty a and b fall back to CompanyID and UserID; note that b is sent first and a second. A
// nonzero second is sent as true.
void TBrokers::ShowCharaters(int32_t first, int32_t second, Variant& result, uintptr_t handle,
                             const std::string& a, const std::string& b) {
    if (!brokers::IsBound(LookupWindow)) {
        result = Variant();
        return;
    }
    try {
        result = LookupWindow.Call(
            "ShowCharaters", {b.empty() ? UserID : b, a.empty() ? CompanyID : a, first, second != 0,
                              Handle(handle != 0 ? handle : Site().OwnerWindowHandle())});
    } catch (const std::exception&) {
        result = Variant();
    }
}

// The OLE error is caught before the general exception, so it gets its own message. In both
// failure cases an "E" message 000032 is shown and empty text is returned.
std::string TBrokers::GetCalcValue(const std::string& expression) {
    if (!brokers::IsBound(LookupWindow)) return {};
    try {
        return VarToStr(
            LookupWindow.Call("GetCalcValue", {expression, Handle(Site().OwnerWindowHandle())}));
    } catch (const EOleError&) {
        // The lookup window has no calculator (an old lookup-window client).
        ShowMessage("E", "000032", {Convert("请更新F2WindowC.dll")});
    } catch (const std::exception& e) {
        // The calculator refused the expression: the user is told why.
        ShowMessage("E", "000032", {Convert(e.what())});
    }
    return {};
}

}  // namespace kz
