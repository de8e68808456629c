// The kzappserver program as users run it: options, loading the sample, serving on a free port,
// stopping on SIGTERM, and surviving clients and servers that are killed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "framework/data/install_path.h"
#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/exceptions.h"
#include "server/db/database_url.h"
#include "server/objects/seed_loader.h"
#include "tests/server/sample_database.h"

namespace kz::test {
namespace {

namespace fs = std::filesystem;

// A child process with its standard output on a pipe, standard input from a text, and an
// optional limit on the size of the files it writes.
class Process {
  public:
    // The constructor forks. The child points its standard output at the out pipe and its standard
    // input at the in pipe, closes all four pipe ends, optionally caps file size, and execs
    // args[0] with all of args as argv. If exec fails, it exits with 127.
    explicit Process(std::vector<std::string> args, const std::string& input = {},
                     rlim_t fileSizeLimit = RLIM_INFINITY) {
        int out[2], in[2];
        if (pipe(out) != 0 || pipe(in) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(in[0], 0);
            close(out[0]);
            close(out[1]);
            close(in[0]);
            close(in[1]);
            // The limit is set in the child only, so it binds the executed program and not the
            // test. A write past it raises SIGXFSZ and fails.
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // argv points into this call's own copy of args, which outlives execv; data() gives
            // the non-const char* execv takes.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // _exit keeps the forked child from running the test process's exit handlers or
            // flushing its inherited stdio buffers.
            _exit(127);
        }
        // The parent closes the ends it does not use. Closing in[1] after the write gives the
        // child end-of-file on its standard input, so an empty input text reads as an immediately
        // empty stream.
        close(out[1]);
        close(in[0]);
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
            throw std::runtime_error("write");
        close(in[1]);
        out_ = out[0];
    }
    // A child that was never waited for is killed and reaped, so a failed assertion does not leave
    // a server running. The output pipe is closed in every case.
    ~Process() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            Wait();
        }
        close(out_);
    }
    // The next line of output, or nullopt when none came in time.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        // Lines already buffered are returned first; for example, a buffer of "a\nb" yields "a"
        // and keeps "b". Otherwise the loop polls for the time left and reads up to 512 bytes. A
        // poll timeout loops back to the deadline check, and end of file or a read error returns
        // nullopt even with a partial line buffered.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // ReadAll returns the buffered text plus everything until end of file, so it blocks until the
    // child closes its output.
    std::string ReadAll() {
        std::string all = buffer_;
        char chunk[4096];
        ssize_t n;
        while ((n = read(out_, chunk, sizeof chunk)) > 0)
            all.append(chunk, static_cast<size_t>(n));
        return all;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // The exit status (128 + signal for a killed process).
    int Wait() {
        // Example: a program that exits with 2 gives 2, and one killed by SIGKILL (9) gives 137,
        // as the killed-server test expects.
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

// KZ_APPSERVER is a build definition that serves both as the execv path and as argv[0]. execv does
// not search PATH, so it must be a usable path.
const std::string kServer = KZ_APPSERVER;

class AppServerProgramTest : public ::testing::Test {
  protected:
    // Each test gets its own folder, named after the process id and test name and emptied first,
    // plus a SQLite URL to a database file in it that does not exist until --init creates it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kz_appserver_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        url_ = "sqlite:" + (dir_ / "kzn.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The exit status is returned unchecked: 0 after a first load, nonzero on a repeat run, as
    // InitLoadsTheSampleOnceOnly checks.
    int Init() { return Process({kServer, "--db", url_, "--init"}).Wait(); }
    // Starts a server on a free port and returns the port it listens on.
    uint16_t Start(std::unique_ptr<Process>& p, rlim_t fileSizeLimit = RLIM_INFINITY,
                   std::vector<std::string> extra = {}) {
        std::vector<std::string> args{kServer, "--listen", "127.0.0.1:0", "--db", url_};
        args.insert(args.end(), extra.begin(), extra.end());
        p = std::make_unique<Process>(args, "", fileSizeLimit);
        std::optional<std::string> line = p->ReadLine();
        if (!line || line->rfind("listening on 127.0.0.1:", 0) != 0) {
            ADD_FAILURE() << "no listening line: " << line.value_or("(none)");
            return 0;
        }
        return static_cast<uint16_t>(std::stoi(line->substr(line->rfind(':') + 1)));
    }
    // Signs in with a password over the socket, the way the host does.
    static int SignIn(TSocketConnection& c, const std::string& user, const std::string& password) {
        // The server's integer answer is returned as is; the tests expect 0 for an accepted
        // password and -2 for a rejected one.
        return c.AppServer().Call("SignIn", {Variant(user), Variant(password)}).AsInteger();
    }
    // A connection to the program's server object, not yet signed in.
    static std::unique_ptr<TSocketConnection> Open(uint16_t port, const std::string& tlsCa = "") {
        // TLS is used only when a CA file is given; the TLS test passes the self-signed
        // certificate itself as the CA.
        auto c = std::make_unique<TSocketConnection>(nullptr);
        c->Address = "localhost";
        c->Port = port;
        c->ServerName = protocol::app::kProgId;
        c->UseTls = !tlsCa.empty();
        c->TlsCaFile = tlsCa;
        c->Open();
        return c;
    }
    // The main table of the program through a connection.
    static std::unique_ptr<TClientDataSet> MainTable(TSocketConnection& c) {
        // Opening the data set through the pvdMain provider fetches the main table's rows over
        // this connection.
        auto head = std::make_unique<TClientDataSet>(nullptr);
        head->SetRemoteServer(&c);
        head->ProviderName = "pvdMain";
        head->Open();
        return head;
    }
    static std::unique_ptr<TSocketConnection> Connect(uint16_t port) {
        // Sign-in and the Connect call are checked with EXPECT, not ASSERT, so the connection is
        // still returned when either answer is nonzero.
        auto c = Open(port);
        EXPECT_EQ(SignIn(*c, "DS", "ds-demo"), 0);
        Variant logon = VarArrayOf({Variant("CNTQ08"), Variant("DS"), Variant("KZN"),
                                    Variant("KZNDEMO"), Variant("True"), Variant("False")});
        EXPECT_EQ(c->AppServer().Call("Connect", {logon}).AsInteger(), 0);
        return c;
    }
    int64_t Count(const std::string& sql) {
        // The count bypasses the server and reads the test database directly. It takes the first
        // column of the first row, so the query must return a row.
        std::unique_ptr<IDbCursor> c = OpenDatabase(url_)->OpenQuery(sql, {});
        c->Next();
        return c->Value(0).AsInt64();
    }
    fs::path dir_;
    std::string url_;
};

TEST_F(AppServerProgramTest, HelpListsEveryOption) {
    Process p({kServer, "--help"});
    std::string help = p.ReadAll();
    EXPECT_EQ(p.Wait(), 0);
    for (const char* option :
         {"--listen", "--db", "--init", "--set-password", "--tls-cert", "--tls-key", "--workers",
          "--statement-timeout", "--prepare-role", "--seed", "--threads", "--idle-timeout",
          "--read-timeout", "--max-frame", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST_F(AppServerProgramTest, BadCommandLinesFailWithAReason) {
    // An unparsable listen address, an unsupported database scheme and an unknown option must each
    // exit nonzero.
    EXPECT_NE(Process({kServer, "--listen", "nowhere", "--db", url_}).Wait(), 0);
    EXPECT_NE(Process({kServer, "--db", "oracle://x"}).Wait(), 0);
    EXPECT_NE(Process({kServer, "--no-such-option"}).Wait(), 0);
    // A mistyped database file is an error, not a new empty database.
    fs::path typo = dir_ / "kzn-typo.db";
    // A missing SQLite file must give exit status 1 exactly and must not be created as a side
    // effect.
    EXPECT_EQ(
        Process({kServer, "--listen", "127.0.0.1:0", "--db", "sqlite:" + typo.string()}).Wait(), 1);
    EXPECT_FALSE(fs::exists(typo));
}

TEST_F(AppServerProgramTest, SetPasswordReadsStandardInput) {
    ASSERT_EQ(Init(), 0);
    // The new password is read from standard input. An unknown user fails, empty input gives
    // status 2, and the LIKE count shows the typed text does not appear in the stored hash column.
    EXPECT_EQ(Process({kServer, "--db", url_, "--set-password", "GUEST"}, "n3w secret\n").Wait(),
              0);
    EXPECT_NE(Process({kServer, "--db", url_, "--set-password", "NOBODY"}, "x\n").Wait(), 0);
    EXPECT_EQ(Process({kServer, "--db", url_, "--set-password", "DS"}, "").Wait(), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KZPASSWORD WHERE PASSWORD_HASH LIKE '%secret%'"), 0);

    std::unique_ptr<Process> server;
    uint16_t port = Start(server);
    ASSERT_NE(port, 0);
    auto c = Open(port);
    // After the change, GUEST's old password is rejected with -2.
    EXPECT_EQ(SignIn(*c, "GUEST", "guest-demo"), -2);
    EXPECT_EQ(SignIn(*c, "GUEST", "n3w secret"), 0);
    EXPECT_EQ(SignIn(*c, "DS", "ds-demo"), 0) << "the other users keep theirs";
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
}

// With a certificate the server speaks TLS only; a client that checks the certificate signs in
// as over plain TCP.
TEST_F(AppServerProgramTest, ServesThroughTlsWithACertificate) {
    // openssl makes a short-lived self-signed certificate whose subjectAltName is localhost,
    // matching the Address that Open uses. Without openssl, the test is skipped rather than
    // failed.
    std::string cert = (dir_ / "server.pem").string(), key = (dir_ / "server.key").string();
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=localhost' "
        "-addext 'subjectAltName=DNS:localhost' -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
    ASSERT_EQ(Init(), 0);
    std::unique_ptr<Process> server;
    uint16_t port =
        Start(server, RLIM_INFINITY, {"--tls-cert", cert, "--tls-key", key, "--read-timeout", "1"});
    ASSERT_NE(port, 0);
    EXPECT_EQ(SignIn(*Open(port, cert), "DS", "ds-demo"), 0);
    // A plain TCP client against the TLS-only server is expected to throw while opening.
    EXPECT_THROW(Open(port), Exception);
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
    // Passing the certificate file as the key must make startup fail.
    EXPECT_NE(Process({kServer, "--db", url_, "--listen", "127.0.0.1:0", "--tls-cert", cert,
                       "--tls-key", cert})
                  .Wait(),
              0)
        << "a certificate is not a key";
}

// Beyond a file-size limit a write fails with an error; the signal does not end the server.
TEST_F(AppServerProgramTest, FileSizeLimitFailsTheWriteNotTheServer) {
    ASSERT_EQ(Init(), 0);
    std::unique_ptr<Process> server;
    // 200 rows of about 4000 bytes each come to about 800 KB against a 256 KB limit. The failure
    // counts whether ApplyUpdates reports errors or throws. The WhatIs call then shows the server
    // still answers on the same connection.
    uint16_t port = Start(server, 256 * 1024);
    ASSERT_NE(port, 0);
    auto c = Connect(port);
    auto head = MainTable(*c);
    for (int i = 0; i < 200; ++i) {
        head->Append();
        head->FieldByName("MA001")->SetAsString("Z" + std::to_string(1000 + i));
        head->FieldByName("MA002")->SetAsString(std::string(4000, 'x'));
        head->Post();
    }
    bool failed = false;
    try {
        failed = head->ApplyUpdates(0) > 0;
    } catch (const Exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed) << "800 KB of rows were written under a 256 KB file limit";
    EXPECT_EQ(c->AppServer().Call("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
}

TEST_F(AppServerProgramTest, InitLoadsTheSampleOnceOnly) {
    ASSERT_EQ(Init(), 0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM ADMMC"), 0);
    int64_t users = Count("SELECT COUNT(*) FROM KZUSER");
    // A second --init must fail and leave the user rows as they were, so the sample is never
    // loaded twice.
    EXPECT_NE(Init(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KZUSER"), users);
}

TEST_F(AppServerProgramTest, ServesUntilSigterm) {
    ASSERT_EQ(Init(), 0);
    std::unique_ptr<Process> server;
    uint16_t port = Start(server);
    ASSERT_NE(port, 0);
    {
        auto c = Connect(port);
        // The inner scope closes the connection before SIGTERM. The row count seen through the
        // server must equal the count in the database.
        EXPECT_EQ(MainTable(*c)->RecordCount(), Count("SELECT COUNT(*) FROM ADMMA"));
    }
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
}

// Committed work survives a killed server; a client killed during an apply leaves either all
// of its rows or none, and the server goes on serving others.
TEST_F(AppServerProgramTest, KilledClientsAndServersLoseNothingCommitted) {
    ASSERT_EQ(Init(), 0);
    std::unique_ptr<Process> server;
    uint16_t port = Start(server);
    ASSERT_NE(port, 0);
    {
        auto c = Connect(port);
        // The condition row is committed through the server before any kill and checked
        // afterwards, proving committed work survives SIGKILL.
        Variant scheme =
            VarArrayOf({Variant("kept"), Variant("DS"), Variant("20240515"), Variant("CNTQ08"),
                        Variant("text"), Variant(0), Variant(false)});
        ASSERT_EQ(c->AppServer().Call("InsertConTable", {scheme}).AsString(), "");
    }
    int64_t before = Count("SELECT COUNT(*) FROM ADMMA");
    // The client runs in a forked process so it can be killed mid-apply; the child ends with _exit
    // so it skips the test process's teardown.
    pid_t child = fork();
    if (child == 0) {
        // A client that sends a large apply and is killed before it hears the answer.
        auto c = Connect(port);
        auto main = MainTable(*c);
        TClientDataSet& head = *main;
        for (int i = 0; i < 1500; ++i) {
            head.Append();
            // Each code is three letters from the hundreds, tens and units of i; for example, 123
            // gives "bcd". For i below 1500 the hundreds stay at 14 or less, so all 1500 codes
            // differ.
            std::string code = {static_cast<char>('a' + i / 100 % 26),
                                static_cast<char>('a' + i / 10 % 10),
                                static_cast<char>('a' + i % 10)};
            head.FieldByName("MA001")->SetAsString(code);
            head.FieldByName("MA002")->SetAsString("bulk " + std::to_string(i));
            head.Post();
        }
        head.ApplyUpdates(0);
        _exit(0);
    }
    // The 300 ms pause lets the apply get under way before the client is killed. The server is
    // then killed too, giving status 128 + 9.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    server->Signal(SIGKILL);
    EXPECT_EQ(server->Wait(), 128 + SIGKILL);

    int64_t after = Count("SELECT COUNT(*) FROM ADMMA");
    // The bulk apply must have landed either whole or not at all.
    EXPECT_TRUE(after == before || after == before + 1500) << before << " -> " << after;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KZCONDITION WHERE NCONDITION='kept'"), 1);

    // The server restarts on the same database. Replacing the Process only closes the old pipe,
    // since that child was already waited for.
    port = Start(server);
    ASSERT_NE(port, 0);
    auto c = Connect(port);
    EXPECT_EQ(c->AppServer().Call("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
}

// Where --init finds the sample scripts when --seed is not given.
TEST(SeedFolder, FoundFromTheProgramFolder) {
    // The test builds four seed layouts under a private temporary root: installed, source tree,
    // beside the program, and a folder with schema.sql only.
    const fs::path root = fs::temp_directory_path() / ("kz_seed_" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto seedAt = [](const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "schema.sql") << "CREATE TABLE T (A INT);";
        std::ofstream(dir / "sample.sql") << "INSERT INTO T VALUES (1);";
        return dir.string();
    };
    // An installation, a build tree below the sources, scripts beside the program, and a
    // folder with only one of the two scripts.
    const std::string installedBin = (root / "prefix" / "bin").string() + "/";
    // The installed location comes from SharedDataDirectory of the bin folder, so the test follows
    // that function's layout instead of repeating it.
    const std::string installed = seedAt(fs::path(SharedDataDirectory(installedBin)) / "seed");
    const std::string sources = seedAt(root / "tree" / "data" / "seed");
    const std::string beside = seedAt(root / "flat" / "seed");
    fs::create_directories(root / "half");
    std::ofstream(root / "half" / "schema.sql") << "CREATE TABLE T (A INT);";
    fs::create_directories(root / "none" / "bin");

    // The caller's KZN_SEED_DIR is copied into a string before any setenv, then restored or
    // removed after the loop.
    const char* saved = std::getenv("KZN_SEED_DIR");
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    struct Row {
        const char* name;
        std::optional<std::string> env;
        std::string given, programDir;
        std::string expected;  // empty: not found
    };
    const std::string tree = (root / "tree" / "build" / "server" / "app").string();
    // The rows set the lookup order: a given folder beats the environment, which beats the program
    // folder, and an empty environment value is ignored. A given folder lacking sample.sql throws
    // rather than falling back.
    const Row rows[] = {
        {"installed layout", std::nullopt, "", installedBin, installed},
        {"build tree below the sources", std::nullopt, "", tree, sources},
        {"beside the program", std::nullopt, "", (root / "flat").string(), beside},
        {"nowhere", std::nullopt, "", (root / "none" / "bin").string(), ""},
        {"no program folder", std::nullopt, "", "", ""},
        {"the environment first", sources, "", installedBin, sources},
        {"an empty environment value is no folder", "", "", installedBin, installed},
        {"the folder given first", sources, beside, installedBin, beside},
        {"a given folder without both scripts", std::nullopt, (root / "half").string(),
         installedBin, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.env)
            ::setenv("KZN_SEED_DIR", r.env->c_str(), 1);
        else
            ::unsetenv("KZN_SEED_DIR");
        if (r.expected.empty())
            EXPECT_THROW(FindSeedFolder(r.given, r.programDir), Exception);
        else
            EXPECT_EQ(FindSeedFolder(r.given, r.programDir), r.expected);
    }
    if (old)
        ::setenv("KZN_SEED_DIR", old->c_str(), 1);
    else
        ::unsetenv("KZN_SEED_DIR");
    fs::remove_all(root);
}

}  // namespace
}  // namespace kz::test
