// TQBEForm ("设置查询条件"): the modal dialog in which the user states the condition and the
// sort order with which a program form reopens its main data set, either as rows of a condition
// grid or as lines written on the advanced page, and keeps conditions under a name on the
// server. A program form creates it once and keeps it, so the last condition stays on screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/conditions/qbe_condition.h"
#include "framework/forms/kz_form.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

class TBitBtn;
class TButton;
class TCheckBox;
class TFCheckListBox;
class TFDbCheckBox;
class THintWindow;
class TComboBox;
class TKzComboBox;
class TLabel;
class TwwDBEdit;
class TComboBox;
class TDataSet;
class TField;
class TListItem;
class TListView;
class TMemo;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TRadioGroup;
class TSpeedButton;
class TStringAlignGrid;
class TTabSheet;
class TToolButton;
class TfrmRadical;
class TwwClientDataSet;
class TwwDBComboBox;
class TwwDataSource;

class TQBEForm : public TKZForm {
    KZ_CLASS(TQBEForm, TKZForm)
  public:
    // The owner is the program form whose main data set the conditions are for.
    explicit TQBEForm(TComponent* owner);
    ~TQBEForm() override;

    // ---- components ----
    TPanel* pnlTop = nullptr;
#if KZ_GENERATION != 6
    TKzComboBox* cbTopRow = nullptr;
#else
    // The generation-6 framework has no labelled combo box.
    TComboBox* cbTopRow = nullptr;
#endif
    TPanel* pnlLeft = nullptr;
    TListView* lstCondition = nullptr;
    TToolButton* btnInsert = nullptr;
    TToolButton* btnOpen = nullptr;
    TToolButton* btnDelete = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TPopupMenu* mnList = nullptr;
    TMenuItem* N7 = nullptr;
    TMenuItem* N8 = nullptr;
    TMenuItem* N9 = nullptr;
    TMenuItem* N10 = nullptr;
    TPageControl* pgcMain = nullptr;
    TTabSheet* tbsGrid = nullptr;
    TTabSheet* tbsAdvanced = nullptr;
    TTabSheet* tbsBody = nullptr;
    TTabSheet* TabSheet30 = nullptr;
    TStringAlignGrid* sg1 = nullptr;
    TComboBox* cboField = nullptr;
    TComboBox* CbOperator = nullptr;
    TwwDBComboBox* cboValue = nullptr;
    TFDbCheckBox* ckbValue = nullptr;
    TButton* BbAssign = nullptr;
    TButton* BBClear = nullptr;
    TRadioGroup* rgLogic = nullptr;
    TMemo* Memo1 = nullptr;
    TFCheckListBox* ListBox1 = nullptr;
    TFCheckListBox* ListBox2 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TComboBox* cboField2 = nullptr;
    TComboBox* CbOperator2 = nullptr;
    TwwDBComboBox* cboValue2 = nullptr;
    TFDbCheckBox* ckbValue2 = nullptr;
    TButton* BbAssign2 = nullptr;
    TButton* BBClear2 = nullptr;
    TRadioGroup* rgLogic2 = nullptr;
    TMemo* Memo2 = nullptr;
    TCheckBox* chkBody = nullptr;
    TwwClientDataSet* cdsTemp = nullptr;
    TwwDataSource* wwDataSource1 = nullptr;
    TwwClientDataSet* cdsTemp2 = nullptr;
    TwwDataSource* wwDataSource2 = nullptr;
    // The hidden key-filter page: eight rows of field label, operator and value.
    TLabel* lblKeyField[8] = {};
    TComboBox* cboKeyFilter[8] = {};
    TwwDBEdit* edKeyValue[8] = {};
    TMemo* moMsgLNG = nullptr;
    TBitBtn* BBOK = nullptr;
    TBitBtn* BBCancel = nullptr;

    // ---- what the program form calls ----
    void Setup(TDataSet* dataSet, const std::string& tableName, bool hideTopRow,
               const std::string& selectExpressions, const std::string& keyFields);
    // Shows the dialog; on OK the condition (without "where") and the order (without "order by").
    bool Execute(std::string& condition, std::string& order);
    // The record limit; 500 when the box holds no number, 0 for none.
    int TopRowLimit() const;
    void SelectTopRow(int n);
    // Restores a stored scheme without showing the dialog; false when it could not be read.
    bool ApplyScheme(int pageIndex, const std::string& text);
    void BuildCondition(std::string& condition, std::string& order);
    void GetCondition(std::string& condition) const;

    // ---- state ----
    TDataSet* HeadDataSet() const {
        return headDataSet_;
    }
    const std::string& TableName() const {
        return tableName_;
    }
    const std::string& WhereText() const {
        return whereText_;
    }
    const std::string& OrderText() const {
        return orderText_;
    }
    const std::string& SelectExpressions() const {
        return selectExpressions_;
    }
    TRecordInfoList& FieldInfos() {
        return *fieldInfos_;
    }
    const TStringList& FieldNames() const {
        return *fieldNames_;
    }
    // A message line of moMsgLNG.
    std::string MessageLine(int index) const;

    // The grid's rows as shown.
    std::vector<TQBERow> GridRows() const;
    // The scheme text of what the active page shows.
    std::string SchemeText() const;
    // Saved schemes of the user for this program, from the server.
    void LoadSchemes();

    // ---- published handlers ----
    void QBEFormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormShow(TObject* Sender);
    void cboFieldDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ListBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TabSheet2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void cboFieldChange(TObject* Sender);
    void BbAssignClick(TObject* Sender);
    void BBClearClick(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void btnInsertClick(TObject* Sender);
    void btnOpenClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);
    void ToolButton1Click(TObject* Sender);
    void lstConditionEdited(TObject* Sender, TListItem* Item, std::string& S);
    void cbTopRowKeyPress(TObject* Sender, char& Key);
    void BBOKClick(TObject* Sender);

  private:
    TfrmRadical* ProgramForm() const;
    void BuildComponents();
    void BuildAdvancedPage(TTabSheet* page, bool body);
    void FillFieldLists();
    void FillGridFields();
    void PrefillKeyRows();
    void DoCondition();
    TQBEDateFormat DateFormat() const;
    // The field of the head data set a field-list line names (its second tab part).
    TField* FieldOfLine(const std::string& line) const;
    void ShowError(int line) const;
    void SetViewStyle(int style);
    void PageShown();
    // Frees the floating hint of a list-box line.
    void ReleaseHint();
    void BuildKeyFilterPage();
    // Grid page.
    void SetupGrid();
    void ClearGrid();
    void SetGridRow(int row, const std::vector<std::string>& cells);
    void PrepareValueCell(int row);
    int GridDataRows() const;
    // Takes away the data rows that name no field (empties a single one); true when any went.
    bool RemoveEmptyRows();

    TDataSet* headDataSet_ = nullptr;
    std::string tableName_;
    std::string keyFields_;
    std::unique_ptr<TStringList> fieldNames_;
    std::string whereText_;
    std::string orderText_;
    std::string defaultOrder_;
    std::string bodyWhereText_;
    std::string fullWhereText_;
    bool firstActivation_ = true;
    bool translated_ = false;
    std::string selectExpressions_;
    std::unique_ptr<TRecordInfoList> fieldInfos_;
    int labelWidth_ = 14;
    std::string currentFieldCaption_;
    THintWindow* hintWindow_ = nullptr;
    int hintIndex_ = -1;
};

}  // namespace kz
