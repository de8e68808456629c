// TfrmBase: the program form every maintenance or query window derives from. Above the root
// program form it has the standard toolbar, menus and status bar, the edit state (browse, edit,
// insert) with the add / edit / delete / cancel / close flow, the user's rights turned into one
// flag per action (record-level rights by creator and group included), required-field checks
// before a save, field lists that rights or system settings make read-only or hidden, the grid
// views each user saves (".ugs" files), quick search in the active grid and the opening of a
// document a record refers to. All data lives in the data module; the form never touches a
// database.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/data/dm_single.h"
#include "framework/forms/frm_radical.h"

namespace kz {

class TDataSet;
class TField;
class TImageList;
class TKzUserIntl;
class TMainMenu;
class TMenuItem;
class TMT_Doc;
class TQBEForm;
class TStatusBar;
class TToolBar;
class TToolButton;
class TdmBase;
class TkzSearchDialog;
class TfrmSearchDlg;
class TCustomDBGrid;

enum TEditState : uint8_t { esBrowse, esEdit, esInsert };
KZ_DECLARE_ENUM(TEditState);

class TfrmBase : public TfrmRadical, public IMainDataOwner, public ISingleDataOwner {
    KZ_CLASS(TfrmBase, TfrmRadical)
  public:
    explicit TfrmBase(TComponent* owner);
    ~TfrmBase() override;

    // ---- components ----
    TStatusBar* Status = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* btnAdd = nullptr;
    TToolButton* btnQuery = nullptr;
    TToolButton* btnEdit = nullptr;
    TToolButton* btnDelete = nullptr;
    TToolButton* btnPrint = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TToolButton* btnFirst = nullptr;
    TToolButton* btnPrior = nullptr;
    TToolButton* btnNext = nullptr;
    TToolButton* btnLast = nullptr;
    TToolButton* btnReFresh = nullptr;
    TToolButton* ToolButton6 = nullptr;
    TMainMenu* MainMenu = nullptr;
    TMenuItem* MenuItem1 = nullptr;
    TMenuItem* miAdd = nullptr;
    TMenuItem* miQuery = nullptr;
    TMenuItem* miEdit = nullptr;
    TMenuItem* miDelete = nullptr;
    TMenuItem* miViewItem = nullptr;
    TMenuItem* shit = nullptr;
    TMenuItem* miFirst = nullptr;
    TMenuItem* miPrior = nullptr;
    TMenuItem* miNext = nullptr;
    TMenuItem* miLast = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* NG = nullptr;
    TMenuItem* MenuItem11 = nullptr;
    TMenuItem* miToolBar = nullptr;
    TMenuItem* miManager = nullptr;
    TMenuItem* mnSp = nullptr;
    TMenuItem* mnSearch = nullptr;
    TMenuItem* MenuItem16 = nullptr;
    TMenuItem* miExit = nullptr;
    TImageList* ImageList1 = nullptr;
#if KZ_GENERATION != 6
    TkzSearchDialog* kzSearchDialog1 = nullptr;
    TKzUserIntl* KzUserIntl1 = nullptr;
#endif

    // ---- fields ----
    // "dataSet:FIELD,FIELD;dataSet:FIELD" lists.
    std::string RequiredFields;
    std::string FieldRightList2;   // rights 33 / 35
    std::string FieldRightList1;   // rights 32 / 34
    std::string OptionFieldList1;  // hidden by SYS024 "1" and "3"
    std::string OptionFieldList2;  // hidden by SYS024 "1" and "2"
    TEditState EditState = esBrowse;
    bool CloseAfterSave = false;
    // "dataSet:FIELD,FIELD;..." of fields holding a document reference; empty: no documents.
    std::string DocumentFields;
    bool DocumentByItem = true;
    bool LastSaveFailed = false;
    bool FocusPageOne = true;
    bool KeepOnAdd = true;
    std::string LastCondition;
    std::string LastOrder;
    // Made by the descendant; freed at close when this form owns it.
    TQBEForm* QBEForm = nullptr;
    bool CanAdd = false;
    bool CanQuery = false;
    bool CanEdit = false;
    bool CanDelete = false;
    bool CanFunction4 = false;
    bool CanFunction5 = false;
    bool CanPrint = false;
    bool FieldList1Full = false;
    bool FieldList1ReadOnly = false;
    bool FieldList2Full = false;
    bool FieldList2ReadOnly = false;
    bool CanFunction10 = false;
    bool CanFunction11 = false;
    bool CanFunction12 = false;
    bool PreviewPrint = false;

    // ---- overridden operations of the root form ----
    void HandleF2Key(Word& key, TWinControl* control) override;
    void HandleF3Key(Word& key, TWinControl* control) override;
    void HandleF4Key(Word& key, TWinControl* control) override;
    void HandleF11Key(Word& key, TWinControl* control) override;
    void AfterShow() override;
    void AfterOpen() override;
    void LoadUserContext() override;
    void PrepareSettings() override;
    void LoadFieldSettings() override;
    // Enables the actions for the edit state, the rights and the host's switches.
    void ApplyFunctionSwitches() override;
    std::string GetHelpKeyword(const std::string& topic) const override;

    // ---- operations added, in slot order ----
    virtual bool DoAdd(bool fresh);
    virtual bool DoEdit();
    virtual bool DoDelete(bool ask);
    virtual bool DoQuery();
    virtual bool DoPrint();
    // The save of the descendant (the single-table form saves); false here.
    virtual bool DoSave();
    virtual bool DoCancel(bool ask);
    virtual bool DoExitProgram();
    virtual bool ViewDocument();
    virtual void ApplyRights();
    virtual void ApplyQBEQuery();
    virtual bool KeepFailedChanges();
    bool CheckRequired(TDataSet* dataSet) override;
    virtual void ShowEditState(uint8_t code);
    virtual void UpdateRecordRights(TDataSet* dataSet);
    virtual void SaveGridViews();
    virtual void LoadGridViews();
    virtual void AfterLoadGridViews();
    virtual void AdjustCondition(const std::string& condition, std::string& result);
    virtual bool OpenColourData(const std::string& condition, const std::string& order);
    virtual bool RefreshColourData();
    virtual bool AfterColourData();
    // Reopens dataSet through its provider with the condition ("All": none) and order; for
    // cdsMain they are remembered and the colour data follows. Failures are logged.
    virtual void OpenWithCondition(TDataSet* dataSet, const std::string& condition,
                                   const std::string& order);

    // ---- what the data module asks of its form ----
    uint8_t MainEditState() const override {
        return static_cast<uint8_t>(EditState);
    }
    void MainAfterScroll(TDataSet* dataSet) override;
    // A program window sorts while browsing, has no multi-selection, user-defined fields or
    // colour management of its own (the single-table form adds them), shows its messages and
    // an export's progress in its own windows.
    bool SortAllowed() const override {
        return EditState == esBrowse;
    }
    bool CurrentRecordSelected() const override {
        return false;
    }
    void MultiSelectedCreated(TField*) override {}
    std::string ProgramCode() const override {
        return GetProgramCode();
    }
    std::vector<TUserFieldDefinition> UserFieldDefinitions() const override {
        return {};
    }
#if KZ_GENERATION != 6
    bool ColourManageOn() const override {
        return false;
    }
    void RefreshColourData(bool) override {
        RefreshColourData();
    }
    void ResetColours() override {}
    void TakeColours(TDataSet*) override {}
#endif
    Variant CurrentKeyValues() const override;
    bool StartParamPending() const override {
        return !StartParamText.empty();
    }
    TModalResult OwnerMessageBox(const std::string& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons) override;
    std::unique_ptr<IExportProgress> CreateExportProgress() override;
    std::string ConfigDir() const override;

    // ---- internal operations ----
    void SetEditState(TEditState state);
    void AddRequiredFields(const std::string& list);
    // Merges a required-field list into RequiredFields: later items of a data set go first,
    // duplicates and blanks are dropped.
    void MergeRequiredFields(const std::string& list);
    // Mode "ReadOnly" or "Disabled" for the fields of a list and the controls bound to them.
    void ApplyFieldMode(const std::string& list, const std::string& mode);
    TMT_Doc* GetSettingsDoc();
    // One True/False user setting of this program from the server; def on any failure.
    bool ReadUserDefine(const std::string& section, const std::string& key, bool def);
    // The server-backed data module, when the form has one.
    TdmBase* BaseModule() const;
    // The grid-view file of the program (shared copy) and the user's copy.
    std::string GridViewFile(bool perUser) const;
    // Writes / reads the grid view of one data set in an INI file; index -1 for every data
    // set but bodies of several pages.
    static void WriteGridView(const std::string& file, TDataSet* dataSet, int index = -1);
    static void ReadGridView(const std::string& file, TDataSet* dataSet, int index = -1);
    // Deletes the current record after every record of its nested data sets.
    static void CascadeDelete(TDataSet* dataSet);

    // ---- published handlers ----
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void miAddClick(TObject* Sender);
    void miQueryClick(TObject* Sender);
    void miEditClick(TObject* Sender);
    void miDeleteClick(TObject* Sender);
    void miFirstClick(TObject* Sender);
    void miPriorClick(TObject* Sender);
    void miNextClick(TObject* Sender);
    void miLastClick(TObject* Sender);
    void miViewItemClick(TObject* Sender);
    void NGClick(TObject* Sender);
    void miToolBarClick(TObject* Sender);
    void miManagerClick(TObject* Sender);
    void miExitClick(TObject* Sender);
    void DateFieldDBComboDlgExit(TObject* Sender);
#if KZ_GENERATION != 6
    // The search entries; the generation-6 form has none.
    void MenuItem11Click(TObject* Sender);
    void mnSearchClick(TObject* Sender);
    void kzSearchDialog1InitDialog(TfrmSearchDlg* Dialog);
    void kzSearchDialog1BeforeSearch(TfrmSearchDlg* Dialog);
    void kzSearchDialog1AfterSearch(TfrmSearchDlg* Dialog, bool& Found);
    void kzSearchDialog1SelectField(TfrmSearchDlg* Dialog, const std::string& FieldName,
                                    const std::string& DisplayLabel);
#endif

  protected:
    // The required-field check of one data set against a list.
    bool CheckRequiredList(TDataSet* dataSet, const std::string& list);
    TDataSet* MainDataSet() const;
    // The data grid the active control is or lies in; nullptr when none.
    TCustomDBGrid* ActiveGrid() const;

  private:
    void BuildComponents();
    // Reopens the module's colour data with a condition and order, then AfterColourData;
    // false when anything failed.
    bool ReopenColourData(const std::string& condition, const std::string& order);
    void FocusField(TDataSet* dataSet, TField* field);
    // Status panel i.
    void SetStatusText(int panel, const std::string& text);
    bool Right(int n) const {
        return UserRights.test(static_cast<size_t>(n));
    }
    // Edit, delete, functions 4, 5 and 12 from the rights given in that order.
    void SetRecordRights(const std::array<int, 5>& rights);
    std::unique_ptr<TMT_Doc> settingsDoc_;
};

}  // namespace kz
