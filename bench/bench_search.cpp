// The quick search over 1,000,000 records: the dialog's search routine walking a client data
// set behind a data grid (each cell read as the grid shows it) for a text found only in the
// last record, beside a plain loop over the same column's texts already in memory that
// compares them the same way. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_reporter.h"
#include "framework/forms/search_dialog.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/ww_grid.h"

namespace {

using namespace kz;

constexpr int kRows = 1000000;

// Mixed Latin and Chinese names, none holding the searched text but the last.
std::string Name(int i) {
    static const char* const words[] = {"Keystone", "信息笔数", "Taipei", "查询作业", "Ledger"};
    return std::string(words[i % 5]) + " " + std::to_string(i);
}
const std::string kTarget = "Final 记录";

struct Fixture {
    TForm* form = nullptr;
    TwwClientDataSet* ds = nullptr;
    TwwDBGrid* grid = nullptr;
    std::vector<std::string> names;

    Fixture() {
        form = New<TForm>(nullptr);
        ds = new TwwClientDataSet(form);
        ds->FieldDefs().Add("ID", TFieldType::ftInteger);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 30);
        ds->CreateDataSet();
        names.reserve(kRows);
        ds->DisableControls();
        for (int i = 0; i < kRows; ++i) {
            names.push_back(i == kRows - 1 ? "last " + kTarget : Name(i));
            ds->Append();
            ds->Fields().List()[0]->SetAsInteger(i + 1);
            ds->Fields().List()[1]->SetAsString(names.back());
            ds->Post();
        }
        ds->First();
        ds->EnableControls();
        auto* source = new TwwDataSource(form);
        source->SetDataSet(ds);
        grid = new TwwDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 600, 400);
        grid->SetDataSource(source);
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

// The same comparison as the search: trailing blanks dropped, both sides upper-cased.
int PlainSearch(const std::vector<std::string>& texts, const std::string& text) {
    const std::string wanted = AnsiUpperCase(text);
    std::string upper;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string_view cell = texts[i];
        while (!cell.empty() && static_cast<unsigned char>(cell.back()) <= ' ')
            cell.remove_suffix(1);
        AnsiUpperCaseTo(cell, upper);
        if (upper.find(wanted) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

void BM_GridSearch(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        f.ds->First();
        bool found = SearchGridText(f.grid, "NAME", kTarget, false, 0, false, false);
        if (!found || f.ds->RecNo() != kRows) state.SkipWithError("the last record was not found");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridSearch)->Unit(benchmark::kMillisecond);

void BM_PlainLoopSearch(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        int row = PlainSearch(f.names, kTarget);
        benchmark::DoNotOptimize(row);
        if (row != kRows - 1) state.SkipWithError("the last text was not found");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainLoopSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    if (t.count("BM_GridSearch") && t.count("BM_PlainLoopSearch") && t["BM_PlainLoopSearch"] > 0)
        std::printf("\nsearch through the grid / plain loop over %d texts = %.2fx  (goal <= 2x)\n",
                    kRows, t["BM_GridSearch"] / t["BM_PlainLoopSearch"]);
    return 0;
}
