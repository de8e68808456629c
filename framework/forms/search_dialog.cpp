// TkzSearchDialog, the search of a grid, and the texts of the dialog.
#include "framework/forms/search_dialog.h"

#include <algorithm>
#include <functional>

#include "platform/db/data_set.h"
#include "platform/rtl/format.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/dialogs.h"

namespace kz {

// The default message texts; in SSearchTextNotFound the "%s" is filled with the searched text by
// Format in btnNextClick.
const char* const SSearchDataSetNotActive = "DataSource does not reference an active DataSet";
const char* const SSearchTextBlank = "The search string cannot be blank.";
const char* const SSearchTextNotFound = "Search string \"%s\" not found";

KZ_DEFINE_ENUM(TkzSearchDirection, "sdForward", "sdBackward")
KZ_DEFINE_ENUM(TkzSortFields, "sfSortByFieldName", "sfFieldOrder")
KZ_DEFINE_ENUM(TkzSearchOrigin, "soFromCursor", "soFromBeginning")

namespace {
// The lambda runs once, when this flag is initialized, and registers both classes; each of the two
// constructors names the flag.
const bool kSearchClassesRegistered = [] {
    RegisterClass(TkzSearchDialog::StaticClass());
    RegisterClass(TKzUserIntl::StaticClass());
    return true;
}();
}  // namespace

// ---- TKzUserMessages, TKzUserDialogInfo, TKzUserIntl -----------------------------------------

KZ_DEFINE_CLASS(TKzUserMessages, TPersistent)
void TKzUserMessages::DescribeClass(TClassBuilder<TKzUserMessages>& b) {
    // DataSetNotActive is not published, so it is not streamed as a property; Assign below still
    // copies it.
    b.Property("SearchedTextBlank", &TKzUserMessages::SearchedTextBlank)
        .Property("SearchedTextNotFound", &TKzUserMessages::SearchedTextNotFound);
}

// A TKzUserMessages source has all three texts copied; any other source goes to
// TPersistent::Assign.
void TKzUserMessages::Assign(const TPersistent* src) {
    auto other = As<TKzUserMessages>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    DataSetNotActive = other->DataSetNotActive;
    SearchedTextBlank = other->SearchedTextBlank;
    SearchedTextNotFound = other->SearchedTextNotFound;
}

KZ_DEFINE_CLASS(TKzUserDialogInfo, TPersistent)
void TKzUserDialogInfo::DescribeClass(TClassBuilder<TKzUserDialogInfo>& b) {
    using T = TKzUserDialogInfo;
    b.Property("BtnClose", &T::BtnClose)
        .Property("BtnNext", &T::BtnNext)
        .Property("ChkCaseSentitive", &T::ChkCaseSentitive)
        .Property("ChkWholeWords", &T::ChkWholeWords)
        .Property("GrpDirection", &T::GrpDirection)
        .Property("GrpFields", &T::GrpFields)
        .Property("GrpOptions", &T::GrpOptions)
        .Property("GrpOrigin", &T::GrpOrigin)
        .Property("LblSearchText", &T::LblSearchText)
        .Property("RbBackward", &T::RbBackward)
        .Property("RbForward", &T::RbForward)
        .Property("RbFromCursor", &T::RbFromCursor)
        .Property("RbFromBeginning", &T::RbFromBeginning);
}

// Copies all thirteen captions; a caption added to the class also needs a line here, in
// DescribeClass and in TfrmSearchDlg::FormShow, or it is neither streamed, copied nor shown.
void TKzUserDialogInfo::Assign(const TPersistent* src) {
    auto other = As<TKzUserDialogInfo>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    BtnClose = other->BtnClose;
    BtnNext = other->BtnNext;
    ChkCaseSentitive = other->ChkCaseSentitive;
    ChkWholeWords = other->ChkWholeWords;
    GrpDirection = other->GrpDirection;
    GrpFields = other->GrpFields;
    GrpOptions = other->GrpOptions;
    GrpOrigin = other->GrpOrigin;
    LblSearchText = other->LblSearchText;
    RbBackward = other->RbBackward;
    RbForward = other->RbForward;
    RbFromCursor = other->RbFromCursor;
    RbFromBeginning = other->RbFromBeginning;
}

KZ_DEFINE_CLASS(TKzUserIntl, TComponent)
void TKzUserIntl::DescribeClass(TClassBuilder<TKzUserIntl>& b) {
    // Each setter copies into the object this component owns (Assign) instead of replacing the
    // pointer, so DialogFont, UserMessages and UserDialogInfo keep returning the same owned
    // objects.
    b.ObjectProperty("DialogFont", &TKzUserIntl::DialogFont, &TKzUserIntl::SetDialogFont)
        .ObjectProperty("UserMessages", &TKzUserIntl::UserMessages, &TKzUserIntl::SetUserMessages)
        .ObjectProperty("UserDialogInfo", &TKzUserIntl::UserDialogInfo,
                        &TKzUserIntl::SetUserDialogInfo);
}

// All three objects are created here, so the getters never return null during the component's
// life.
TKzUserIntl::TKzUserIntl(TComponent* owner)
    : TComponent(owner),
      dialogFont_(std::make_unique<TFont>()),
      userMessages_(std::make_unique<TKzUserMessages>()),
      userDialogInfo_(std::make_unique<TKzUserDialogInfo>()) {
    (void)kSearchClassesRegistered;
    // The default font; a DialogFont set later overwrites it through Assign.
    dialogFont_->SetName("MS Sans Serif");
    dialogFont_->SetSize(9);
}

// The unique_ptr members free the font, messages and captions.
TKzUserIntl::~TKzUserIntl() = default;

// ---- TkzSearchDialog -------------------------------------------------------------------------

KZ_DEFINE_CLASS(TkzSearchDialog, TwwCustomDialog)
void TkzSearchDialog::DescribeClass(TClassBuilder<TkzSearchDialog>& b) {
    using T = TkzSearchDialog;
    b.Property("Caption", &T::Caption)
        .Property("CaseSensitive", &T::CaseSensitive)
        .Property("Direction", &T::Direction)
        .ObjectProperty("SearchGrid", &T::SearchGrid, &T::SetSearchGrid)
        .Property("ShowMessages", &T::ShowMessages)
        .Property("SortFields", &T::SortFields)
        .Property("Origin", &T::Origin)
        .ObjectProperty("UserIntl", &T::UserIntl, &T::SetUserIntl)
        .Property("WholeWordsOnly", &T::WholeWordsOnly)
        .EventProperty("AfterSearch", &T::AfterSearch)
        .EventProperty("BeforeSearch", &T::BeforeSearch)
        .EventProperty("OnInitDialog", &T::OnInitDialog)
        .EventProperty("OnSelectField", &T::OnSelectField);
}

// defaultMessages_ is what Messages() returns while no UserIntl is set.
TkzSearchDialog::TkzSearchDialog(TComponent* owner)
    : TwwCustomDialog(owner), defaultMessages_(std::make_unique<TKzUserMessages>()) {
    (void)kSearchClassesRegistered;
}

// Detaching unregisters this dialog from the TKzUserIntl's free notification before the dialog
// goes.
TkzSearchDialog::~TkzSearchDialog() {
    SetUserIntl(nullptr);
}

// The base class's grid, seen as a TCustomDBGrid; null when no grid is set or it is not a data
// grid.
TCustomDBGrid* TkzSearchDialog::SearchGrid() const {
    return As<TCustomDBGrid>(Grid());
}

// Setting the same component again returns early, so it is never registered twice; the old one is
// unregistered before the new one is registered.
void TkzSearchDialog::SetUserIntl(TKzUserIntl* intl) {
    if (intl == userIntl_) return;
    if (userIntl_) userIntl_->RemoveFreeNotification(this);
    userIntl_ = intl;
    if (userIntl_) userIntl_->FreeNotification(this);
}

// When the TKzUserIntl is freed the pointer is cleared, so Messages() falls back to the default
// texts instead of reading a freed object.
void TkzSearchDialog::Notification(TComponent* component, TOperation operation) {
    TwwCustomDialog::Notification(component, operation);
    if (operation == opRemove && component == userIntl_) userIntl_ = nullptr;
}

TKzUserMessages* TkzSearchDialog::Messages() const {
    return userIntl_ ? userIntl_->UserMessages() : defaultMessages_.get();
}

// Null when there is no grid or no data source; the data source's DataSet may itself be null.
TDataSet* TkzSearchDialog::GetPrimaryDataSet() {
    TCustomDBGrid* grid = SearchGrid();
    if (!grid || !grid->DataSource()) return nullptr;
    return grid->DataSource()->DataSet();
}

// dialog_ has been set by FormShow just before this call.
void TkzSearchDialog::DoInitDialog() {
    OnInitDialog(dialog_);
}

// The message comes from Messages(), so a UserIntl's DataSetNotActive text wins over the default.
void TkzSearchDialog::CheckDataSet() {
    TDataSet* dataSet = GetPrimaryDataSet();
    if (!dataSet || !dataSet->Active()) throw ESearchError(Messages()->DataSetNotActive);
}

// The data set is checked before the form exists, so an inactive one raises without anything being
// shown.
bool TkzSearchDialog::Execute() {
    CheckDataSet();
    // Owned by the application; a form is the root its handlers are bound in by name.
    auto form = New<TfrmSearchDlg>(Application());
    // The dialog goes whatever happens while it is shown.
    struct FormGuard {
        // The guard's destructor runs whether Execute returns or throws, so the form is freed and
        // dialog_ cleared on every way out.
        TkzSearchDialog* owner;
        TfrmSearchDlg* form;
        ~FormGuard() {
            // dialog_ is cleared before the form is freed, so Dialog() never returns a form being
            // destroyed.
            owner->dialog_ = nullptr;
            TObject::Free(form);
        }
    } guard{this, form};
    // Grid and searchDialog_ must be set before FillFields, which reaches the data set through
    // searchDialog_.
    form->Grid = SearchGrid();
    form->searchDialog_ = this;
    // The text of the last run is offered again.
    form->cbbText->SetText(SearchText);
    form->SetCaption(Caption);
    form->chkCase->SetChecked(CaseSensitive);
    form->chkWholeWords->SetChecked(WholeWordsOnly);
    (Direction == sdForward ? form->rbForward : form->rbBackward)->SetChecked(true);
    (Origin == soFromCursor ? form->rbCursor : form->rbBeginning)->SetChecked(true);
    form->FillFields();
    // The first field is selected so Next has a column; with no visible fields nothing is selected
    // and the search gets an empty field name.
    if (form->cbbFields->Items()->Count() > 0) form->cbbFields->SetItemIndex(0);
    TModalResult result = form->ShowModal();
    // Kept however the dialog ended, for the next Execute.
    SearchText = form->cbbText->GetText();
    return result == mrOk;
}

// ---- one search --------------------------------------------------------------------------

namespace {

// The grid's visible column that shows field, or nullptr when the grid does not show it.
TColumn* ColumnOfField(TCustomDBGrid* grid, const TField* field) {
    // Only visible columns are compared, and the first showing the field wins.
    for (int i = 0; i < grid->VisibleColumnCount(); ++i)
        if (grid->VisibleColumns(i)->Field() == field) return grid->VisibleColumns(i);
    return nullptr;
}

// Length of text without its trailing blanks and control characters.
size_t TrimmedLength(std::string_view text) {
    // Bytes up to 32 are trimmed, e.g. "abc \t" gives 3; the unsigned cast keeps bytes of 128 and
    // above from reading as negative and being trimmed.
    size_t n = text.size();
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ')
        --n;
    return n;
}

}  // namespace

bool SearchGridText(TCustomDBGrid* grid, const std::string& fieldName, const std::string& text,
                    bool fromBeginning, int direction, bool wholeWords, bool caseSensitive) {
    // Without a grid or data set the search fails without touching any cursor.
    TDataSet* dataSet = grid ? grid->DataSet() : nullptr;
    if (!dataSet) return false;
    dataSet->CheckBrowseMode();
    TField* field = dataSet->FieldByName(fieldName);
    TColumn* column = ColumnOfField(grid, field);
    // Reads the current row's cell as the column renders it, or the field's own DisplayText when
    // no visible column shows the field.
    std::function<std::string()> shownText =
        column ? grid->DisplayTextReader(column) : [field] { return field->DisplayText(); };
    // Plain texts are compared where the data set stores them.
    const bool stored = column && grid->ShowsStoredText(column);
    // Any nonzero direction is backwards; btnNextClick passes 0 or 1.
    const bool backwards = direction != 0;
    // The search text is upper-cased once here; each cell is upper-cased in the loop.
    const std::string wanted = caseSensitive ? text : AnsiUpperCase(text);

    // Paired with EnableControls on both the normal and the exception path.
    dataSet->DisableControls();
    // The position to return to on a miss or a failure.
    TBookmark start = dataSet->GetBookmark();
    bool found = false;
    try {
        // Rows are read where they stand; the cursor moves once, to the row found. Moving past
        // the last fetched row is the one step taken with the cursor, so that a data set that
        // fetches on demand (or through its scroll hook) brings its next packet as it would.
        if (fromBeginning && backwards) dataSet->Last();
        // rows is the number of rows in the view, and may grow when the loop fetches more.
        int rows = dataSet->ViewRowCount();
        // From the cursor at row 4 the walk starts at 5 forward or 3 backward; from the beginning
        // it starts at 0, or at rows - 1 after Last when backwards.
        int row = fromBeginning ? (backwards ? rows - 1 : 0)
                                : dataSet->ViewCurrentRow() + (backwards ? -1 : 1);
        std::string cell;
        std::string upper;
        while (true) {
            // Forward past the last fetched row: with rows 50 and row 50 the cursor goes to row 49
            // and Next; if the count stays 50 the walk ends, if it becomes 100 row 50 is read. An
            // empty view ends at the bounds check below.
            if (!backwards && row >= rows && rows > 0) {
                dataSet->GotoBookmark(dataSet->BookmarkOfRow(rows - 1));
                dataSet->Next();
                const int more = dataSet->ViewRowCount();
                if (more <= rows) break;
                rows = more;
            }
            // Running off either end finishes the walk with no match.
            if (row < 0 || row >= rows) break;
            std::string_view shown;
            // The stored text is read in place when the column shows stored text and the data set
            // supplies it; otherwise the row is made readable only for the reader call.
            if (!stored || !dataSet->StoredTextAt(*field, row, shown)) {
                TReadRowScope reading(dataSet, row);
                cell = shownText();
                // cell owns the text that shown views, and lives until the next row's read.
                shown = cell;
            }
            // Only the cell is trimmed, not the search text.
            shown = shown.substr(0, TrimmedLength(shown));
            if (!caseSensitive) {
                // upper is reused for every row, and shown then views it.
                AnsiUpperCaseTo(shown, upper);
                shown = upper;
            }
            // Whole words means whole-cell equality: "AB" matches "AB" but not "ABC"; otherwise
            // "AB" also matches "XABY". An empty text is found in every cell, so it matches the
            // first row read.
            if (wholeWords ? shown == wanted : shown.find(wanted) != std::string_view::npos) {
                found = true;
                break;
            }
            row += backwards ? -1 : 1;
        }
        // A match leaves the found row current; a miss returns to the start if its bookmark still
        // holds.
        if (found)
            dataSet->GotoBookmark(dataSet->BookmarkOfRow(row));
        else if (dataSet->BookmarkValid(start))
            dataSet->GotoBookmark(start);
    } catch (...) {
        // The first failure is the one reported; going back is only tried on the way out.
        try {
            // The first exception is the one rethrown; a failure while returning to the start is
            // swallowed.
            if (dataSet->Active() && dataSet->BookmarkValid(start)) dataSet->GotoBookmark(start);
        } catch (...) {
        }
        dataSet->EnableControls();
        throw;
    }
    // Normal exit; the catch above re-enables before rethrowing.
    dataSet->EnableControls();
    return found;
}

}  // namespace kz
