// The module controller's base: notifications, and the operations a controller class must
// implement.
#include "framework/data/module_controller.h"

namespace kz {

// Registers the class under TObject. DescribeClass adds nothing.
KZ_DEFINE_CLASS(TDLLBaseController, TObject)
void TDLLBaseController::DescribeClass(TClassBuilder<TDLLBaseController>&) {}

namespace {
// Marked noreturn so the bodies below, which return values, need no return statement.
[[noreturn]] void AbstractCall(const char* operation) {
    throw EAbstractError(std::string("Abstract Error: TDLLBaseController.") + operation);
}
}  // namespace

// All eleven operations up to HasNoForm throw EAbstractError naming themselves until a derived
// class overrides them.
void TDLLBaseController::GetVersionText(std::string&) {
    AbstractCall("GetVersionText");
}
WordBool TDLLBaseController::GetVisible() {
    AbstractCall("GetVisible");
}
void TDLLBaseController::SetVisible(WordBool) {
    AbstractCall("SetVisible");
}
uintptr_t TDLLBaseController::GetWindowHandle() {
    AbstractCall("GetWindowHandle");
}
int32_t TDLLBaseController::Open(const Variant&) {
    AbstractCall("Open");
}
int32_t TDLLBaseController::SetStartParam(const Variant&) {
    AbstractCall("SetStartParam");
}
int32_t TDLLBaseController::SetOpenMode(int32_t, int32_t, const Variant&) {
    AbstractCall("SetOpenMode");
}
void TDLLBaseController::ShowModalForm(Variant&) {
    AbstractCall("ShowModalForm");
}
void TDLLBaseController::CloseForm(int32_t) {
    AbstractCall("CloseForm");
}
int32_t TDLLBaseController::GetConnectionInfo(Variant&) {
    AbstractCall("GetConnectionInfo");
}
bool TDLLBaseController::HasNoForm() {
    AbstractCall("HasNoForm");
}

// The four form handlers ignore their sender. All five notifications go through DoNotify, so
// overriding DoNotify redirects every one of them.
void TDLLBaseController::NotifyCreated() {
    DoNotify(kNotifyCreated);
}
void TDLLBaseController::FormShown(TObject*) {
    DoNotify(kNotifyShown);
}
void TDLLBaseController::FormHidden(TObject*) {
    DoNotify(kNotifyHidden);
}
void TDLLBaseController::FormDestroyed(TObject*) {
    DoNotify(kNotifyDestroyed);
}
void TDLLBaseController::FormClosed(TObject*, TCloseAction&) {
    DoNotify(kNotifyClosed);
}
void TDLLBaseController::DoNotify(int32_t code) {
    // Without a handler, notifications are dropped silently.
    if (OnNotify) OnNotify(code, this);
}
// An empty body that only keeps its slot in the table.
void TDLLBaseController::Reserved() {}

}  // namespace kz
