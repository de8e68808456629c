// TdmSingle: the data module of the single-table forms. It carries field values over from one
// new record to the next, fills default values and automatic numbers, sorts the main data set
// by a clicked column (a second click turns the order round), keeps the "MultiSelected" column
// of the grid's selection, fills user-defined fields through the counter service, colours the
// current record by the colour data set and exports a data set to a spreadsheet workbook.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/dm_base.h"
#include "platform/db/client_data_set.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/vcl/dialogs.h"

namespace kz {

class TOLEExcel;
class TExportCodes;

// The progress an export shows while it runs (the status window of the program form).
class IExportProgress {
  public:
    virtual ~IExportProgress() = default;
    // Caption and text, and the range of the gauge; the window is shown.
    virtual void ShowProgress(const std::string& text, int min, int max) = 0;
    // The record count grew once every packet was fetched.
    virtual void SetProgressMax(int max) = 0;
    virtual void StepProgress() = 0;
    // Lets the window see the user's input and tells whether the user closed it; the export
    // then stops and saves nothing.
    virtual bool ProgressCancelled() = 0;
};

// A user-defined field of the program: the field it fills and the fields its value follows.
struct TUserFieldDefinition {
    std::string Name;
    std::string TargetField;
    std::vector<std::string> RelatedFields;
};

// A column of an export taken as the user sees it.
struct TExportViewColumn {
    TField* Field = nullptr;
    std::string Title;
    int Width = 0;  // characters; 0: the sheet's own
};

// What the single-table module needs of the program form that owns it (besides
// IMainDataOwner). The forms sit above this folder, so the form offers these through an
// interface; without one the module sorts freely, selects nothing, shows its messages through
// the dialog service and exports without a progress window.
class ISingleDataOwner {
  public:
    virtual ~ISingleDataOwner() = default;
    // Column-title clicks may sort the main data set.
    virtual bool SortAllowed() const = 0;
    // The grid of cdsMain holds the current record among its selected rows.
    virtual bool CurrentRecordSelected() const = 0;
    // The "MultiSelected" column was created: the grid re-reads its column settings.
    virtual void MultiSelectedCreated(TField* field) = 0;
    // The program code the user-defined fields are defined for.
    virtual std::string ProgramCode() const = 0;
    // The user-defined fields of the program (kind "Z01").
    virtual std::vector<TUserFieldDefinition> UserFieldDefinitions() const = 0;
    // The key values of the current record (one per key field, an array for several).
    virtual Variant CurrentKeyValues() const = 0;
#if KZ_GENERATION != 6
    // Colour management of the form's grid (not in generation 6): on or off; its colour data
    // read again after a save (inModifyState: the form is adding); its colours reset; the
    // colours taken from the located record of the colour data set.
    virtual bool ColourManageOn() const = 0;
    virtual void RefreshColourData(bool inModifyState) = 0;
    virtual void ResetColours() = 0;
    virtual void TakeColours(TDataSet* colourData) = 0;
#endif
    // A start parameter is still waiting to be applied as the first query.
    virtual bool StartParamPending() const = 0;
    // The columns an export takes as the user sees them: their order, titles and widths in
    // characters. False (the default): the data set's visible fields in their order, as the
    // exports always take them.
    virtual bool ExportView(TDataSet* dataSet, std::vector<TExportViewColumn>& columns) const {
        (void)dataSet, (void)columns;
        return false;
    }
    // The form's own message box (caption and code pages of the form).
    virtual TModalResult OwnerMessageBox(const std::string& text, TMsgDlgType type,
                                         TMsgDlgButtons buttons) = 0;
    // A progress window for an export (the form's status window), or nullptr for none.
    virtual std::unique_ptr<IExportProgress> CreateExportProgress() = 0;
    // The configuration directory of the client settings, with its trailing separator.
    virtual std::string ConfigDir() const = 0;
};

// A field-name fragment with the decimals of the fields whose names contain it.
struct TDecimalPlace {
    std::string Fragment;
    int Decimals = 0;
};

class TdmSingle : public TdmBase {
    KZ_CLASS(TdmSingle, TdmBase)
  public:
    explicit TdmSingle(TComponent* owner);
    ~TdmSingle() override;

    // ---- components ----
    TOLEExcel* OLEExcel1 = nullptr;

    // ---- state ----
    bool AutoNumber = false;
    // name=value: fields carried over to the next new record.
    std::unique_ptr<TStringList> KeepValues;
    TField* SortField = nullptr;
    TField* MultiSelectedField = nullptr;
    // The fields of cdsMain were made persistent (by CreateMultiSelectedField).
    bool FieldsMadePersistent = false;
    int KeyFieldCount = 0;
    // Two dimensions: row 0 field names, row 1 values, a column per field.
    Variant DefaultValues;
    std::string DefaultIndexFields;
    bool ShowMultiSelected = false;
    // The document-number field of the automatic numbering (the last key field).
    std::string DocNoField;
    // The date field new document numbers are counted by (a descendant names it); today
    // when the data set has no such field.
    std::string DocDateField;
    // The parameters the host opened the form with to add or edit a record (open modes 7
    // and 8), kept for the program.
    Variant ModeParams;
    // Entries 0 to 10: decimals by field-name fragment, tried in order by GetDecimals.
    std::array<TDecimalPlace, 11> DecimalPlaces;
    // Field lists ("component:FIELD,FIELD;...") of the number-format kinds 0 to 3 that
    // ApplyNumberFormats gives the decimals of the company's currency.
    std::array<std::string, 4> NumberFormatLists;
    // The language section of the module's texts.
    static constexpr const char* kLangSection = "TdmSingle";

    // ---- virtual operations ----
    virtual void SetAutoNumber(bool on);
    virtual void ApplyDefaultValues();
    virtual void GetDocNoField(std::string& name);
    // The plain .xls export (no formats); false when it failed or was cancelled.
    virtual bool ExportToXlsFile(TDataSet* dataSet, TComponent* ownerForm, bool formatNumbers);
    // The workbook export with cell formats through the spreadsheet application.
    virtual bool ExportToExcel(TDataSet* dataSet, TComponent* ownerForm, bool formatNumbers);
    // The same with every number written as its display text and fixed message texts.
    virtual bool ExportToExcelFixedTexts(TDataSet* dataSet, TComponent* ownerForm);
    // Fetches every remaining packet and goes to the first record.
    virtual void FetchAll(TDataSet* dataSet);
    virtual int GetDecimals(const std::string& fieldName, int defaultValue);
    // The display text of a coded field as the form's combo box names it.
    virtual void ExportDisplayText(TDataSet* dataSet, TComponent* ownerForm, std::string& text,
                                   const std::string& displayText, const std::string& fieldName);
    virtual void ApplyNumberFormats();
    using TdmBase::ApplyNumberFormats;

    // ---- operations the forms use ----
    void SortMain(const std::string& fieldName);
    void CaptureKeepValues();
    void RestoreKeepValues();
    void ClearKeepValues();
    void SetMultiSelectedVisible(bool visible);
    // Makes the fields of cdsMain persistent and adds the "MultiSelected" column before
    // cdsMain opens (once). Generation 6 has no selection column: only the fields are made.
    void CreateMultiSelectedField();
    // Fills the user-defined fields of the current record of cdsMain.
    void FillUserFields();
    // Colours of the current record of cdsMain from cdsMainColor (none in generation 6).
    void ShowCurrentColours();

    // ---- hooks ----
    void SetMasterKey(const std::string& keys) override;
    bool ApplyDataSet(TDataSet* dataSet) override;

    // ---- published handlers ----
    void cdsMainReconcileError(TClientDataSet* DataSet, EReconcileError* E, TUpdateKind UpdateKind,
                               TReconcileAction& Action);
    void cdsMainAfterScroll(TDataSet* DataSet);
    void MultiSelectedGetText(TField* Sender, std::string& Text, bool DisplayText);

  protected:
    void NewRecordHook(TDataSet* dataSet) override;
    bool ExtraCheck() override;
    // Refuses a save whose sub-heads hold base data the user may not modify; list is the
    // offending keys joined by ";", or "ALL".
    void ShowSubHeadRefusal(const std::string& list);
    ISingleDataOwner* SingleOwner() const;
    // The owner an export asks: the form it was given when that form offers the interface,
    // else the module's own owner.
    ISingleDataOwner* ExportOwner(TComponent* ownerForm) const;
    // Sorts a client data set on a field, as SortMain and the body's sorting do.
    void SortDataSet(TClientDataSet* dataSet, const std::string& fieldName, TField*& sortField,
                     const std::string& defaultIndexFields, const char* logTag);
    // Writes a line of the module's alert log (kind "D").
    void LogLine(const std::string& text) const;

  private:
    friend class TExportCodes;
    // The generation-6 plain export: tab-separated text handed to the spreadsheet application.
    bool ExportTabText(TDataSet* dataSet, TComponent* ownerForm);
    bool RunAutomationExport(TDataSet* dataSet, TComponent* ownerForm, bool formatNumbers,
                             bool fixedTexts);
    // The folder c_data/<user> below the configuration directory; empty (after the message)
    // when it cannot be made.
    std::string ExportFolder(TComponent* ownerForm, bool fixedTexts);
    std::string ExportFileName(const std::string& folder, const std::string& extension) const;
    TModalResult Message(TComponent* ownerForm, const std::string& text, TMsgDlgType type,
                         TMsgDlgButtons buttons) const;
    std::unique_ptr<IExportProgress> Progress(TComponent* ownerForm) const;
    bool udfErrorShown_ = false;
    // While an export runs: the coded fields' combo boxes and the names already looked up.
    TExportCodes* exportCodes_ = nullptr;
};

// A name fit to be one part of a path: separators, control characters and the names "." and
// ".." become "_".
std::string SafePathPart(const std::string& name);

}  // namespace kz
