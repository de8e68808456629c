// TdmSingle: the exports of a data set to a spreadsheet, through the spreadsheet application
// (with cell formats) or straight into an .xls file (without), with the status window, the
// folder below the configuration directory and the offer to open the result.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/data/brokers.h"
#include "framework/data/dm_single.h"

#include "framework/data/generation.h"
#include "framework/data/keystone_ini.h"
#include "framework/data/lang_message.h"
#include "framework/data/libstrs.h"
#include "framework/output/ole_excel.h"
#if KZ_GENERATION != 6
#include "framework/output/xls_export.h"
#endif
#include "platform/db/numeric_fields.h"
#include "platform/db/string_fields.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

namespace {

// How often an export asks whether the user closed its window: often enough to stop at once,
// rarely enough to cost nothing.
constexpr int kCancelCheckRows = 32;

bool IsIntegerType(TFieldType type) {
    return type == TFieldType::ftSmallint || type == TFieldType::ftInteger ||
           type == TFieldType::ftWord || type == TFieldType::ftAutoInc ||
           type == TFieldType::ftLargeint;
}

bool IsFloatType(TFieldType type) {
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency ||
           type == TFieldType::ftBCD;
}

std::string Fill(const std::string& pattern, const std::string& value) {
    return StringReplaceAll(pattern, "%s", value);
}

// The data set comes back to its record and its controls wake, however the pass ends.
class TPositionScope {
  public:
    explicit TPositionScope(TDataSet* dataSet) : dataSet_(dataSet), place_(dataSet->GetBookmark()) {
        dataSet_->DisableControls();
    }
    ~TPositionScope() {
        try {
            if (dataSet_->BookmarkValid(place_)) dataSet_->GotoBookmark(place_);
        } catch (...) {
            // The record may be gone; the data set stays where the export left it.
        }
        dataSet_->EnableControls();
    }
    TPositionScope(const TPositionScope&) = delete;
    TPositionScope& operator=(const TPositionScope&) = delete;

  private:
    TDataSet* dataSet_;
    TBookmark place_;
};

// The visible fields, in data-set order, with the combo box that names a coded field's values;
// or, when the form gives the columns as the user sees them, those with their titles and
// widths.
struct TExportColumn {
    TField* Field;
    bool Coded;
    std::string Title;
    int Width = 0;
};

std::vector<TExportColumn> ExportColumns(TDataSet* dataSet,
                                         const std::vector<TExportViewColumn>* view = nullptr) {
    std::vector<TExportColumn> columns;
    auto* cds = As<TClientDataSet>(dataSet);
    auto coded = [cds](const TField* f) {
        std::string kind, params;
        return cds && cds->FindControlType(f->FieldName(), kind, params) &&
               SameText(Trim(kind), "CustomEdit");
    };
    if (view) {
        for (const TExportViewColumn& v : *view)
            if (v.Field && v.Field->DataSet() == dataSet)
                columns.push_back({v.Field, coded(v.Field), v.Title, v.Width});
        return columns;
    }
    for (TField* f : dataSet->Fields().List())
        if (f->Visible()) columns.push_back({f, coded(f), f->DisplayLabel()});
    return columns;
}

// The columns as the form shows them when it gives them (view filled, true); false for the
// data set's visible fields.
bool ViewOf(ISingleDataOwner* owner, TDataSet* dataSet, std::vector<TExportViewColumn>& view) {
    return owner && owner->ExportView(dataSet, view) && !view.empty();
}

// A number whose shown text is more than the number (a mark before it) is written as it is
// shown when the export follows the user's view.
bool ShownAsText(TField* f) {
    const std::string shown = f->DisplayText();
    return !shown.empty() && !std::isdigit(static_cast<unsigned char>(shown[0])) &&
           shown[0] != '-' && shown[0] != '+' && shown[0] != '.';
}

// The combo box on the owning form that names a coded field's values, or nullptr.
TwwDBCustomComboBox* CodedCombo(TDataSet* dataSet, TComponent* ownerForm,
                                const std::string& fieldName) {
    auto* cds = As<TClientDataSet>(dataSet);
    if (!cds || !ownerForm) return nullptr;
    std::string kind, params;
    if (!cds->FindControlType(fieldName, kind, params) || !SameText(Trim(kind), "CustomEdit"))
        return nullptr;
    const std::string name = Trim(params.substr(0, params.find(';')));
    return As<TwwDBCustomComboBox>(ownerForm->FindComponent(name));
}

// Sets text to the name the combo's items give displayText; leaves it alone when none does.
void ComboName(const TStrings& items, const std::string& displayText, std::string& text) {
    // A line whose stored value is the text itself wins over one that merely contains it
    // ("2" is the value of "2.主档单身", not of "12.其他").
    int found = -1;
    for (int i = 0; i < items.Count() && found < 0; ++i) {
        const std::string& item = items[i];
        const size_t tab = item.find('\t');
        if (tab != std::string::npos && Trim(item.substr(tab + 1)) == displayText) found = i;
    }
    for (int i = 0; i < items.Count() && found < 0; ++i)
        if (items[i].find(displayText) != std::string::npos) found = i;
    if (found >= 0) text = items[found].substr(0, items[found].find('\t'));
}

#if KZ_GENERATION != 6
// How a column of the .xls export is read, settled once before the rows.
enum class TXlsCell {
    Integer,       // an integer field of a known class: its value as a whole number
    Float,         // a float or currency field of a known class
    Bcd,           // a BCD field
    Number,        // another numeric field: through its own conversion
    MarkedNumber,  // a number the view may show with a mark: as shown when marked
    Boolean,       // "Y" or "N"
    StoredText,    // a plain string field: its text where the data set keeps it
    Text           // the display text
};

struct TXlsColumn {
    TField* Field;
    TXlsCell Kind;
    bool Coded;
    std::string Title;
};

TXlsCell XlsCellOf(const TField* f) {
    const TFieldType type = f->DataType();
    const TClass* cls = f->ClassType();
    if (IsIntegerType(type))
        return cls == &TIntegerField::StaticClass() || cls == &TSmallintField::StaticClass() ||
                       cls == &TWordField::StaticClass() || cls == &TAutoIncField::StaticClass() ||
                       cls == &TLargeintField::StaticClass()
                   ? TXlsCell::Integer
                   : TXlsCell::Number;
    if (IsFloatType(type)) {
        if (cls == &TFloatField::StaticClass() || cls == &TCurrencyField::StaticClass())
            return TXlsCell::Float;
        return cls == &TBCDField::StaticClass() ? TXlsCell::Bcd : TXlsCell::Number;
    }
    if (type == TFieldType::ftBoolean) return TXlsCell::Boolean;
    // A string field without a text handler shows the text it holds.
    if ((cls == &TStringField::StaticClass() || cls == &TWideStringField::StaticClass()) &&
        !f->OnGetText)
        return TXlsCell::StoredText;
    return TXlsCell::Text;
}
#endif

}  // namespace

// The coded fields of one export: each field's combo box is found once and each stored value
// named once, however many rows hold it. It stands on the module for the data pass, where
// ExportDisplayText reads through it; a combo box freed meanwhile is forgotten.
class TExportCodes : public TComponent {
  public:
    TExportCodes(TdmSingle* module, TDataSet* dataSet, TComponent* ownerForm)
        : TComponent(nullptr),
          module_(module),
          outer_(module->exportCodes_),
          dataSet_(dataSet),
          ownerForm_(ownerForm) {
        module_->exportCodes_ = this;
    }
    ~TExportCodes() override { module_->exportCodes_ = outer_; }
    TExportCodes(const TExportCodes&) = delete;
    TExportCodes& operator=(const TExportCodes&) = delete;

    // False when the arguments are not those of this export.
    bool Name(TDataSet* dataSet, TComponent* ownerForm, const std::string& fieldName,
              const std::string& displayText, std::string& text) {
        if (dataSet != dataSet_ || ownerForm != ownerForm_) return false;
        auto [at, added] = fields_.try_emplace(fieldName);
        TCodedField& coded = at->second;
        if (added) {
            coded.Combo = CodedCombo(dataSet, ownerForm, fieldName);
            if (coded.Combo) coded.Combo->FreeNotification(this);
        }
        if (!coded.Combo) return true;
        if (auto known = coded.Names.find(displayText); known != coded.Names.end()) {
            text = known->second;
            return true;
        }
        // text and displayText may be one string.
        std::string name = displayText;
        ComboName(*coded.Combo->Items(), displayText, name);
        // A field of (nearly) all different values gains nothing from remembering them.
        if (coded.Names.size() < kMaxNames) coded.Names.emplace(displayText, name);
        text = std::move(name);
        return true;
    }

  protected:
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation != opRemove) return;
        for (auto& [name, coded] : fields_)
            if (coded.Combo == component) {
                // Later rows find whatever the form has by then.
                fields_.erase(name);
                break;
            }
    }

  private:
    static constexpr size_t kMaxNames = 4096;
    struct TCodedField {
        TwwDBCustomComboBox* Combo = nullptr;
        std::unordered_map<std::string, std::string> Names;
    };
    TdmSingle* module_;
    TExportCodes* outer_;
    TDataSet* dataSet_;
    TComponent* ownerForm_;
    std::map<std::string, TCodedField, std::less<>> fields_;
};

namespace {

#if KZ_GENERATION != 6
// Writes the cells of one data row of the .xls export, read where the row stands.
class TXlsRowWriter {
  public:
    // view: the columns as the user sees them, or null for the visible fields.
    TXlsRowWriter(TdmSingle& module, TXLSExport& writer, TDataSet* dataSet, TComponent* ownerForm,
                  const std::vector<TExportViewColumn>* view)
        : module_(module), writer_(writer), dataSet_(dataSet), ownerForm_(ownerForm) {
        for (const TExportColumn& c : ExportColumns(dataSet, view)) {
            // A number shown with a mark is written as shown when the export follows the view.
            const TXlsCell kind = view && IsNumericType(c.Field->DataType()) && c.Field->OnGetText
                                      ? TXlsCell::MarkedNumber
                                      : XlsCellOf(c.Field);
            columns_.push_back({c.Field, kind, c.Coded, c.Title});
        }
    }

    void WriteHeader() {
        int col = 0;
        for (const TXlsColumn& c : columns_)
            writer_.WriteText(0, col++, c.Title);
    }

    // viewRow is the data set's row being read (TReadRowScope), row the sheet's.
    void WriteRow(int row, int viewRow) {
        int col = -1;
        for (const TXlsColumn& c : columns_) {
            ++col;
            TField* f = c.Field;
            switch (c.Kind) {
                case TXlsCell::Integer:
                case TXlsCell::Float:
                case TXlsCell::Bcd: {
                    // One read of the value; the conversion is the field class's own.
                    const Variant v = f->GetData();
                    if (v.IsEmptyOrNull()) break;
                    const double number = c.Kind == TXlsCell::Integer
                                              ? static_cast<double>(v.AsInt64())
                                          : c.Kind == TXlsCell::Float ? v.AsDouble()
                                                                      : v.AsCurrency().ToDouble();
                    writer_.WriteNumber(row, col, number);
                    break;
                }
                case TXlsCell::Number:
                    if (!f->IsNull()) writer_.WriteNumber(row, col, f->AsFloat());
                    break;
                case TXlsCell::MarkedNumber:
                    if (f->IsNull()) break;
                    if (ShownAsText(f))
                        writer_.WriteText(row, col, f->DisplayText());
                    else
                        writer_.WriteNumber(row, col, f->AsFloat());
                    break;
                case TXlsCell::Boolean:
                    if (!f->IsNull()) writer_.WriteText(row, col, f->AsBoolean() ? "Y" : "N");
                    break;
                case TXlsCell::StoredText:
                case TXlsCell::Text: {
                    std::string_view text;
                    if (c.Kind != TXlsCell::StoredText ||
                        !dataSet_->StoredTextAt(*f, viewRow, text)) {
                        shown_ = f->DisplayText();
                        text = shown_;
                    }
                    if (c.Coded) {
                        if (text.data() != shown_.data()) shown_.assign(text);
                        module_.ExportDisplayText(dataSet_, ownerForm_, named_, shown_,
                                                  f->FieldName());
                        text = named_;
                    }
                    if (!text.empty()) writer_.WriteText(row, col, text);
                    break;
                }
            }
        }
    }

  private:
    TdmSingle& module_;
    TXLSExport& writer_;
    TDataSet* dataSet_;
    TComponent* ownerForm_;
    std::vector<TXlsColumn> columns_;
    std::string shown_, named_;
};
#endif

}  // namespace

// ---- shared steps -----------------------------------------------------------------------------

ISingleDataOwner* TdmSingle::ExportOwner(TComponent* ownerForm) const {
    if (auto* owner = dynamic_cast<ISingleDataOwner*>(ownerForm)) return owner;
    return SingleOwner();
}

TModalResult TdmSingle::Message(TComponent* ownerForm, const std::string& text, TMsgDlgType type,
                                TMsgDlgButtons buttons) const {
    ISingleDataOwner* owner = ExportOwner(ownerForm);
    if (owner) return owner->OwnerMessageBox(text, type, buttons);
    return MessageDlg(text, type, buttons);
}

std::unique_ptr<IExportProgress> TdmSingle::Progress(TComponent* ownerForm) const {
    ISingleDataOwner* owner = ExportOwner(ownerForm);
    return owner ? owner->CreateExportProgress() : nullptr;
}

std::string TdmSingle::ExportFolder(TComponent* ownerForm, bool fixedTexts) {
    ISingleDataOwner* owner = ExportOwner(ownerForm);
    std::string dir = owner ? owner->ConfigDir() : std::string();
    if (dir.empty()) {
        TKeystoneIniC settings;
        settings.LoadSettings();
        dir = settings.IniDir;
    }
    dir = StringReplaceAll(dir, "\\", "/");
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string folder = dir + "c_data/" + SafePathPart(Brokers ? Brokers->UserID : std::string());
    if (DirectoryExists(folder) || ForceDirectories(folder)) return folder;
    const std::string text =
        fixedTexts ? "创建目录：" + folder + " 失败!"
                   : Fill(GetLangMessage(false, kLangSection, "sCreateDirError", "创建目录%s失败!"),
                          folder);
    Message(ownerForm, text, mtError, TMsgDlgButtons{mbOK});
    return {};
}

std::string TdmSingle::ExportFileName(const std::string& folder,
                                      const std::string& extension) const {
    const std::string base = folder + "/" +
                             SafePathPart(Brokers ? Brokers->ProgramID : std::string("Export")) +
                             "_" + FormatDateTime("yyyymmddhhnnss", Now());
    // Two exports within a second must not overwrite each other.
    std::string name = base + extension;
    for (int n = 2; FileExists(name) || FileExists(name + "x"); ++n) {
        name = base;
        name.append("_").append(IntToStr(n)).append(extension);
    }
    return name;
}

void TdmSingle::FetchAll(TDataSet* dataSet) {
    if (auto* cds = As<TClientDataSet>(dataSet); cds && cds->Active())
        while (!cds->AllFetched() && cds->GetNextPacket() > 0) {
        }
    dataSet->First();
}

void TdmSingle::ExportDisplayText(TDataSet* dataSet, TComponent* ownerForm, std::string& text,
                                  const std::string& displayText, const std::string& fieldName) {
    text = displayText;
    if (!As<TClientDataSet>(dataSet) || !ownerForm || displayText.empty()) return;
    if (exportCodes_ && exportCodes_->Name(dataSet, ownerForm, fieldName, displayText, text))
        return;
    if (auto* combo = CodedCombo(dataSet, ownerForm, fieldName))
        ComboName(*combo->Items(), displayText, text);
}

// ---- through the spreadsheet application -----------------------------------------------------

bool TdmSingle::ExportToExcel(TDataSet* dataSet, TComponent* ownerForm, bool formatNumbers) {
    return RunAutomationExport(dataSet, ownerForm, formatNumbers, false);
}

bool TdmSingle::ExportToExcelFixedTexts(TDataSet* dataSet, TComponent* ownerForm) {
    return RunAutomationExport(dataSet, ownerForm, false, true);
}

bool TdmSingle::RunAutomationExport(TDataSet* dataSet, TComponent* ownerForm, bool formatNumbers,
                                    bool fixedTexts) {
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return true;
    auto text = [fixedTexts](const char* id, const char* def) {
        return fixedTexts ? std::string(def) : GetLangMessage(false, kLangSection, id, def);
    };
    auto drop = [this] {
        try {
            OLEExcel1->Connect(false);
        } catch (const std::exception&) {
            // The application is let go of all the same.
        }
    };
    try {
        OLEExcel1->Connect(true);
        OLEExcel1->SetVisible(false);
        OLEExcel1->NewWorkbook();
        OLEExcel1->SetSheetName(Brokers ? Brokers->ProgramID : std::string("Sheet1"));
    } catch (const std::exception&) {
        drop();
        Message(ownerForm, text("sFailedCreateExcell", "创建新的 EXCEL 文件"), mtError,
                TMsgDlgButtons{mbOK});
        return true;
    }

    bool cancelled = false;
    std::string failure;
    {
        TPositionScope position(dataSet);
        std::unique_ptr<IExportProgress> progress = Progress(ownerForm);
        TExportCodes codes(this, dataSet, ownerForm);
        try {
            if (progress)
                progress->ShowProgress(text("sConvertStat", "查询结果转 Excel 文件进度"), 0,
                                       dataSet->RecordCount());
            FetchAll(dataSet);
            if (progress) progress->SetProgressMax(dataSet->RecordCount());
            // The form may give the columns as the user sees them; the sheet then also keeps
            // its title row in view and filters on it.
            std::vector<TExportViewColumn> view;
            const bool asSeen = ViewOf(ExportOwner(ownerForm), dataSet, view);
            const std::vector<TExportColumn> columns =
                ExportColumns(dataSet, asSeen ? &view : nullptr);
            const std::string percentMask = PercentFieldEditMask();
            int col = 0;
            for (const TExportColumn& c : columns) {
                OLEExcel1->PutText(1, ++col, nullptr, false, Variant(c.Title));
                if (c.Width > 0) {
                    std::vector<Variant> which{Variant(col)};
                    DispatchInvoke(OLEExcel1->Sheet(), "Columns", DispatchKind::PropertyGet, which)
                        .SetProperty("ColumnWidth", Variant(c.Width));
                }
            }
            int row = 1;
            for (; !dataSet->Eof(); dataSet->Next()) {
                if (progress) {
                    progress->StepProgress();
                    if (row % kCancelCheckRows == 0 && progress->ProgressCancelled()) {
                        cancelled = true;
                        break;
                    }
                }
                ++row;
                col = 0;
                for (const TExportColumn& c : columns) {
                    ++col;
                    TField* f = c.Field;
                    const TFieldType type = f->DataType();
                    try {
                        if (f->IsNull() && (IsNumericType(type) || type == TFieldType::ftBoolean))
                            continue;
                        if (asSeen && IsNumericType(type) && ShownAsText(f)) {
                            OLEExcel1->PutText(row, col, nullptr, true, Variant(f->DisplayText()));
                        } else if (IsIntegerType(type) && !fixedTexts) {
                            OLEExcel1->Decimals = 0;
                            OLEExcel1->PutInteger(row, col, true, Variant(f->AsLargeInt()));
                        } else if (type == TFieldType::ftFixedChar ||
                                   (fixedTexts && IsNumericType(type))) {
                            OLEExcel1->PutText(row, col, nullptr, true, Variant(f->DisplayText()));
                        } else if (type == TFieldType::ftString ||
                                   type == TFieldType::ftWideString) {
                            std::string shown = f->DisplayText();
                            if (c.Coded)
                                ExportDisplayText(dataSet, ownerForm, shown, shown, f->FieldName());
                            OLEExcel1->PutText(row, col, nullptr, true, Variant(shown));
                        } else if (type == TFieldType::ftBoolean) {
                            OLEExcel1->PutText(row, col, nullptr, true,
                                               Variant(f->AsBoolean() ? "Y" : "N"));
                        } else if (IsFloatType(type)) {
                            if (!f->EditMask.empty() && f->EditMask == percentMask) {
                                OLEExcel1->PutText(row, col, nullptr, true,
                                                   Variant(f->DisplayText()));
                            } else if (formatNumbers) {
                                const int decimals = GetDecimals(f->FieldName(), 7);
                                if (decimals >= 0)
                                    OLEExcel1->Decimals = static_cast<uint16_t>(decimals);
                                OLEExcel1->PutFloat(row, col, nullptr, decimals >= 0, f->AsFloat());
                            } else {
                                OLEExcel1->PutText(row, col, nullptr, true, Variant(f->AsString()));
                            }
                        }
                    } catch (const std::exception&) {
                        try {
                            Variant cell = OLEExcel1->Sheet().GetProperty("Cells").Call(
                                "Item", {Variant(row), Variant(col)});
                            cell.GetProperty("Font").SetProperty("ColorIndex", Variant(3));
                            cell.SetProperty("Value", Variant("Error!"));
                        } catch (const std::exception&) {
                            // The cell stays empty; the export goes on.
                        }
                    }
                }
            }
            if (!cancelled && progress && progress->ProgressCancelled()) cancelled = true;
            if (asSeen && !cancelled && !columns.empty()) {
                OLEExcel1->Sheet().Call("FreezePanes", {Variant(1), Variant(0)});
                OLEExcel1->Sheet().Call("AutoFilter", {Variant(1), Variant(1), Variant(row),
                                                       Variant(static_cast<int>(columns.size()))});
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty() || cancelled) {
        drop();
        if (!failure.empty()) Message(ownerForm, failure, mtError, TMsgDlgButtons{mbOK});
        return false;
    }

    const std::string folder = ExportFolder(ownerForm, fixedTexts);
    if (folder.empty()) {
        drop();
        return true;
    }
    const std::string path = ExportFileName(folder, ".xlsx");
    try {
        OLEExcel1->SaveAs(path);
    } catch (const std::exception&) {
        drop();
        Message(ownerForm,
                fixedTexts ? "保存为---->  " + path + " 失败!"
                           : Fill(text("sSaveAsError", "保存为----> %s 失败!"), path),
                mtError, TMsgDlgButtons{mbOK});
        return true;
    }
    const std::string saved =
        OLEExcel1->SavedFileName().empty() ? path : OLEExcel1->SavedFileName();
    const std::string question =
        fixedTexts ? "转出文档: \r" + saved + "\r\r是否打开文档?"
                   : Fill(text("sOpenDoc", "转出文档: \r%s\r\r是否打开文档?"), saved);
    if (Message(ownerForm, question, mtConfirmation, mbYesNo) == mrYes) {
        OLEExcel1->SetVisible(true);
        ShellExecute("open", saved);
    } else {
        drop();
    }
    return true;
}

// ---- straight into an .xls file ---------------------------------------------------------------

bool TdmSingle::ExportToXlsFile(TDataSet* dataSet, TComponent* ownerForm, bool numbers) {
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return true;
    (void)numbers;
#if KZ_GENERATION == 6
    return ExportTabText(dataSet, ownerForm);
#else
    const std::string folder = ExportFolder(ownerForm, true);
    if (folder.empty()) return true;
    const std::string path = ExportFileName(folder, ".xls");
    std::unique_ptr<TXLSExport> writer;
    try {
        writer = std::make_unique<TXLSExport>(path);
    } catch (const std::exception&) {
        Message(ownerForm, "create file: " + path + "  failed!", mtError, TMsgDlgButtons{mbOK});
        return false;
    }

    bool cancelled = false;
    std::string failure;
    {
        TPositionScope position(dataSet);
        std::unique_ptr<IExportProgress> progress = Progress(ownerForm);
        TExportCodes codes(this, dataSet, ownerForm);
        try {
            if (progress)
                progress->ShowProgress(GetLangMessage(false, kLangSection, "sConvertStat",
                                                      "查询结果转 Excel 文件进度"),
                                       0, dataSet->RecordCount());
            FetchAll(dataSet);
            // A sheet of this format ends at 65,536 rows; a cut-off export would look whole.
            if (dataSet->RecordCount() >= TQRXLSFilter::MaxRows)
                throw Exception(Fill(GetLangMessage(false, kLangSection, "sTooManyRows",
                                                    "资料超过 %s 笔, 请改用转 Excel(含格式)!"),
                                     IntToStr(TQRXLSFilter::MaxRows - 1)));
            if (progress) progress->SetProgressMax(dataSet->RecordCount());
            if (Brokers) writer->SetSheetName(SafePathPart(Brokers->ProgramID));
            std::vector<TExportViewColumn> view;
            const bool asSeen = ViewOf(ExportOwner(ownerForm), dataSet, view);
            TXlsRowWriter cells(*this, *writer, dataSet, ownerForm, asSeen ? &view : nullptr);
            cells.WriteHeader();
            // Rows are read where they stand instead of moving the cursor through them, so
            // that no scroll handler runs for each record. Moving past the last row is the one
            // step taken with the cursor: a data set that fetches on demand brings its next
            // packet as it would.
            int rows = dataSet->ViewRowCount();
            int next = dataSet->Eof() ? -1 : std::max(dataSet->ViewCurrentRow(), 0);
            for (int row = 0; next >= 0; ++next) {
                if (next >= rows) {
                    if (rows == 0) break;
                    dataSet->GotoBookmark(dataSet->BookmarkOfRow(rows - 1));
                    dataSet->Next();
                    const int more = dataSet->ViewRowCount();
                    if (more <= rows) break;
                    rows = more;
                }
                if (progress) {
                    progress->StepProgress();
                    if (row % kCancelCheckRows == 0 && progress->ProgressCancelled()) {
                        cancelled = true;
                        break;
                    }
                }
                ++row;
                TReadRowScope reading(dataSet, next);
                cells.WriteRow(row, next);
            }
            if (!cancelled && progress && progress->ProgressCancelled()) cancelled = true;
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    // Without StorePage and CloseStream the writer leaves nothing behind.
    if (cancelled) return false;
    if (failure.empty()) {
        try {
            writer->StorePage();
            writer->CloseStream();
        } catch (const std::exception& e) {
            failure = "保存为---->  " + path + " 失败! " + e.what();
        }
    }
    writer.reset();
    if (!failure.empty()) {
        Message(ownerForm, failure, mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    if (Message(ownerForm, "转出文档: \r" + path + "\r\r是否打开文档?", mtConfirmation, mbYesNo) ==
        mrYes)
        ShellExecute("OPEN", path);
    return true;
#endif
}

bool TdmSingle::ExportTabText(TDataSet* dataSet, TComponent* ownerForm) {
    const std::string folder = ExportFolder(ownerForm, true);
    if (folder.empty()) return true;
    const std::string path = ExportFileName(folder, ".txt");
    {
        TPositionScope position(dataSet);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            Message(ownerForm, "create file: " + path + "  failed!", mtError, TMsgDlgButtons{mbOK});
            return false;
        }
        // The visible columns under their titles; a tab or line break inside a value would
        // start another cell, so it becomes a blank.
        auto cell = [](std::string text) {
            for (char& c : text)
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            return text;
        };
        std::vector<TField*> fields;
        for (TField* f : dataSet->Fields())
            if (f->Visible()) fields.push_back(f);
        for (size_t i = 0; i < fields.size(); ++i)
            out << (i ? "\t" : "") << cell(fields[i]->DisplayLabel());
        out << "\r\n";
        FetchAll(dataSet);
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            for (size_t i = 0; i < fields.size(); ++i)
                out << (i ? "\t" : "") << cell(fields[i]->DisplayText());
            out << "\r\n";
        }
        if (!out.flush()) {
            Message(ownerForm, "create file: " + path + "  failed!", mtError, TMsgDlgButtons{mbOK});
            return false;
        }
    }
    Message(ownerForm, "开启时若出现文本导入向导可直接点击完成钮进入! ", mtInformation,
            TMsgDlgButtons{mbOK});
    if (!ShellExecute("open", path)) {
        Message(ownerForm, "开启EXCEL失败!", mtError, TMsgDlgButtons{mbOK});
        return false;
    }
    return true;
}

}  // namespace kz
