// A scroll step of the data grid on the screen (offscreen platform) over 1,000,000 records,
// beside a bare table view with fixed rows over a plain vector model of the same texts.
// One step moves the view down a row and repaints it synchronously.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/db/client_data_set.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_view_probe.h"
#include "platform/rtl/format.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"

namespace {

using namespace kz;

// One million records feed both the dataset and the bare view, and ScrollSteps begins at kRows / 2
// = 500000, well away from either end.
constexpr int kRows = 1000000;
// The grid and the bare view share this viewport. The form is 20 pixels larger in each direction,
// 660 by 440.
constexpr int kWidth = 640;
constexpr int kHeight = 420;
// These widths go to the grid's four visible columns. The bare view gets each one plus one, so 70
// becomes 71.
const int kColumnWidths[] = {70, 110, 200, 100};

// The code repeats every 900000 rows and always has six digits after the T. Row 0 gives "T100000",
// row 899999 gives "T999999" and row 900000 gives "T100000" again, so it fits the 10-character
// CODE field.
std::string Code(int i) {
    return "T" + std::to_string(100000 + i % 900000);
}
std::string Name(int i) {
    return "資料表 " + std::to_string(i);
}

struct Fixture {
    Fixture() {
        // The last argument 0 keeps any QT_QPA_PLATFORM the caller already set. It has to be set
        // before InstallQtBackend runs.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // These are static so that argc and argv stay valid after the constructor returns.
        static int argc = 1;
        static char name[] = "bench_grid";
        static char* argv[] = {name, nullptr};
        InstallQtBackend(argc, argv);

        form = New<TForm>(nullptr);
        form->SetBounds(0, 0, kWidth + 20, kHeight + 20);
        ds = new TClientDataSet(form);
        ds->FieldDefs().Add("ID", TFieldType::ftInteger);
        ds->FieldDefs().Add("CODE", TFieldType::ftString, 10);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 30);
        ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds->CreateDataSet();
        // Controls stay disabled while the million rows are appended. They are enabled again only
        // after First has moved back to row 1.
        ds->DisableControls();
        for (int i = 0; i < kRows; ++i) {
            ds->Append();
            // Fields are indexed in FieldDefs order: ID, CODE, NAME, AMOUNT. For i = 3 this stores
            // ID 4 and AMOUNT 3.75.
            ds->Fields().List()[0]->SetAsInteger(i + 1);
            ds->Fields().List()[1]->SetAsString(Code(i));
            ds->Fields().List()[2]->SetAsString(Name(i));
            ds->Fields().List()[3]->SetAsFloat(i * 1.25);
            ds->Post();
        }
        ds->First();
        ds->EnableControls();
        auto* source = new TDataSource(form);
        source->SetDataSet(ds);
        grid = new TDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, kWidth, kHeight);
        grid->SetDataSource(source);
        for (int i = 0; i < 4; ++i)
            grid->ResizeVisibleColumn(i, kColumnWidths[i]);
        form->Show();
        // Pending events are processed after Show and before the probe looks for the grid's table
        // view. Of can still yield null, and BM_DBGridScrollStep checks for that.
        Application()->ProcessMessages();
        gridView = TQtTableProbe::Of(grid);

        // The bare view mirrors the dataset: kRows rows, the same viewport and a row one pixel
        // taller than the grid's default. Its cell text gives row 3 as "4", "T100003", its name
        // and "3.75".
        bare = TQtTableProbe::BareView(kRows,
                                       {kColumnWidths[0] + 1, kColumnWidths[1] + 1,
                                        kColumnWidths[2] + 1, kColumnWidths[3] + 1},
                                       grid->DefaultRowHeight() + 1, kWidth, kHeight,
                                       [](int row, int col) {
                                           switch (col) {
                                               case 0:
                                                   return std::to_string(row + 1);
                                               case 1:
                                                   return Code(row);
                                               case 2:
                                                   return Name(row);
                                               default:
                                                   return FormatFloat("0.00", row * 1.25);
                                           }
                                       });
    }
    // The probes are released before the form that owns the grid is freed. Events posted by the
    // freeing are then processed.
    ~Fixture() {
        bare.reset();
        gridView.reset();
        TObject::Free(form);
        Application()->ProcessMessages();
    }

    // The dataset, the data source and the grid are all created with this form as their owner.
    TForm* form = nullptr;
    TClientDataSet* ds = nullptr;
    TDBGrid* grid = nullptr;
    std::unique_ptr<TQtTableProbe> gridView;
    std::unique_ptr<TQtTableProbe> bare;
};

// A function-local static builds the fixture once, on the first benchmark call and outside any
// timed loop. Both benchmarks then share it.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// Moves the view one row on (wrapping near the end) and repaints it before returning.
void ScrollSteps(benchmark::State& state, TQtTableProbe* view) {
    int start = kRows / 2;
    view->ScrollTo(start);
    for (auto _ : state)
        view->ScrollStep(start);
    state.counters["rows"] = view->RowCount();
}

void BM_DBGridScrollStep(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.gridView) {
        state.SkipWithError("the grid has no table view");
        return;
    }
    // The read counter is zeroed before the loop, so RowsRead covers every step. kAvgIterations
    // divides it by the iteration count, so 30000 rows over 1000 steps gives 30.
    f.grid->DataLink()->ResetRowsRead();
    ScrollSteps(state, f.gridView.get());
    state.counters["rows_read_per_step"] = benchmark::Counter(
        static_cast<double>(f.grid->DataLink()->RowsRead()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DBGridScrollStep)->Unit(benchmark::kMicrosecond);

void BM_BareTableViewScrollStep(benchmark::State& state) {
    // There is no null check here, unlike the grid benchmark.
    ScrollSteps(state, Shared().bare.get());
}
BENCHMARK(BM_BareTableViewScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // The ratio is printed only when both benchmarks ran, for example under a filter, and the bare
    // time is positive. For instance, 120 / 80 gives 1.50x.
    if (t.count("BM_DBGridScrollStep") && t.count("BM_BareTableViewScrollStep") &&
        t["BM_BareTableViewScrollStep"] > 0)
        std::printf("\nScroll step, data grid / bare table view over %d rows = %.2fx (goal 1.5x)\n",
                    kRows, t["BM_DBGridScrollStep"] / t["BM_BareTableViewScrollStep"]);
    benchmark::Shutdown();
    return 0;
}
