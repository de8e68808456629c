// Benchmarks of the common routines: GB/BIG5 table conversion against iconv and OpenCC,
// ReplaceAll on a large text, and the per-call cost of date parsing, date formatting and range
// conditions.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio_reporter.h"
#include "framework/data/gb_big5.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"

#ifdef KZ_HAVE_OPENCC
#include <opencc/opencc.h>
#endif

namespace {

const kz::TGBBig5Tables& Tables() {
    static const kz::TGBBig5Tables tables = [] {
        kz::TGBBig5Tables t;
        if (!t.LoadFromFile(KZ_SOURCE_DIR "/data/Language")) std::fprintf(stderr, "no table\n");
        return t;
    }();
    return tables;
}

// About 4 MB of GB text: the common characters (rows B0 to D6) in runs, mixed with ASCII
// words and numbers.
const std::string& GbText() {
    static const std::string text = [] {
        std::string s;
        unsigned lead = 0xB0, trail = 0xA1, n = 0;
        while (s.size() < (4u << 20)) {
            for (int i = 0; i < 12; ++i) {
                s += static_cast<char>(lead);
                s += static_cast<char>(trail);
                if (++trail > 0xFE) trail = 0xA1, lead = lead >= 0xD6 ? 0xB0 : lead + 1;
            }
            s += " ADMMC " + std::to_string(n++) + ", ";
        }
        return s;
    }();
    return text;
}

const std::string& Big5Text() {
    static const std::string text = Tables().GBToBig5(GbText());
    return text;
}

std::string IconvConvert(iconv_t cd, const std::string& in) {
    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) break;
            if (errno == EILSEQ && srcLeft == 0) break;  // //IGNORE reports what it dropped
            ++src, --srcLeft;
            *dst++ = '?', --dstLeft;
        }
    }
    out.resize(out.size() - dstLeft);
    return out;
}

// The system conversion the table replaces: GBK to UTF-8 to BIG5. Characters BIG5 lacks are
// dropped inside iconv, so the baseline pays no error handling.
class IconvRoundTrip {
  public:
    IconvRoundTrip()
        : toUtf8_(iconv_open("UTF-8", "GBK")), toBig5_(iconv_open("BIG5//IGNORE", "UTF-8")) {}
    ~IconvRoundTrip() {
        iconv_close(toUtf8_);
        iconv_close(toBig5_);
    }
    std::string Run(const std::string& gb) {
        return IconvConvert(toBig5_, IconvConvert(toUtf8_, gb));
    }

  private:
    iconv_t toUtf8_;
    iconv_t toBig5_;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of one iconv round trip of the GB text, the best of a few runs: the yardstick
// the table benchmarks report their speed-up against in the same run.
double IconvSeconds() {
    static const double seconds = [] {
        IconvRoundTrip iconv;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const double start = ThreadCpuSeconds();
            benchmark::DoNotOptimize(iconv.Run(GbText()));
            best = std::min(best, ThreadCpuSeconds() - start);
        }
        return best;
    }();
    return seconds;
}

// Counters of a table benchmark: GB/s of input, and x_iconv, how many times faster than the
// iconv round trip of the same text (both rates over the benchmark's CPU time).
void SetTableCounters(benchmark::State& state, size_t bytes) {
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["GB/s"] = benchmark::Counter(static_cast<double>(bytes) * 1e-9 * iterations,
                                                benchmark::Counter::kIsRate);
    state.counters["x_iconv"] =
        benchmark::Counter(IconvSeconds() * iterations, benchmark::Counter::kIsRate);
}

void BM_TableGBToBig5(benchmark::State& state) {
    IconvSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(Tables().GBToBig5(GbText()));
    SetTableCounters(state, GbText().size());
}
BENCHMARK(BM_TableGBToBig5)->Unit(benchmark::kMillisecond);

void BM_TableBig5ToGB(benchmark::State& state) {
    IconvSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(Tables().Big5ToGB(Big5Text()));
    SetTableCounters(state, Big5Text().size());
}
BENCHMARK(BM_TableBig5ToGB)->Unit(benchmark::kMillisecond);

void BM_IconvGbkUtf8Big5(benchmark::State& state) {
    IconvRoundTrip iconv;
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv.Run(GbText()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
}
BENCHMARK(BM_IconvGbkUtf8Big5)->Unit(benchmark::kMillisecond);

#ifdef KZ_HAVE_OPENCC
void BM_OpenccS2T(benchmark::State& state) {
    static const std::string utf8 = kz::CodePageToUnicode(GbText(), 936);
    opencc_t cc = opencc_open("s2t.json");
    for (auto _ : state) {
        char* out = opencc_convert_utf8(cc, utf8.data(), utf8.size());
        benchmark::DoNotOptimize(out);
        opencc_convert_utf8_free(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GbText().size()));
    opencc_close(cc);
}
BENCHMARK(BM_OpenccS2T)->Unit(benchmark::kMillisecond);
#endif

void BM_DateTextToDate8(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kz::DateTextToDate8("90/1/5", 4, "/"));
}
BENCHMARK(BM_DateTextToDate8);

void BM_FormatDateByKind(benchmark::State& state) {
    kz::TDateTime d = kz::EncodeDate(2001, 1, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(kz::FormatDateByKind(5, "/", d));
}
BENCHMARK(BM_FormatDateByKind);

void BM_AddRangeCondition(benchmark::State& state) {
    kz::Variant range = kz::VarArrayOf({"ADMMA", "ADMMZ"});
    for (auto _ : state) {
        std::string where, condition;
        kz::AddRangeCondition(where, "MC001", range, condition, false, kz::cvkText);
        benchmark::DoNotOptimize(where);
    }
}
BENCHMARK(BM_AddRangeCondition);

// 1 MB of text with an occurrence every few characters: a replacement per occurrence, and
// runs of blanks that collapse one pair at a time ("  " -> " ").
const std::string& ReplaceText() {
    static const std::string text = [] {
        std::string s;
        for (int n = 0; s.size() < (1u << 20); ++n)
            s += "MC" + std::to_string(n % 1000) + "," + std::string(n % 7, ' ') + ";";
        return s;
    }();
    return text;
}

void BM_ReplaceAllMany(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kz::ReplaceAll(ReplaceText(), ",", ";", false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReplaceText().size()));
}
BENCHMARK(BM_ReplaceAllMany)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllCollapseBlanks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kz::ReplaceAll(ReplaceText(), "  ", " ", false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ReplaceText().size()));
}
BENCHMARK(BM_ReplaceAllCollapseBlanks)->Unit(benchmark::kMillisecond);

// Collects the CPU time of each benchmark (steadier than wall time on a busy machine), so
// that the ratios can be printed at the end.
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto ratio = [&](const char* slow, const char* fast) {
        if (t.count(slow) && t.count(fast) && t[fast] > 0)
            std::printf("  %-22s / %-18s = %6.1fx\n", slow, fast, t[slow] / t[fast]);
    };
    std::printf("\nRatios (how many times faster the table conversion is):\n");
    ratio("BM_IconvGbkUtf8Big5", "BM_TableGBToBig5");
    ratio("BM_IconvGbkUtf8Big5", "BM_TableBig5ToGB");
    ratio("BM_OpenccS2T", "BM_TableGBToBig5");
    benchmark::Shutdown();
    return 0;
}
