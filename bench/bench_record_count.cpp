// The record-count program as a person runs it: kzhost opens CNTQ08C headless against a
// kzappserver process on the benchmark database (200 tables, 5,000,000 rows), stands on the
// system of those tables and presses F9; the time is what the host measures from the key to
// the result in the body (its --timings). Beside it, in the same run, the database's own
// COUNT(*) statements for the same tables. Also the opening of the program (the controller's
// Open to the window shown) with what it spends its time on. The ratio is printed at the end.
//
// KZ_BENCH_DB selects the database as for bench_server (default: a SQLite file in the
// temporary folder, shared with bench_server).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_tables.h"
#include "bench/ratio_reporter.h"
#include "server/db/database_url.h"

namespace {

using namespace kz;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A demo installation with the program, and a kzappserver process serving the benchmark
// database on a loopback port the installation names.
class Installation {
  public:
    Installation() {
        url = bench::BenchUrl();
        bench::BuildBenchTables(url);
        dir = fs::temp_directory_path() / ("kz_bench_record_count_" + std::to_string(getpid()));
        fs::remove_all(dir);
        const std::string install = std::string("bash ") + KZ_SOURCE_DIR +
                                    "/scripts/demo-install.sh --kzappserver " + KZ_APPSERVER +
                                    " --gen-glyphs " + KZ_GEN_GLYPHS + " --plugin " + KZ_PLUGIN +
                                    " " + (dir / "kzn").string() + " > /dev/null";
        if (std::system(install.c_str()) != 0) throw std::runtime_error("demo-install failed");
        const fs::path out = dir / "server.out";
        const std::string serve = std::string(KZ_APPSERVER) + " --listen 127.0.0.1:0 --db '" + url +
                                  "' > " + out.string() + " 2> " + (dir / "server.log").string() +
                                  " & echo $!";
        FILE* p = popen(serve.c_str(), "r");
        char pidText[32] = {};
        if (!p || !std::fgets(pidText, sizeof pidText, p)) throw std::runtime_error("no server");
        pclose(p);
        server = std::atoi(pidText);
        std::string port;
        for (int i = 0; i < 200 && port.empty(); ++i) {
            std::smatch m;
            const std::string text = ReadFile(out);
            if (std::regex_search(text, m, std::regex("listening on .*:([0-9]+)")))
                port = m[1];
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (port.empty()) throw std::runtime_error("the server did not start");
        std::string ini = ReadFile(dir / "kzn" / "KeystoneC.ini");
        ini = std::regex_replace(ini, std::regex("ComputerName=[^\n]*"), "ComputerName=localhost");
        ini = std::regex_replace(ini, std::regex("ServerPort=[^\n]*"), "ServerPort=" + port);
        std::ofstream(dir / "kzn" / "KeystoneC.ini", std::ios::binary) << ini;
        setenv("KZN_REGISTRY", (dir / "kzn" / "registry.ini").c_str(), 1);
        setenv("KZN_PASSWORD", "ds-demo", 1);
        std::ofstream(dir / "query.kzs") << "key F9\nshow pgBody.ActivePage\ndump gdMain\nclose\n";
        std::ofstream(dir / "open.kzs") << "close\n";
    }
    ~Installation() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    // One run of the program with a script; the "timing STEP MS ms" lines by step, and the
    // lines the script printed.
    std::map<std::string, double> Run(const std::string& script, std::string& printed) const {
        const fs::path err = dir / "run.err";
        const fs::path out = dir / "run.out";
        const std::string command =
            std::string(KZ_HOST) + " --headless --timings --install " + (dir / "kzn").string() +
            " --user DS --start-param \"MA001='BEN'\" --script " + (dir / script).string() + " " +
            (dir / "kzn" / "C_PKG" / "CNTQ08C.so").string() + " > " + out.string() + " 2> " +
            err.string();
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("kzhost failed: " + ReadFile(err));
        printed = ReadFile(out);
        std::map<std::string, double> steps;
        std::istringstream lines(ReadFile(err));
        std::string line;
        const std::regex timing("^timing (.*) ([0-9.]+) ms$");
        while (std::getline(lines, line)) {
            std::smatch m;
            if (std::regex_match(line, m, timing)) steps[m[1]] = std::stod(m[2]);
        }
        return steps;
    }

    std::string url;
    fs::path dir;
    pid_t server = 0;
};

Installation& TheInstallation() {
    static Installation i;
    return i;
}

// F9 to the result: 200 rows in the body, the count of every table.
void BM_RecordCountThroughTheProgram(benchmark::State& state) {
    const Installation& in = TheInstallation();
    for (auto _ : state) {
        std::string printed;
        const auto steps = in.Run("query.kzs", printed);
        const auto f9 = steps.find("script:1 key F9");
        if (f9 == steps.end() ||
            printed.find("pgBody.ActivePage = tsResult") == std::string::npos) {
            state.SkipWithError("the query did not show its result");
            break;
        }
        int rows = 0;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);)
            rows += line.rfind("BEN", 0) == 0;
        if (rows != bench::kTables) {
            state.SkipWithError("the result does not list every table");
            break;
        }
        state.SetIterationTime(f9->second / 1000.0);
    }
    state.counters["tables"] = bench::kTables;
}
BENCHMARK(BM_RecordCountThroughTheProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The database's own statements for the same tables, one after another.
void BM_CountStatements(benchmark::State& state) {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(TheInstallation().url);
    for (auto _ : state) {
        int64_t total = 0;
        for (int i = 1; i <= bench::kTables; ++i) {
            std::unique_ptr<IDbCursor> c =
                db->OpenQuery("SELECT COUNT(*) FROM " + bench::TableName(i), {});
            c->Next();
            total += c->Value(0).AsInt64();
        }
        if (total != bench::kTotalRows) state.SkipWithError("wrong total");
    }
}
BENCHMARK(BM_CountStatements)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Opening: the controller's Open (data module connected, settings loaded) and the window
// shown, with the steps before them for comparison.
void BM_OpenTheProgram(benchmark::State& state) {
    const Installation& in = TheInstallation();
    std::map<std::string, double> sums;
    for (auto _ : state) {
        std::string printed;
        const auto steps = in.Run("open.kzs", printed);
        for (const char* step : {"sign-in", "load-plugin", "open", "show"}) {
            const auto it = steps.find(step);
            sums[step] += it == steps.end() ? 0 : it->second;
        }
        const auto open = steps.find("open");
        const auto show = steps.find("show");
        if (open == steps.end() || show == steps.end()) {
            state.SkipWithError("no timings");
            break;
        }
        state.SetIterationTime((open->second + show->second) / 1000.0);
    }
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    for (const auto& [step, sum] : sums)
        state.counters[step + "_ms"] = sum / n;
}
BENCHMARK(BM_OpenTheProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double program =
        reporter.times["BM_RecordCountThroughTheProgram/iterations:5/manual_time"];
    const double counts = reporter.times["BM_CountStatements/iterations:5/real_time"];
    if (program > 0 && counts > 0)
        std::printf(
            "F9 to the result in the program: %.1f ms, COUNT(*) statements: %.1f ms, "
            "ratio %.2f (goal <= 1.2)\n",
            program, counts, program / counts);
    return 0;
}
