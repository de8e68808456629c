// The service object of the application server on the sample database.
#include "server/service/service_object.h"

#include <gtest/gtest.h>

#include "server/db/database_url.h"
#include "server/objects/sign_in.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture that gives each test a new TServiceObject and reaches most members through the same
// dynamic Invoke path a client would use.
class ServiceObjectTest : public test::HostFixture {
  protected:
    // The base SetUp runs first. Because each test gets a new service, every test starts neither
    // signed in nor logged on, as NothingAnswersBeforeASignIn relies on.
    void SetUp() override {
        HostFixture::SetUp();
        service_ = std::make_shared<TServiceObject>();
    }
    // Presents a ticket of user; the service's answer.
    int UseTicketOf(const std::string& user) {
        // The ticket is issued from a separate connection to the fixture's database URL and handed
        // to UseTicket. In these tests 0 means the ticket is accepted, OLDUSER's ticket gets -3,
        // and a 64-character string of 'a' gets -2.
        return Call("UseTicket", {IssueTicket(*OpenDatabase(dbUrl_), user)}).AsInteger();
    }
    // Signs the service in and logs on; the company database comes back.
    std::string SignInAs(const std::string& user, const std::string& company = "KZN") {
        std::string db;
        // Both steps use EXPECT rather than ASSERT, so a failed ticket or Connect lets the test go
        // on and fail later. Connect writes the company database into db.
        EXPECT_EQ(UseTicketOf(user), 0);
        EXPECT_EQ(service_->Connect(user, company, db), crOk);
        return db;
    }
    // The arguments are moved into last_ and Invoke is given last_ itself, so values a member
    // writes into out positions can be read from last_ afterwards. Examples are Connect's company
    // database, CheckValue's answer and QueryMaxSeq's serial. Each call overwrites last_.
    Variant Call(const char* member, std::vector<Variant> args) {
        last_ = std::move(args);
        return service_->Invoke(member, DispatchKind::Method, last_);
    }
    // Gives the what() text of a std::exception thrown by f, or the literal "no error" when f
    // returns normally; other thrown types are not caught here.
    std::string ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    std::shared_ptr<TServiceObject> service_;
    std::vector<Variant> last_;
};

// Each row gives Connect's expected result code and the company database it writes into its third
// argument; rejected rows leave that argument empty.
TEST_F(ServiceObjectTest, ConnectResults) {
    struct Row {
        const char* user;
        const char* company;
        int result;
        const char* companyDB;
    };
    const Row rows[] = {
        {"KZ", "KZN", crOk, "KZNDEMO"},        {"DS", "DEMO2", crOk, "DEMO2"},
        {"OLDUSER", "KZN", crUnknownUser, ""}, {"NOBODY", "KZN", crUnknownUser, ""},
        {"KZ", "NOCO", crUnknownCompany, ""},  {"", "KZN", crBadRequest, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.user) + "@" + r.company);
        // Without a ticket of its own (unknown, disabled) the user tries while KZ is signed in.
        if (UseTicketOf(r.user) != 0) ASSERT_EQ(UseTicketOf("KZ"), 0);
        // The empty Variant in third place is the out slot that Connect fills, read back through
        // last_[2].
        Variant result = Call("Connect", {r.user, r.company, Variant()});
        EXPECT_EQ(result.AsInteger(), r.result);
        EXPECT_EQ(VarToStr(last_[2]), r.companyDB);
    }
}

// A new service refuses every member, unknown names included, with the sign-in error before any
// argument is looked at.
TEST_F(ServiceObjectTest, NothingAnswersBeforeASignIn) {
    for (const char* member : {"GetMessage", "GetSysInfo", "Connect", "GETCOUNTER", "NoSuchMember"})
        EXPECT_EQ(ErrorOf([&] {
                      Call(member, {"E", "000001", "CHS"});
                  }),
                  "Not signed in: sign in or present a ticket first")
            << member;
    // Neither refused ticket signs the service in, as the GetMessage refusal right after shows.
    EXPECT_EQ(UseTicketOf("OLDUSER"), -3);
    EXPECT_EQ(Call("UseTicket", {std::string(64, 'a')}).AsInteger(), -2);
    EXPECT_EQ(ErrorOf([&] {
                  Call("GetMessage", {"E", "000001", "CHS"});
              }),
              "Not signed in: sign in or present a ticket first");
    // With a valid ticket but no Connect, members that need a company report the logon error,
    // while GetMessage already answers.
    ASSERT_EQ(UseTicketOf("KZ"), 0);
    EXPECT_EQ(ErrorOf([&] { Call("GetSysInfo", {"KZN"}); }), "Not logged on: call Connect first");
    EXPECT_EQ(ErrorOf([&] {
                  Call("GETCOUNTER", {"SimpleSql", VarArrayOf({"SELECT 1"})});
              }),
              "Not logged on: call Connect first");
    EXPECT_EQ(Call("GetMessage", {"E", "000001", "CHS"}).AsString(), "%s不存在，请重新输入!");
}

// Called directly on a new service, the rows show that kinds E and T share a text and that kind
// and language match without regard to case. An empty or unknown language falls back to the CHS
// text, and an unknown code or kind gives an empty string.
TEST_F(ServiceObjectTest, Messages) {
    struct Row {
        const char* kind;
        const char* code;
        const char* lang;
        const char* text;
    };
    const Row rows[] = {
        {"E", "000001", "CHS", "%s不存在，请重新输入!"},
        {"T", "000001", "CHS", "%s不存在，请重新输入!"},
        {"E", "000001", "CHT", "%s不存在，請重新輸入!"},
        {"E", "000001", "ENG", "%s does not exist. Please enter it again."},
        {"E", "000001", "", "%s不存在，请重新输入!"},
        {"e", "000001", "eng", "%s does not exist. Please enter it again."},
        {"E", "000001", "JPN", "%s不存在，请重新输入!"},
        {"E", "999999", "CHS", ""},
        {"X", "000001", "CHS", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + r.code + r.lang);
        EXPECT_EQ(service_->GetMessage(r.kind, r.code, r.lang), r.text);
    }
}

// Only the two rows' first values are checked.
TEST_F(ServiceObjectTest, SystemValuesAsTwoRows) {
    SignInAs("DS");
    Variant info = Call("GetSysInfo", {"DEMO2"});
    // The result is two-dimensional with high bounds 1 and 13 and index 0 in use, so it holds two
    // rows of 14 values.
    ASSERT_EQ(VarArrayDimCount(info), 2);
    EXPECT_EQ(VarArrayHighBound(info, 1), 1);
    ASSERT_EQ(VarArrayHighBound(info, 2), 13);
    EXPECT_EQ(info.GetElement({0, 0}).AsString(), "KZN002");
    EXPECT_EQ(info.GetElement({1, 0}).AsString(), "第二演示公司");
    // An unknown company gives an empty second dimension (high bound -1) instead of an error.
    EXPECT_EQ(VarArrayHighBound(Call("GetSysInfo", {"NOCO"}), 2), -1);
}

TEST_F(ServiceObjectTest, ChecksBindTheirParameters) {
    SignInAs("DS");
    Variant answer;
    // Through Invoke the answer is the fifth argument. It holds the matched row, read here at
    // columns 0 and 9.
    EXPECT_TRUE(
        Call("CheckValue", {"ADMMB", "06", "KZNDEMO", VarArrayOf({"TSTQ01", "KZNDEMO"}), Variant()})
            .AsBoolean());
    EXPECT_EQ(last_[4][0].AsString(), "测试查询作业");
    EXPECT_EQ(last_[4][9].AsString(), "Test Query");

    // A quote in a value is data, not SQL.
    EXPECT_FALSE(service_->CheckValue("ADMMA", "01", VarArrayOf({"' OR '1'='1"}), answer));
    // A check that finds nothing returns false and leaves the answer Empty.
    EXPECT_TRUE(answer.IsEmpty());
    // A single value serves as the parameter list.
    EXPECT_TRUE(service_->CheckValue("admma", "01", Variant("ADM"), answer));
    // The lower-case table name admma still finds check 01, and column 1 of the matched row comes
    // back.
    EXPECT_EQ(answer[1].AsString(), "系统管理");
    // A wrong parameter count and an unknown check number throw errors instead of returning false.
    EXPECT_EQ(ErrorOf([&] { service_->CheckValue("DOCUS", "01", VarArrayOf({"x"}), answer); }),
              "The statement takes 3 parameter(s), 1 given");
    EXPECT_EQ(ErrorOf([&] { service_->CheckValue("ADMMA", "99", VarArrayOf({"x"}), answer); }),
              "No check '99' for table 'ADMMA'");

    // QueryData follows the same pattern: a match returns true with rows in the answer, and a miss
    // returns false with the answer Empty.
    EXPECT_TRUE(service_->QueryData("ADMMD", "03", VarArrayOf({"INVMB"}), answer));
    EXPECT_GE(VarArrayHighBound(answer, 1), 0);
    EXPECT_FALSE(service_->QueryData("ADMMD", "03", VarArrayOf({"NOSUCH"}), answer));
    EXPECT_TRUE(answer.IsEmpty());
}

TEST_F(ServiceObjectTest, ProgramRights) {
    struct Row {
        const char* user;
        const char* program;
        bool allowed;
    };
    const Row rows[] = {
        {"TESTER", "CNTQ08", true},   // its own row
        {"TESTER", "INVI02", true},   // the default row
        {"TESTER", "ADMI02", false},  // an empty row withholds the program
        {"GUEST", "CNTQ08", true},   {"NOBODY", "CNTQ08", false}, {"TESTER", "admi02", false},
    };
    // Rights are asked for users other than the signed-in DS. A user with no rights row (NOBODY)
    // is refused, and the lower-case admi02 is refused just as ADMI02 is.
    SignInAs("DS");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.user) + " " + r.program);
        EXPECT_EQ(service_->CheckProgramRight(r.user, r.program), r.allowed);
    }
}

// The first element is the statement and the second a comma list of result columns. Rows come back
// holding only the listed columns in the listed order, and the qualified A.MA001 matches column
// MA001.
TEST_F(ServiceObjectTest, SimpleSqlSelectsTheListedColumns) {
    SignInAs("DS");
    Variant rows = service_->SimpleSql(
        VarArrayOf({"SELECT * FROM ADMMA WHERE MA001 IN ('ACT','ADM') ORDER BY MA001",
                    "MA002,A.MA001", "KZNDEMO", "N"}));
    EXPECT_TRUE(
        rows.Same(VarArrayOf({VarArrayOf({"会计总账", "ACT"}), VarArrayOf({"系统管理", "ADM"})})));
    // A listed column that the statement does not return raises an error naming it.
    EXPECT_EQ(ErrorOf([&] {
                  service_->SimpleSql(VarArrayOf({"SELECT MA001 FROM ADMMA", "MA009"}));
              }),
              "The statement has no result column 'MA009'");
    // The DELETE must raise some error, and the row count afterwards shows ADMMA still holds all
    // 11 rows.
    EXPECT_NE(ErrorOf([&] {
                  service_->SimpleSql(VarArrayOf({"DELETE FROM ADMMA", ""}));
              }),
              "no error");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ADMMA"), (Rows{{"11"}}));
}

// GetUserDefine takes company, user, program and section. A section stored for CNTQ08 is returned
// for CNTQ08, while INVI02 asking for the same section gets Empty, as does an unknown section.
TEST_F(ServiceObjectTest, UserDefinedSettingsAreReadProgramFirst) {
    SignInAs("DS");
    struct Row {
        const char* program;
        const char* section;
        const char* content;  // nullptr: Empty
    };
    const Row rows[] = {
        {"CNTQ08", "InputSettings003",
         "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>"},
        {"CNTQ08", "InputSettings001",
         "<InputSettings001><IsFocusPageOne>True</IsFocusPageOne></InputSettings001>"},
        {"INVI02", "InputSettings003", nullptr},
        {"CNTQ08", "NoSuchSection", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.program) + " " + r.section);
        Variant v = service_->GetUserDefine(VarArrayOf({"KZN", "DS", r.program, r.section}));
        if (r.content)
            EXPECT_EQ(VarToStr(v), r.content);
        else
            EXPECT_TRUE(v.IsEmpty());
    }
    // Reading another user's settings within the signed-in company throws instead of returning
    // Empty.
    EXPECT_EQ(
        ErrorOf([&] {
            service_->GetUserDefine(VarArrayOf({"KZN", "TESTER", "CNTQ08", "InputSettings002"}));
        }),
        "User-defined settings belong to the signed-in user and company only");
}

TEST_F(ServiceObjectTest, SetUserDefineWritesInsideTheSection) {
    SignInAs("DS");
    // set passes company, user, program, a section/key path and a value. get reads the whole
    // section back as XML text.
    auto set = [&](const char* program, const char* path, const char* value) {
        return service_->SetUserDefine(VarArrayOf({"KZN", "DS", program, path, value}));
    };
    auto get = [&](const char* program, const char* section) {
        return VarToStr(service_->GetUserDefine(VarArrayOf({"KZN", "DS", program, section})));
    };
    // A new section of the program.
    EXPECT_TRUE(set("INVI02", "InputSettings003/IsColorManage", "True"));
    EXPECT_EQ(get("INVI02", "InputSettings003"),
              "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>");
    // A second key, then the first changed again.
    set("INVI02", "InputSettings003/Other", "x<y");
    set("INVI02", "InputSettings003/IsColorManage", "False");
    EXPECT_EQ(get("INVI02", "InputSettings003"),
              "<InputSettings003><IsColorManage>False</IsColorManage><Other>x&lt;y</Other>"
              "</InputSettings003>");
    // A whole document with the path ".".
    const char* doc =
        "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>False"
        "</QuantityFieldAutoZero></NumberFieldsSetting>";
    set(kAllPrograms, ".", doc);
    EXPECT_EQ(get("CNTQ08", "NumberFieldsSetting"), doc);
    // Exactly one KZUSERDEF row holds that section for DS.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM KZUSERDEF WHERE USER_ID='DS' AND "
                    "SECTION='NumberFieldsSetting'"),
              (Rows{{"1"}}));

    // A path part that is not a name, a value that is not XML and another user's settings are each
    // refused with an error.
    EXPECT_EQ(ErrorOf([&] { set("INVI02", "Bad Section/x", "1"); }),
              "SetUserDefine: 'Bad Section/x' is not a setting path");
    EXPECT_EQ(ErrorOf([&] { set("INVI02", ".", "not xml"); }),
              "SetUserDefine: the value is not an XML document");
    EXPECT_EQ(ErrorOf([&] {
                  service_->SetUserDefine(
                      VarArrayOf({"KZN", "TESTER", "INVI02", "InputSettings003/A", "1"}));
              }),
              "User-defined settings belong to the signed-in user and company only");
}

TEST_F(ServiceObjectTest, UserDefinedFieldQueries) {
    SignInAs("DS");
    // For INVUDF02 the test expects the two parameters joined by one space as the first field of
    // the first row.
    Variant v = service_->QueryUDFData(
        VarArrayOf({"INVUDF02", "", "KZNDEMO", "N", VarArrayOf({"电源模块", "12V"})}));
    EXPECT_EQ(v[0][0].AsString(), "电源模块 12V");
    v = service_->QueryUDFData(VarArrayOf({"COPUDF02", "", "KZNDEMO", "N", VarArrayOf({"RMB"})}));
    EXPECT_FALSE(VarToStr(v[0][0]).empty());
    // An unknown query name raises an error that names it.
    EXPECT_EQ(ErrorOf([&] {
                  service_->QueryUDFData(VarArrayOf({"NOSUCH", "", "", "N"}));
              }),
              "QueryUDFData: no query 'NOSUCH'");
}

TEST_F(ServiceObjectTest, TransactionSqlRemovesAttachmentsOnly) {
    SignInAs("DS");
    const std::string del =
        " DELETE FROM ATTACH  WHERE Parent = 'CNTQ08'       AND CompanyID = 'KZN'       AND "
        "KeyValues = 'ADM' ";
    // GETCOUNTER with the kind TransactionSQL runs a statement list for the company in the third
    // argument. It answers 2 here, and two CNTQ08 attachments remain afterwards.
    EXPECT_EQ(Call("GETCOUNTER", {"TransactionSQL", VarArrayOf({del}), VarArrayOf({"KZN", ""})})
                  .AsInt64(),
              2);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACH WHERE PARENT='CNTQ08'"), (Rows{{"2"}}));

    const std::string other =
        "DELETE FROM ATTACH WHERE Parent='CNTQ08' AND CompanyID='DEMO2' AND KeyValues='ADM'";
    // A delete naming another company and a delete on any other table are both refused. The totals
    // afterwards show that neither removed anything.
    EXPECT_EQ(ErrorOf([&] { service_->TransactionSQL(VarArrayOf({other}), "KZN"); }),
              "TransactionSQL: attachments of another company cannot be removed");
    EXPECT_EQ(ErrorOf([&] { service_->TransactionSQL(Variant("DELETE FROM KZUSER"), "KZN"); }),
              "TransactionSQL: the statement is not one this server runs");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ATTACH"), (Rows{{"10"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM KZUSER"), (Rows{{"5"}}));
}

TEST_F(ServiceObjectTest, SequenceCounters) {
    SignInAs("DS");
    struct Row {
        const char* name;
        Variant params;
        const char* value;
    };
    // Two calls for COPTC.2201 give 202441 and then 202442, and LAST_VALUE is 42 afterwards.
    const Row rows[] = {
        {"COPTC.2201", Variant(), "202441"},
        {"COPTC.2201", Variant(), "202442"},
        {"ACT.VOUCHER", VarArrayOf({6}), "V000001"},
        {"ATTACH.DOCID", VarArrayOf({7}), "DOC0000007"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(VarToStr(service_->GetCounter(r.name, r.params, VarArrayOf({"KZN", ""}))),
                  r.value);
    }
    // The same counter name gives a differently formatted value when DEMO2 is the company in the
    // third argument.
    EXPECT_EQ(VarToStr(service_->GetCounter("ATTACH.DOCID", Variant(), VarArrayOf({"DEMO2", ""}))),
              "D2-2");
    // With no company argument, the error names KZN, the company DS signed in to.
    EXPECT_EQ(ErrorOf([&] { service_->GetCounter("NOSUCH", Variant(), Variant()); }),
              "No counter 'NOSUCH' for company 'KZN'");
    EXPECT_EQ(Query("SELECT LAST_VALUE FROM KZCOUNTER WHERE COMPANY='KZN' AND NAME='COPTC.2201'"),
              (Rows{{"42"}}));
}

TEST_F(ServiceObjectTest, DocumentSerials) {
    SignInAs("DS");
    struct Row {
        const char* name;
        const char* table;
        const char* fields;
        Variant values;
        const char* text;
        const char* seq;  // nullptr: refused or used up
    };
    // With the fields TC001,TC002, one key value is needed for TC001, and TC002 carries the
    // serial. Under prefix 202401, 00011 follows, so the serial is 20240100011. A new month or
    // another key value starts at 00001. An 11-character prefix leaves no digits free, so the call
    // returns false.
    const Row rows[] = {
        {"next of a month", "COPTC", "TC001,TC002,", VarArrayOf({"2201", ""}), "202401",
         "20240100011"},
        {"a new month", "COPTC", "TC001,TC002,", VarArrayOf({"2201", ""}), "202406", "20240600001"},
        {"another document kind", "COPTC", "TC001,TC002,", VarArrayOf({"2202", ""}), "202401",
         "20240100001"},
        {"a quote in a key value", "COPTC", "TC001,TC002,", VarArrayOf({"22'01", ""}), "202401",
         "20240100001"},
        {"prefix as long as the column", "COPTC", "TC001,TC002,", VarArrayOf({"2201", ""}),
         "20240100001", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string seq;
        bool ok = service_->QueryMaxSeq(r.table, r.fields, r.values, r.text, seq);
        if (r.seq) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(seq, r.seq);
        } else {
            EXPECT_FALSE(ok);
        }
    }
    std::string seq;
    // Table and column names must be plain identifiers, and too few key values raise an error.
    EXPECT_EQ(ErrorOf([&] { service_->QueryMaxSeq("COPTC x", "TC002", Variant(), "", seq); }),
              "QueryMaxSeq: 'COPTC x' is not a table name");
    EXPECT_EQ(
        ErrorOf([&] { service_->QueryMaxSeq("COPTC", "TC001,TC002;--", Variant(), "", seq); }),
        "QueryMaxSeq: 'TC002;--' is not a column name");
    EXPECT_EQ(ErrorOf([&] { service_->QueryMaxSeq("COPTC", "TC001,TC002,", Variant(), "", seq); }),
              "QueryMaxSeq: 1 key value(s) needed, 0 given");
    // Through the validator's member, the serial comes back in the out argument.
    EXPECT_TRUE(Call("QueryMaxSeq", {"COPTC", "TC001,TC002,", VarArrayOf({"2201", ""}), "202402",
                                     "KZN", "KZNDEMO", Variant()})
                    .AsBoolean());
    // The seventh argument receives the serial; KZN and KZNDEMO come just before it.
    EXPECT_EQ(last_[6].AsString(), "20240200021");
}

TEST_F(ServiceObjectTest, LookupData) {
    SignInAs("DS");
    // The result holds four parts: an array whose first element is a text, the data rows, a title
    // text and the integer 0.
    Variant d = service_->GetLookupData("ADMMC", "01", VarArrayOf({"ADM", "ADMM"}));
    EXPECT_EQ(VarToStr(d[0][0]), "表/文档编号");
    EXPECT_EQ(VarToStr(d[2]), "表/文档信息查询");
    EXPECT_EQ(d[3].AsInteger(), 0);
    Variant rows = d[1];
    ASSERT_TRUE(rows.IsArray());
    // Every data row has ADM in column 3 and a code starting with ADMM in column 0, which match
    // the two parameters given.
    for (int i = 0; i <= VarArrayHighBound(rows, 1); ++i) {
        EXPECT_EQ(VarToStr(rows[i][3]), "ADM");
        EXPECT_EQ(VarToStr(rows[i][0]).substr(0, 4), "ADMM");
    }
}

}  // namespace
}  // namespace kz
