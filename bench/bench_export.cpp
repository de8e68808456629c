// The spreadsheet exports of the single-table module beside the bare writers: 100,000 rows of
// six columns through ExportToExcel against the same cells written straight through the
// spreadsheet application's automation objects, and the plain .xls export against the .xls
// stream writer (65,535 rows, the most a sheet of that format holds). The module's runs
// include the status window (headless) and the data set's traversal. Ratios at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "framework/data/brokers.h"
#include "framework/data/dm_single.h"
#include "framework/forms/show_status.h"
#include "framework/output/ole_excel.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field_factory.h"
#include "platform/excel/excel_application.h"
#include "platform/excel/xls_filter.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/extctrls.h"

namespace {

using namespace kz;

// kXlsRows is one less than the sheet maximum, because every .xls run writes a header row at row 0
// before the data.
constexpr int kAutomationRows = 100000;
constexpr int kXlsRows = TQRXLSFilter::MaxRows - 1;

// A per-process folder under the temp directory, created on the first call. Its path ends in "/",
// so file names can be appended directly.
std::string Folder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("kz_bench_export_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return folder;
}

// Empties the folder after every run, so each export writes into an empty folder; the folder
// itself stays until main removes it.
void Clear() {
    std::filesystem::remove_all(Folder() + "c_data");
    for (const auto& e : std::filesystem::directory_iterator(Folder()))
        std::filesystem::remove_all(e.path());
}

// Adapts a status window to IExportProgress and owns it: the window has no owner, and the
// destructor closes the progress before freeing it.
class Progress : public IExportProgress {
  public:
    Progress() : window_(New<TfrmShowStatus>(nullptr)) {}
    ~Progress() override {
        window_->CloseProgress();
        TObject::Free(window_);
    }
    void ShowProgress(const std::string& text, int min, int max) override {
        window_->ShowProgress(text, min, max);
    }
    void SetProgressMax(int max) override { window_->StatusBar->SetMaxValue(max); }
    void StepProgress() override { window_->StepProgress(); }
    // Cancellation is read as the window no longer being visible.
    bool ProgressCancelled() override { return !window_->Visible(); }

  private:
    TfrmShowStatus* window_;
};

// Answers every owner query with fixed values: sorting allowed, nothing selected, colours off,
// program code "CNTQ08", settings kept under Folder(), and each export gets a new Progress.
class Form : public TComponent, public ISingleDataOwner {
  public:
    Form() : TComponent(nullptr) {}
    bool SortAllowed() const override { return true; }
    bool CurrentRecordSelected() const override { return false; }
    void MultiSelectedCreated(TField*) override {}
    std::string ProgramCode() const override { return "CNTQ08"; }
    std::vector<TUserFieldDefinition> UserFieldDefinitions() const override { return {}; }
    bool ColourManageOn() const override { return false; }
    void RefreshColourData(bool) override {}
    void ResetColours() override {}
    Variant CurrentKeyValues() const override { return {}; }
    void TakeColours(TDataSet*) override {}
    bool StartParamPending() const override { return false; }
    // Any message box the export raises is answered mrNo without being shown.
    TModalResult OwnerMessageBox(const std::string&, TMsgDlgType, TMsgDlgButtons) override {
        return mrNo;
    }
    std::unique_ptr<IExportProgress> CreateExportProgress() override {
        return std::make_unique<Progress>();
    }
    std::string ConfigDir() const override { return Folder(); }
};

struct Cell {
    std::string code, name, note;
    int qty;
    double price, amount;
};

// Row i is deterministic. For example, i = 3 gives qty 21 - 300 = -279, price 237.57, amount
// -3141.87 and note "note 3"; rows not divisible by 3 get "备注". Names repeat every 977 rows, and
// the amount is never positive.
Cell RowAt(int i) {
    return {"ITEM" + std::to_string(100000 + i),
            "物料名称" + std::to_string(i % 977),
            i % 3 ? "备注" : "note " + std::to_string(i),
            i * 7 % 1000 - 300,
            (i * 7919 % 100000) / 100.0,
            -(i * 104729 % 10000000) / 100.0};
}

// A module of its own for each size, with its data set filled once.
struct Fixture {
    // Each size gets its own module, owned by form, with brokers attached before any field is
    // created.
    explicit Fixture(int rows) : brokers(nullptr) {
        RegisterExcelApplication();
        brokers.ProgramID = "CNTQ08";
        brokers.UserID = "DS";
        dm = New<TdmSingle>(&form);
        dm->Brokers = &brokers;
        // PRICE and AMT get two decimals, matching the "#,##0.00_ " format of the bare automation
        // run.
        dm->DecimalPlaces[0] = {"PRICE", 2};
        dm->DecimalPlaces[1] = {"AMT", 2};
        TClientDataSet* cds = dm->cdsMain;
        const std::pair<const char*, TFieldType> fields[] = {
            {"CODE", TFieldType::ftString}, {"NAME", TFieldType::ftString},
            {"QTY", TFieldType::ftInteger}, {"PRICE", TFieldType::ftFloat},
            {"AMT", TFieldType::ftFloat},   {"NOTE", TFieldType::ftString}};
        for (const auto& [name, type] : fields) {
            // Each field is created with dm as its owner and attached to cdsMain, so the module's
            // data set has exactly these six fields.
            TField* f = CreateFieldOfType(type, dm);
            f->SetFieldName(name);
            if (type == TFieldType::ftString) f->SetSize(30);
            f->SetDataSet(cds);
        }
        cds->CreateDataSet();
        // Whatever new-record handler is assigned is cleared, so Append fills only the values set
        // below.
        cds->OnNewRecord = {};
        cds->DisableControls();
        for (int i = 0; i < rows; ++i) {
            const Cell c = RowAt(i);
            cds->Append();
            cds->Fields()[0]->SetAsString(c.code);
            cds->Fields()[1]->SetAsString(c.name);
            cds->Fields()[2]->SetAsInteger(c.qty);
            cds->Fields()[3]->SetAsFloat(c.price);
            cds->Fields()[4]->SetAsFloat(c.amount);
            cds->Fields()[5]->SetAsString(c.note);
            cds->Post();
        }
        // After merging, the rows count as loaded data rather than pending inserts when the
        // exports run.
        cds->MergeChangeLog();
        cds->EnableControls();
    }
    Form form;
    TBrokers brokers;
    TdmSingle* dm = nullptr;
};

Fixture& Data(int rows) {
    static Fixture automation(kAutomationRows);
    static Fixture xls(kXlsRows);
    return rows == kAutomationRows ? automation : xls;
}

void BM_AutomationBare(benchmark::State& state) {
    RegisterExcelApplication();
    const char* labels[] = {"CODE", "NAME", "QTY", "PRICE", "AMT", "NOTE"};
    for (auto _ : state) {
        Variant app = CreateOleObject("Excel.Application");
        app.SetProperty("SheetsInNewWorkbook", Variant(1));
        Variant book = app.GetProperty("WorkBooks").Call("Add");
        Variant sheet = book.GetProperty("ActiveSheet");
        sheet.SetProperty("Name", Variant("CNTQ08"));
        // Cells is fetched once per workbook and reused for every cell.
        Variant cells = sheet.GetProperty("Cells");
        auto put = [&](int r, int c, const char* format, const Variant& v) {
            Variant cell = cells.Call("Item", {Variant(r), Variant(c)});
            // Data cells get "@" for text and numeric formats for numbers; header cells get no
            // format.
            if (format) cell.SetProperty("NumberFormatLocal", Variant(format));
            cell.SetProperty("Value", v);
        };
        for (int c = 0; c < 6; ++c)
            put(1, c + 1, nullptr, Variant(labels[c]));
        // Row 1 holds the labels, so data row i is written at sheet row i + 2.
        for (int i = 0; i < kAutomationRows; ++i) {
            const Cell x = RowAt(i);
            put(i + 2, 1, "@", Variant(x.code));
            put(i + 2, 2, "@", Variant(x.name));
            put(i + 2, 3, "0_ ", Variant(x.qty));
            put(i + 2, 4, "#,##0.00_ ", Variant(x.price));
            put(i + 2, 5, "#,##0.00_ ", Variant(x.amount));
            put(i + 2, 6, "@", Variant(x.note));
        }
        book.Call("SaveAs", {Variant(Folder() + "bare.xlsx")});
        app.Call("Quit");
        // Clearing inside the loop keeps files from piling up; the module runs clear in the same
        // place, so both sides pay for it.
        Clear();
    }
}
BENCHMARK(BM_AutomationBare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportToExcel(benchmark::State& state) {
    Fixture& f = Data(kAutomationRows);
    for (auto _ : state) {
        // A false return marks the run as an error, so no ratio is reported from a failed export.
        if (!f.dm->ExportToExcel(f.dm->cdsMain, &f.form, true)) state.SkipWithError("failed");
        Clear();
    }
}
BENCHMARK(BM_ExportToExcel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_XlsBare(benchmark::State& state) {
    const char* labels[] = {"CODE", "NAME", "QTY", "PRICE", "AMT", "NOTE"};
    for (auto _ : state) {
        TQRXLSFilter w;
        w.OpenStream(Folder() + "bare.xls");
        w.SetSheetName("CNTQ08");
        for (int c = 0; c < 6; ++c)
            w.WriteText(0, c, labels[c]);
        // Row 0 holds the labels, so the last data row lands at index kXlsRows, the final row of
        // the sheet.
        for (int i = 0; i < kXlsRows; ++i) {
            const Cell x = RowAt(i);
            w.WriteText(i + 1, 0, x.code);
            w.WriteText(i + 1, 1, x.name);
            w.WriteNumber(i + 1, 2, x.qty);
            w.WriteNumber(i + 1, 3, x.price);
            w.WriteNumber(i + 1, 4, x.amount);
            w.WriteText(i + 1, 5, x.note);
        }
        w.StorePage();
        w.CloseStream();
        Clear();
    }
}
BENCHMARK(BM_XlsBare)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ExportToXlsFile(benchmark::State& state) {
    Fixture& f = Data(kXlsRows);
    for (auto _ : state) {
        if (!f.dm->ExportToXlsFile(f.dm->cdsMain, &f.form, false)) state.SkipWithError("failed");
        Clear();
    }
}
BENCHMARK(BM_ExportToXlsFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kz::bench::RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    // Prefix matching absorbs name suffixes such as "/iterations:3/real_time". Every matching pair
    // is printed, normally exactly one.
    auto ratio = [&](const char* module, const char* bare, const char* what) {
        for (const auto& [name, time] : t)
            if (name.rfind(module, 0) == 0)
                for (const auto& [bareName, bareTime] : t)
                    if (bareName.rfind(bare, 0) == 0)
                        std::printf("%s: %.2fx the bare writer (goal <= 1.3x)\n", what,
                                    time / bareTime);
    };
    ratio("BM_ExportToExcel", "BM_AutomationBare", "ExportToExcel, 100,000 rows x 6");
    ratio("BM_ExportToXlsFile", "BM_XlsBare", "ExportToXlsFile, 65,535 rows x 6");
    // Removes the per-process folder and anything the exports left in it.
    std::filesystem::remove_all(Folder());
    benchmark::Shutdown();
    return 0;
}
