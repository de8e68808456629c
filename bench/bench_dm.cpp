// The server-backed data module: opening a 100,000-row main table with every numeric column
// formatted (money by the currency of each record, quantities by their settings) beside
// opening the same packet into a bare client data set; and the display texts of every numeric
// cell through the module's handlers beside the same cells through a plain display format.
// The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "bench/ratio_reporter.h"
#include "framework/data/dm_base.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field_factory.h"
#include "platform/db/numeric_fields.h"

namespace {

using namespace kz;

constexpr int kRows = 100000;
const char* const kMoney[] = {"PRICE", "AMOUNT", "COST"};
const char* const kQuantity[] = {"QTY", "STOCK", "SAFETY"};

struct FreeComponent {
    void operator()(TObject* object) const { TObject::Free(object); }
};

void AddField(TClientDataSet& cds, const char* name, TFieldType type, int size = 0) {
    TField* f = CreateFieldOfType(type, &cds);
    f->SetFieldName(name);
    if (size) f->SetSize(size);
    f->SetDataSet(&cds);
}

const std::string& Packet() {
    static const std::string packet = [] {
        TClientDataSet cds(nullptr);
        AddField(cds, "CODE", TFieldType::ftString, 20);
        AddField(cds, "CUR", TFieldType::ftString, 4);
        for (const char* n : kMoney)
            AddField(cds, n, TFieldType::ftFloat);
        for (const char* n : kQuantity)
            AddField(cds, n, TFieldType::ftFloat);
        cds.CreateDataSet();
        static const char* currencies[] = {"RMB", "USD", "NTD", "JPY"};
        for (int i = 0; i < kRows; ++i) {
            cds.Append();
            cds.Fields()[0]->SetAsString("ITEM" + std::to_string(100000 + i));
            cds.Fields()[1]->SetAsString(currencies[i % 4]);
            for (int c = 2; c < 8; ++c)
                cds.Fields()[c]->SetAsFloat((i * 7919 % 10000000) / 100.0 + c);
            cds.Post();
        }
        cds.MergeChangeLog();
        return cds.DataPacket();
    }();
    return packet;
}

// A module as a program would have it, its currencies already known.
std::unique_ptr<TdmBase, FreeComponent> MakeModule() {
    std::unique_ptr<TdmBase, FreeComponent> dm(New<TdmBase>(nullptr));
    for (const auto& [code, price, amount] :
         {std::tuple{"RMB", 4, 2}, {"USD", 4, 2}, {"NTD", 3, 0}, {"JPY", 2, 0}}) {
        auto* s = new TCurrencySetting;
        s->Currency = code;
        s->MF003 = s->MF005 = price;
        s->MF004 = s->MF006 = amount;
        dm->CurrencySettings->AddObject(code, s);
    }
    dm->CurrencyFields->Add("CUR||dkPrice=cdsMain:PRICE");
    dm->CurrencyFields->Add("CUR||dkAmount=cdsMain:AMOUNT");
    dm->CurrencyFields->Add("CUR||dkCost=cdsMain:COST");
    dm->QuantityDecimals->Add("3=QTY,STOCK");
    dm->QuantityDecimals->Add("2=SAFETY");
    return dm;
}

void Format(TdmBase& dm) {
    dm.ApplyNumberFormats("cdsMain:QTY,STOCK", 3, false);
    dm.ApplyNumberFormats("cdsMain:SAFETY", 2, false);
    dm.ApplyCurrencyFormats(dm.cdsMain, nullptr, "");
}

void BM_OpenBare(benchmark::State& state) {
    const std::string& packet = Packet();
    for (auto _ : state) {
        TClientDataSet cds(nullptr);
        cds.SetDataPacket(packet);
        benchmark::DoNotOptimize(cds.RecordCount());
    }
}
BENCHMARK(BM_OpenBare)->Unit(benchmark::kMillisecond);

void BM_OpenThroughModule(benchmark::State& state) {
    const std::string& packet = Packet();
    for (auto _ : state) {
        auto dm = MakeModule();
        dm->cdsMain->SetDataPacket(packet);
        Format(*dm);
        benchmark::DoNotOptimize(dm->cdsMain->RecordCount());
    }
}
BENCHMARK(BM_OpenThroughModule)->Unit(benchmark::kMillisecond);

// Every numeric cell's display text: a fixed display format on the bare data set ...
void BM_TextsBare(benchmark::State& state) {
    TClientDataSet cds(nullptr);
    cds.SetDataPacket(Packet());
    for (int c = 2; c < 8; ++c)
        As<TNumericField>(cds.Fields()[c])->DisplayFormat = "#,##0.0000";
    for (auto _ : state) {
        size_t bytes = 0;
        for (cds.First(); !cds.Eof(); cds.Next())
            for (int c = 2; c < 8; ++c)
                bytes += cds.Fields()[c]->DisplayText().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_TextsBare)->Unit(benchmark::kMillisecond);

// ... and the module's handlers, with the decimals of each record's currency.
void BM_TextsThroughModule(benchmark::State& state) {
    auto dm = MakeModule();
    dm->cdsMain->SetDataPacket(Packet());
    Format(*dm);
    TClientDataSet& cds = *dm->cdsMain;
    for (auto _ : state) {
        size_t bytes = 0;
        for (cds.First(); !cds.Eof(); cds.Next())
            for (int c = 2; c < 8; ++c)
                bytes += cds.Fields()[c]->DisplayText().size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_TextsThroughModule)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    if (t.count("BM_OpenBare") && t.count("BM_OpenThroughModule"))
        std::printf(
            "open 100,000 rows with formatted numbers: %.2fx a bare client data set "
            "(goal <= 1.5x)\n",
            t["BM_OpenThroughModule"] / t["BM_OpenBare"]);
    if (t.count("BM_TextsBare") && t.count("BM_TextsThroughModule"))
        std::printf("display texts of 600,000 numeric cells: %.2fx a fixed display format\n",
                    t["BM_TextsThroughModule"] / t["BM_TextsBare"]);
    benchmark::Shutdown();
    return 0;
}
