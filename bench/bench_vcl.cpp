// Benchmarks of the component model: building and freeing a form of 300 controls, class tests
// over its controls, setting published properties by path and text, and filling list views and
// string grids.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/rtl/properties.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/grids.h"

namespace {

using namespace kz;

// The total is 1 tool bar, 27 buttons, 1 status bar and 1 page control. Each of the 10 sheets adds
// itself, a list view, a string grid and 24 windowed controls (27 per sheet). That gives 30 + 270
// = 300.
constexpr int kControls = 300;

// 300 controls: a tool bar with 27 buttons, a status bar, and a page control with 10 sheets,
// each holding a list view, a string grid and 24 plain windowed controls.
TForm* BuildForm() {
    // Every control below is created with the form as its owner. The benchmarks free only the form
    // afterwards.
    auto form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 800, 600);
    int n = 0;
    // The counter is captured by reference, so names run c0 … c299 in creation order and no two
    // are the same.
    auto name = [&n](TComponent* c) { c->SetName("c" + std::to_string(n++)); };
    auto bar = New<TToolBar>(form);
    name(bar);
    bar->SetParent(form);
    for (int i = 0; i < 27; ++i) {
        auto b = New<TToolButton>(form);
        name(b);
        b->SetImageIndex(i);
        // Buttons 4, 9, 14, 19 and 24 become separators, so the bar holds 22 buttons and 5
        // separators.
        b->SetStyle(i % 5 == 4 ? tbsSeparator : tbsButton);
        b->SetParent(bar);
    }
    auto status = New<TStatusBar>(form);
    name(status);
    status->SetParent(form);
    for (int i = 0; i < 5; ++i)
        status->Panels()->Add()->SetWidth(50);
    auto pages = New<TPageControl>(form);
    name(pages);
    pages->SetParent(form);
    pages->SetAlign(alClient);
    for (int p = 0; p < 10; ++p) {
        auto sheet = New<TTabSheet>(form);
        name(sheet);
        sheet->SetCaption("Page " + std::to_string(p));
        sheet->SetPageControl(pages);
        auto lv = New<TListView>(form);
        name(lv);
        lv->SetParent(sheet);
        lv->SetViewStyle(vsReport);
        lv->Columns()->Add()->SetCaption("Data");
        auto grid = New<TStringGrid>(form);
        name(grid);
        grid->SetParent(sheet);
        for (int i = 0; i < 24; ++i) {
            auto w = New<TWinControl>(form);
            name(w);
            w->SetBounds(8, 8 + i * 24, 120, 21);
            w->SetTabStop(true);
            w->SetParent(sheet);
        }
    }
    // Aborts on a different count, so the per-control and per-test counters below divide by the
    // true number.
    if (form->ComponentCount() != kControls) std::abort();
    return form;
}

void BM_BuildAndFreeForm(benchmark::State& state) {
    for (auto _ : state) {
        TForm* form = BuildForm();
        TObject::Free(form);
    }
    // The rate flag multiplies 300 by the iterations and divides by the time, and the invert flag
    // turns it into time per control. For example, 600 µs per form reads as 2 µs per control.
    state.counters["per_control"] = benchmark::Counter(
        kControls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildAndFreeForm)->Unit(benchmark::kMicrosecond);

// Class tests over every control of the form, as the language walk and the data-aware
// controls make them: one that matches near the top of the chain, one deep in it, one that
// walks the whole chain and fails.
void BM_ClassTests(benchmark::State& state) {
    // The form is built once outside the timed loop, so only the class tests are measured.
    TForm* form = BuildForm();
    int matched = 0;
    for (auto _ : state) {
        // Each pass makes 900 tests. matched keeps growing and goes to DoNotOptimize, so the tests
        // cannot be dropped.
        for (int i = 0; i < form->ComponentCount(); ++i) {
            TComponent* c = form->Components(i);
            matched += c->Is<TWinControl>();
            matched += c->Is<TControl>();
            matched += c->Is<TForm>();
        }
        benchmark::DoNotOptimize(matched);
    }
    TObject::Free(form);
    state.counters["per_test"] =
        benchmark::Counter(3.0 * kControls, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClassTests)->Unit(benchmark::kMicrosecond);

struct PathValue {
    std::string path;
    std::string text;
};

// 1,000 settings spread over the form's controls, as setting files and language files give
// them.
std::vector<std::pair<TComponent*, PathValue>> Settings(TForm* form) {
    const PathValue kinds[] = {
        {"Font.Name", "Tahoma"},  {"Caption", "Text"},       {"Color", "clRed"},
        {"Width", "121"},         {"Hint", "a hint"},        {"Font.Size", "10"},
        {"Visible", "True"},      {"Cursor", "crHandPoint"}, {"Tag", "7"},
        {"Font.Color", "clBlue"},
    };
    std::vector<std::pair<TComponent*, PathValue>> settings;
    // Components are picked by i % 300 and kinds by i % 10. Since 300 is a multiple of 10, each
    // component always gets the same kind. Component 5 gets settings 5, 305, 605 and 905, all of
    // them "Font.Size".
    for (int i = 0; i < 1000; ++i)
        settings.push_back({form->Components(i % form->ComponentCount()), kinds[i % 10]});
    return settings;
}

// Each pass resolves every path and converts every text again. Compare BM_SetPropValueByPath,
// which converts the texts once before timing.
void BM_SetPropTextByPath(benchmark::State& state) {
    TForm* form = BuildForm();
    auto settings = Settings(form);
    for (auto _ : state) {
        for (auto& [component, setting] : settings)
            SetPropText(component, setting.path, setting.text);
    }
    state.counters["per_op"] = benchmark::Counter(
        1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    TObject::Free(form);
}
BENCHMARK(BM_SetPropTextByPath)->Unit(benchmark::kMicrosecond);

void BM_SetPropValueByPath(benchmark::State& state) {
    TForm* form = BuildForm();
    auto settings = Settings(form);
    std::vector<Variant> values;
    // Each path is resolved and its text turned into a value outside the timed loop. This requires
    // every path to resolve on its component, since the Prop pointer is dereferenced. The loop
    // then measures path resolution and assignment only.
    for (auto& [component, setting] : settings)
        values.push_back(
            PropTextToValue(*ResolvePropPath(component, setting.path).Prop, setting.text));
    for (auto _ : state) {
        for (size_t i = 0; i < settings.size(); ++i)
            SetPropValue(settings[i].first, settings[i].second.path, values[i]);
    }
    state.counters["per_op"] = benchmark::Counter(
        1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    TObject::Free(form);
}
BENCHMARK(BM_SetPropValueByPath)->Unit(benchmark::kMicrosecond);

void BM_ListViewFillAndSort(benchmark::State& state) {
    // The count comes from Arg(1000) at registration.
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto lv = New<TListView>(nullptr);
        lv->Items()->BeginUpdate();
        for (int i = 0; i < count; ++i) {
            TListItem* item = lv->Items()->Add();
            // 7919 is prime and does not divide 1000, so the captions form a shuffled permutation
            // of 0 … 999. For example, i = 1 gives "919" and i = 2 gives "838", so the sort has
            // real work to do.
            item->SetCaption(std::to_string((i * 7919) % count));
            item->SubItems()->Add("row");
        }
        lv->Items()->EndUpdate();
        lv->AlphaSort();
        TObject::Free(lv);
    }
    state.counters["per_item"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListViewFillAndSort)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StringGridFill(benchmark::State& state) {
    for (auto _ : state) {
        auto grid = New<TStringGrid>(nullptr);
        grid->SetColCount(4);
        // Rows 1 to 499 are filled, leaving row 0 untouched. That makes 499 × 4 = 1,996 cells,
        // which is the figure the counter divides by.
        grid->SetRowCount(500);
        for (int r = 1; r < 500; ++r)
            for (int c = 0; c < 4; ++c)
                grid->SetCells(c, r, "cell");
        TObject::Free(grid);
    }
    state.counters["per_cell"] = benchmark::Counter(
        499 * 4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StringGridFill)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main. Unlike the other benchmark programs, it has no custom reporter and prints no
// ratio at the end.
BENCHMARK_MAIN();
