// The data-set runtime on 100,000 records of 10 fields beside the same work on plain C++ data:
// loading a packet, sorting, Locate, scrolling, appending and building the delta.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/ratio_reporter.h"
#include "platform/db/client_data_set.h"
#include "platform/db/packet_codec.h"

namespace {

using namespace kz;

// Used for the size of the packet, of the plain vector and of the appended ids. Loaded ids run
// from 1 to kRows, and the appended ids start at kRows.
constexpr int kRows = 100000;

// One record as plain C++ data: the same ten values, in the same order as the field defs declare
// them, so the std:: benchmarks and the data-set ones work on identical contents.
struct Row {
    int id;
    std::string code, name, city;
    int qty;
    // The day is kept as a double and only wrapped with Variant::Date when written, so the packet
    // holds it as an ftDate field rather than a float.
    double price, amount, day;
    bool flag;
    std::string note;
};

// Fixture builds the rows once, then the packet encoded from them. The order of defs must match
// Row's members, because AddRow takes its values by position.
struct Fixture {
    std::vector<Row> rows;
    std::string packet;
    TFieldDefs defs;

    Fixture() {
        // A fixed seed gives every run and every benchmark the same data. In a braced initializer
        // the elements are evaluated left to right, so the draws below always happen in the same
        // order.
        std::mt19937 rng(7);
        // word(len) returns len letters, each from 'A' to 'Z'.
        auto word = [&](int len) {
            std::string s;
            for (int i = 0; i < len; ++i)
                s += static_cast<char>('A' + rng() % 26);
            return s;
        };
        const char* cities[] = {"Oslo", "Rome", "Pisa", "Bern", "Lima", "Kyiv", "Riga", "Nice"};
        // The ranges that follow: qty 0..999, price 0.00..999.99, amount 0.00..99,999.99, and a
        // flag that is true for even draws.
        for (int i = 0; i < kRows; ++i)
            rows.push_back({i + 1, word(10), word(12), cities[rng() % 8],
                            static_cast<int>(rng() % 1000), (rng() % 100000) / 100.0,
                            (rng() % 10000000) / 100.0, 45000.0 + rng() % 3000, rng() % 2 == 0,
                            word(15)});
        defs.Add("ID", TFieldType::ftInteger);
        defs.Add("CODE", TFieldType::ftString, 10);
        defs.Add("NAME", TFieldType::ftString, 12);
        // A width of 6 covers the four-letter city names drawn above.
        defs.Add("CITY", TFieldType::ftString, 6);
        defs.Add("QTY", TFieldType::ftInteger);
        defs.Add("PRICE", TFieldType::ftFloat);
        defs.Add("AMOUNT", TFieldType::ftFloat);
        defs.Add("DAY", TFieldType::ftDate);
        defs.Add("FLAG", TFieldType::ftBoolean);
        defs.Add("NOTE", TFieldType::ftString, 15);
        TPacketWriter w(defs);
        for (const Row& r : rows)
            w.AddRow({Variant(r.id), Variant(r.code), Variant(r.name), Variant(r.city),
                      Variant(r.qty), Variant(r.price), Variant(r.amount), Variant::Date(r.day),
                      Variant(r.flag), Variant(r.note)});
        // BM_MsgpackDecode unpacks this string with msgpack directly, so the packet is msgpack
        // data.
        packet = w.Finish();
    }
};

// The function-local static builds the fixture on the first call only; every later benchmark
// reuses it.
Fixture& Data() {
    static Fixture f;
    return f;
}

// A fresh data set holding the whole packet. The owner is null, so the unique_ptr alone decides
// its lifetime.
std::unique_ptr<TClientDataSet> Loaded() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->SetDataPacket(Data().packet);
    return ds;
}

// The floor for loading: the same bytes decoded by msgpack alone, with no data-set structures
// built.
void BM_MsgpackDecode(benchmark::State& state) {
    for (auto _ : state) {
        msgpack::object_handle oh = msgpack::unpack(Data().packet.data(), Data().packet.size());
        benchmark::DoNotOptimize(oh.get().type);
    }
    // The peak is taken once, after the timed loop and with its own unpack, so measuring the heap
    // does not touch the timings.
    int64_t peak = heap::Peak([] {
        msgpack::object_handle oh = msgpack::unpack(Data().packet.data(), Data().packet.size());
        benchmark::DoNotOptimize(oh.get().type);
    });
    // peak_ratio is peak bytes over packet bytes; for example, a 30 MB peak on a 10 MB packet
    // reports 3.0.
    state.counters["peak_ratio"] =
        static_cast<double>(peak) / static_cast<double>(Data().packet.size());
}
BENCHMARK(BM_MsgpackDecode)->Unit(benchmark::kMillisecond);

void BM_LoadPacket(benchmark::State& state) {
    // One data set serves every iteration, so each timed load goes into the data set that the
    // previous iteration filled.
    TClientDataSet ds(nullptr);
    for (auto _ : state) {
        ds.SetDataPacket(Data().packet);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.counters["packet_MB"] = static_cast<double>(Data().packet.size()) / 1e6;
    // Read after the loop, while the last load is still held, and divided by the packet size just
    // as peak_ratio is.
    state.counters["memory_MB"] = static_cast<double>(ds.MemoryUsed()) / 1e6;
    state.counters["memory_ratio"] =
        static_cast<double>(ds.MemoryUsed()) / static_cast<double>(Data().packet.size());
    // Releases the records of the timed loads before the separate peak measurement, which builds
    // its own empty data set.
    ds.Close();
    // The heap a load needs at its busiest, into a data set that holds nothing yet.
    int64_t peak = heap::Peak([] {
        TClientDataSet fresh(nullptr);
        fresh.SetDataPacket(Data().packet);
        benchmark::DoNotOptimize(fresh.RecordCount());
    });
    state.counters["peak_ratio"] =
        static_cast<double>(peak) / static_cast<double>(Data().packet.size());
}
BENCHMARK(BM_LoadPacket)->Unit(benchmark::kMillisecond);

void BM_StdSortStrings(benchmark::State& state) {
    for (auto _ : state) {
        // The copy is rebuilt every iteration because std::sort leaves it sorted; only the sort
        // itself is timed.
        state.PauseTiming();
        std::vector<std::string> keys;
        keys.reserve(kRows);
        for (const Row& r : Data().rows)
            keys.push_back(r.name);
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_StdSortStrings)->Unit(benchmark::kMillisecond);

void BM_SortStringIndex(benchmark::State& state) {
    auto ds = Loaded();
    for (auto _ : state) {
        state.PauseTiming();
        // The index is cleared untimed, so each timed SetIndexFieldNames("NAME") has to order the
        // records again instead of finding NAME already set.
        ds->SetIndexFieldNames("");
        state.ResumeTiming();
        ds->SetIndexFieldNames("NAME");
    }
    ds->Close();
}
BENCHMARK(BM_SortStringIndex)->Unit(benchmark::kMillisecond);

void BM_StdSortTwoKeysDesc(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<std::string, double>> keys;
        keys.reserve(kRows);
        for (const Row& r : Data().rows)
            keys.emplace_back(r.city, r.amount);
        state.ResumeTiming();
        // Both keys compare descending, with the city first and the amount breaking ties, as the
        // plain counterpart of the byCityAmountDesc index.
        std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second > b.second;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_StdSortTwoKeysDesc)->Unit(benchmark::kMillisecond);

void BM_SortDescTwoFieldIndex(benchmark::State& state) {
    auto ds = Loaded();
    // The index is defined once, outside the loop; each iteration only switches away from it and
    // back.
    ds->AddIndex("byCityAmountDesc", "CITY;AMOUNT", {TIndexOption::ixDescending});
    for (auto _ : state) {
        state.PauseTiming();
        ds->SetIndexName("");
        state.ResumeTiming();
        ds->SetIndexName("byCityAmountDesc");
    }
    ds->Close();
}
BENCHMARK(BM_SortDescTwoFieldIndex)->Unit(benchmark::kMillisecond);

void BM_StdFind(benchmark::State& state) {
    // The target is the last row's note, so the scan walks all rows unless an earlier row carries
    // the same 15-letter note.
    const std::string& want = Data().rows.back().note;
    for (auto _ : state) {
        auto it = std::find_if(Data().rows.begin(), Data().rows.end(),
                               [&](const Row& r) { return r.note == want; });
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(BM_StdFind)->Unit(benchmark::kMillisecond);

void BM_LocateNonKey(benchmark::State& state) {
    auto ds = Loaded();
    Variant want(Data().rows.back().note);
    for (auto _ : state) {
        state.PauseTiming();
        // Repositioning is untimed, so every Locate starts from the first record, as find_if
        // starts from begin().
        ds->First();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ds->Locate("NOTE", want));
    }
    ds->Close();
}
BENCHMARK(BM_LocateNonKey)->Unit(benchmark::kMillisecond);

void BM_StdScroll(benchmark::State& state) {
    for (auto _ : state) {
        size_t sum = 0;
        for (const Row& r : Data().rows) {
            // The same ten Variants the data set hands out per record, so the gap to
            // BM_ScrollReadingEveryField is navigation and field access, not the building of
            // Variants.
            Variant v[] = {Variant(r.id),     Variant(r.code),      Variant(r.name),
                           Variant(r.city),   Variant(r.qty),       Variant(r.price),
                           Variant(r.amount), Variant::Date(r.day), Variant(r.flag),
                           Variant(r.note)};
            // Reading one string's size makes the sum depend on the Variants, so they cannot be
            // optimized away.
            sum += v[1].Get<std::string>()->size();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StdScroll)->Unit(benchmark::kMillisecond);

void BM_ScrollReadingEveryField(benchmark::State& state) {
    auto ds = Loaded();
    // The field pointers are copied once, so the inner loop does not go through Fields() on every
    // record.
    std::vector<TField*> fields(ds->Fields().begin(), ds->Fields().end());
    for (auto _ : state) {
        size_t sum = 0;
        ds->First();
        while (!ds->Eof()) {
            for (TField* f : fields) {
                Variant v = f->Value();
                // Adding up the type tags keeps each Value() read observable, whatever kind of
                // value the field holds.
                sum += static_cast<size_t>(v.Type());
            }
            ds->Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    ds->Close();
}
BENCHMARK(BM_ScrollReadingEveryField)->Unit(benchmark::kMillisecond);

void BM_StdAppendAndPack(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Row> added;
        // The same 10,000 rows, with the same constants, that BM_Append10kAndDelta posts.
        for (int i = 0; i < 10000; ++i)
            added.push_back({kRows + i, "CODE", "NAME", "Oslo", i, 1.5, 2.5, 45000, true, "NOTE"});
        msgpack::sbuffer buf;
        TPacker pk(buf);
        // An outer array of 10,000 entries, then a ten-element array per row. The day goes through
        // PackVariant so that it is packed as a date Variant.
        pk.pack_array(static_cast<uint32_t>(added.size()));
        for (const Row& r : added) {
            pk.pack_array(10);
            pk.pack(r.id);
            pk.pack(r.code);
            pk.pack(r.name);
            pk.pack(r.city);
            pk.pack(r.qty);
            pk.pack(r.price);
            pk.pack(r.amount);
            PackVariant(pk, Variant::Date(r.day));
            pk.pack(r.flag);
            pk.pack(r.note);
        }
        benchmark::DoNotOptimize(buf.size());
    }
}
BENCHMARK(BM_StdAppendAndPack)->Unit(benchmark::kMillisecond);

void BM_Append10kAndDelta(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh, untimed load each iteration, so the appends always start from the kRows loaded
        // records and no earlier appends.
        auto ds = Loaded();
        std::vector<TField*> f(ds->Fields().begin(), ds->Fields().end());
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) {
            ds->Append();
            f[0]->SetAsInteger(kRows + i);
            f[1]->SetAsString("CODE");
            f[2]->SetAsString("NAME");
            f[3]->SetAsString("Oslo");
            f[4]->SetAsInteger(i);
            f[5]->SetAsFloat(1.5);
            f[6]->SetAsFloat(2.5);
            f[7]->SetAsDateTime(45000);
            f[8]->SetAsBoolean(true);
            f[9]->SetAsString("NOTE");
            ds->Post();
        }
        // The delta covers the 10,000 posted records; building it is part of the timed work.
        Variant delta = ds->Delta();
        benchmark::DoNotOptimize(delta);
        // Closing and destroying the data set are kept out of the timing.
        state.PauseTiming();
        ds->Close();
        ds.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Append10kAndDelta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The reporter collects each benchmark's time in times and its counters in counters, keyed
    // "benchmark.counter" as the lookups below spell them.
    kz::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // Prints only when both benchmarks ran and the fast time is positive, so a filtered run skips
    // incomplete pairs without dividing by zero; for example, 20 ms over 10 ms prints 2.00x.
    auto ratio = [&](const char* slow, const char* fast, const char* goal) {
        if (t.count(slow) && t.count(fast) && t[fast] > 0)
            std::printf("  %-28s / %-22s = %6.2fx  (goal %s)\n", slow, fast, t[slow] / t[fast],
                        goal);
    };
    std::printf("\nRatios (data-set runtime / plain C++ on the same data):\n");
    ratio("BM_LoadPacket", "BM_MsgpackDecode", "2x");
    ratio("BM_SortStringIndex", "BM_StdSortStrings", "3x");
    ratio("BM_SortDescTwoFieldIndex", "BM_StdSortTwoKeysDesc", "3x");
    ratio("BM_LocateNonKey", "BM_StdFind", "-");
    ratio("BM_ScrollReadingEveryField", "BM_StdScroll", "-");
    ratio("BM_Append10kAndDelta", "BM_StdAppendAndPack", "-");
    std::printf("\nMemory (multiples of the packet size):\n");
    // The counters looked up here are already multiples of the packet size, so they are printed as
    // they stand.
    auto multiple = [&](const char* key, const char* what) {
        if (auto it = reporter.counters.find(key); it != reporter.counters.end())
            std::printf("  %-52s = %6.2fx\n", what, it->second);
    };
    multiple("BM_LoadPacket.memory_ratio", "records held after loading");
    multiple("BM_LoadPacket.peak_ratio", "heap at its peak while loading");
    multiple("BM_MsgpackDecode.peak_ratio", "heap at its peak during a bare msgpack decode");
    benchmark::Shutdown();
    return 0;
}
