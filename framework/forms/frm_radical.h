// TfrmRadical, the root of every program form the host opens through the module controller:
// it takes the host's open parameters, signs in through its data module, learns the user's
// group and rights, names and translates its window, and keeps the keyboard conventions every
// program shares (F1 help through the host, F2/F3/F4/F11 on the focused control, Enter to the
// next control, Ctrl+Alt+V the module's file properties). Without a host it opens itself on a
// fixed test connection, for a developer's run.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/data/brokers.h"
#include "framework/data/brokers_owner.h"
#include "framework/forms/kz_form.h"
#include "platform/vcl/messages.h"

namespace kz {

class TdmRadical;

// The messages a control sends its form to run a function key's action on it (the control is
// the message's second parameter).
constexpr uint32_t WM_KZ_F2 = WM_USER + 10;
constexpr uint32_t WM_KZ_F3 = WM_USER + 11;
constexpr uint32_t WM_KZ_F4 = WM_USER + 12;
constexpr uint32_t WM_KZ_F11 = WM_USER + 13;

// What the user may do: rights 0..63.
using TUserRights = std::bitset<64>;
// Function switches 0..15; the host can only clear them.
using TFunctionSwitches = std::bitset<16>;

// The three client settings the form keeps, with the company database name.
struct TClientSettings {
    std::string CompanyDB;
    std::string WorkFolder;
    std::string ConfigFile;
    std::string ThirdSetting;
    bool Flag = false;
};

// The settings a lookup started on a control asks the form for.
struct TLookupParams {
    Variant OpenParam;
    int32_t Sys001 = 1;
    std::string Sys002;
    bool RightsEdit = false;    // right 32 or 34
    bool RightsDelete = false;  // right 33 or 35
    bool FastInput = false;
    std::function<Variant(const Variant&)> ToDisplay;
    std::function<Variant(const Variant&)> FromDisplay;
    std::string Caption;
    std::string UICodePage;
    Variant Return;
};

class TfrmRadical : public TKZForm, public IBrokersOwner {
    KZ_CLASS(TfrmRadical, TKZForm)
  public:
    explicit TfrmRadical(TComponent* owner);
    ~TfrmRadical() override;

    // ---- members, in the order descendants and the broker know them ----
    TObject* OwnedObject = nullptr;
    int32_t Sys001Value = 1;
    std::string Sys002Text;
    std::string VersionText;
    TUserRights UserRights;
    TFunctionSwitches FunctionSwitches;
    TdmRadical* DataModule = nullptr;
    uint8_t SqlType = 0;
    int32_t VersionType = 0;
    int32_t Reserved = 0;
    Variant ExtraParam;
    int32_t ProductID = 3;
    std::string StartParamText;
    Variant StartParamValue;
    uint8_t OpenMode = 0;
    std::string ProgramAlias;
    uintptr_t HostWindow = 0;
    std::string GroupList;
    TBrokers* Brokers = nullptr;
    Variant ModeParam;
    Variant ReturnValue;
    int32_t ReturnCode = 0;
    TClientSettings ClientSettings;
    std::string ModuleFileName;
    std::string ExtraPower;
    uint8_t LookupState = 0;
    bool FastInput = false;
    bool OpenFailed = false;
    Variant LookupOpenParam;
    Variant LookupReturn;

    // ---- virtual operations, in slot order ----
    virtual void HandleF2Key(Word& key, TWinControl* control);
    virtual void HandleF3Key(Word& key, TWinControl* control);
    virtual void HandleF4Key(Word& key, TWinControl* control);
    virtual void HandleF11Key(Word& key, TWinControl* control);
    virtual void AfterShow() {}
    virtual void Unnamed6() {}
    virtual void AfterOpen() {}
    virtual void LoadUserContext();
    virtual void PrepareSettings();
    virtual int32_t CallServerFunction(const std::string& name, const std::string& text);
    virtual void GetServerText(const std::string& name, std::string& text);
    // The field settings of the user's settings document; nothing here.
    virtual void LoadFieldSettings() {}
    virtual void Unnamed13() {}
    virtual bool OpenWithParams(const Variant& param);
    virtual void ApplyFunctionSwitches() {}
    // The class of the program's data module (the plain data module class here); the final
    // program class makes its module from it with CreateDataModule.
    virtual const TClass* DataModuleClass() const;
    // Makes an instance of DataModuleClass owned by the form; DataModule holds it when it is
    // a root data module.
    TComponent* CreateDataModule();

    // ---- dynamic operations ----
    virtual std::string GetProgramCode() const;
    virtual std::string GetHelpKeyword(const std::string& topic) const;
    void AfterMessageShown() override {}

    // ---- published handlers ----
    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void FormKeyPress(TObject* sender, char& key);
    void FormResize(TObject* sender);
    void FormShow(TObject* sender);
    void FormPaint(TObject* sender);
    void GetBaseClassParam(TObject* sender, TLookupParams& param);
    void SetReturn(TObject* sender, TLookupParams& param);

    void SetModuleFileName(const std::string& path) { ModuleFileName = path; }
    bool IsHosted();
    // The help topic and keyword F1 asks the host for; empty when the program has no help.
    std::string HelpTopic() const;
    std::string CurrentHelpKeyword() const;
    // Every component whose published DataSource names a source of source's name is
    // pointed at source.
    void RebindDataSource(TComponent* source);
    // Lays the visible buttons of a toolbar out one after the other from the left.
    static void ArrangeToolButtons(TWinControl* toolbar);
    // Rights from the user's "POWER_DATA" text (empty: rights 15..29 only and false).
    static bool DecodeRights(const std::string& powerData, TUserRights& rights);

    // ---- what the broker needs of its form ----
    std::string OwnerCaption() const override { return Caption(); }
    std::string OwnerUICodePage() const override { return UICodePage(); }
    std::string OwnerSystemCodePage() const override { return SystemCodePage(); }
    uint8_t OwnerConvertKind() const override { return UIConvertKind(); }
    uintptr_t OwnerWindowHandle() override { return Handle(); }
    int32_t OwnerProductID() const override { return ProductID; }
    uint64_t OwnerUserRights() const override { return UserRights.to_ullong(); }
    uint8_t LookupCaptureState() const override { return LookupState; }
    void StoreLookupRequest(const Variant& request) override { LookupOpenParam = request; }
    Variant StoredLookupAnswer() const override { return LookupReturn; }

  protected:
    // Gives the control the focus when it may take it and is not inside a grid.
    void FocusControlOf(TWinControl* control);
    // The stand-alone run: signs in to the fixed test connection through the work center's
    // manager.
    void OpenStandAlone();

  private:
    void ShowHelp();
    void ShowFileProperties();
};

}  // namespace kz
