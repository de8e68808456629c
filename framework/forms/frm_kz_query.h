// TfrmKzQuery: the form of a query job. The head shows the records of the program's main table;
// the body offers query pages with condition controls and a result page. Running the query
// builds a request from the current head record and the page's conditions, sends it to the
// query server, loads the rows it returns into the data module's cdsBody, labels and formats
// the body's columns from the server's descriptions and shows the result page. A program only
// fills the per-page settings in PrepareSettings, places its condition controls and answers F2.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/forms/frm_single.h"

namespace kz {

class TdmKzQuery;
class TF2Button;
class TStringList;

class TfrmKzQuery : public TfrmSingle {
    KZ_CLASS(TfrmKzQuery, TfrmSingle)
  public:
    explicit TfrmKzQuery(TComponent* owner);
    ~TfrmKzQuery() override;

    // ---- components ----
    TExtPageControl* pgBody = nullptr;
    TTabSheet* ts01 = nullptr;
    TF2Button* btnView2 = nullptr;
    TTabSheet* tsResult = nullptr;
    TFDBGrid* gdMain = nullptr;
    TToolButton* btnView = nullptr;
    TMenuItem* mniView = nullptr;

    // ---- members ----
    std::string QueryCommand;
    // The server's column descriptions of the last query, line breaks removed.
    std::string DisplayLabels;
    // The server's "ProgVerS": version text ";" error detail.
    std::string ServerStatus;
    std::string CurrencyFields;
    std::string OrderBy;
    std::string ExtraCondition;
    std::string QueryTable;
    std::string QueryNumber;
    std::string YearMonthFields;
    // The enter and exit handlers date controls had before they became date controls.
    std::unique_ptr<TStringList> SavedDateEvents;
    TNotifyEvent OnDateFieldEnter;
    TNotifyEvent OnDateFieldExit;
    std::string DateControls;
    std::string YearMonthControls;
    // Per page: the two protected field lists and their suffixes.
    std::vector<std::string> ProtectedFieldSuffixB;
    std::vector<std::string> ProtectedFieldsB;
    std::vector<std::string> ProtectedFieldSuffixA;
    std::vector<std::string> ProtectedFieldsA;
    int StartPage = 0;
    int HeadHeight = 0;
    bool SortBodyEnabled = true;
    TTabSheet* LastQueryPage = nullptr;
    // Per page: "TABLE-number" of the server query.
    std::vector<std::string> QuerySpecs;
    // Per page: "control:column[;values]|..."
    std::vector<std::string> ConditionMaps;
    // Per page: "headField:TABLE.column|..."
    std::vector<std::string> MasterLinks;
    // Per page: controls that must be filled, comma-separated.
    std::vector<std::string> RequiredControls;
    // Per page: sent as item 12 of the next request, then null.
    Variant PageParams;
    // Per page: "field;kind;parameter" entries for the body grid.
    std::vector<std::unique_ptr<TStringList>> ControlTypeLists;
    // "pageIndex:panelName|...": the panel shows only on that page.
    std::string PanelSwitches;
    int PanelSwitchCount = 1;
    bool FirstRun = true;
    int ActiveQueryPage = 0;
    std::array<int, 4> CurrencyDecimals{};
    // Per page: body fields that get the standard number display format.
    std::vector<std::string> NumberFieldLists;

    // ---- operations added, in slot order ----
    virtual void BuildConditionText();
    virtual bool CheckRequiredConditions();
    virtual bool CanRunQuery() { return true; }
    virtual void EnableRunQuery(bool flag);
    virtual void RunQuery();
    virtual void ApplyBodyControlTypes();

    // ---- dynamic operations ----
    // Called with cdsBody on its first record after every successful query.
    virtual void AfterQueryLoaded() {}
    void PlaceRunButton();

    // ---- overridden operations ----
    void AfterShow() override;
    void AfterOpen() override;
    void PrepareSettings() override;
    void ApplyFunctionSwitches() override;
    void SaveGridViews() override;
    void LoadGridViews() override;
    void pgHeadChange(TObject* Sender) override;

    // ---- for the programs ----
    // Comma list of the condition controls that hold dates.
    void SetDateControls(const std::string& list);
    // F2 on a condition control: the lookup window of table (check number) with parameters.
    void OpenLookupWindow(TWinControl* control, const std::string& table, const Variant& params,
                          const std::string& checkNumber);
    // A code checked against the server: true when all parameters are empty or the check
    // finds it; kind "E" or "W" tells the user when it does not, "N" says nothing.
    bool CheckCodeValue(const std::string& table, const std::string& checkNumber,
                        const std::string& kind, Variant& result, const Variant& params);
    // Adds a query page before the result page.
    TTabSheet* AddQueryPage(const char* name, const std::string& caption);
    // Loads the rows of the last request into cdsBody; false when it holds none.
    bool LoadQueryResult();
    // The condition of the page's master links on the current head record.
    std::string MasterLinkCondition(int page) const;
    // The request of the page, as the query server reads it.
    Variant BuildRequest(int page, const std::string& condition) const;
    TdmKzQuery* QueryModule() const;
    // Language code of the user-interface code page: CHS, CHT, ENG or empty.
    std::string LanguageCode() const;

    // ---- published handlers ----
    void btnViewClick(TObject* Sender);
    void btnView2Click(TObject* Sender);
    void mniViewClick(TObject* Sender);
    void pgBodyChange(TObject* Sender);
    void pgBodyChanging(TObject* Sender, bool& AllowChange);
    void pgBodyResize(TObject* Sender);
    void gdMainCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TColor& ABrush);
    void gdMainCalcTitleAttributes(TObject* Sender, const std::string& AFieldName, TFont* AFont,
                                   TColor& ABrush, TAlignment& ATitleAlignment);
    void gdMainTitleButtonClick(TObject* Sender, const std::string& AFieldName);
    void gdMainDblClick(TObject* Sender);
    void gdMainCalcTitleImage(TObject* Sender, TField* Field, TwwTitleImageAttributes& Attributes);
    // The exports write the result rows (cdsBody).
    void miTable2ExcelClick(TObject* Sender);
    void miTable2Excel2Click(TObject* Sender);
    void setSelfFormOption();
    void DOGetText(TField* Sender, std::string& Text, bool DisplayText);
    void DOSetText(TField* Sender, const std::string& Text);
    void DateFieldEnter(TObject* Sender);
    void DateFieldExit(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormDestroy(TObject* Sender);

    static constexpr const char* kLangSection = "TfrmKzQuery";

  protected:
    int BodyPageIndex() const;
    bool OnResultPage() const;

  private:
    void BuildQueryComponents();
    // A message box without a code (the settings errors meant for the program's author).
    void PlainMessage(const std::string& text) const;
    void ApplyPanelSwitches();
    void ApplyDisplayLabels();
    void SizePageArrays();
    std::string QueryText(const std::string& key, const std::string& fallback) const;
    // By upper-cased control name: the enter and exit handlers a date control had before.
    std::map<std::string, std::pair<TNotifyEvent, TNotifyEvent>> savedDateHandlers_;
    TTabSheet* leftPage_ = nullptr;
    // The condition of the last request, sent again when the result page repeats it.
    std::string lastCondition_;
    int controlTypesPage_ = -1;
};

}  // namespace kz
