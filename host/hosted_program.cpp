// Loading program plug-ins.
#include "host/hosted_program.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/vcl/forms.h"

namespace kz {

TPluginModule::TPluginModule(std::string path, void* handle, TGetControllerFunction getController)
    : path_(std::move(path)), handle_(handle), getController_(getController) {}

std::unique_ptr<TPluginModule> TPluginModule::Load(const std::string& path) {
    std::error_code ec;
    // Checking first gives a plain "does not exist" message instead of a loader error.
    if (!std::filesystem::is_regular_file(path, ec))
        throw EPluginError("The program file \"" + path + "\" does not exist");
    // A plug-in registers classes, message handlers and automation objects with the shared
    // runtime; unloading it would leave those pointing nowhere, so it stays mapped until the
    // process ends.
    void* handle =
        ::dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        // dlerror supplies the loader's reason; "unknown error" covers a null result.
        const char* error = ::dlerror();
        throw EPluginError("The program file \"" + path +
                           "\" cannot be loaded: " + (error ? error : "unknown error"));
    }
    ::dlerror();
    // The dlerror call just before clears any stale error; a null symbol is treated as not
    // exported.
    void* symbol = ::dlsym(handle, kGetControllerExport);
    // Closing here releases the handle, but RTLD_NODELETE keeps the library mapped anyway.
    if (!symbol) {
        ::dlclose(handle);
        throw EPluginError("The program file \"" + path + "\" does not export " +
                           kGetControllerExport);
    }
    auto function = reinterpret_cast<TGetControllerFunction>(symbol);
    // The programs this process loads are hosted by it, not run stand-alone.
    Application()->HostsPrograms = true;
    return std::unique_ptr<TPluginModule>(new TPluginModule(path, handle, function));
}

// Because of RTLD_NODELETE, closing only releases the handle; the code stays loaded.
TPluginModule::~TPluginModule() {
    ::dlclose(handle_);
}

TDLLBaseController* TPluginModule::CreateController() const {
    // Each call runs the exported function; a null controller raises EPluginError.
    TDLLBaseController* controller = getController_();
    if (!controller) throw EPluginError("\"" + path_ + "\": GetController returned nothing");
    return controller;
}

THostedProgram::THostedProgram(std::unique_ptr<TPluginModule> module, const Variant& manager,
                               TControllerNotifyEvent onNotify)
    : module_(std::move(module)) {
    // Manager and notify handler are set right after creation, before any Open.
    controller_ = module_->CreateController();
    controller_->Manager = manager;
    controller_->OnNotify = std::move(onNotify);
}

THostedProgram::~THostedProgram() {
    Destroy();
}

// The pointer is cleared before freeing, so a second call, such as the destructor after an
// explicit Destroy, does nothing.
void THostedProgram::Destroy() {
    if (!controller_) return;
    TDLLBaseController* controller = controller_;
    controller_ = nullptr;
    TObject::Free(controller);
}

Variant OpenParameters(const std::string& user, const std::string& company,
                       const std::string& companyDB, uintptr_t hostWindow, const Variant& extra) {
    // Five elements: user, company, company database, host window as a 64-bit integer, and extra.
    return VarArrayOf({user, company, companyDB, static_cast<int64_t>(hostWindow), extra});
}

}  // namespace kz
