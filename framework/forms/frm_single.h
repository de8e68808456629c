// TfrmSingle: the window of a program that maintains or browses one head table. Its head pages
// hold the record's edit controls (each program designs them), a page of user-defined fields
// follows, and the last page browses the main data set in gdHead. Above the program form it
// saves (one provider transaction; conflicts come back through the reconcile path), queries by
// example and by saved conditions, prints and batch-prints through hooks, exports the grid,
// moves between pages by keyboard, and opens in the modes the host asks for (add, edit, print,
// add or edit with parameters, import). The services beside the edit cycle (user-defined
// fields, attachments, grid links, the calculator, the colour filter, print formats and the
// import) live in frm_single_services.cpp.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/forms/frm_base.h"
#include "platform/vcl/grids.h"

namespace kz {

class TColorComponents;
class TColorQBEForm;
class TExtPageControl;
class TFDBGrid;
class TKzBtnDBEdit;
class TPanel;
class TPopupMenu;
class TStringList;
class TTabSheet;
class TUDFField;
class TUDFFields;
struct TwwTitleImageAttributes;

class TfrmSingle : public TfrmBase {
    KZ_CLASS(TfrmSingle, TfrmBase)
  public:
    explicit TfrmSingle(TComponent* owner);
    ~TfrmSingle() override;

    // ---- components added to the program form ----
    TToolButton* btnOK = nullptr;
    TToolButton* btnCancel = nullptr;
    TPanel* pnlHead = nullptr;
    TExtPageControl* pgHead = nullptr;
    TTabSheet* tbsHead1 = nullptr;
    TTabSheet* tbsUDF = nullptr;
    // edUDF01 .. edUDF12, then edUDF51 .. edUDF62.
    std::vector<TKzBtnDBEdit*> edUDF;
    TTabSheet* tbsBrowse = nullptr;
    TFDBGrid* gdHead = nullptr;
    TMenuItem* miPreview = nullptr;
    TMenuItem* miPrint = nullptr;
    TMenuItem* miVoucherFormats = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* miOK = nullptr;
    TMenuItem* miCancel = nullptr;
    TMenuItem* miExport = nullptr;
    TMenuItem* miTable2Excel = nullptr;
    TMenuItem* miTable2Excel2 = nullptr;
    TMenuItem* P1 = nullptr;
    TMenuItem* miBBPrint = nullptr;
    TMenuItem* mmm = nullptr;
    TMenuItem* miBBSelectAll = nullptr;
    TMenuItem* miBBUnSelectAll = nullptr;
    TMenuItem* miTools = nullptr;
    TMenuItem* miCacl = nullptr;
    TMenuItem* miOptions = nullptr;
    TPopupMenu* popOpenF2Window = nullptr;
    TMenuItem* miOpenF2Window = nullptr;
    TMenuItem* miOpenF3Window = nullptr;
    TMenuItem* miOpenF4Window = nullptr;
    TImageList* SortMapList = nullptr;
    TPopupMenu* mnCondition = nullptr;
    TPopupMenu* popPrint = nullptr;
    TMenuItem* miDirectPrint = nullptr;
    TMenuItem* miPriewPrint = nullptr;
    TMenuItem* miBreak = nullptr;
    TMenuItem* miVoucherFormatsPrint = nullptr;
    TPopupMenu* pmMultiSelect = nullptr;
    TMenuItem* miSelectAll = nullptr;
    TMenuItem* miUnSelectAll = nullptr;
    TImageList* imgSingle = nullptr;
    TPopupMenu* pmColorCondition = nullptr;

    // ---- fields ----
    bool AttachmentsEnabled = false;
    // Key strings of the program's records that have attachments (sorted).
    std::unique_ptr<TStringList> AttachmentKeys;
    bool CloseOnShow = false;
    // The number a record being added gets; its attachment key uses it.
    std::string NewRecordNumber;
    std::string AttachmentKey;
    TWinControl* EditFocusControl = nullptr;
    TWinControl* AddFocusControl = nullptr;
    // Enter on this control saves the record.
    TWinControl* LastInputControl = nullptr;
    // The name of the last input control of each head page.
    std::unique_ptr<TStringList> PageLastControls;
    TTabSheet* PreviousPage = nullptr;
    // Upper-case names of the grid fields that link to other programs, separated by #3.
    std::string LinkFields;
    bool LinkArmed = false;
    bool InitialQueryDone = false;
    bool ColourManage = false;
    TToolButton* ColourButton = nullptr;
    TToolButton* CalcButton = nullptr;
#if KZ_GENERATION != 6
    // The colour conditions and the user-defined fields that follow related fields; the
    // generation-6 form has neither.
    std::unique_ptr<TColorComponents> ColourComponents;
    TColorQBEForm* ColourQBEForm = nullptr;
    std::unique_ptr<TUDFFields> UDFDefinitions;
#endif

    // ---- operations added, in slot order ----
    virtual void pgHeadChange(TObject* Sender);
    // The field of cdsMain when table is the program's main table.
    virtual TField* FindHeadField(const std::string& table, const std::string& fieldName);
    virtual void ShowAttachments();
    virtual bool HasAttachment();
    virtual void LoadAttachmentKeys();
    virtual void RequireComboFields();
    virtual void UpdateBatchActions();
#if KZ_GENERATION != 6
    // The value of a user-defined field computed by the server from its related fields; a
    // related field without a bound field takes the value of that name in values.
    virtual bool LoadUDFData(TUDFField* definition, const TStrings* values, Variant& result);
    // A related field changed: the user-defined fields that follow it are computed again.
    virtual void AssignUDFValues(TField* field);
#endif
    // "TABLE.FIELDx" of the main table: the field of cdsMain named FIELD.
    virtual TField* FindQualifiedField(const std::string& name);
#if KZ_GENERATION != 6
    virtual void RunColourFilter();
    virtual void ColourConditionClick(TObject* item);
#endif
    virtual void AfterInitialQuery() {}
    virtual void AddWithParams(const Variant& params);
    virtual void EditWithParams(const Variant& params);
    virtual void FollowLink(TCustomDBGrid* grid, TDataSet* dataSet);
    virtual void SavedConditionClick(TObject* item);
    // Rules of a document kind for descendant programs: the rows of the rule table the system
    // setting SYS174 chooses whose condition holds; false when none.
    virtual bool LookupRule(const std::string& condition, Variant& rows);
    // The latest of those rules (SYS060 names the date column); false when none.
    virtual bool LookupLatestRule(const std::string& condition, Variant& row);
    // The target program and condition a link of the grid's field would open, without
    // opening it; false when the field links nowhere for the current record.
    virtual bool LookupLinkedValue(TDataSet* dataSet, TField* field, std::string& program,
                                   std::string& condition);
    // The current record's value of the print-format key field.
    virtual void FormatKeyValue(std::string& value);
    virtual void FillVoucherFormats(TMenuItem* item, bool force);
    virtual void ImportData(const std::string& xml);

    // ---- dynamic operations ----
    void GetNewNumber(std::string& number);
#if KZ_GENERATION != 6
    void CreateColourComponents(const std::string& xml);
#endif

    // ---- overridden operations ----
    bool DoAdd(bool fresh) override;
    bool DoEdit() override;
    bool DoDelete(bool ask) override;
    bool DoQuery() override;
    bool DoSave() override;
    bool DoCancel(bool ask) override;
    bool KeepFailedChanges() override {
        return false;
    }
    bool CheckRequired(TDataSet* dataSet) override;
    void ShowEditState(uint8_t code) override;
    void AfterLoadGridViews() override;
    void OpenWithCondition(TDataSet* dataSet, const std::string& condition,
                           const std::string& order) override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    void AfterShow() override;
    void AfterOpen() override;
    void LoadUserContext() override;
    void PrepareSettings() override;
    void LoadFieldSettings() override;
    void ApplyFunctionSwitches() override;
    // The page of user-defined fields: edits bound, captions from the server's labels.
    virtual void SetupUserFields();

    // ---- what the data module asks of its form ----
    bool CurrentRecordSelected() const override;
    void MultiSelectedCreated(TField* field) override;
    std::vector<TUserFieldDefinition> UserFieldDefinitions() const override;
#if KZ_GENERATION != 6
    bool ColourManageOn() const override {
        return ColourManage;
    }
    void ResetColours() override;
    void TakeColours(TDataSet* colourData) override;
#endif

    // ---- internal operations ----
    // The attachment key of the current record: key values joined by "||".
    std::string CurrentAttachmentKey() const;
    // The condition a link row builds (empty when the values are blank).
    static std::string LinkCondition(const std::vector<std::string>& row, TDataSet* dataSet,
                                     uint8_t sqlType);
    // The calculator for a control (a data edit, an edit or a grid's selected field).
    void RunCalculator(TWinControl* control);
    // The index of the head page (pages before tbsBrowse); -1 when none.
    int HeadPageIndex(TTabSheet* page) const;
    // Rows of a "SimpleSql" statement, each an array of column values.
    std::vector<std::vector<std::string>> SimpleSqlRows(const std::string& sql,
                                                        const std::string& columns);

    // ---- published handlers ----
    void miOKClick(TObject* Sender);
    void miCancelClick(TObject* Sender);
    void miPrintClick(TObject* Sender);
    void miPreviewClick(TObject* Sender);
    void miTable2ExcelClick(TObject* Sender);
    void miTable2Excel2Click(TObject* Sender);
    void MenuItem1Click(TObject* Sender);
    void popPrintPopup(TObject* Sender);
    void pgHeadChanging(TObject* Sender, bool& AllowChange);
    void gdHeadDblClick(TObject* Sender);
#if KZ_GENERATION != 6
    // Batch processing, selection, the tools, the colour query and the head grid's selection
    // and link handlers; the generation-6 form has none of them.
    void miBBPrintClick(TObject* Sender);
    void miBBSelectAllClick(TObject* Sender);
    void miBBUnSelectAllClick(TObject* Sender);
    void P1Click(TObject* Sender);
    void miOptionsClick(TObject* Sender);
    void miCaclClick(TObject* Sender);
    void btnCalcClick(TObject* Sender);
    void btnColorQueryClick(TObject* Sender);
    void gdHeadKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdHeadKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void gdHeadColEnter(TObject* Sender);
    void gdHeadMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void gdHeadMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
#endif
    void gdHeadTitleButtonClick(TObject* Sender, const std::string& AFieldName);
    void gdHeadCalcTitleImage(TObject* Sender, TField* Field, TwwTitleImageAttributes& Attributes);
    void gdHeadCalcTitleAttributes(TObject* Sender, const std::string& AFieldName, TFont* AFont,
                                   TColor& ABrush, TAlignment& ATitleAlignment);
    void gdHeadCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TColor& ABrush);
    void VoucherFormatClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormResize(TObject* Sender);
    void FormDestroy(TObject* Sender);

    // The language section of the form's texts.
    static constexpr const char* kLangSection = "TfrmSingle";

  protected:
    TdmSingle* SingleModule() const;
    // Opens cdsMain with a condition and order as a query does: the top-row limit, the
    // hourglass, browse state; errors shown (box and W;000001); the browse page and the grid's
    // focus follow in every case.
    void RunQuery(const std::string& condition, const std::string& order);

  private:
    void BuildComponents();
    // The controls bound to a field of cdsMain, each with the field's name.
    std::vector<std::pair<TControl*, std::string>> MainFieldControls() const;
    bool IsKeyField(const std::string& fieldName) const;
    void BuildSavedConditionMenu();
    void LoadLinkFields();
    void ApplyPageRights(bool editing);
    void SetUDFHints();
    // Moves to the page before or after the current one by the keyboard rules.
    void StepPage(bool forward);
    bool IsLinkField(const std::string& fieldName) const;
    void TopRowStep();
    std::string TranslateText(const std::string& key, const std::string& fallback) const;
#if KZ_GENERATION != 6
    void BuildColourMenu();
    void PrepareColours();
    // Hides the colour button and switches colour management off after the user did so.
    void ColourManagementOff();
    // The definitions of the user-defined fields read from the server: those that follow
    // related fields, and those a new record takes once.
    void LoadUDFDefinitions();
    // The definitions with a flag: "Y" those with related fields, "N" those without, else all;
    // rows of field name, query name and related-field list.
    std::vector<std::vector<std::string>> ReadUDFRows(const std::string& flag);
    bool udfWatched_ = false;
    bool assigningUDF_ = false;
#endif
    // The user-defined fields a new record takes once (no related fields; none in
    // generation 6).
    std::vector<TUserFieldDefinition> newRecordUDF_;
    // The user-defined fields bound to edits of their page.
    int udfBound_ = 0;
    int importSaved_ = 0;
};

// The field a control edits: a grid's selected field, or the field its DataSource and
// DataField name; nullptr when none.
TField* ControlField(TWinControl* control);
// A caption without its accelerator marks ("&&" stays one "&").
std::string StripHotkey(const std::string& caption);
// The control has a published ReadOnly that is set.
bool IsReadOnlyControl(TObject* control);

}  // namespace kz
