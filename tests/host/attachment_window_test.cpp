// The attachment window ("AttachC.Class1") and the document service ("DmsC.DMSClass1") as a
// program uses them, in process on the sample database: Init, the window driven as a user
// would (file dialog, confirmation), the files written to the user's folder and handed to the
// shell, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/attachment_form.h"
#include "host/attachment_objects.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/stdctrls.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// Each test signs in as "DS" and works through that session, with the attachment window and
// document service registered as OLE classes for it.
class AttachmentWindowTest : public test::HostFixture {
  protected:
    // Shell requests are cleared after registration so a test counts only the opens it causes
    // itself.
    void SetUp() override {
        HostFixture::SetUp();
        session_ = ManagerOf(SignIn("DS")).SharedSession();
        RegisterAttachmentObjects(session_);
        ClearShellRequests();
    }
    // Both classes registered in SetUp are unregistered before the base fixture tears down its
    // sessions.
    void TearDown() override {
        UnregisterOleClass(kAttachmentProgId);
        UnregisterOleClass(kDocumentServiceProgId);
        ClearShellRequests();
        HostFixture::TearDown();
    }
    // Init takes six items in this order: company, user, "TSTQ01", record key, "MF001" and the
    // editable flag; InitNamesARecordOfTheSession shows that four items or a non-array are
    // refused.
    static Variant InitRequest(const std::string& key, const std::string& editable = "1",
                               const std::string& company = "KZN", const std::string& user = "DS") {
        return VarArrayOf({company, user, "TSTQ01", key, "MF001", editable});
    }
    // Creates the window object as a program does and shows the record's window, running
    // drive on it while it is up; the window's result.
    int Show(const std::string& key, const std::function<void(TAttachmentForm&)>& drive,
             const std::string& editable = "1") {
        Variant obj = CreateOleObject(kAttachmentProgId);
        EXPECT_TRUE(obj.Call("Init", {InitRequest(key, editable)}).AsBoolean());
        // Setting and reading back ParentHandle checks that the property keeps an integer value
        // through the OLE object.
        obj.SetProperty("ParentHandle", Variant(0x5150));
        EXPECT_EQ(obj.GetProperty("ParentHandle").AsInt64(), 0x5150);
        // The hook runs drive while ShowModal has the form up; a failed ASSERT_NE returns only
        // from this lambda, so drive is skipped but ShowModal still returns.
        ScriptedDialogs()->OnModalForm([&](TCustomForm* form) {
            auto* f = dynamic_cast<TAttachmentForm*>(form);
            ASSERT_NE(f, nullptr);
            drive(*f);
        });
        // The modal result is whatever the driven buttons set, for example mrCancel from
        // CloseButton.
        return obj.Call("ShowModal").AsInteger();
    }
    // The grid's rows as "SEQNO FILENAME USERID".
    static std::vector<std::string> Shown(TAttachmentForm& f) {
        std::vector<std::string> out;
        // The walk starts at First and leaves the cursor at Eof, so callers must Locate a row
        // before acting on the current one.
        for (f.Files->First(); !f.Files->Eof(); f.Files->Next())
            out.push_back(f.Files->FieldByName("SEQNO")->AsString() + " " +
                          f.Files->FieldByName("FILENAME")->AsString() + " " +
                          f.Files->FieldByName("USERID")->AsString());
        return out;
    }
    // Files the window opens are written below ConfigDir/c_data/<user>, here "DS".
    fs::path UserFolder() const { return fs::path(session_->ConfigDir) / "c_data" / "DS"; }
    std::string MessagesShown() const {
        std::string out;
        // Only plain messages are kept: transcript entries that are neither a modal form nor a
        // file dialog.
        for (const auto& e : ScriptedDialogs()->Transcript())
            if (!e.IsForm && e.FileDialog.empty()) out += e.Text + "\n";
        return out;
    }

    std::shared_ptr<THostSession> session_;
};

TEST_F(AttachmentWindowTest, AFileIsAddedOpenedAndRemoved) {
    const fs::path source = root_ / "图纸 A.bin";
    // The length is given as 11 because the literal holds an embedded NUL (7 letters plus NUL,
    // 0xff, CR and LF); the opened copy must match these bytes exactly.
    const std::string bytes("drawing\0\xff\r\n", 11);
    test::WriteWholeFile(source, bytes);
    std::vector<std::string> before, added, afterNo, afterYes;
    std::string status;
    int result = Show("EUR", [&](TAttachmentForm& f) {
        before = Shown(f);
        // With no row in the grid, Open and Remove start disabled.
        EXPECT_FALSE(f.OpenButton->Enabled());
        EXPECT_FALSE(f.RemoveButton->Enabled());
        // The file answer is queued before the click so that the dialog AddButton opens takes it.
        ScriptedDialogs()->AnswerFile(source.string());
        f.AddButton->Click();
        added = Shown(f);
        // Shown left the cursor at Eof, so the new row is located before Open acts on it.
        ASSERT_TRUE(f.Files->Locate("SEQNO", Variant("0001")));
        f.OpenButton->Click();
        status = f.Status->Caption();
        // Answering No to the confirmation must leave the row in place (afterNo equals added); the
        // following Yes removes it.
        ScriptedDialogs()->Answer(mrNo);
        f.RemoveButton->Click();
        afterNo = Shown(f);
        ScriptedDialogs()->Answer(mrYes);
        f.RemoveButton->Click();
        afterYes = Shown(f);
        f.CloseButton->Click();
    });
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(added, (std::vector<std::string>{"0001 图纸 A.bin DS"}));
    EXPECT_EQ(afterNo, added);
    EXPECT_TRUE(afterYes.empty());

    // An opened attachment is written as <user folder>/attach/TSTQ01/<SEQNO>_<FILENAME>.
    const fs::path opened = UserFolder() / "attach" / "TSTQ01" / "0001_图纸 A.bin";
    // Only the Open click reaches the shell; Add and Remove make no shell request.
    ASSERT_EQ(ShellRequests().size(), 1u);
    EXPECT_EQ(ShellRequests()[0].Verb, "open");
    EXPECT_EQ(ShellRequests()[0].Path, opened.string());
    EXPECT_EQ(test::ReadWholeFile(opened), bytes);
    EXPECT_NE(status.find(opened.string()), std::string::npos) << status;
    EXPECT_NE(MessagesShown().find("确定删除附件 0001 图纸 A.bin 吗?"), std::string::npos);
    // Removal also deletes the stored row, so no ATTACHFILE row for key EUR remains.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACHFILE WHERE KEYVALUES='EUR'"),
              (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(AttachmentWindowTest, FilesThatCannotBeAttachedAreRefusedWithAMessage) {
    const fs::path big = root_ / "big.bin";
    test::WriteWholeFile(big, "");
    // 16u << 20 is 16,777,216 bytes; one more byte makes the file just larger than the 16 MB named
    // in the message.
    fs::resize_file(big, (16u << 20) + 1);
    const fs::path folder = root_ / "a folder";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        std::function<void()> answer;
        const char* message;  // "" when nothing is said
    } cases[] = {
        {"larger than the limit", [&] { ScriptedDialogs()->AnswerFile(big.string()); },
         "big.bin is larger than 16 MB and cannot be attached"},
        {"a folder", [&] { ScriptedDialogs()->AnswerFile(folder.string()); }, "is not a file"},
        {"cancelled", [] { ScriptedDialogs()->CancelFile(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transcript is cleared per case so each message check sees only that case's dialogs.
        ScriptedDialogs()->Clear();
        std::vector<std::string> rows;
        Show("EUR", [&](TAttachmentForm& f) {
            c.answer();
            f.AddButton->Click();
            rows = Shown(f);
        });
        EXPECT_TRUE(rows.empty());
        std::string said = MessagesShown();
        // An empty message means the case must show no message at all, as when the file dialog is
        // cancelled.
        if (*c.message) {
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
    // None of the refused cases may leave an ATTACH row for key EUR.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES='EUR'"),
              (std::vector<std::vector<std::string>>{{"0"}}));
}

TEST_F(AttachmentWindowTest, StoredFilesAndDocumentsOpenFromTheList) {
    std::vector<std::string> rows;
    bool removable = true;
    // Editable "0" opens the window read-only on the record USD, which already holds two rows.
    Show(
        "USD",
        [&](TAttachmentForm& f) {
            rows = Shown(f);
            // A read-only window must disable both Add and Remove, so either one enabled fails the
            // check.
            removable = f.RemoveButton->Enabled() || f.AddButton->Enabled();
            // Rows are opened in order, so the first shell request belongs to 0001 and the second
            // to 0002.
            for (const char* seq : {"0001", "0002"}) {
                ASSERT_TRUE(f.Files->Locate("SEQNO", Variant(seq)));
                f.OpenButton->Click();
            }
        },
        "0");
    EXPECT_EQ(rows,
              (std::vector<std::string>{"0001 汇率说明.txt DS", "0002 附件与文档服务说明.txt DS"}));
    EXPECT_FALSE(removable) << "a window opened without \"1\" only shows";
    ASSERT_EQ(ShellRequests().size(), 2u);
    const fs::path file = UserFolder() / "attach" / "TSTQ01" / "0001_汇率说明.txt";
    const fs::path doc = UserFolder() / "docs" / "NOTE-0001_0001_附件与文档服务说明.txt";
    EXPECT_EQ(ShellRequests()[0].Path, file.string());
    EXPECT_EQ(ShellRequests()[1].Path, doc.string());
    // rfind with position 0 is a prefix test, here the file's first text.
    EXPECT_EQ(test::ReadWholeFile(file).rfind("美元汇率", 0), 0u);
    EXPECT_EQ(test::ReadWholeFile(doc).rfind("KZN 演示公司", 0), 0u);
}

TEST_F(AttachmentWindowTest, InitNamesARecordOfTheSession) {
    struct Case {
        const char* name;
        Variant request;
        bool accepted;
    } cases[] = {
        {"the session's record", InitRequest("USD"), true},
        {"company in other case", InitRequest("USD", "1", "kzn"), true},
        {"another company", InitRequest("ADM", "1", "DEMO2"), false},
        {"another user", InitRequest("USD", "1", "KZN", "TESTER"), false},
        {"no key", InitRequest(""), false},
        {"too few items", VarArrayOf({"KZN", "DS", "TSTQ01", "USD"}), false},
        {"not an array", Variant("KZN"), false},
    };
    // Each case uses a new object; after a refused Init, ShowModal must throw EOleError rather
    // than show a window.
    for (const Case& c : cases) {
        Variant obj = CreateOleObject(kAttachmentProgId);
        EXPECT_EQ(obj.Call("Init", {c.request}).AsBoolean(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_THROW(obj.Call("ShowModal"), EOleError) << c.name;
        }
    }
    // Once the host session is gone, nothing more is created for it.
    session_->Shutdown();
    sessions_.clear();
    session_.reset();
    EXPECT_THROW(CreateOleObject(kAttachmentProgId), EOleError);
}

TEST_F(AttachmentWindowTest, DocumentCheckOut) {
    struct Case {
        const char* name;
        Variant request;
        int result;
        const char* file;  // below the user's folder; "" when none
    } cases[] = {
        {"latest revision", VarArrayOf({"DS", "R", "NOTE-0002", "", ""}), 0,
         "docs/NOTE-0002_0001_Release notes.txt"},
        {"named revision", VarArrayOf({"DS", "R", "NOTE-0001", "0001", ""}), 0,
         "docs/NOTE-0001_0001_附件与文档服务说明.txt"},
        {"no stored file", VarArrayOf({"DS", "R", "DOC0000001", "0001", ""}), coNoContent, ""},
        {"unknown document", VarArrayOf({"DS", "R", "NOSUCH", "0001", ""}), coUnknownDocument, ""},
        {"another company's", VarArrayOf({"DS", "R", "D2-0000001", "0001", ""}), coUnknownDocument,
         ""},
        {"another user", VarArrayOf({"TESTER", "R", "NOTE-0002", "", ""}), coBadRequest, ""},
        {"writing", VarArrayOf({"DS", "W", "NOTE-0002", "", ""}), coBadRequest, ""},
        {"too few items", VarArrayOf({"DS", "R"}), coBadRequest, ""},
        {"document number too long", VarArrayOf({"DS", "R", std::string(40, 'N'), "", ""}),
         coBadRequest, ""},
    };
    // One service object answers every case, so a failed call must not spoil the ones after it.
    Variant service = CreateOleObject(kDocumentServiceProgId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "stale" fills the out argument first: a result without a file must leave it empty, and
        // one with a file must replace it with an array whose first item is the path.
        std::vector<Variant> args{c.request, Variant("stale")};
        EXPECT_EQ(service.Call("CheckOut", args).AsInteger(), c.result);
        if (!*c.file) {
            EXPECT_TRUE(args[1].IsEmpty());
            continue;
        }
        ASSERT_TRUE(args[1].IsArray());
        const fs::path path = UserFolder() / c.file;
        EXPECT_EQ(VarToStr(args[1][0]), path.string());
        EXPECT_FALSE(test::ReadWholeFile(path).empty());
    }
}

// The maximum is in bytes: "图纸图纸.txt" with 10 keeps ".txt" (4 bytes) and two 3-byte characters
// (6), dropping the rest at a character boundary; 200 x's with 20 keep 16 x's plus ".txt".
TEST(SafeFileNameTest, NamesBecomeOnePartOfAPath) {
    struct Case {
        const char* name;
        std::string given;
        size_t max;
        std::string expected;
    } cases[] = {
        {"plain", "report.pdf", 120, "report.pdf"},
        {"a path", "../../etc/passwd", 120, "passwd"},
        {"a Windows path", "C:\\Users\\a\\图纸.dwg", 120, "图纸.dwg"},
        {"dots only", "..", 120, "_"},
        {"hidden", ".profile", 120, "profile"},
        {"control characters and reserved", "a\tb:c*?.txt", 120, "a_b_c__.txt"},
        {"empty", "", 120, "_"},
        {"too long keeps the extension", std::string(200, 'x') + ".txt", 20,
         std::string(16, 'x') + ".txt"},
        {"cut at a character", "图纸图纸.txt", 10, "图纸.txt"},
    };
    // Each case passes the limit explicitly, so none depends on a default.
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.given, c.max), c.expected) << c.name;
}

}  // namespace
}  // namespace kz
