// The quick search of a data grid: TkzSearchDialog, the component a form drops beside its grids,
// runs TfrmSearchDlg, which finds the next row whose cell in a chosen column contains (or
// equals) a text, reading each cell as the grid shows it. TKzUserIntl, TKzUserMessages and
// TKzUserDialogInfo carry the dialog's texts and font in a form's own language.
#pragma once

#include <memory>
#include <string>

#include "framework/controls/kz_buttons.h"
#include "framework/forms/kz_form.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

class TfrmSearchDlg;
class TkzSearchDialog;

KZ_EXCEPTION_CLASS(ESearchError, Exception);

// The texts the program gives when nothing is set.
extern const char* const SSearchDataSetNotActive;
extern const char* const SSearchTextBlank;
extern const char* const SSearchTextNotFound;

enum TkzSearchDirection { sdForward, sdBackward };
KZ_DECLARE_ENUM(TkzSearchDirection);
// The order of the column list: by display label (sorted as text) or as the fields stand.
enum TkzSortFields { sfSortByFieldName, sfFieldOrder };
KZ_DECLARE_ENUM(TkzSortFields);
enum TkzSearchOrigin { soFromCursor, soFromBeginning };
KZ_DECLARE_ENUM(TkzSearchOrigin);

// The message texts of the search: the data set is not there, the text is blank, the text was
// not found ("%s" receives the text).
class TKzUserMessages : public TPersistent {
    KZ_CLASS(TKzUserMessages, TPersistent)
  public:
    // Not published: only the program sets it.
    std::string DataSetNotActive = SSearchDataSetNotActive;
    std::string SearchedTextBlank = SSearchTextBlank;
    std::string SearchedTextNotFound = SSearchTextNotFound;
    void Assign(const TPersistent* src) override;
};

// The captions of the dialog's controls.
class TKzUserDialogInfo : public TPersistent {
    KZ_CLASS(TKzUserDialogInfo, TPersistent)
  public:
    std::string BtnClose = "Cl&ose";
    std::string BtnNext = "&Next";
    std::string ChkCaseSentitive = "&Case sentitive";
    std::string ChkWholeWords = "&Whole words only";
    std::string GrpDirection = "Direction";
    std::string GrpFields = "&Search Field";
    std::string GrpOptions = "Options";
    std::string GrpOrigin = "Origin";
    std::string LblSearchText = "&Text to find";
    std::string RbBackward = "&Backward";
    std::string RbForward = "Forwar&d";
    std::string RbFromCursor = "&From cursor";
    std::string RbFromBeginning = "From b&eginning";
    void Assign(const TPersistent* src) override;
};

// A form's language for the dialog: its font, messages and captions. Setting any of the three
// copies the values given.
class TKzUserIntl : public TComponent {
    KZ_CLASS(TKzUserIntl, TComponent)
  public:
    explicit TKzUserIntl(TComponent* owner);
    ~TKzUserIntl() override;

    TFont* DialogFont() const { return dialogFont_.get(); }
    void SetDialogFont(TFont* font) { dialogFont_->Assign(font); }
    TKzUserMessages* UserMessages() const { return userMessages_.get(); }
    void SetUserMessages(TKzUserMessages* messages) { userMessages_->Assign(messages); }
    TKzUserDialogInfo* UserDialogInfo() const { return userDialogInfo_.get(); }
    void SetUserDialogInfo(TKzUserDialogInfo* info) { userDialogInfo_->Assign(info); }

  private:
    std::unique_ptr<TFont> dialogFont_;
    std::unique_ptr<TKzUserMessages> userMessages_;
    std::unique_ptr<TKzUserDialogInfo> userDialogInfo_;
};

using TkzSearchDialogEvent = Event<void(TfrmSearchDlg* Dialog)>;
using TkzAfterSearchEvent = Event<void(TfrmSearchDlg* Dialog, bool& Found)>;
using TkzSelectFieldEvent = Event<void(TfrmSearchDlg* Dialog, const std::string& FieldName,
                                       const std::string& DisplayLabel)>;

class TkzSearchDialog : public TwwCustomDialog {
    KZ_CLASS(TkzSearchDialog, TwwCustomDialog)
  public:
    explicit TkzSearchDialog(TComponent* owner);
    ~TkzSearchDialog() override;

    std::string Caption = "Search text";
    bool CaseSensitive = false;
    TkzSearchDirection Direction = sdForward;
    TCustomDBGrid* SearchGrid() const;
    void SetSearchGrid(TCustomDBGrid* grid) { SetGrid(grid); }
    bool ShowMessages = true;
    TkzSortFields SortFields = sfSortByFieldName;
    TkzSearchOrigin Origin = soFromCursor;
    TKzUserIntl* UserIntl() const { return userIntl_; }
    void SetUserIntl(TKzUserIntl* intl);
    bool WholeWordsOnly = false;

    // A handler of BeforeSearch may abandon the search with Abort (EAbort).
    TkzAfterSearchEvent AfterSearch;
    TkzSearchDialogEvent BeforeSearch;
    TkzSearchDialogEvent OnInitDialog;
    TkzSelectFieldEvent OnSelectField;

    // The text last searched, kept between runs.
    std::string SearchText;
    TKzUserMessages* DefaultMessages() const { return defaultMessages_.get(); }
    // The messages in use: those of UserIntl, else DefaultMessages.
    TKzUserMessages* Messages() const;
    // The dialog while it is shown.
    TfrmSearchDlg* Dialog() const { return dialog_; }

    // Shows the dialog modally; true when it ended with modal result 1 (the searching happens
    // while it is open).
    bool Execute() override;
    // The data set of SearchGrid's data source, or nullptr.
    virtual TDataSet* GetPrimaryDataSet();
    virtual void DoInitDialog();
    // ESearchError unless the searched data set exists and is active.
    virtual void CheckDataSet();

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TfrmSearchDlg;
    std::unique_ptr<TKzUserMessages> defaultMessages_;
    TKzUserIntl* userIntl_ = nullptr;
    TfrmSearchDlg* dialog_ = nullptr;
};

// One search of a grid's data set for text in the column of field fieldName, as the grid
// shows it (trailing blanks removed). Starts at the row after the current one (before it when
// direction is 1), or at the first row (the last when backwards) fromBeginning. Whole words:
// the cell must equal the text; otherwise it must contain it. Without case sensitivity both
// are upper-cased first. On a match the row stays current; otherwise the data set returns to
// where it was. The data set is walked in place, never copied.
bool SearchGridText(TCustomDBGrid* grid, const std::string& fieldName, const std::string& text,
                    bool fromBeginning, int direction, bool wholeWords, bool caseSensitive);

class TfrmSearchDlg : public TKZForm {
    KZ_CLASS(TfrmSearchDlg, TKZForm)
  public:
    explicit TfrmSearchDlg(TComponent* owner);
    ~TfrmSearchDlg() override;

    TLabel* lblText = nullptr;
    TComboBox* cbbText = nullptr;
    TGroupBox* grpOptions = nullptr;
    TKZCheckBox* chkCase = nullptr;
    TKZCheckBox* chkWholeWords = nullptr;
    TGroupBox* grpFields = nullptr;
    TComboBox* cbbFields = nullptr;
    TGroupBox* grpDirection = nullptr;
    TKzRadioButton* rbForward = nullptr;
    TKzRadioButton* rbBackward = nullptr;
    TGroupBox* grpOrigin = nullptr;
    TKzRadioButton* rbCursor = nullptr;
    TKzRadioButton* rbBeginning = nullptr;
    TBitBtn* btnNext = nullptr;
    TBitBtn* btnClose = nullptr;

    // The field names behind the lines of cbbFields, index by index.
    TStringList* FieldNames() const { return fieldNames_.get(); }
    // The grid searched and the component that runs the dialog.
    TCustomDBGrid* Grid = nullptr;
    TkzSearchDialog* SearchDialog() const { return searchDialog_; }

    // Fills cbbFields and FieldNames from the visible fields of the searched data set.
    void FillFields();

    // Published handlers, bound by name.
    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);
    void FormShow(TObject* sender);
    void FormActivate(TObject* sender);
    void cbbTextKeyDown(TObject* sender, Word& key, TShiftState shift);
    void btnCloseClick(TObject* sender);
    void btnNextClick(TObject* sender);
    void rbBeginningClick(TObject* sender);
    void cbbFieldsChange(TObject* sender);

  private:
    friend class TkzSearchDialog;
    void CreateComponents();
    std::unique_ptr<TStringList> fieldNames_;
    TkzSearchDialog* searchDialog_ = nullptr;
};

}  // namespace kz
