// TBrokers against the host's manager and services, with the service object of the
// application server in process on the sample database.
#include "framework/data/brokers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/data/libstrs.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/codepage.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/dialogs.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

// Lets a std::unique_ptr release framework objects through TObject::Free instead of plain delete;
// the fixture and several tests use it for forms and datasets.
struct FreeDeleter {
    void operator()(TObject* o) const { TObject::Free(o); }
};

using Entry = TScriptedDialogs::Entry;
using Buttons = std::vector<TMsgDlgBtn>;

// Gives the captions the scripted dialogs should record for unconverted buttons, one per button
// and in the same order, by mapping each button through ButtonName and then ButtonCaption.
std::vector<std::string> CaptionsOf(const Buttons& buttons) {
    std::vector<std::string> out;
    for (TMsgDlgBtn b : buttons)
        out.push_back(ButtonCaption(ButtonName(b)));
    return out;
}

// A lookup window that keeps the requests it gets and answers with a fixed value.
class TRecordingLookupWindow : public TAutoObject {
  public:
    // Registers F2GetData as a dispatch method. The lambda keeps the first argument (a.at throws
    // if there is none) and returns Reply, which stays Empty until a test sets it. It captures
    // this, so the window must outlive every call made through it.
    TRecordingLookupWindow() {
        RegisterMethod("F2GetData", [this](std::vector<Variant>& a) {
            Requests.push_back(a.at(0));
            return Reply;
        });
    }
    std::vector<Variant> Requests;
    Variant Reply;
};

// Each test signs in through the host fixture and drives a TBrokers whose owner is a test form;
// the form's settings (code pages, conversion kind, rights, capture state) steer what the broker
// does.
class BrokersTest : public test::HostFixture {
  protected:
    // Frees the test form before the host's own teardown, while the host is still in place.
    // brokers_ is not deleted separately; it was created with the form as its owner.
    void TearDown() override {
        owner_.reset();
        HostFixture::TearDown();
    }

    // A broker owned by a test form, signed in through a new manager.
    TBrokers& Bind(const std::string& user = "DS", const std::string& company = "KZN",
                   const std::string& program = "CNTQ08") {
        // Each call replaces owner_, which frees the previous form. A reference from an earlier
        // Bind must not be used after the next one, which is why the table tests bind afresh per
        // row and use only the newest broker.
        owner_.reset(new test::TBrokersTestOwner);
        brokers_ = new TBrokers(owner_.get());
        // Manager must be set before BindServices. CompanyDB is then read from the new manager's
        // session rather than derived from the company code.
        brokers_->Manager = SignIn(user, company);
        brokers_->UserID = user;
        brokers_->CompanyID = company;
        brokers_->CompanyDB = ManagerOf(brokers_->Manager).Session().CompanyDB;
        brokers_->ProgramID = program;
        // An EXPECT rather than an ASSERT, so a failed bind is reported but the broker is still
        // returned and the test goes on.
        EXPECT_TRUE(brokers_->BindServices());
        return *brokers_;
    }
    test::TBrokersTestOwner& Owner() { return *owner_; }
    // Returns the newest recorded dialog; callers clear the transcript first so that this is the
    // dialog raised by the call under test.
    const Entry& LastDialog() const {
        EXPECT_FALSE(ScriptedDialogs()->Transcript().empty());
        return ScriptedDialogs()->Transcript().back();
    }

    std::unique_ptr<test::TBrokersTestOwner, FreeDeleter> owner_;
    TBrokers* brokers_ = nullptr;
};

// ---- binding and information -----------------------------------------------------------------

TEST_F(BrokersTest, BindServicesBindsTheThreeServicesAndReadsTheProgram) {
    // Bind alone must leave all three services bound and the program information read, with no
    // separate LoadProgramInfo call.
    TBrokers& b = Bind();
    EXPECT_TRUE(b.Validator.AsDispatch() != nullptr);
    EXPECT_TRUE(b.LookupWindow.AsDispatch() != nullptr);
    EXPECT_TRUE(b.Counter.AsDispatch() != nullptr);
    EXPECT_EQ(b.CompanyDB, "KZNDEMO");
    EXPECT_EQ(b.ProgramName, "信息笔数查询作业");
    EXPECT_EQ(b.ProgramName2, "CNTR08");
    EXPECT_EQ(b.ProgramAttr2, (std::array<std::string, 2>{"CNT", "2"}));
    EXPECT_EQ(b.ProgramAttr, (std::array<std::string, 3>{"CNTQ08C.so", "1408", "880902-0.00.01"}));
    EXPECT_FALSE(b.ProgramFlagY);
    EXPECT_EQ(b.ProgramKind, 1);
}

// Each row pairs a program with a UI code page. The same CNTQ08 gives an English name under 437
// and the same name as under 936 when the code page is 950.
TEST_F(BrokersTest, ProgramInformationOfEachKind) {
    struct Row {
        const char* program;
        const char* uiCodePage;
        const char* name;
        bool flagY;
        int kind;
    };
    const Row rows[] = {
        {"CNTQ08", "936", "信息笔数查询作业", false, 1},
        {"INVI02", "936", "品号信息建立作业", true, 1},
        {"INVR01", "936", "品号信息清单", false, 2},
        {"TSTQ01", "936", "测试查询作业", false, 3},
        {"ADMI08", "936", "用户权限设置作业", false, 0},
        {"CNTQ08", "437", "Record Count Query", false, 1},
        {"CNTQ08", "950", "信息笔数查询作业", false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.program) + " " + r.uiCodePage);
        TBrokers& b = Bind("DS", "KZN", r.program);
        // The code page is changed after Bind has already read the information, so LoadProgramInfo
        // is called again to read it under the new code page.
        Owner().UICodePage = r.uiCodePage;
        EXPECT_TRUE(b.LoadProgramInfo());
        EXPECT_EQ(b.ProgramName, r.name);
        EXPECT_EQ(b.ProgramFlagY, r.flagY);
        EXPECT_EQ(b.ProgramKind, r.kind);
    }
}

// An unknown program makes LoadProgramInfo fail and resets the name and kind rather than keeping
// values from Bind.
TEST_F(BrokersTest, UnknownProgramLeavesTheInformationEmpty) {
    TBrokers& b = Bind("DS", "KZN", "NOPE01");
    EXPECT_FALSE(b.LoadProgramInfo());
    EXPECT_EQ(b.ProgramName, "");
    EXPECT_EQ(b.ProgramKind, 0);
}

// With no manager, BindServices fails without a beep. With a manager that offers none of the
// services, it fails with three beeps and leaves Validator Empty.
TEST_F(BrokersTest, BindServicesWithoutManagerOrWithAFailingOne) {
    auto owner = std::unique_ptr<test::TBrokersTestOwner, FreeDeleter>(new test::TBrokersTestOwner);
    auto* b = new TBrokers(owner.get());
    int beeps = HeadlessBeepCount();
    EXPECT_FALSE(b->BindServices());
    EXPECT_EQ(HeadlessBeepCount(), beeps);

    // A dispatch object with no registered methods, so every service request made by BindServices
    // on it fails.
    class TNoServices : public TAutoObject {};
    b->Manager = Variant(std::make_shared<TNoServices>());
    EXPECT_FALSE(b->BindServices());
    EXPECT_EQ(HeadlessBeepCount(), beeps + 3);
    EXPECT_TRUE(b->Validator.IsEmpty());
}

TEST_F(BrokersTest, ServiceMaskChoosesTheServices) {
    auto owner = std::unique_ptr<test::TBrokersTestOwner, FreeDeleter>(new test::TBrokersTestOwner);
    auto* b = new TBrokers(owner.get());
    // The default mask is 15. Setting only kServiceCounter makes BindServices bind the counter and
    // leave the other two Unassigned.
    EXPECT_EQ(b->ServiceMask, 15);
    b->Manager = SignIn();
    b->ServiceMask = kServiceCounter;
    EXPECT_TRUE(b->BindServices());
    EXPECT_TRUE(b->Validator.IsEmpty());
    EXPECT_TRUE(b->LookupWindow.IsEmpty());
    EXPECT_FALSE(b->Counter.IsEmpty());
}

// The same names give different values for each company. SYS002 is the same for both, an empty
// name reads as an empty string, and each company loads 14 entries.
TEST_F(BrokersTest, LoadSysInfoOfEachCompany) {
    struct Row {
        const char* company;
        const char* sys001;
        const char* kzn002;
    };
    const Row rows[] = {{"KZN", "1", "KZN演示公司"}, {"DEMO2", "5", "第二演示公司"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.company);
        TBrokers& b = Bind("DS", r.company);
        EXPECT_TRUE(b.LoadSysInfo());
        EXPECT_EQ(b.GetSysValue("SYS001"), r.sys001);
        EXPECT_EQ(b.GetSysValue("SYS002"), "/");
        EXPECT_EQ(b.GetSysValue("KZN002"), r.kzn002);
        EXPECT_EQ(b.GetSysValue(""), "");
        EXPECT_EQ(b.SysValues->Count(), 14);
    }
}

TEST_F(BrokersTest, SysValuesByName) {
    TBrokers& b = Bind();
    // An empty name is ignored. The count of 1 also shows that Bind leaves SysValues empty until
    // LoadSysInfo is called.
    b.SetSysValue("SYS999", "x");
    b.SetSysValue("", "ignored");
    EXPECT_EQ(b.GetSysValue("SYS999"), "x");
    EXPECT_EQ(b.SysValues->Count(), 1);
}

// ---- messages --------------------------------------------------------------------------------

TEST_F(BrokersTest, MessagesOfEveryKind) {
    // defaultIndex selects the default among the buttons ShowMessage adds. Traced from the rows: T
    // and D give Yes for 0, No for 1 and no default for 2; the kinds led by OK give OK for 2; 11
    // gives no default.
    struct Row {
        const char* name;
        const char* kind;
        const char* code;
        std::vector<Variant> args;
        int defaultIndex;
        TMsgDlgType type;
        Buttons buttons;
        int defaultButton;
        const char* text;
    };
    // Every expected text ends in one added blank. A code missing from the catalogue and an
    // unknown kind both give just " ". Text with %s and no argument keeps the %s as it is. Kind Z
    // falls back to mtCustom with a single OK.
    const Row rows[] = {
        {"T: the E text and a question",
         "T",
         "000007",
         {},
         2,
         mtError,
         {mbYes, mbNo, mbCancel, mbYesToAll},
         kNoDefaultButton,
         "删除失败! 信息可能已被其他用户更改或正在使用中。 \r\n是否继续?"},
        {"T with Yes as default",
         "T",
         "000007",
         {},
         0,
         mtError,
         {mbYes, mbNo, mbCancel, mbYesToAll},
         mbYes,
         "删除失败! 信息可能已被其他用户更改或正在使用中。 \r\n是否继续?"},
        {"C", "C", "000001", {}, 2, mtWarning, {mbOK, mbCancel}, mbOK, "确定要删除这笔信息吗? "},
        {"D",
         "D",
         "000002",
         {},
         2,
         mtWarning,
         {mbYes, mbNo, mbCancel},
         kNoDefaultButton,
         "更改的信息尚未保存，是否先保存再退出? "},
        {"D with No as default",
         "D",
         "000002",
         {},
         1,
         mtWarning,
         {mbYes, mbNo, mbCancel},
         mbNo,
         "更改的信息尚未保存，是否先保存再退出? "},
        {"E with an argument",
         "E",
         "000001",
         {Variant("品号")},
         2,
         mtError,
         {mbOK},
         mbOK,
         "品号不存在，请重新输入! "},
        {"E with two arguments",
         "E",
         "100280",
         {Variant("单价"), Variant("999.99")},
         2,
         mtError,
         {mbOK},
         mbOK,
         "单价的数值超过上限999.99! "},
        {"I",
         "I",
         "000001",
         {Variant("9.0"), Variant("SQLITE")},
         2,
         mtInformation,
         {mbOK},
         mbOK,
         "后端版本: 9.0 (SQLITE) "},
        {"Q not in the catalogue",
         "Q",
         "000001",
         {},
         2,
         mtConfirmation,
         {mbOK, mbCancel},
         mbOK,
         " "},
        {"W",
         "W",
         "000004",
         {Variant("客户")},
         2,
         mtWarning,
         {mbOK, mbCancel},
         mbOK,
         "客户不存在，是否继续? "},
        {"other kind", "Z", "000001", {}, 2, mtCustom, {mbOK}, mbOK, " "},
        {"default index out of range",
         "E",
         "000004",
         {},
         11,
         mtError,
         {mbOK},
         kNoDefaultButton,
         "您在本作业没有设置任何权限，只能浏览信息，请与系统管理员联系! "},
        {"text that does not fit its arguments",
         "E",
         "000001",
         {},
         2,
         mtError,
         {mbOK},
         mbOK,
         "%s不存在，请重新输入! "},
    };
    // One broker serves all rows. The caption joins the program name with the company name that
    // LoadSysInfoOfEachCompany reads as KZN002, as "name[company]".
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScriptedDialogs()->Clear();
        // The fourth argument is the abort flag, false here, so no row can throw EAbort.
        b.ShowMessage(r.kind, r.code, r.args, false, r.defaultIndex);
        ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
        const Entry& e = LastDialog();
        EXPECT_EQ(e.DlgType, r.type);
        EXPECT_EQ(e.Buttons, r.buttons);
        EXPECT_EQ(e.ButtonCaptions, CaptionsOf(r.buttons));
        EXPECT_EQ(e.DefaultButton, r.defaultButton);
        EXPECT_EQ(e.Caption, "信息笔数查询作业[KZN演示公司]");
        EXPECT_EQ(e.Text, r.text);
        EXPECT_EQ(e.FontName, "SimSun");
    }
    // The owner counts every message it is told was shown; all rows return normally, so the count
    // equals the number of rows.
    EXPECT_EQ(Owner().MessagesShown, static_cast<int>(std::size(rows)));
}

// The blank counts are written as sums. There is always one blank, four more when either code page
// is 950, and six more when the text is converted or the ANSI code page is 1252. In the T row the
// question after \r\n carries the six.
TEST_F(BrokersTest, MessagesUnderOtherCodePagesAndConversions) {
    auto blanks = [](int n) { return std::string(static_cast<size_t>(n), ' '); };
    const std::string text = "品号不存在，请重新输入!";
    struct Row {
        const char* name;
        const char* uiCodePage;
        const char* systemCodePage;
        uint8_t convertKind;
        int acp;
        const char* kind;
        std::string text;
        std::vector<std::string> captions;
    };
    // The test owner's converter wraps text as BIG5(...) or GB(...). Kind 2 converts both the text
    // and the captions, kind 1 converts only the text, and a 437 UI keeps the English captions.
    const Row rows[] = {
        {"UI 950 adds four blanks", "950", "936", 0, 936, "E", text + blanks(4 + 1), {"确定"}},
        {"system 950 adds four blanks", "936", "950", 0, 936, "E", text + blanks(4 + 1), {"确定"}},
        {"GB to BIG5 converts texts and captions",
         "950",
         "936",
         2,
         936,
         "E",
         "BIG5(" + text + ")" + blanks(4 + 1 + 6),
         {"BIG5(确定)"}},
        {"BIG5 to GB converts the text only",
         "936",
         "936",
         1,
         936,
         "E",
         "GB(" + text + ")" + blanks(1 + 6),
         {"确定"}},
        {"English system adds six blanks",
         "936",
         "936",
         0,
         1252,
         "E",
         text + blanks(1 + 6),
         {"确定"}},
        {"English user interface keeps English buttons",
         "437",
         "437",
         0,
         1252,
         "E",
         text + blanks(1 + 6),
         {"OK"}},
        {"T converted",
         "950",
         "936",
         2,
         936,
         "T",
         "BIG5(" + text + ")" + blanks(4 + 1) + "\r\nBIG5(是否继续?)" + blanks(6),
         {"BIG5(是(&Y))", "BIG5(否(&N))", "BIG5(取消)", "BIG5(全是(&A))"}},
    };
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Owner().UICodePage = r.uiCodePage;
        Owner().SystemCodePage = r.systemCodePage;
        Owner().ConvertKind = r.convertKind;
        // The ANSI code page override is set only around ShowMessage and restored to CP_GB before
        // the checks, so later rows and tests run under CP_GB whatever this row expects.
        SetACPOverride(r.acp);
        ScriptedDialogs()->Clear();
        // Code 000001 is used for every row, and the default index and abort flag are left at
        // their defaults.
        b.ShowMessage(r.kind, "000001", {Variant("品号")});
        SetACPOverride(CP_GB);
        EXPECT_EQ(LastDialog().Text, r.text);
        EXPECT_EQ(LastDialog().ButtonCaptions, r.captions);
    }
}

// Without a converter of its own the owner converts through the installed code tables: the
// catalogue text and the button captions, not the arguments filled in afterwards.
TEST_F(BrokersTest, MessagesConvertThroughTheCodeTables) {
    TBrokers& b = Bind();
    Owner().RealTables = true;
    Owner().ConvertKind = 2;
    ScriptedDialogs()->Clear();
    b.ShowMessage("E", "000001", {Variant("品号")});
    // rfind with position 0 is a prefix test, so only the converted text is compared and not the
    // trailing blanks, which depend on code pages and conversion.
    EXPECT_EQ(LastDialog().Text.rfind("品号不存在，請重新輸入! ", 0), 0u) << LastDialog().Text;
    EXPECT_EQ(LastDialog().ButtonCaptions, std::vector<std::string>{"確定"});
    // ConvertDisplayText on its own: kind 2 and kind 1 map between the two character forms in
    // opposite directions, ASCII text is unchanged, and kind 0 leaves the text as it is.
    struct Row {
        int kind;
        const char* from;
        const char* to;
    } rows[] = {
        {2, "为众启", "為眾啟"},
        {1, "為眾啟", "为众启"},
        {2, "ADM 123", "ADM 123"},
        {0, "为", "为"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ConvertDisplayText(r.kind, r.from), r.to) << r.from;
}

// With the flag set, a W that is not answered with OK throws EAbort. The shown count does not rise
// then, so the owner is told only when ShowMessage returns.
TEST_F(BrokersTest, WarningAbandonsWhenNotAnsweredWithOK) {
    struct Row {
        const char* name;
        TModalResult answer;
        bool abortFlag;
        bool aborts;
    };
    const Row rows[] = {
        {"OK goes on", mrOk, true, false},
        {"Cancel abandons", mrCancel, true, true},
        {"Cancel without the flag returns", mrCancel, false, false},
    };
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int shown = Owner().MessagesShown;
        // Scripts the result that the next dialog will return.
        ScriptedDialogs()->Answer(r.answer);
        if (r.aborts) {
            EXPECT_THROW(b.ShowMessage("W", "000004", {Variant("客户")}, r.abortFlag), EAbort);
            EXPECT_EQ(Owner().MessagesShown, shown);
        } else {
            EXPECT_EQ(b.ShowMessage("W", "000004", {Variant("客户")}, r.abortFlag), r.answer);
            EXPECT_EQ(Owner().MessagesShown, shown + 1);
        }
    }
    // Only W abandons: a cancelled C returns its answer even with the flag.
    ScriptedDialogs()->Answer(mrCancel);
    EXPECT_EQ(b.ShowMessage("C", "000001", {}, true), mrCancel);
}

TEST_F(BrokersTest, MessagesInTheUsersLanguage) {
    // The client settings are written before Bind, so the broker created then reads messages in
    // that language; the second Bind frees the first broker, and b is not used afterwards.
    WriteClientSettings("437");
    TBrokers& b = Bind();
    EXPECT_EQ(b.GetMessage("E", "000001"), "%s does not exist. Please enter it again.");
    WriteClientSettings("950");
    TBrokers& t = Bind();
    EXPECT_EQ(t.GetMessage("E", "000001"), "%s不存在，請重新輸入!");
}

// Without a manager there is no catalogue: GetMessage is empty, yet ShowMessage still raises a
// dialog whose text is the single added blank.
TEST_F(BrokersTest, NoManagerNoMessageText) {
    auto owner = std::unique_ptr<test::TBrokersTestOwner, FreeDeleter>(new test::TBrokersTestOwner);
    auto* b = new TBrokers(owner.get());
    EXPECT_EQ(b->GetMessage("E", "000001"), "");
    b->ShowMessage("E", "000001");
    EXPECT_EQ(LastDialog().Text, " ");
}

// ---- identity values -------------------------------------------------------------------------

TEST_F(BrokersTest, MaxRecordIsCappedAt40) {
    struct Row {
        const char* name;
        const char* line;
        int expected;
    };
    // MaxRecord parses MAX_RECORD from ServerValues and caps it at 40. A missing line or a value
    // that is not a number gives 0.
    const Row rows[] = {
        {"100 is capped", "MAX_RECORD=100", 40},       {"40 stays", "MAX_RECORD=40", 40},
        {"smaller stays", "MAX_RECORD=25", 25},        {"missing gives 0", "", 0},
        {"not a number gives 0", "MAX_RECORD=abc", 0},
    };
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // SetText replaces all server values, so each row sees only its own line.
        b.ServerValues->SetText(r.line);
        EXPECT_EQ(b.MaxRecord(), r.expected);
    }
}

TEST_F(BrokersTest, ProgramNameFromTheProgramTable) {
    struct Row {
        const char* name;
        const char* code;
        const char* uiCodePage;
        const char* expected;
    };
    // The UI code page selects the language of the name. An unknown code falls back to the code
    // itself, and a quote inside the code does not break the lookup.
    const Row rows[] = {
        {"known program", "ADMI02", "936", "系统信息建立作业"},
        {"English name", "ADMI02", "437", "System Setup"},
        {"unknown program falls back to the code", "NOPE01", "936", "NOPE01"},
        {"a quote in the code is a literal", "O'X", "936", "O'X"},
    };
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Owner().UICodePage = r.uiCodePage;
        EXPECT_EQ(b.GetProgramName(r.code), r.expected);
    }
}

TEST_F(BrokersTest, VersionTypeAndProductID) {
    TBrokers& b = Bind();
    EXPECT_EQ(b.VersionType(), 0);
    EXPECT_EQ(b.ProductID(), 1);
    // Clearing Manager changes the ProductID result from 1 to 3.
    b.Manager = Variant();
    EXPECT_EQ(b.ProductID(), 3);
}

// ---- starting programs -----------------------------------------------------------------------

TEST_F(BrokersTest, ExecWorkWithoutRightShowsMessage5) {
    // TESTER lacks the right to run ADMI02, so ExecWork returns -5, clears the result it was given
    // and shows an error with the program name in brackets.
    TBrokers& b = Bind("TESTER");
    Variant result = Variant("untouched");
    EXPECT_EQ(b.ExecWork("ADMI02", Variant(), true, result), -5);
    EXPECT_TRUE(result.IsEmpty());
    const Entry& e = LastDialog();
    EXPECT_EQ(e.DlgType, mtError);
    EXPECT_EQ(e.Text, "[系统信息建立作业]作业程序无运行作业权限! ");
    EXPECT_EQ(e.DefaultButton, mbOK);
}

TEST_F(BrokersTest, ExecWorkCodes) {
    // Only TSTQ01 gets a plug-in file under kzn/C_PKG. CNTQ08, whose program attributes name
    // CNTQ08C.so, finds none and returns -1.
    std::filesystem::create_directories(root_ / "kzn" / "C_PKG");
    std::filesystem::copy_file(KZ_TEST_PLUGIN, root_ / "kzn" / "C_PKG" / "TSTQ01C.so");
    struct Row {
        const char* name;
        const char* user;
        const char* program;
        bool showErrors;
        int code;
        const char* text;  // nullptr: no message
    };
    // showErrors only controls the message, not the code. A code that is a path matches no
    // program, so the message shows the code itself in the brackets.
    const Row rows[] = {
        {"no plug-in file", "DS", "CNTQ08", true, -1, "[信息笔数查询作业]作业程序文档不存在! "},
        {"no plug-in file, quietly", "DS", "CNTQ08", false, -1, nullptr},
        {"no right", "TESTER", "ADMI02", true, -5, "[系统信息建立作业]作业程序无运行作业权限! "},
        {"a program code that is a path", "GUEST", "../etc/x", true, -1,
         "[../etc/x]作业程序文档不存在! "},
        {"started", "DS", "TSTQ01", true, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TBrokers& b = Bind(r.user);
        ScriptedDialogs()->Clear();
        Variant result;
        EXPECT_EQ(b.ExecWork(r.program, Variant(), r.showErrors, result), r.code);
        if (r.text) {
            ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
            EXPECT_EQ(LastDialog().Text, r.text);
        } else {
            EXPECT_TRUE(ScriptedDialogs()->Transcript().empty());
        }
    }
}

TEST_F(BrokersTest, ExecWorkWithoutManager) {
    auto owner = std::unique_ptr<test::TBrokersTestOwner, FreeDeleter>(new test::TBrokersTestOwner);
    auto* b = new TBrokers(owner.get());
    Variant result;
    // Without a manager ExecWork returns -1 and shows nothing, even with showErrors true.
    EXPECT_EQ(b->ExecWork("CNTQ08", Variant(), true, result), -1);
    EXPECT_TRUE(ScriptedDialogs()->Transcript().empty());
}

// ---- validator -------------------------------------------------------------------------------

TEST_F(BrokersTest, CheckValueAndQueryData) {
    TBrokers& b = Bind();
    Variant answer;
    // A passing check fills answer with the key and its name. A failing check clears answer to
    // Empty even if it held a value, and an unknown table also fails.
    EXPECT_TRUE(b.CheckValue("ADMMA", "01", answer, VarArrayOf({"INV"})));
    EXPECT_TRUE(answer.Same(VarArrayOf({"INV", "库存管理"})));

    answer = Variant("before");
    EXPECT_FALSE(b.CheckValue("ADMMA", "01", answer, VarArrayOf({"ZZZ"})));
    EXPECT_TRUE(answer.IsEmpty());

    EXPECT_FALSE(b.CheckValue("NOSUCH", "01", answer, VarArrayOf({"x"})));

    // QueryData answers one row per field, six here with high bound 5, each row holding a name
    // followed by two integers.
    EXPECT_TRUE(b.QueryData("NUMFD", "01", answer, VarArrayOf({"CMSMF"})));
    ASSERT_EQ(VarArrayHighBound(answer, 1), 5);
    EXPECT_EQ(answer[0][0].AsString(), "FLAG");
    EXPECT_EQ(answer[5][0].AsString(), "MF007");
    EXPECT_EQ(answer[5][1].AsInteger(), 15);
    EXPECT_EQ(answer[5][2].AsInteger(), 6);
}

// The ProductID from the owner and BaseLimited from ServerValues are handed to the validator when
// a check is made, and are read back here as its properties.
TEST_F(BrokersTest, ValidatorIsToldProductAndBaseLimit) {
    TBrokers& b = Bind();
    Owner().ProductID = 5;
    b.ServerValues->SetText("BaseLimited=Y");
    Variant answer;
    b.CheckValue("ADMMA", "01", answer, VarArrayOf({"INV"}));
    EXPECT_EQ(b.Validator.GetProperty("ProductID").AsInteger(), 5);
    EXPECT_EQ(b.Validator.GetProperty("BaseLimited").AsString(), "Y");
}

TEST_F(BrokersTest, QueryMaxSeqOfADocumentKey) {
    TBrokers& b = Bind();
    // A one-row dataset whose TC001 is 2201. The field list ends in a comma, and the text passed
    // is the prefix of the number.
    std::unique_ptr<TClientDataSet, FreeDeleter> ds(new TClientDataSet(nullptr));
    ds->FieldDefs().Add("TC001", TFieldType::ftString, 4);
    ds->FieldDefs().Add("TC002", TFieldType::ftString, 11);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName("TC001")->SetAsString("2201");
    ds->Post();
    struct Row {
        const char* name;
        const char* table;
        const char* fields;
        const char* text;
        const char* expected;
    };
    // The result is the prefix followed by five digits: the next number after the highest one
    // stored for that prefix, or 00001 for a prefix with none, so 6 + 5 characters fill TC002's
    // width of 11. Unknown tables, invalid table names and unknown fields give "unKnow".
    const Row rows[] = {
        {"next in January", "COPTC", "TC001,TC002,", "202401", "20240100011"},
        {"first of a new month", "COPTC", "TC001,TC002,", "202405", "20240500001"},
        {"unknown table", "NOSUCH", "TC001,TC002,", "202401", "unKnow"},
        {"table name that is no name", "COPTC;DROP", "TC001,TC002,", "202401", "unKnow"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string result;
        b.QueryMaxSeq(ds.get(), r.table, result, r.text, r.fields);
        EXPECT_EQ(result, r.expected);
    }
    std::string result;
    b.QueryMaxSeq(ds.get(), "COPTC", result, "202401", "TC001,NOFIELD,");
    EXPECT_EQ(result, "unKnow");
}

// ---- counter ---------------------------------------------------------------------------------

TEST_F(BrokersTest, SimpleSqlAnswersRows) {
    TBrokers& b = Bind();
    // SimpleSql takes the statement, its field list, the database and a flag. It answers an array
    // with one inner array per row, with values in the order of the field list.
    Variant rows = b.GetCounter(
        "SimpleSql", VarArrayOf({"SELECT MA001,MA002 FROM ADMMA WHERE MA004='FIN' ORDER BY MA001",
                                 "MA001,MA002", b.CompanyDB, "N"}));
    ASSERT_TRUE(rows.IsArray());
    EXPECT_TRUE(
        rows.Same(VarArrayOf({VarArrayOf({"ACT", "会计总账"}), VarArrayOf({"FAS", "固定资产"})})));

    // The original server's dialect is adapted: TOP n and the "$$" database prefix.
    Variant currency = b.GetCounter(
        "SimpleSql",
        VarArrayOf({"select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where "
                    "MF001='RMB'",
                    "MF001,MF003,MF004,MF005,MF006", b.CompanyDB, "N"}));
    ASSERT_EQ(VarArrayHighBound(currency, 1), 0);
    EXPECT_EQ(currency[0][0].AsString(), "RMB");

    // A query that matches no rows gives Empty rather than an empty array.
    EXPECT_TRUE(b.GetCounter("SimpleSql", VarArrayOf({"SELECT MA001 FROM ADMMA WHERE 1=0", "MA001",
                                                      b.CompanyDB, "N"}))
                    .IsEmpty());
}

TEST_F(BrokersTest, SimpleSqlRefusesWrites) {
    TBrokers& b = Bind();
    // These include a DELETE chained after an allowed SELECT. Each one must give Empty, and the
    // count of 11 rows afterwards shows that nothing was deleted.
    const char* statements[] = {
        "DELETE FROM ADMMA",
        "UPDATE ADMMA SET MA002='x'",
        "SELECT MA001 FROM ADMMA; DELETE FROM ADMMA",
        "DROP TABLE ADMMA",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(b.GetCounter("SimpleSql", VarArrayOf({sql, "", b.CompanyDB, "N"})).IsEmpty());
    }
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ADMMA"), (std::vector<std::vector<std::string>>{{"11"}}));
}

// Without a manager or services, counter calls give Empty, GetProgramName falls back to the code
// and LoadSysInfo fails.
TEST_F(BrokersTest, CounterWithoutServiceIsUnassigned) {
    auto owner = std::unique_ptr<test::TBrokersTestOwner, FreeDeleter>(new test::TBrokersTestOwner);
    auto* b = new TBrokers(owner.get());
    EXPECT_TRUE(b->GetCounter("SimpleSql", VarArrayOf({"SELECT 1", "", "", "N"})).IsEmpty());
    EXPECT_EQ(b->GetProgramName("CNTQ08"), "CNTQ08");
    EXPECT_FALSE(b->LoadSysInfo());
}

// ---- lookup window ---------------------------------------------------------------------------

TEST_F(BrokersTest, GetCalcValueThroughTheLookupWindow) {
    struct Row {
        const char* expression;
        const char* value;
        const char* message;  // nullptr: no message
    };
    // Worked values: (1,200.50+99.5)/2 is 1300/2 = 650, so the comma is taken as a thousands
    // separator. × multiplies, so -4×2.5 is -10. A failed expression returns "" and shows its
    // error as mtError.
    const Row rows[] = {
        {"1+2*3", "7", nullptr},
        {"(1,200.50+99.5)/2", "650", nullptr},
        {"-4×2.5", "-10", nullptr},
        {"1/0", "", "Division by zero at position 2 "},
        {"2+", "", "Malformed expression: it ends too early "},
    };
    TBrokers& b = Bind();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expression);
        ScriptedDialogs()->Clear();
        EXPECT_EQ(b.GetCalcValue(r.expression), r.value);
        if (r.message) {
            ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
            EXPECT_EQ(LastDialog().Text, r.message);
            EXPECT_EQ(LastDialog().DlgType, mtError);
        } else {
            EXPECT_TRUE(ScriptedDialogs()->Transcript().empty());
        }
    }
}

TEST_F(BrokersTest, GetCalcValueOfALookupWindowWithoutCalculator) {
    TBrokers& b = Bind();
    // This window registers only F2GetData, so GetCalcValue finds no calculator, returns "" and
    // shows the message asking for an update.
    b.LookupWindow = Variant(std::make_shared<TRecordingLookupWindow>());
    EXPECT_EQ(b.GetCalcValue("1+1"), "");
    EXPECT_EQ(LastDialog().Text, "请更新F2WindowC.dll ");
}

TEST_F(BrokersTest, F2GetDataPicksThroughTheScriptedPicker) {
    TBrokers& b = Bind();
    THostSession& session = ManagerOf(b.Manager).Session();
    // The scripted picker answers the next request with key C0012, and the result comes back as
    // rows of keys.
    session.ScriptedPicker().PickKey("C0012");
    Variant result;
    b.F2GetData("COPMA", "61", result, "", "", "", 0, "", true, false, "", VarArrayOf({"C001"}));
    ASSERT_TRUE(result.IsArray());
    EXPECT_EQ(result[0][0].AsString(), "C0012");
    ASSERT_EQ(session.ScriptedPicker().Transcript().size(), 1u);
    const TScriptedPicker::Entry& e = session.ScriptedPicker().Transcript()[0];
    EXPECT_EQ(e.Kind, "rows");
    EXPECT_EQ(e.Table, "COPMA");
    EXPECT_EQ(e.Window, "61");
    EXPECT_EQ(e.Title, "客户信息查询");
    EXPECT_EQ(e.RowCount, 10);  // C0010 .. C0019 start with "C001"
    EXPECT_EQ(e.SearchText, "C001");
    EXPECT_EQ(e.Picked, std::vector<std::string>{"C0012"});

    // Cancelled: the answer is Unassigned.
    session.ScriptedPicker().Cancel();
    b.F2GetData("COPMA", "61", result, "", "", "", 0, "", true, false, "", VarArrayOf({"C"}));
    EXPECT_TRUE(result.IsEmpty());
}

TEST_F(BrokersTest, F2GetDataRequestElementByElement) {
    TBrokers& b = Bind();
    auto window = std::make_shared<TRecordingLookupWindow>();
    window->Reply = VarArrayOf({VarArrayOf({"C0001"})});
    b.LookupWindow = Variant(window);
    b.ServerValues->SetText("BaseLimited=Y");
    // Only right 35 is set here. Later, right 32 alone flips the two flags the other way.
    Owner().Rights = (uint64_t{1} << 35);
    Variant params = VarArrayOf({"C0"});
    Variant result;
    b.F2GetData("COPMA", "61", result, "t1", "t2", "t3", 0, "t4", true, false, "t5", params);
    ASSERT_EQ(window->Requests.size(), 1u);
    const Variant& q = window->Requests[0];
    // The request has nineteen elements. The three texts come in reverse order at 11 to 13, and
    // the manager and user come last.
    ASSERT_EQ(VarArrayHighBound(q, 1), 18);
    EXPECT_EQ(q[0].AsString(), "COPMA");
    EXPECT_EQ(q[1].AsString(), "61");
    EXPECT_TRUE(q[2].Same(params));
    EXPECT_EQ(q[3].AsBoolean(), false);
    EXPECT_EQ(q[4].AsString(), "t5");
    EXPECT_EQ(q[5].AsString(), "KZN");
    EXPECT_EQ(q[6].AsString(), "KZNDEMO");
    // 0 was passed as the value here, and the request carries 0x5150; the second call passes 0x77
    // and that value is sent as it is.
    EXPECT_EQ(q[7].AsInt64(), 0x5150);
    EXPECT_EQ(q[8].AsInteger(), 1);
    EXPECT_EQ(q[9].AsBoolean(), true);
    EXPECT_EQ(q[10].AsInteger(), 1);
    EXPECT_EQ(q[11].AsString(), "t3");
    EXPECT_EQ(q[12].AsString(), "t2");
    EXPECT_EQ(q[13].AsString(), "t1");
    EXPECT_EQ(q[14].AsString(), "Y");
    EXPECT_EQ(q[15].AsBoolean(), true);   // right 35
    EXPECT_EQ(q[16].AsBoolean(), false);  // neither 32 nor 34
    EXPECT_TRUE(q[17].AsDispatch() == b.Manager.AsDispatch());
    EXPECT_EQ(q[18].AsString(), "DS");
    EXPECT_TRUE(result.Same(window->Reply));

    Owner().Rights = (uint64_t{1} << 32);
    b.F2GetData("COPMA", "61", result, "", "", "", 0x77);
    const Variant& q2 = window->Requests[1];
    EXPECT_EQ(q2[7].AsInt64(), 0x77);
    EXPECT_EQ(q2[15].AsBoolean(), false);
    EXPECT_EQ(q2[16].AsBoolean(), true);
}

// The owner's CaptureState intercepts F2GetData before anything reaches the lookup window.
TEST_F(BrokersTest, F2GetDataInTheCaptureStates) {
    TBrokers& b = Bind();
    auto window = std::make_shared<TRecordingLookupWindow>();
    b.LookupWindow = Variant(window);
    b.ServerValues->SetText("BaseLimited=N");

    // State 1: the request is kept by the form and nothing is sent.
    Owner().CaptureState = 1;
    Variant result = Variant("as it was");
    b.F2GetData("COPMA", "61", result, "t1", "t2", "t3", 0, "t4", true, false, "t5",
                VarArrayOf({"C0"}));
    EXPECT_TRUE(window->Requests.empty());
    EXPECT_EQ(result.AsString(), "as it was");
    const Variant& r = Owner().StoredRequest;
    // The stored request has fourteen elements, different from the nineteen that are sent. It
    // carries the database but not the company, the manager or the user.
    ASSERT_EQ(VarArrayHighBound(r, 1), 13);
    EXPECT_EQ(r[0].AsString(), "COPMA");
    EXPECT_EQ(r[1].AsString(), "61");
    EXPECT_TRUE(r[2].Same(VarArrayOf({"C0"})));
    EXPECT_EQ(r[3].AsInteger(), 1);
    EXPECT_EQ(r[4].AsString(), "t5");
    EXPECT_EQ(r[5].AsString(), "KZNDEMO");
    EXPECT_EQ(r[6].AsInteger(), 1);
    EXPECT_EQ(r[7].AsString(), "t3");
    EXPECT_EQ(r[8].AsString(), "t2");
    EXPECT_EQ(r[9].AsString(), "t1");
    EXPECT_EQ(r[10].AsString(), "N");
    EXPECT_TRUE(r[11].IsEmpty());
    EXPECT_TRUE(r[12].IsEmpty());
    EXPECT_EQ(r[13].AsString(), "9");

    // Without a third text the three texts are left Empty.
    b.F2GetData("COPMA", "61", result, "t1", "t2", "");
    const Variant& r2 = Owner().StoredRequest;
    EXPECT_TRUE(r2[7].IsEmpty());
    EXPECT_TRUE(r2[8].IsEmpty());
    EXPECT_TRUE(r2[9].IsEmpty());

    // State 2: the form's answer is the result, nothing is sent.
    Owner().CaptureState = 2;
    Owner().Answer = VarArrayOf({VarArrayOf({"C0042"})});
    b.F2GetData("COPMA", "61", result);
    EXPECT_TRUE(window->Requests.empty());
    EXPECT_TRUE(result.Same(Owner().Answer));
}

TEST_F(BrokersTest, PhrasesAndCharacters) {
    TBrokers& b = Bind();
    TScriptedPicker& picker = ManagerOf(b.Manager).Session().ScriptedPicker();
    // The scripted answer replaces the text passed in, and the original text is recorded as the
    // search text. After Cancel, the text becomes empty.
    picker.AnswerPhrase("请尽快发货");
    std::string text = "请";
    b.GetPhrase(text);
    EXPECT_EQ(text, "请尽快发货");
    picker.Cancel();
    b.GetPhrase(text);
    EXPECT_EQ(text, "");

    picker.AnswerCharacters("①");
    Variant chars;
    // The call with a 0 comes back Empty and is recorded as cancelled. The transcript holds one
    // entry per call: two for phrases and two for characters.
    b.ShowCharaters(2, 1, chars);
    EXPECT_EQ(chars.AsString(), "①");
    b.ShowCharaters(2, 0, chars);
    EXPECT_TRUE(chars.IsEmpty());
    ASSERT_EQ(picker.Transcript().size(), 4u);
    EXPECT_EQ(picker.Transcript()[0].SearchText, "请");
    EXPECT_TRUE(picker.Transcript()[1].Cancelled);
    EXPECT_EQ(picker.Transcript()[2].Kind, "characters");
    EXPECT_TRUE(picker.Transcript()[3].Cancelled);
}

}  // namespace
}  // namespace kz
