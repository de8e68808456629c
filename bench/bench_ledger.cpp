// One screen of the framework's data grid painted with three amount columns in ledger style,
// beside the same grid showing them as plain text: on the screen (offscreen platform, the
// table view repainted whole) and headless (the grid drawing onto its recording canvas).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "framework/controls/fdb_grid.h"
#include "platform/db/client_data_set.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_view_probe.h"
#include "platform/vcl/forms.h"

namespace {

using namespace kz;

// One thousand rows is more than one screen of either grid shows.
constexpr int kRows = 1000;
constexpr int kWidth = 900;
constexpr int kHeight = 420;
// The six widths add up to 810 pixels, which fits inside the 900-pixel grid.
const int kColumnWidths[] = {60, 90, 180, 160, 160, 160};

struct Fixture {
    Fixture() {
        // An existing QT_QPA_PLATFORM is not overwritten.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_ledger";
        static char* argv[] = {name, nullptr};
        InstallQtBackend(argc, argv);

        form = New<TForm>(nullptr);
        // The form height 2 * 420 + 40 = 880 holds both grids stacked: the plain grid at top 0 and
        // the ledger grid at 430.
        form->SetBounds(0, 0, kWidth + 20, 2 * kHeight + 40);
        ds = new TClientDataSet(form);
        ds->FieldDefs().Add("ID", TFieldType::ftInteger);
        ds->FieldDefs().Add("CODE", TFieldType::ftString, 10);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 30);
        ds->FieldDefs().Add("DEBIT", TFieldType::ftFloat);
        ds->FieldDefs().Add("CREDIT", TFieldType::ftFloat);
        ds->FieldDefs().Add("BALANCE", TFieldType::ftFloat);
        ds->CreateDataSet();
        ds->DisableControls();
        double balance = 0;
        for (int i = 0; i < kRows; ++i) {
            // Both products stay within int for i < 1000. For i = 1, debit is 7919 * 1.25 =
            // 9898.75 and credit is 24729 * 0.75 = 18546.75.
            double debit = (i * 7919 % 100000) * 1.25, credit = (i * 104729 % 80000) * 0.75;
            // The balance is a running sum and can go negative. After rows 0 and 1 it is -8648.
            balance += debit - credit;
            ds->Append();
            ds->Fields().List()[0]->SetAsInteger(i + 1);
            ds->Fields().List()[1]->SetAsString("A" + std::to_string(100000 + i));
            ds->Fields().List()[2]->SetAsString("科目 " + std::to_string(i));
            ds->Fields().List()[3]->SetAsFloat(debit);
            ds->Fields().List()[4]->SetAsFloat(credit);
            ds->Fields().List()[5]->SetAsFloat(balance);
            ds->Post();
        }
        ds->First();
        ds->EnableControls();
        auto* source = new TDataSource(form);
        source->SetDataSet(ds);
        // Both grids read the same data source, so they paint the same rows.
        plain = MakeGrid(source, 0, false);
        ledger = MakeGrid(source, kHeight + 10, true);
        form->Show();
        Application()->ProcessMessages();
        // Either probe may be null; ScreenPaint skips the benchmark in that case.
        plainView = TQtTableProbe::Of(plain);
        ledgerView = TQtTableProbe::Of(ledger);
    }
    ~Fixture() {
        TObject::Free(form);
        Application()->ProcessMessages();
    }
    // Both grids get identical columns and currency field names. Only the enabled flag differs, so
    // any gap in the timings comes from the ledger-style drawing.
    TFDBGrid* MakeGrid(TDataSource* source, int top, bool ledgerStyle) {
        auto* grid = new TFDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, top, kWidth, kHeight);
        grid->SetDataSource(source);
        for (int i = 0; i < 6; ++i)
            grid->ResizeVisibleColumn(i, kColumnWidths[i]);
        // The three float columns are named, separated by semicolons.
        grid->CHNCurrencyFields()->SetCurrencyNames("DEBIT;CREDIT;BALANCE");
        grid->CHNCurrencyFields()->SetEnabled(ledgerStyle);
        return grid;
    }

    TForm* form = nullptr;
    TClientDataSet* ds = nullptr;
    TFDBGrid* plain = nullptr;
    TFDBGrid* ledger = nullptr;
    std::unique_ptr<TQtTableProbe> plainView;
    std::unique_ptr<TQtTableProbe> ledgerView;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Each iteration repaints the whole table view on the offscreen platform.
void ScreenPaint(benchmark::State& state, TQtTableProbe* view) {
    if (!view) {
        state.SkipWithError("the grid has no table view");
        return;
    }
    for (auto _ : state)
        view->Repaint();
}

void BM_PlainGridScreen(benchmark::State& state) {
    ScreenPaint(state, Shared().plainView.get());
}
BENCHMARK(BM_PlainGridScreen)->Unit(benchmark::kMicrosecond);

void BM_LedgerGridScreen(benchmark::State& state) {
    ScreenPaint(state, Shared().ledgerView.get());
}
BENCHMARK(BM_LedgerGridScreen)->Unit(benchmark::kMicrosecond);

// Each iteration paints the grid onto its recording canvas. The size of the op list goes through
// DoNotOptimize so the paint counts as used.
void ModelPaint(benchmark::State& state, TFDBGrid* grid) {
    for (auto _ : state) {
        grid->Paint();
        benchmark::DoNotOptimize(grid->Canvas()->Ops().size());
    }
    // The ops counter records the canvas op count as it stands after the last paint.
    state.counters["ops"] = static_cast<double>(grid->Canvas()->Ops().size());
}

void BM_PlainGridModel(benchmark::State& state) {
    ModelPaint(state, Shared().plain);
}
BENCHMARK(BM_PlainGridModel)->Unit(benchmark::kMicrosecond);

void BM_LedgerGridModel(benchmark::State& state) {
    ModelPaint(state, Shared().ledger);
}
BENCHMARK(BM_LedgerGridModel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // A line is printed for a pair only when both benchmarks ran and the plain time is positive.
    // For instance, 300 / 150 prints 2.00x.
    auto ratio = [&](const char* what, const char* ledger, const char* plain) {
        if (t.count(ledger) && t.count(plain) && t[plain] > 0)
            std::printf("%s, ledger / plain = %.2fx (goal 2x)\n", what, t[ledger] / t[plain]);
    };
    std::printf("\n");
    ratio("One screen on the display", "BM_LedgerGridScreen", "BM_PlainGridScreen");
    ratio("One screen headless", "BM_LedgerGridModel", "BM_PlainGridModel");
    benchmark::Shutdown();
    return 0;
}
