// A program plug-in loaded by file name, and a program it runs: the controller the plug-in's
// GetController hands out, driven by the host.
#pragma once

#include <memory>
#include <string>

#include "framework/data/module_controller.h"
#include "platform/rtl/exceptions.h"

namespace kz {

// A plug-in that cannot be loaded or has no GetController.
KZ_EXCEPTION_CLASS(EPluginError, Exception);

class TPluginModule {
  public:
    // Loads the shared library at path; EPluginError when the file is missing, cannot be
    // loaded or does not export GetController.
    static std::unique_ptr<TPluginModule> Load(const std::string& path);
    ~TPluginModule();
    TPluginModule(const TPluginModule&) = delete;
    TPluginModule& operator=(const TPluginModule&) = delete;

    const std::string& Path() const { return path_; }
    // Calls the export; the caller owns the controller (free it with TObject::Free before the
    // module goes). Exceptions of the export pass through.
    TDLLBaseController* CreateController() const;

  private:
    TPluginModule(std::string path, void* handle, TGetControllerFunction getController);
    std::string path_;
    void* handle_;
    TGetControllerFunction getController_;
};

// One running program: its controller, freed before the module that made it.
class THostedProgram {
  public:
    THostedProgram(std::unique_ptr<TPluginModule> module, const Variant& manager,
                   TControllerNotifyEvent onNotify);
    ~THostedProgram();
    THostedProgram(const THostedProgram&) = delete;
    THostedProgram& operator=(const THostedProgram&) = delete;

    TDLLBaseController* Controller() const { return controller_; }
    const TPluginModule& Module() const { return *module_; }
    // Destroys the controller now (which closes its form); the module stays loaded.
    void Destroy();

  private:
    std::unique_ptr<TPluginModule> module_;
    TDLLBaseController* controller_ = nullptr;
};

// The open parameter of a controller: [user, company, company database, host window, extra].
Variant OpenParameters(const std::string& user, const std::string& company,
                       const std::string& companyDB, uintptr_t hostWindow,
                       const Variant& extra = Variant(""));

}  // namespace kz
