// The spreadsheet writers: a .xlsx export of 100,000 rows × 6 columns through the workbook
// automation object beside raw libxlsxwriter writing the same cells (constant memory), the
// .xls writer's rate in cells per second, and the heap the .xls writer needs at its peak
// beside the size of the data it writes. The ratios are printed at the end.
//
// A .xls sheet holds at most 65,536 rows (the writer refuses more), so the memory figure is
// taken over a full sheet, once with every text distinct (the shared string table's worst
// case) and once with texts that repeat as codes and names do.
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/heap_counter.h"
#include "bench/ratio_reporter.h"
#include "platform/db/client_data_set.h"
#include "platform/excel/excel_application.h"
#include "platform/excel/xls_filter.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/file_utils.h"

namespace {

using namespace kz;

// More rows than any .xls sheet can hold, so these runs go only through the .xlsx writers.
constexpr int kXlsxRows = 100000;
constexpr int kCols = 6;

// Three texts and three numbers: the six columns every writer in this file puts out, in this
// order.
struct Row {
    std::string code, name, city;
    double qty, price, amount;
};

// With distinct set, every row gets its own code and name. Otherwise the key cycles through
// 0..499: row 1234 gets key 234, giving "A100234" and "名称234". Cities always cycle through eight
// names, two of them non-ASCII.
std::vector<Row> MakeRows(int count, bool distinct) {
    static const char* cities[] = {"Oslo", "上海", "Pisa", "台北", "Lima", "Kyiv", "Riga", "Nice"};
    std::vector<Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        int key = distinct ? i : i % 500;
        rows.push_back({"A" + std::to_string(100000 + key), "名称" + std::to_string(key),
                        cities[i % 8], static_cast<double>(i % 1000), (i % 100000) / 100.0,
                        (i * 7919 % 10000000) / 100.0 + 0.005});
    }
    return rows;
}

// Built on the first call and shared by both .xlsx benchmarks.
const std::vector<Row>& XlsxRows() {
    static const std::vector<Row> rows = MakeRows(kXlsxRows, true);
    return rows;
}

// The data's own size: its texts' UTF-8 bytes and eight bytes a number.
int64_t DataBytes(const std::vector<Row>& rows) {
    // For example, "A100000", "名称0" and "Oslo" are 7 + 7 + 4 bytes; adding 24 for the three
    // numbers gives 42.
    int64_t n = 0;
    for (const Row& r : rows)
        n += static_cast<int64_t>(r.code.size() + r.name.size() + r.city.size()) + 3 * 8;
    return n;
}

std::string TempPath(const char* name) {
    return GetTempDirectory() + name;
}

void BM_XlsxRawLibxlsxwriter(benchmark::State& state) {
    const auto& rows = XlsxRows();
    std::string path = TempPath("bench_raw.xlsx");
    for (auto _ : state) {
        // In constant-memory mode libxlsxwriter flushes each row as it goes, so rows must be
        // written in increasing order, as this loop does.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        for (int r = 0; r < kXlsxRows; ++r) {
            const Row& row = rows[r];
            worksheet_write_string(ws, r, 0, row.code.c_str(), nullptr);
            worksheet_write_string(ws, r, 1, row.name.c_str(), nullptr);
            worksheet_write_string(ws, r, 2, row.city.c_str(), nullptr);
            worksheet_write_number(ws, r, 3, row.qty, nullptr);
            worksheet_write_number(ws, r, 4, row.price, nullptr);
            worksheet_write_number(ws, r, 5, row.amount, nullptr);
        }
        // workbook_close writes the file and frees the workbook; if it fails, the run is marked as
        // an error instead of reporting a time.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
    // Items are cells, so items_per_second is cells per second, the rate main compares.
    state.SetItemsProcessed(state.iterations() * kXlsxRows * kCols);
    DeleteFile(path);
}
BENCHMARK(BM_XlsxRawLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// As the export does it: for every cell the sheet's Cells, its Item(row, col), then Value.
void BM_XlsxAutomation(benchmark::State& state) {
    const auto& rows = XlsxRows();
    // Registering comes first, so that CreateOleObject can resolve "Excel.Application".
    RegisterExcelApplication();
    std::string path = TempPath("bench_automation.xlsx");
    for (auto _ : state) {
        Variant app = CreateOleObject("Excel.Application");
        std::vector<Variant> none;
        std::vector<Variant> one{Variant(1)};
        // The new workbook gets a single sheet.
        DispatchInvoke(app, "SheetsInNewWorkbook", DispatchKind::PropertyPut, one);
        Variant books = DispatchInvoke(app, "Workbooks", DispatchKind::PropertyGet, none);
        Variant book = DispatchInvoke(books, "Add", DispatchKind::Method, none);
        Variant sheet = DispatchInvoke(book, "ActiveSheet", DispatchKind::PropertyGet, none);
        std::vector<Variant> at(2);
        std::vector<Variant> value(1);
        // put asks for Cells again for every cell, as the export does, so each cell costs three
        // dispatches. The argument vectors at and value are reused rather than rebuilt per cell.
        auto put = [&](int r, int c, Variant v) {
            Variant cells = DispatchInvoke(sheet, "Cells", DispatchKind::PropertyGet, none);
            at[0] = Variant(r);
            at[1] = Variant(c);
            Variant cell = DispatchInvoke(cells, "Item", DispatchKind::PropertyGet, at);
            value[0] = std::move(v);
            DispatchInvoke(cell, "Value", DispatchKind::PropertyPut, value);
        };
        for (int r = 0; r < kXlsxRows; ++r) {
            const Row& row = rows[r];
            // Automation rows and columns count from 1, so data row r lands on sheet row r + 1.
            put(r + 1, 1, Variant(row.code));
            put(r + 1, 2, Variant(row.name));
            put(r + 1, 3, Variant(row.city));
            put(r + 1, 4, Variant(row.qty));
            put(r + 1, 5, Variant(row.price));
            put(r + 1, 6, Variant(row.amount));
        }
        std::vector<Variant> name{Variant(path)};
        DispatchInvoke(book, "SaveAs", DispatchKind::Method, name);
        DispatchInvoke(app, "Quit", DispatchKind::Method, none);
    }
    state.SetItemsProcessed(state.iterations() * kXlsxRows * kCols);
    DeleteFile(path);
}
BENCHMARK(BM_XlsxAutomation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The export of a data set as the program makes it: every record's fields in turn, texts as
// texts and numbers as numbers, through the sheet's Cells.Item(row, col).Value.
void ExportDataSet(TClientDataSet& ds, const std::string& path) {
    Variant app = CreateOleObject("Excel.Application");
    std::vector<Variant> none;
    Variant books = DispatchInvoke(app, "Workbooks", DispatchKind::PropertyGet, none);
    Variant book = DispatchInvoke(books, "Add", DispatchKind::Method, none);
    Variant sheet = DispatchInvoke(book, "ActiveSheet", DispatchKind::PropertyGet, none);
    std::vector<Variant> at(2);
    std::vector<Variant> value(1);
    int row = 1;
    // Controls stay disabled while the cursor walks the records, and are enabled again before the
    // workbook is saved.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next(), ++row) {
        int col = 1;
        for (TField* f : ds.Fields().List()) {
            Variant cells = DispatchInvoke(sheet, "Cells", DispatchKind::PropertyGet, none);
            at[0] = Variant(row);
            at[1] = Variant(col++);
            Variant cell = DispatchInvoke(cells, "Item", DispatchKind::PropertyGet, at);
            // Any field that is not ftString is written through AsFloat, so integer and float
            // fields alike become numbers.
            value[0] = f->DataType() == TFieldType::ftString ? Variant(f->AsString())
                                                             : Variant(f->AsFloat());
            DispatchInvoke(cell, "Value", DispatchKind::PropertyPut, value);
        }
    }
    ds.EnableControls();
    std::vector<Variant> name{Variant(path)};
    DispatchInvoke(book, "SaveAs", DispatchKind::Method, name);
    DispatchInvoke(app, "Quit", DispatchKind::Method, none);
}

// Heap at its peak while 1,000,000 records of a client data set go to a workbook, beside the
// heap the data set itself holds.
void BM_XlsxMemoryMillionRows(benchmark::State& state) {
    constexpr int kRows = 1000000;
    RegisterExcelApplication();
    // The source rows are built before and outside the peak measurement.
    const std::vector<Row> rows = MakeRows(kRows, true);
    std::unique_ptr<TClientDataSet> ds;
    // Peak's return value is discarded here; what is used is heap::current once the data set is
    // filled.
    heap::Peak([&] {
        ds = std::make_unique<TClientDataSet>(nullptr);
        ds->FieldDefs().Add("CODE", TFieldType::ftString, 10);
        ds->FieldDefs().Add("NAME", TFieldType::ftString, 20);
        ds->FieldDefs().Add("CITY", TFieldType::ftString, 10);
        ds->FieldDefs().Add("QTY", TFieldType::ftFloat);
        ds->FieldDefs().Add("PRICE", TFieldType::ftFloat);
        ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
        ds->CreateDataSet();
        // With change logging off, the appended records are held as data and not also as pending
        // changes.
        ds->LogChanges = false;
        std::vector<TField*> f = ds->Fields().List();
        for (const Row& r : rows) {
            ds->Append();
            f[0]->SetAsString(r.code);
            f[1]->SetAsString(r.name);
            f[2]->SetAsString(r.city);
            f[3]->SetAsFloat(r.qty);
            f[4]->SetAsFloat(r.price);
            f[5]->SetAsFloat(r.amount);
            ds->Post();
        }
    });
    // The heap reading after the fill serves as the data set's own size, the base of peak_ratio.
    int64_t own = heap::current;
    std::string path = TempPath("bench_million.xlsx");
    int64_t peak = 0;
    for (auto _ : state)
        peak = heap::Peak([&] { ExportDataSet(*ds, path); });
    state.counters["data_set_MB"] = static_cast<double>(own) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    // For example, a 300 MB peak against 150 MB held reports 2.0.
    state.counters["peak_ratio"] = static_cast<double>(peak) / static_cast<double>(own);
    DeleteFile(path);
    // The pointer is released and the data set freed through TObject::Free rather than by the
    // unique_ptr's delete.
    TObject::Free(ds.release());
}
BENCHMARK(BM_XlsxMemoryMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every cell goes through one TQRXLSFilter. StorePage runs after the last cell and before
// CloseStream.
void WriteXls(const std::vector<Row>& rows, const std::string& path) {
    TQRXLSFilter w;
    w.OpenStream(path);
    w.SetSheetName("CNTQ08");
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[r];
        w.WriteText(r, 0, row.code);
        w.WriteText(r, 1, row.name);
        w.WriteText(r, 2, row.city);
        w.WriteNumber(r, 3, row.qty);
        w.WriteNumber(r, 4, row.price);
        w.WriteNumber(r, 5, row.amount);
    }
    w.StorePage();
    w.CloseStream();
}

void BM_XlsWriter(benchmark::State& state) {
    // A full sheet: TQRXLSFilter::MaxRows rows, the most the writer accepts.
    static const std::vector<Row> rows = MakeRows(TQRXLSFilter::MaxRows, true);
    std::string path = TempPath("bench_writer.xls");
    for (auto _ : state)
        WriteXls(rows, path);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()) * kCols);
    DeleteFile(path);
}
BENCHMARK(BM_XlsWriter)->Unit(benchmark::kMillisecond);

// Shared by the two memory benchmarks; distinct chooses between unique texts and texts that repeat
// every 500 rows.
void XlsMemory(benchmark::State& state, bool distinct) {
    const std::vector<Row> rows = MakeRows(TQRXLSFilter::MaxRows, distinct);
    std::string path = TempPath("bench_memory.xls");
    int64_t peak = 0;
    for (auto _ : state)
        peak = heap::Peak([&] { WriteXls(rows, path); });
    // The divisor of peak_ratio is the size of the written data as DataBytes counts it, not the
    // size of the file.
    int64_t data = DataBytes(rows);
    state.counters["data_MB"] = static_cast<double>(data) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_ratio"] = static_cast<double>(peak) / static_cast<double>(data);
    DeleteFile(path);
}
void BM_XlsMemoryDistinctTexts(benchmark::State& state) {
    XlsMemory(state, true);
}
void BM_XlsMemoryRepeatedTexts(benchmark::State& state) {
    XlsMemory(state, false);
}
BENCHMARK(BM_XlsMemoryDistinctTexts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XlsMemoryRepeatedTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Rates as the table prints them (cells per CPU second), and by the wall clock.
    auto rate = [&](const std::string& prefix) {
        for (const auto& [key, value] : reporter.counters)
            if (key.rfind(prefix, 0) == 0 && key.find("items_per_second") != std::string::npos)
                return value;
        return 0.0;
    };
    // A prefix match is used because benchmarks with fixed iterations report their names with a
    // suffix such as "/iterations:3".
    auto wall = [&](const std::string& prefix) {
        for (const auto& [name, value] : reporter.times)
            if (name.rfind(prefix, 0) == 0) return value;
        return 0.0;
    };
    double raw = rate("BM_XlsxRawLibxlsxwriter");
    double automation = rate("BM_XlsxAutomation");
    if (raw > 0 && automation > 0) {
        std::printf(
            "\n.xlsx rate through the automation object / raw libxlsxwriter = %.2fx"
            " (wall clock %.2fx)  (goal >= 0.8x)\n",
            automation / raw, wall("BM_XlsxRawLibxlsxwriter") / wall("BM_XlsxAutomation"));
    }
    // One pass over all counters prints the .xls rate, every peak_ratio, and the data set's own
    // size in MB.
    for (const auto& [key, value] : reporter.counters) {
        if (key.rfind("BM_XlsWriter", 0) == 0 && key.find("items_per_second") != std::string::npos)
            std::printf(".xls writer: %.0f cells/s  (goal >= 1,000,000)\n", value);
        if (key.find("peak_ratio") != std::string::npos)
            std::printf("%-60s = %.2fx the data  (goal < 2x)\n", key.c_str(), value);
        if (key.find("data_set") != std::string::npos)
            std::printf("%-60s = %.1f MB\n", key.c_str(), value);
    }
    benchmark::Shutdown();
    return 0;
}
