// The service object's attachment and document members on the sample database, on every back
// end: a record's files added, listed, read back and removed in one transaction each, the
// system columns stamped, the contents removed with their record, and every argument checked.
#include <gtest/gtest.h>

#include "framework/data/server_protocol.h"
#include "platform/midas/rpc_server.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "server/service/service_object.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

using namespace protocol::service;

// Tags the string with the CP_BYTES code page. The service takes content only in this form (plain
// text is refused as "must be bytes"), and the tests also use it as a wrong type for a text
// argument.
Variant Bytes(std::string b) {
    return Variant(AnsiString{std::move(b), CP_BYTES});
}

// The base SetUp signs server_ in as DS. This fixture also connects to company KZN, because the
// attachment members need both steps, as the last check of RefusedArguments shows.
class AttachmentMembersTest : public ServerObjectTest<TServiceObject> {
  protected:
    void SetUp() override {
        ServerObjectTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(server_.Call("Connect", {"DS", "KZN", Variant()}).AsInteger(), crOk);
    }
    Variant Call(std::string_view member, std::vector<Variant> args) {
        return server_.Call(member, args);
    }
    // Returns the exception text, or "no error" when the call succeeds.
    std::string ErrorOf(std::string_view member, std::vector<Variant> args) {
        try {
            server_.Call(member, args);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
    // The values of a statement's rows, each as text, joined by "|" and rows by ";".
    std::string Rows(const std::string& sql) {
        std::unique_ptr<IDbCursor> c = db_->Open()->OpenQuery(sql, {});
        std::string out;
        while (c->Next()) {
            if (!out.empty()) out += ";";
            for (size_t i = 0; i < c->Columns().size(); ++i)
                out += (i ? "|" : "") + Trim(VarToStr(c->Value(static_cast<int>(i))));
        }
        return out;
    }
    // The list of a record as "SEQNO FILENAME USERID ADDDATE ADDTIME TYPE" rows.
    std::vector<std::string> List(const std::string& key, const std::string& program = "TSTQ01") {
        Variant rows = Call(kAttachmentList, {program, "KZN", key});
        std::vector<std::string> out;
        for (const Variant& row : ArgArray(rows)) {
            EXPECT_EQ(VarArrayHighBound(row, 1) + 1, kAttachmentItems);
            std::string line;
            for (int i : {atSeqNo, atFileName, atUserID, atAddDate, atAddTime, atType})
                line += (line.empty() ? "" : " ") + VarToStr(row[i]);
            out.push_back(line);
        }
        return out;
    }
};

TEST_P(AttachmentMembersTest, FilesAreAddedListedReadAndRemoved) {
    // Fixes the server's clock, so the add date and time in the list and CREATE_DATE in the row
    // are known values.
    ScopedClock clock(EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0));
    struct File {
        const char* name;
        std::string content;
        const char* seq;
    } files[] = {
        {"notes.txt", "plain text\n", "0001"},
        {"图纸 v2.bin", std::string("\x00\xff\x01'\";\\x", 8), "0002"},
        {"empty", "", "0003"},
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        // The company is passed as "kzn", but the call is accepted and the row below is stored
        // under KZN. New numbers start at 0001 for a record with no attachments.
        EXPECT_EQ(Call(kAttachmentAdd, {"TSTQ01", "kzn", "EUR", "MF001", f.name, Bytes(f.content)})
                      .AsString(),
                  f.seq);
    }
    EXPECT_EQ(List("EUR"), (std::vector<std::string>{"0001 notes.txt DS 20240506 070809 1",
                                                     "0002 图纸 v2.bin DS 20240506 070809 1",
                                                     "0003 empty DS 20240506 070809 1"}));
    // The row carries the key fields and the system columns of every record.
    EXPECT_EQ(Rows("SELECT KEYFIELDS, DOCID, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, MODIFIER, "
                   "FLAG FROM ATTACH WHERE PARENT='TSTQ01' AND KEYVALUES='EUR' AND SEQNO='0002'"),
              "MF001||KZN|DS|ADMIN|20240506||1");
    for (const File& f : files) {
        // Each file must come back as bytes, identical to what was stored, including the empty
        // one.
        Variant read = Call(kAttachmentRead, {"TSTQ01", "KZN", "EUR", f.seq});
        ASSERT_NE(read.GetAnsi(), nullptr) << f.name;
        EXPECT_EQ(read.GetAnsi()->codePage, CP_BYTES);
        EXPECT_EQ(read.GetAnsi()->bytes, f.content) << f.name;
    }

    // Removing a number that is already gone answers false rather than throwing, and reading it
    // gives Empty.
    EXPECT_TRUE(Call(kAttachmentRemove, {"TSTQ01", "KZN", "EUR", "0002"}).AsBoolean());
    EXPECT_FALSE(Call(kAttachmentRemove, {"TSTQ01", "KZN", "EUR", "0002"}).AsBoolean());
    EXPECT_TRUE(Call(kAttachmentRead, {"TSTQ01", "KZN", "EUR", "0002"}).IsEmpty());
    EXPECT_EQ(Rows("SELECT SEQNO FROM ATTACHFILE WHERE KEYVALUES='EUR' ORDER BY SEQNO"),
              "0001;0003");
    // The next number follows the highest one in use, per record.
    EXPECT_EQ(
        Call(kAttachmentAdd, {"TSTQ01", "KZN", "EUR", "MF001", "again", Bytes("x")}).AsString(),
        "0004");
    EXPECT_EQ(
        Call(kAttachmentAdd, {"TSTQ01", "KZN", "USD", "MF001", "third", Bytes("y")}).AsString(),
        "0003");
    // A record with no attachments lists as Empty, not as an empty array.
    EXPECT_TRUE(Call(kAttachmentList, {"TSTQ01", "KZN", "JPY"}).IsEmpty());
}

TEST_P(AttachmentMembersTest, SampleRowsAndDocuments) {
    EXPECT_EQ(List("USD"),
              (std::vector<std::string>{"0001 汇率说明.txt DS 20240310 101010 1",
                                        "0002 附件与文档服务说明.txt DS 20240310 101500 2"}));
    Variant stored = Call(kAttachmentRead, {"TSTQ01", "KZN", "USD", "0001"});
    ASSERT_NE(stored.GetAnsi(), nullptr);
    EXPECT_EQ(stored.GetAnsi()->bytes.rfind("美元汇率", 0), 0u);
    // The sample's second USD row has a different TYPE and no stored content, so reading it gives
    // Empty.
    EXPECT_TRUE(Call(kAttachmentRead, {"TSTQ01", "KZN", "USD", "0002"}).IsEmpty());

    struct Case {
        const char* doc;
        const char* revision;
        const char* answer;  // revision|name|type|start of the content; "" for Empty
    } cases[] = {
        {"NOTE-0002", "", "0001|Release notes|TXT|Release notes\n"},
        {"NOTE-0001", "0001", "0001|附件与文档服务说明|TXT|KZN 演示公司"},
        {"DWG-FG-0005", "", "0002|开关电源模块外形图|DWG|"},  // the latest, without content
        {"DOC0000003", "0001", "0001|库存系统上线计划|PDF|"},
        {"NOTE-0001", "0009", ""},
        {"NOSUCH", "", ""},
        {"D2-0000001", "0001", ""},  // another company's document
    };
    // An empty answer means DocumentRead must return Empty. Otherwise revision, name and type are
    // compared, plus only as many leading content bytes as follow the last '|' in the answer. For
    // "…|TXT|Release notes\n" that is 14 bytes. An empty revision selects the latest one.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.doc) + "/" + c.revision);
        Variant d = Call(kDocumentRead, {c.doc, c.revision});
        if (!*c.answer) {
            EXPECT_TRUE(d.IsEmpty());
            continue;
        }
        ASSERT_TRUE(d.IsArray());
        // A document without content compares an empty tail.
        std::string content = d[dcContent].IsEmpty() ? "" : d[dcContent].GetAnsi()->bytes;
        std::string expected = c.answer;
        size_t start = expected.rfind('|') + 1;
        EXPECT_EQ(VarToStr(d[dcRevision]) + "|" + VarToStr(d[dcName]) + "|" + VarToStr(d[dcType]) +
                      "|" + content.substr(0, expected.size() - start),
                  expected);
    }
}

TEST_P(AttachmentMembersTest, RefusedArguments) {
    // Recorded first, so the check after the loop shows that no refused call added or removed a
    // row in either table.
    const std::string before =
        Rows("SELECT COUNT(*) FROM ATTACH") + "/" + Rows("SELECT COUNT(*) FROM ATTACHFILE");
    // One byte over the limit. The message reports the limit in bytes.
    const std::string big(static_cast<size_t>(kMaxAttachmentBytes) + 1, 'x');
    // Each message is prefixed with the member's name. The limits checked are: 255 characters for
    // a file name or key, 10 for a program, 20 for a document, and exactly 4 digits for an
    // attachment number. Other cases cover folders in file names, control characters, malformed
    // UTF-8 and arguments of the wrong type.
    struct Case {
        const char* name;
        std::string_view member;
        std::vector<Variant> args;
        const char* error;
    } cases[] = {
        {"another company",
         kAttachmentAdd,
         {"CNTQ08", "DEMO2", "ADM", "MA001", "a.txt", Bytes("x")},
         "AttachmentAdd: attachments of another company are not reachable"},
        {"another company's list",
         kAttachmentList,
         {"CNTQ08", "DEMO2", "ADM"},
         "AttachmentList: attachments of another company are not reachable"},
        {"another company's file",
         kAttachmentRead,
         {"CNTQ08", "DEMO2", "ADM", "0001"},
         "AttachmentRead: attachments of another company are not reachable"},
        {"another company's row",
         kAttachmentRemove,
         {"CNTQ08", "DEMO2", "ADM", "0001"},
         "AttachmentRemove: attachments of another company are not reachable"},
        {"content too large",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", "big.bin", Bytes(big)},
         "AttachmentAdd: the file is larger than 16777216 bytes"},
        {"content as text",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", "a.txt", "text"},
         "AttachmentAdd: the content must be bytes"},
        {"no content",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", "a.txt"},
         "AttachmentAdd: the content must be bytes"},
        {"no key", kAttachmentList, {"TSTQ01", "KZN"}, "AttachmentList: no record key given"},
        {"empty key",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "", "MF001", "a.txt", Bytes("x")},
         "AttachmentAdd: no record key given"},
        {"no arguments", kAttachmentRead, {}, "AttachmentRead: no program given"},
        {"number as a file name",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", 7, Bytes("")},
         "AttachmentAdd: the file name must be text"},
        {"bytes as a program",
         kAttachmentList,
         {Bytes("TSTQ01"), "KZN", "EUR"},
         "AttachmentList: the program must be text"},
        {"a path as a file name",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", "../../etc/passwd", Bytes("x")},
         "AttachmentAdd: the file name must be a name without a folder"},
        {"file name too long",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", std::string(256, 'n'), Bytes("x")},
         "AttachmentAdd: the file name is longer than 255 characters"},
        {"key too long",
         kAttachmentList,
         {"TSTQ01", "KZN", std::string(256, 'k')},
         "AttachmentList: the record key is longer than 255 characters"},
        {"program too long",
         kAttachmentList,
         {"TSTQ01TSTQ01", "KZN", "EUR"},
         "AttachmentList: the program is longer than 10 characters"},
        {"control character in a key",
         kAttachmentList,
         {"TSTQ01", "KZN", "E\nUR"},
         "AttachmentList: the record key holds a control character"},
        {"malformed text",
         kAttachmentAdd,
         {"TSTQ01", "KZN", "EUR", "MF001", std::string("a\xff.txt"), Bytes("x")},
         "AttachmentAdd: the file name is not well-formed text"},
        {"short number",
         kAttachmentRemove,
         {"TSTQ01", "KZN", "USD", "12"},
         "AttachmentRemove: the attachment number must be 4 digits"},
        {"number with letters",
         kAttachmentRead,
         {"TSTQ01", "KZN", "USD", "00a1"},
         "AttachmentRead: the attachment number must be 4 digits"},
        {"document number too long",
         kDocumentRead,
         {std::string(21, 'D'), ""},
         "DocumentRead: the document is longer than 20 characters"},
        {"no document",
         kDocumentRead,
         {Variant::Null(), "0001"},
         "DocumentRead: no document given"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.member, c.args), c.error) << c.name;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ATTACH") + "/" + Rows("SELECT COUNT(*) FROM ATTACHFILE"),
              before);

    // A connection signed in but not logged on to a company reaches nothing.
    Variant fresh(std::static_pointer_cast<IDispatch>(std::make_shared<TServiceObject>()));
    // A new service object signed in by ticket, but without Connect, must be refused the list.
    ASSERT_EQ(SignInAs(fresh), 0);
    EXPECT_THROW(fresh.Call(kAttachmentList, {"TSTQ01", "KZN", "USD"}), Exception);
}

// Removing a deleted record's attachments ("TransactionSQL") takes their stored files along.
TEST_P(AttachmentMembersTest, RemovingARecordsAttachmentsRemovesTheirFiles) {
    // EUR has no attachments in the sample, so these two are its only rows.
    for (const char* name : {"a.txt", "b.txt"})
        Call(kAttachmentAdd, {"TSTQ01", "KZN", "EUR", "MF001", name, Bytes(name)});
    const std::string del =
        " DELETE FROM ATTACH  WHERE Parent = 'TSTQ01'       AND CompanyID = 'KZN'       AND "
        "KeyValues = 'EUR' ";
    // The DELETE is sent through GetCounter's "TransactionSQL" with its parameter array. The
    // answer, 2, matches the two rows added. Their ATTACHFILE contents must go as well.
    EXPECT_EQ(
        Call(kGetCounter, {"TransactionSQL", VarArrayOf({del}), VarArrayOf({"KZN", ""})}).AsInt64(),
        2);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ATTACHFILE WHERE KEYVALUES='EUR'"), "0");
    // Other records keep theirs.
    EXPECT_EQ(Rows("SELECT KEYVALUES, SEQNO FROM ATTACHFILE"), "USD|0001");
}

// A remote client's file crosses the wire as bytes and comes back unchanged.
class AttachmentOverTheSocketTest : public SampleDatabaseTest {};

TEST_P(AttachmentOverTheSocketTest, BytesSurviveTheRoundTrip) {
    // Lets the RPC server create a service object from kProgId.
    RegisterServiceObject();
    TRpcServer server;
    // Port 0 lets the system choose a free port, and Start returns it.
    const int port = server.Start("127.0.0.1", 0);
    {
        TSocketConnection connection(nullptr);
        connection.Address = "localhost";  // 127.0.0.1 would be served in process
        connection.Port = port;
        connection.ServerName = std::string(kProgId);
        connection.Open();
        Variant service = connection.AppServer();
        ASSERT_EQ(SignInAs(service), 0);
        ASSERT_EQ(service.Call("Connect", {"DS", "KZN", Variant()}).AsInteger(), crOk);
        std::string content;
        // One MiB of bytes. Since 7 and 256 share no factor, i*7%256 runs through every byte value
        // in each block of 256.
        for (int i = 0; i < (1 << 20); ++i)
            content += static_cast<char>(i * 7 % 256);
        const std::string seq = service
                                    .Call(kAttachmentAdd, {"TSTQ01", "KZN", "HKD", "MF001",
                                                           "all bytes.bin", Bytes(content)})
                                    .AsString();
        EXPECT_EQ(seq, "0001");
        Variant read = service.Call(kAttachmentRead, {"TSTQ01", "KZN", "HKD", seq});
        ASSERT_NE(read.GetAnsi(), nullptr);
        EXPECT_EQ(read.GetAnsi()->codePage, CP_BYTES);
        // Compared inside EXPECT_TRUE, so a failure does not print a megabyte of content.
        EXPECT_TRUE(read.GetAnsi()->bytes == content);
        Variant doc = service.Call(kDocumentRead, {"NOTE-0002", "0001"});
        ASSERT_TRUE(doc.IsArray());
        EXPECT_EQ(doc[dcContent].GetAnsi()->bytes.rfind("Release notes\n", 0), 0u);
    }
    // The connection closes at the end of the block, before the server stops.
    server.Stop();
}

INSTANTIATE_TEST_SUITE_P(Backends, AttachmentOverTheSocketTest,
                         ::testing::ValuesIn(ServerBackends()), BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, AttachmentMembersTest, ::testing::ValuesIn(ServerBackends()),
                         BackendName);

}  // namespace
}  // namespace kz::test
