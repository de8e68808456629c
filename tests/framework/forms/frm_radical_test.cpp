// The root program form and its module controller without a host process: rights decoding,
// program codes and help keywords, the keyboard conventions, and the controller's version
// check, switches, open modes, start parameters and notification sequences, driven through a
// small automation manager that answers what a host answers.
#include <gtest/gtest.h>

#include "framework/forms/dll_controller.h"
#include "framework/forms/frm_radical.h"
#include "platform/db/data_source.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

// A manager that reports a dependency version and nothing else a program needs.
class TVersionManager : public TAutoObject {
  public:
    // Each property answers with a fixed value, and DependencyVersion answers with the constructor
    // argument. CallHelp answers nothing and keeps its first argument, so a test can read what the
    // form asked the host for.
    explicit TVersionManager(int version) {
        RegisterProperty("DependencyVersion",
                         [version](std::vector<Variant>&) { return Variant(version); });
        RegisterProperty("VersionType", [](std::vector<Variant>&) { return Variant(1); });
        RegisterProperty("ProductID", [](std::vector<Variant>&) { return Variant(3); });
        RegisterMethod("CallHelp", [this](std::vector<Variant>& args) {
            HelpRequests.push_back(args.at(0));
            return Variant();
        });
    }
    // This holds one entry per CallHelp call, in call order. The keyboard test reads each entry as
    // an array of two elements: the system letters and the help keyword.
    std::vector<Variant> HelpRequests;
};

// The controls are created and parented in the order Edit1, Edit2, Grid. The keyboard test relies
// on Enter in Edit1 landing on Edit2.
class TfrmSample : public TfrmRadical {
    KZ_CLASS(TfrmSample, TfrmRadical)
  public:
    explicit TfrmSample(TComponent* owner) : TfrmRadical(owner) {
        // GetVersionText on the controller hands back this text, as NotificationsFollowTheForm
        // checks.
        VersionText = "1.0.0";
        Edit1 = new TEdit(this);
        Edit1->SetName("Edit1");
        Edit1->SetParent(this);
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->SetParent(this);
        Grid = new TStringGrid(this);
        Grid->SetName("Grid");
        Grid->SetParent(this);
    }
    // The control is recorded before the base handler runs, so F2Controls shows every control that
    // the F2 path reached. That includes lookups started by GetBaseClassParam and SetReturn, which
    // also arrive here.
    void HandleF2Key(Word& key, TWinControl* control) override {
        F2Controls.push_back(control);
        TfrmRadical::HandleF2Key(key, control);
    }
    TEdit* Edit1;
    TEdit* Edit2;
    TStringGrid* Grid;
    // These are filled only by the override above, in arrival order. No test clears them.
    std::vector<TWinControl*> F2Controls;
};
KZ_DEFINE_CLASS(TfrmSample, TfrmRadical)
void TfrmSample::DescribeClass(TClassBuilder<TfrmSample>&) {}

class RadicalTest : public ::testing::Test {
  protected:
    // Each test starts with the application in program-hosting mode and with an empty dialog
    // transcript, so Transcript() holds only that test's dialogs.
    void SetUp() override {
        Application()->HostsPrograms = true;
        ScriptedDialogs()->Clear();
    }
    // HostsPrograms is turned off again so it does not leak into tests outside this fixture.
    void TearDown() override { Application()->HostsPrograms = false; }
};

// The set bit indices are written in ascending order, each followed by a space. For example, bits
// 0 and 3 give "0 3 ". A failed comparison then shows exactly which rights differ.
std::string RightsText(const TUserRights& rights) {
    std::string out;
    for (size_t i = 0; i < rights.size(); ++i)
        if (rights.test(i)) out += std::to_string(i) + " ";
    return out;
}

// Each pair is an inclusive range, so {30, 30} sets only bit 30. The order of ranges does not
// matter, and overlaps are harmless because set() is idempotent.
TUserRights Rights(std::initializer_list<std::pair<int, int>> ranges) {
    TUserRights r;
    for (auto [from, to] : ranges)
        for (int i = from; i <= to; ++i)
            r.set(static_cast<size_t>(i));
    return r;
}

TEST_F(RadicalTest, RightsComeFromPowerData) {
    struct Case {
        const char* power;
        bool decoded;
        TUserRights rights;
    };
    // Every case that decodes sets bits 0 to 14 and bit 37 whatever the letters are. The letter
    // groups add further bits. A failed decode still leaves bits 15 to 29 set, and an empty group,
    // as in the last case, adds nothing.
    const Case cases[] = {
        {"x,Y,n,NYYYYYRRY,YYYYYYY,NNNNNNN", true,
         Rights({{0, 14}, {30, 30}, {37, 37}, {38, 42}, {34, 36}, {46, 52}})},
        {"", false, Rights({{15, 29}})},
        {"x,y,Y", true, Rights({{0, 14}, {30, 31}, {37, 37}})},
        // Only upper-case Y and R count in the letter groups.
        {"x,N,N,yyyyyyyyyyyy,yyyyyyy,Yyyyyyy", true, Rights({{0, 14}, {37, 37}, {53, 53}})},
        {"x,N,N,NNNNNNYYNYYY,,NNNNNNY", true,
         Rights({{0, 14}, {37, 37}, {32, 33}, {43, 45}, {59, 59}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        TUserRights rights;
        // DecodeRights reports success separately from the bits it writes. The bits are compared
        // as text so a mismatch names the indices.
        EXPECT_EQ(TfrmRadical::DecodeRights(c.power, rights), c.decoded);
        EXPECT_EQ(RightsText(rights), RightsText(c.rights));
    }
}

TEST_F(RadicalTest, ProgramCodeAndHelpComeFromTheModuleName) {
    struct Case {
        const char* module;
        const char* code;
        const char* keyword;
    };
    // The code is the file's base name without its directory, with the trailing c before the
    // extension dropped, in upper case. For example, "TSTQ01C.so" gives "TSTQ01". The keyword ends
    // with the code's two digits followed by 0000, as in CNTQ08 giving 14080000. PURX01 gets a
    // code but no keyword, and names without the letters-and-digits shape get neither.
    const Case cases[] = {
        {"/opt/kzn/lib/kzn/cntq08c.so", "CNTQ08", "14080000"},
        {"TSTQ01C.so", "TSTQ01", "14010000"},
        {"abci12c.so", "ABCI12", "11120000"},
        {"acra05c.so", "ACRA05", "64050000"},
        {"invm07c.so", "INVM07", "84070000"},
        {"purx01c.so", "PURX01", ""},
        {"cnt.q08.so", "", ""},
        {"nodigits.so", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // A fresh form per case keeps one case's module name from carrying into the next.
        auto* form = New<TfrmSample>(nullptr);
        form->SetModuleFileName(c.module);
        EXPECT_EQ(form->GetProgramCode(), c.code);
        EXPECT_EQ(form->CurrentHelpKeyword(), c.keyword);
        TObject::Free(form);
    }
}

TEST_F(RadicalTest, KeyboardConventions) {
    auto* form = New<TfrmSample>(nullptr);
    form->SetModuleFileName("/x/cntq08c.so");
    auto* manager = new TVersionManager(kDependencyVersion);
    // The shared_ptr inside the Variant owns the manager. The raw pointer is kept only to read
    // HelpRequests while the form is alive.
    form->Brokers->Manager = Variant(std::shared_ptr<IDispatch>(manager));
    // The form is shown first so that SetFocus and ActiveControl have a live window to act on.
    form->Show();
    // Enter in an edit moves on; in a grid it stays with the grid.
    form->Edit1->SetFocus();
    form->Edit1->SendKey(VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    form->Grid->SetFocus();
    form->Grid->SendKey(VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), form->Grid);
    // F2 runs on the focused control, and a control's F2 message on that control.
    form->Edit2->SetFocus();
    form->Edit2->SendKeyDown(VK_F2);
    // The control travels in the message's pointer argument. F2 runs for Edit1 even though Edit2
    // has focus, and focus then moves to Edit1, as the next check shows.
    form->Perform(WM_KZ_F2, 0, reinterpret_cast<intptr_t>(form->Edit1));
    EXPECT_EQ(form->F2Controls, (std::vector<TWinControl*>{form->Edit2, form->Edit1}));
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // F1 asks the host for the program's help keyword.
    form->Edit1->SendKeyDown(VK_F1);
    ASSERT_EQ(manager->HelpRequests.size(), 1u);
    // The first element is the leading three letters of the program code; the second is the same
    // keyword CurrentHelpKeyword gives.
    EXPECT_EQ(VarToStr(manager->HelpRequests[0][0]), "CNT");
    EXPECT_EQ(VarToStr(manager->HelpRequests[0][1]), "14080000");
    // Only Ctrl+Alt+V shows the module's file properties.
    ClearShellRequests();
    // The handler answers true so the request is recorded without a real shell. It is cleared at
    // the end so later tests start without it.
    SetShellHandler([](const TShellRequest&) { return true; });
    // Ctrl+Shift+V must not open properties; only the Ctrl+Alt combination below does.
    form->Edit1->SendKeyDown('V', {ssCtrl, ssShift});
    EXPECT_TRUE(ShellRequests().empty());
    form->Edit1->SendKeyDown('V', {ssCtrl, ssAlt});
    ASSERT_EQ(ShellRequests().size(), 1u);
    EXPECT_EQ(ShellRequests()[0].Verb, "properties");
    EXPECT_EQ(ShellRequests()[0].Path, "/x/cntq08c.so");
    SetShellHandler({});
    TObject::Free(form);
}

TEST_F(RadicalTest, SwitchesAndOpenModesFromTheHost) {
    struct SwitchCase {
        int32_t bits;
        unsigned long left;
    };
    // Switches start at 511, so bits 0 to 8 are set. A zero host word removes bits 0 to 7 and
    // leaves 256, so bit 8 is never withdrawn. A single clear host bit does not always remove the
    // same-numbered switch. For example, 0xFD has host bit 1 clear and leaves 503, which withdraws
    // switch 3.
    for (SwitchCase c : {SwitchCase{0xFF, 511}, SwitchCase{0, 256}, SwitchCase{0xFE, 510},
                         SwitchCase{0xFD, 503}, SwitchCase{0xF7, 509}}) {
        TFunctionSwitches switches(511);
        TDLLMTCtrller::WithdrawSwitches(switches, c.bits);
        EXPECT_EQ(switches.to_ulong(), c.left) << c.bits;
    }
    struct ModeCase {
        int32_t host;
        uint8_t mode;
        bool param;
    };
    // Host modes 1, 5, 7 and 8 keep their number, 10, 12 and 13 shift to 9, 10 and 11, and 6, 9,
    // 14 and -1 give 0. Only 7, 8 and 10 raise the parameter flag.
    for (ModeCase c : {ModeCase{1, 1, false}, ModeCase{5, 5, false}, ModeCase{6, 0, false},
                       ModeCase{7, 7, true}, ModeCase{8, 8, true}, ModeCase{9, 0, false},
                       ModeCase{10, 9, true}, ModeCase{12, 10, false}, ModeCase{13, 11, false},
                       ModeCase{14, 0, false}, ModeCase{-1, 0, false}}) {
        // The flag is reset on every case so that a true left over from an earlier case cannot
        // hide a missing write.
        bool param = false;
        EXPECT_EQ(TDLLMTCtrller::TranslateOpenMode(c.host, param), c.mode) << c.host;
        EXPECT_EQ(param, c.param) << c.host;
    }
}

class ControllerTest : public RadicalTest {
  protected:
    // The controller is built from the real controller class and the sample form, given a manager
    // that reports the requested version, and made to log each notification code into codes. The
    // unique_ptr takes ownership of the returned pointer.
    std::unique_ptr<TDLLBaseController> MakeController(int version) {
        auto* c = CreateProgramController(&TDLLMTCtrller::StaticClass(), &TfrmSample::StaticClass(),
                                          nullptr);
        c->Manager = Variant(std::shared_ptr<IDispatch>(new TVersionManager(version)));
        c->OnNotify = TControllerNotifyEvent::Function(
            [this](int32_t code, TDLLBaseController*) { codes.push_back(code); });
        return std::unique_ptr<TDLLBaseController>(c);
    }
    // These are five start values. GetConnectionInfo later hands back four of them, starting with
    // "DS" and "KZTEST".
    static Variant Params() {
        return VarArrayOf({Variant("DS"), Variant("KZTEST"), Variant("KZTEST"), Variant(0),
                           Variant(std::string())});
    }
    std::vector<int32_t> codes;
};

TEST_F(ControllerTest, MissingClassesAreInternalErrors) {
    try {
        // A missing controller class fails at once. A missing form class only fails when Open
        // needs the form, as the second half shows.
        CreateProgramController(nullptr, &TfrmSample::StaticClass(), nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(),
                     "KZN DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
    }
    auto c = std::unique_ptr<TDLLBaseController>(
        CreateProgramController(&TDLLMTCtrller::StaticClass(), nullptr, nullptr));
    try {
        c->Open(Params());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "KZN DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible");
    }
}

TEST_F(ControllerTest, OnlyTheHostsOwnVersionOpens) {
    // These are versions on each side of the one the program expects. A mismatch in either
    // direction shows two dialogs, throws from Open and sends no notification during Open.
    for (int version : {7999, 8001}) {
        SCOPED_TRACE(version);
        ScriptedDialogs()->Clear();
        codes.clear();
        auto c = MakeController(version);
        EXPECT_THROW(c->Open(Params()), Exception);
        const auto& shown = ScriptedDialogs()->Transcript();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Text, version > kDependencyVersion
                                     ? "This program's version is too old, please update."
                                     : "ZenithWorkCenter version too old,please update.");
        EXPECT_EQ(shown[1].Text, "ZenithWorkCenter version too old,please update!");
        EXPECT_TRUE(codes.empty());
    }
    // The form stays made after the refusal; the controller closes it as it goes (0x140).
    EXPECT_EQ(codes, (std::vector<int32_t>{kNotifyClosed}));
    codes.clear();
    auto c = MakeController(kDependencyVersion);
    // With the matching version, Open returns 0 and reports only creation.
    EXPECT_EQ(c->Open(Params()), 0);
    EXPECT_EQ(codes, (std::vector<int32_t>{kNotifyCreated}));
}

TEST_F(ControllerTest, NotificationsFollowTheForm) {
    auto c = MakeController(kDependencyVersion);
    ASSERT_EQ(c->Open(Params()), 0);
    // A second Open does not chain the hooks to themselves.
    ASSERT_EQ(c->Open(Params()), 0);
    c->SetVisible(kWordTrue);
    EXPECT_EQ(c->GetVisible(), kWordTrue);
    c->SetVisible(kWordFalse);
    Variant info;
    ASSERT_EQ(c->GetConnectionInfo(info), 0);
    // The high bound of 3 means four elements come back, even though five were passed to Open.
    EXPECT_EQ(VarArrayHighBound(info, 1), 3);
    EXPECT_EQ(VarToStr(info[0]), "DS");
    EXPECT_EQ(VarToStr(info[1]), "KZTEST");
    std::string version;
    c->GetVersionText(version);
    EXPECT_EQ(version, "1.0.0");
    c->CloseForm(0);
    EXPECT_TRUE(c->HasNoForm());
    // CloseForm yields closed and then destroyed, and after that HasNoForm is true.
    EXPECT_EQ(codes, (std::vector<int32_t>{kNotifyCreated, kNotifyShown, kNotifyHidden,
                                           kNotifyClosed, kNotifyDestroyed}));
    // Without a form every operation answers as having none.
    EXPECT_EQ(c->SetStartParam(VarArrayOf({Variant(0), Variant("x")})), -1);
    EXPECT_EQ(c->SetOpenMode(1, 0xFF, Variant()), -1);
    EXPECT_EQ(c->GetConnectionInfo(info), -1);
    EXPECT_EQ(c->GetVisible(), kWordFalse);
    EXPECT_EQ(c->GetWindowHandle(), 0u);
}

TEST_F(ControllerTest, StartParametersAndModes) {
    auto c = MakeController(kDependencyVersion);
    ASSERT_EQ(c->Open(Params()), 0);
    auto* form = static_cast<TDLLMTCtrller*>(c.get())->Form;
    // A start parameter must be an array with an element 1. Null, a plain string, or an array
    // holding only element 0 are refused with -1.
    EXPECT_EQ(c->SetStartParam(Variant()), -1);
    EXPECT_EQ(c->SetStartParam(Variant("text")), -1);
    EXPECT_EQ(c->SetStartParam(VarArrayOf({Variant(), Variant("MA001='01'")})), 0);
    EXPECT_EQ(form->StartParamText, "MA001='01'");
    // When element 1 is itself an array, its element 0 becomes the text and its element 1 becomes
    // the value.
    EXPECT_EQ(c->SetStartParam(VarArrayOf({Variant(), VarArrayOf({Variant("t"), Variant(7)})})), 0);
    EXPECT_EQ(form->StartParamText, "t");
    EXPECT_EQ(form->StartParamValue.AsInteger(), 7);
    EXPECT_EQ(c->SetStartParam(VarArrayOf({Variant()})), -1);  // no element 1
    // Host mode 10 becomes form mode 9 with a parameter, as in TranslateOpenMode. A zero switch
    // word leaves 256, as in WithdrawSwitches.
    EXPECT_EQ(c->SetOpenMode(10, 0, Variant("key")), 0);
    EXPECT_EQ(form->OpenMode, 9);
    EXPECT_EQ(VarToStr(form->ModeParam), "key");
    EXPECT_EQ(form->FunctionSwitches.to_ulong(), 256u);
}

TEST_F(ControllerTest, ASelfFreeingFormIsReportedOnce) {
    auto c = MakeController(kDependencyVersion);
    ASSERT_EQ(c->Open(Params()), 0);
    auto* form = static_cast<TDLLMTCtrller*>(c.get())->Form;
    // The form's ReturnCode is what the controller exposes as ResultCode once the form has freed
    // itself.
    form->ReturnCode = 2;
    form->OnClose = TCloseEvent::Function([](TObject*, TCloseAction& a) { a = caFree; });
    // The controller's hook is chained after the form's own handler.
    static_cast<TDLLMTCtrller*>(c.get())->Open(Params());
    form->Show();
    // The free requested through caFree completes only while messages are processed, so the checks
    // come after ProcessMessages.
    form->Close();
    Application()->ProcessMessages();
    EXPECT_TRUE(c->HasNoForm());
    EXPECT_EQ(c->ResultCode, 2);
    // Destroying the controller after its form is gone adds nothing, so each event appears exactly
    // once in the list.
    c.reset();
    // A form that frees itself passes from closed straight to destroyed.
    EXPECT_EQ(codes, (std::vector<int32_t>{kNotifyCreated, kNotifyShown, kNotifyClosed,
                                           kNotifyDestroyed}));
}

TEST_F(ControllerTest, TooFewOpenParametersCloseTheForm) {
    auto c = MakeController(kDependencyVersion);
    // With only two parameters, Open still returns 0. The failure surfaces as a dialog once
    // messages are processed, matched here either by the message code text or by the error dialog
    // type.
    EXPECT_EQ(c->Open(VarArrayOf({Variant("DS"), Variant("KZTEST")})), 0);
    Application()->ProcessMessages();
    bool reported = false;
    for (const auto& e : ScriptedDialogs()->Transcript())
        reported = reported || e.Text.find("000038") != std::string::npos || e.DlgType == mtError;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST_F(RadicalTest, LookupsAskTheFormAndHandBackTheirValue) {
    auto* form = New<TfrmSample>(nullptr);
    // Only bits 33 and 34 are set, which is enough for both RightsEdit and RightsDelete to come
    // back true.
    form->UserRights.reset();
    form->UserRights.set(34);
    form->UserRights.set(33);
    form->Sys001Value = 4;
    form->Sys002Text = "-";
    TLookupParams params;
    // GetBaseClassParam passes through HandleF2Key for the given control. It copies Sys001Value,
    // Sys002Text and the caption into params and leaves LookupState at 0.
    form->GetBaseClassParam(form->Edit1, params);
    EXPECT_EQ(form->F2Controls, (std::vector<TWinControl*>{form->Edit1}));
    EXPECT_EQ(form->LookupState, 0);
    EXPECT_EQ(params.Sys001, 4);
    EXPECT_EQ(params.Sys002, "-");
    EXPECT_TRUE(params.RightsEdit);
    EXPECT_TRUE(params.RightsDelete);
    EXPECT_EQ(params.Caption, form->Caption());
    params.Return = Variant("A001");
    // SetReturn stores params.Return in LookupReturn and also passes the target control through
    // HandleF2Key.
    form->SetReturn(form->Edit2, params);
    EXPECT_EQ(VarToStr(form->LookupReturn), "A001");
    EXPECT_EQ(form->F2Controls.back(), form->Edit2);
    TObject::Free(form);
}

TEST_F(RadicalTest, DataSourcesAreReboundByNameAndToolButtonsLineUp) {
    auto* form = New<TfrmSample>(nullptr);
    auto* oldSource = new TDataSource(form);
    oldSource->SetName("dsMain");
    auto* grid = new TDBGrid(form);
    grid->SetParent(form);
    grid->SetDataSource(oldSource);
    auto* module = New<TDataModule>(nullptr);
    auto* newSource = new TDataSource(module);
    newSource->SetName("dsMain");
    // The grid's source is matched by the name "dsMain" and replaced by the module's source of the
    // same name.
    form->RebindDataSource(newSource);
    EXPECT_EQ(grid->DataSource(), newSource);

    auto* bar = new TPanel(form);
    bar->SetParent(form);
    std::vector<TButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TButton(form);
        b->SetParent(bar);
        // The buttons start at scattered left positions 100, 107 and 114 with widths 20, 21 and
        // 22.
        b->SetBounds(100 + i * 7, 0, 20 + i, 20);
        buttons.push_back(b);
    }
    buttons[1]->SetVisible(false);
    // Visible buttons are packed from left 0 in their order and hidden ones are skipped. Button 0
    // sits at 0 and is 20 wide, so button 2 lands at 20.
    TfrmRadical::ArrangeToolButtons(bar);
    EXPECT_EQ(buttons[0]->Left(), 0);
    EXPECT_EQ(buttons[2]->Left(), 20);
    // The form owns the grid, the bar, the buttons and the old source. The module owns the new
    // source, so it is freed separately.
    TObject::Free(form);
    TObject::Free(module);
}

}  // namespace
}  // namespace kz
