// kzappserver: serves the application server objects over TCP, or loads the sample database.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "platform/midas/rpc_server.h"
#include "platform/rtl/datetime.h"
#include "server/objects/count_history.h"
#include "server/objects/seed_loader.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/objects/sign_in.h"
#include "server/service/service_object.h"

namespace {

// Serialises whole lines so that concurrent callers of LogLine do not interleave their output.
std::mutex logLock;

void LogLine(const std::string& line) {
    std::lock_guard guard(logLock);
    std::cerr << kz::FormatDateTime("yyyy-mm-dd hh:nn:ss", kz::SystemNow()) << ' ' << line
              << std::endl;
}

// Decides only whether the no-TLS warning is logged; any address starting with '127.' counts.
bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool SplitListen(const std::string& listen, std::string& host, uint16_t& port) {
    // Splitting at the last colon lets an IPv6 host through: '[::1]:211' gives host '::1' once the
    // brackets are stripped, and port 211.
    size_t colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    host = listen.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    try {
        size_t used = 0;
        unsigned long p = std::stoul(listen.substr(colon + 1), &used);
        // The port must use every character after the colon and fit 16 bits: 'h:21x' and 'h:70000'
        // both fail, and a conversion that throws also returns false.
        if (used != listen.size() - colon - 1 || p > 65535) return false;
        port = static_cast<uint16_t>(p);
    } catch (...) {
        return false;
    }
    // A listen string with nothing before the colon, such as ':211', is rejected.
    return !host.empty();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kzappserver: the application server of the KZN client programs"};
    // By default only the local machine can connect.
    std::string listen = "127.0.0.1:211";
    std::string db;
    std::string seedDir;
    bool init = false;
    std::string setPassword;
    bool prepareRole = false;
    std::string tlsCert, tlsKey;
    int workers = 8;
    int statementSeconds = 30;
    int threads = 2;
    int idleMinutes = 30;
    int readSeconds = 60;
    int historyDays = 365;
    size_t maxFrame = kz::kDefaultMaxFrame;
    app.add_option("--listen", listen, "Address and port to accept clients on (port 0: any free)")
        ->capture_default_str();
    app.add_option("--db", db,
                   "Database: sqlite:PATH or a PostgreSQL connection string; default: the main "
                   "database of KeystoneS.ini");
    app.add_flag("--init", init, "Load the sample database into the (empty) database and exit");
    app.add_option("--set-password", setPassword,
                   "Set the password of USER (read from standard input) and exit");
    app.add_flag("--prepare-role", prepareRole,
                 "PostgreSQL: create the role client statements run under and let it read the "
                 "company's tables, then exit");
    app.add_option("--statement-timeout", statementSeconds,
                   "Seconds a client statement may run (0: no limit)")
        ->check(CLI::Range(0, 24 * 3600))
        ->capture_default_str();
    app.add_option("--seed", seedDir,
                   "Folder of the sample database scripts (with --init; default: share/kzn/seed "
                   "of the installation)");
    app.add_option("--tls-cert", tlsCert,
                   "PEM certificate chain: clients must connect through TLS (with --tls-key)");
    app.add_option("--tls-key", tlsKey, "PEM private key of the certificate");
    app.add_option("--workers", workers, "Threads that run calls (database work)")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--threads", threads, "Threads that read and write the sockets")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--idle-timeout", idleMinutes, "Minutes before an idle connection is closed")
        ->check(CLI::Range(1, 24 * 60))
        ->capture_default_str();
    app.add_option("--read-timeout", readSeconds, "Seconds within which a started message must end")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--max-frame", maxFrame, "Largest message in bytes")->capture_default_str();
    app.add_option("--count-history-days", historyDays,
                   "Days the record-count history keeps each exact count (0: keep none)")
        ->check(CLI::Range(0, 100 * 366))
        ->capture_default_str();
    // CLI11_PARSE returns from main itself on --help or a bad option, before anything is opened.
    CLI11_PARSE(app, argc, argv);

    try {
        // A write beyond a file-size limit fails with an error the database reports, instead of
        // the signal ending the server.
        std::signal(SIGXFSZ, SIG_IGN);
        // The address and limits are set before any mode runs, so the one-shot modes below use the
        // same database and settings as the server.
        kz::SetServerDatabaseUrl(db);
        // Seconds become milliseconds here: the default 30 gives 30000, and 0 stays 0.
        kz::SetClientStatementLimit(int64_t{statementSeconds} * 1000);
        kz::SetCountHistoryDays(historyDays);
        // The one-shot modes are tried in a fixed order: --prepare-role, then --set-password, then
        // --init; the first one given runs and the program exits.
        if (prepareRole) {
            kz::OpenServerDatabase()->PrepareClientRole();
            std::cout << "prepared the role of client statements" << std::endl;
            return 0;
        }
        if (!setPassword.empty()) {
            std::string password;
            // The password is the first line of standard input, so it never appears on the command
            // line; a missing or empty line exits with 2.
            if (!std::getline(std::cin, password) || password.empty()) {
                std::cerr << "kzappserver: no password on standard input\n";
                return 2;
            }
            // A trailing carriage return from a CRLF line end is dropped so it does not become
            // part of the password.
            if (!password.empty() && password.back() == '\r') password.pop_back();
            kz::SetUserPassword(*kz::OpenServerDatabase(), setPassword, password);
            std::cout << "password of " << setPassword << " set" << std::endl;
            return 0;
        }
        if (init) {
            kz::TSeedReport report = kz::LoadSampleDatabase(kz::ServerDatabaseUrl(), seedDir);
            std::cout << "loaded the sample database (" << report.Tables << " tables) from "
                      << report.Folder << std::endl;
            return 0;
        }
        std::string host;
        uint16_t port = 0;
        // Exit code 2 marks a bad argument, 1 an exception.
        if (!SplitListen(listen, host, port)) {
            std::cerr << "kzappserver: --listen wants HOST:PORT, not '" << listen << "'\n";
            return 2;
        }
        // A database that cannot be opened stops the server before it accepts anyone.
        kz::OpenServerDatabase();
        kz::RegisterServerObjects();
        kz::RegisterServiceObject();

        // SIGTERM and SIGINT are blocked before the server starts its threads, so neither is
        // delivered asynchronously and main alone collects them with sigwait below.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigaddset(&stop, SIGINT);
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the worker threads inherit the mask

        kz::TRpcServerOptions options;
        options.Threads = threads;
        options.Workers = workers;
        options.TlsCertFile = tlsCert;
        options.TlsKeyFile = tlsKey;
        options.IdleTimeout = std::chrono::minutes(idleMinutes);
        options.ReadTimeout = std::chrono::seconds(readSeconds);
        options.MaxFrame = maxFrame;
        options.Log = LogLine;
        kz::TRpcServer server(options);
        // Start returns the port actually bound, which differs from the one asked for when
        // --listen gives port 0.
        uint16_t bound = server.Start(host, port);
        std::cout << "listening on " << host << ":" << bound << std::endl;
        // The warning is only logged; the server still serves.
        if (tlsCert.empty() && !IsLoopback(host))
            LogLine(
                "warning: serving other machines without TLS; passwords cross the network "
                "in clear (give --tls-cert and --tls-key)");

        int signal = 0;
        // The main thread sleeps here until one of the blocked signals arrives.
        sigwait(&stop, &signal);
        LogLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        // Clients are stopped before the count history is flushed.
        server.Stop();
        // The counts answered last are kept before the process ends.
        kz::WaitForCountHistoryWrites();
        LogLine("stopped");
        return 0;
    } catch (const std::exception& e) {
        // Any exception from setup, a one-shot mode or the server ends the program with exit code
        // 1.
        std::cerr << "kzappserver: " << e.what() << std::endl;
        return 1;
    }
}
