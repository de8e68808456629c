// TfrmSearchDlg: the dialog's controls, its column list and the user's actions on it.
#include "framework/forms/search_dialog.h"

#include "platform/db/data_set.h"
#include "platform/rtl/format.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/dialogs.h"

namespace kz {

KZ_DEFINE_CLASS(TfrmSearchDlg, TKZForm)
void TfrmSearchDlg::DescribeClass(TClassBuilder<TfrmSearchDlg>& b) {
    using T = TfrmSearchDlg;
    // Handlers are registered under these names so SetPropText can bind events to them by name;
    // each name must match the strings given to SetPropText.
    b.ObjectProperty("FieldNames", &T::FieldNames)
        .Method("FormCreate", &T::FormCreate)
        .Method("FormDestroy", &T::FormDestroy)
        .Method("FormShow", &T::FormShow)
        .Method("FormActivate", &T::FormActivate)
        .Method("cbbTextKeyDown", &T::cbbTextKeyDown)
        .Method("btnCloseClick", &T::btnCloseClick)
        .Method("btnNextClick", &T::btnNextClick)
        .Method("rbBeginningClick", &T::rbBeginningClick)
        .Method("cbbFieldsChange", &T::cbbFieldsChange);
}

// The layout is fixed in code; CreateComponents must run before SetActiveControl and before
// handlers are bound to its controls.
TfrmSearchDlg::TfrmSearchDlg(TComponent* owner) : TKZForm(owner) {
    SetCaption("Find text");
    BorderStyle = bsDialog;
    BorderIcons = TBorderIcons{biSystemMenu};
    FormStyle = fsStayOnTop;
    Position = poDesktopCenter;
    SetClientWidth(339);
    SetClientHeight(216);
    SetKeyPreview(true);
    CreateComponents();
    SetActiveControl(cbbText);
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnDestroy", "FormDestroy");
    SetPropText(this, "OnShow", "FormShow");
    SetPropText(this, "OnActivate", "FormActivate");
}

TfrmSearchDlg::~TfrmSearchDlg() = default;

void TfrmSearchDlg::CreateComponents() {
    // Names, parents and places a control and returns it with its own type; each control is
    // created with this form as owner.
    auto make = [this]<class T>(T* control, const char* name, TWinControl* parent, int left,
                                int top, int width, int height) {
        control->SetName(name);
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
        return control;
    };
    lblText = make(new TLabel(this), "lblText", this, 8, 12, 72, 13);
    lblText->SetAutoSize(false);
    lblText->SetAlignment(taRightJustify);
    lblText->SetCaption("&Text to find");
    cbbText = make(new TComboBox(this), "cbbText", this, 84, 8, 247, 21);
    cbbText->SetStyle(csSimple);
    cbbText->SetTabStop(true);
    // The label's accelerator moves focus to the text box.
    lblText->SetFocusControl(cbbText);

    grpOptions = make(new TGroupBox(this), "grpOptions", this, 8, 36, 160, 64);
    grpOptions->SetCaption("Options");
    chkCase = make(new TKZCheckBox(this), "chkCase", grpOptions, 10, 18, 140, 17);
    chkCase->SetCaption("&Case sentitive");
    chkWholeWords = make(new TKZCheckBox(this), "chkWholeWords", grpOptions, 10, 40, 140, 17);
    chkWholeWords->SetCaption("&Whole words only");

    grpFields = make(new TGroupBox(this), "grpFields", this, 172, 36, 159, 64);
    grpFields->SetCaption("&Search Field");
    cbbFields = make(new TComboBox(this), "cbbFields", grpFields, 10, 24, 139, 21);
    // Owner-drawn with a fixed item height; FormShow recomputes the height from the font in use.
    cbbFields->SetStyle(csOwnerDrawFixed);
    cbbFields->SetItemHeight(15);
    cbbFields->SetTabStop(true);

    grpDirection = make(new TGroupBox(this), "grpDirection", this, 8, 104, 160, 64);
    grpDirection->SetCaption("Direction");
    rbForward = make(new TKzRadioButton(this), "rbForward", grpDirection, 10, 18, 140, 17);
    rbForward->SetCaption("Forwar&d");
    rbBackward = make(new TKzRadioButton(this), "rbBackward", grpDirection, 10, 40, 140, 17);
    rbBackward->SetCaption("&Backward");

    grpOrigin = make(new TGroupBox(this), "grpOrigin", this, 172, 104, 159, 64);
    grpOrigin->SetCaption("Origin");
    rbCursor = make(new TKzRadioButton(this), "rbCursor", grpOrigin, 10, 18, 140, 17);
    rbCursor->SetCaption("&From cursor");
    rbBeginning = make(new TKzRadioButton(this), "rbBeginning", grpOrigin, 10, 40, 140, 17);
    rbBeginning->SetCaption("From b&eginning");

    // Both buttons keep to the bottom right corner of the dialog.
    btnNext = make(new TBitBtn(this), "btnNext", this, 172, 182, 75, 25);
    btnNext->SetCaption("&Next");
    // Enter presses Next and Escape presses Close, except in the text box, whose key handler does
    // the same itself.
    btnNext->SetDefault(true);
    btnClose = make(new TBitBtn(this), "btnClose", this, 256, 182, 75, 25);
    btnClose->SetCaption("Cl&ose");
    btnClose->SetCancel(true);

    // Bound only after every control exists, since the lookup is by component and method name.
    SetPropText(cbbText, "OnKeyDown", "cbbTextKeyDown");
    SetPropText(cbbFields, "OnChange", "cbbFieldsChange");
    SetPropText(rbBeginning, "OnClick", "rbBeginningClick");
    SetPropText(btnNext, "OnClick", "btnNextClick");
    SetPropText(btnClose, "OnClick", "btnCloseClick");
}

// fieldNames_ lives from OnCreate to OnDestroy; FillFields and the handlers use it in between.
void TfrmSearchDlg::FormCreate(TObject* sender) {
    TKZForm::FormCreate(sender);
    fieldNames_ = std::make_unique<TStringList>();
}

void TfrmSearchDlg::FormDestroy(TObject*) {
    fieldNames_.reset();
}

// Each visible field becomes a line "label\tname", e.g. "Name\tCUST_NAME"; sorting compares the
// label first. The label goes to cbbFields and the name to fieldNames_ at the same index.
void TfrmSearchDlg::FillFields() {
    cbbFields->Clear();
    fieldNames_->Clear();
    // Without a search component or data set both lists stay empty.
    TDataSet* dataSet = searchDialog_ ? searchDialog_->GetPrimaryDataSet() : nullptr;
    if (!dataSet) return;
    TStringList lines;
    for (TField* field : dataSet->Fields().List())
        if (field->Visible()) lines.Add(field->DisplayLabel() + "\t" + field->FieldName());
    // Sorted as text, the list orders by display label first.
    if (searchDialog_->SortFields == sfSortByFieldName) lines.Sort();
    for (const std::string& line : lines) {
        // A display label may hold a tab itself; a field name never does.
        size_t tab = line.rfind('\t');
        cbbFields->Items()->Add(line.substr(0, tab));
        fieldNames_->Add(line.substr(tab + 1));
    }
}

// A UserIntl replaces the font and every caption; without one the constructor's captions stay.
void TfrmSearchDlg::FormShow(TObject* sender) {
    TKZForm::FormShow(sender);
    if (searchDialog_ && searchDialog_->UserIntl()) {
        TKzUserIntl* intl = searchDialog_->UserIntl();
        Font()->Assign(intl->DialogFont());
        const TKzUserDialogInfo& info = *intl->UserDialogInfo();
        btnClose->SetCaption(info.BtnClose);
        btnNext->SetCaption(info.BtnNext);
        chkCase->SetCaption(info.ChkCaseSentitive);
        chkWholeWords->SetCaption(info.ChkWholeWords);
        grpDirection->SetCaption(info.GrpDirection);
        grpFields->SetCaption(info.GrpFields);
        grpOptions->SetCaption(info.GrpOptions);
        grpOrigin->SetCaption(info.GrpOrigin);
        lblText->SetCaption(info.LblSearchText);
        rbBackward->SetCaption(info.RbBackward);
        rbForward->SetCaption(info.RbForward);
        rbCursor->SetCaption(info.RbFromCursor);
        rbBeginning->SetCaption(info.RbFromBeginning);
    }
    // Cleared again by Execute's guard when the dialog ends.
    if (searchDialog_) searchDialog_->dialog_ = this;
    // Measured after the font is set: a text height of 13 gives items 15 high.
    TCanvas* canvas = cbbFields->Canvas();
    canvas->Font.Assign(cbbFields->Font());
    cbbFields->SetItemHeight(canvas->TextHeight("A") + 2);
    // Runs last, after captions and dialog_ are set, so a handler sees and may change the finished
    // dialog.
    if (searchDialog_) searchDialog_->DoInitDialog();
}

void TfrmSearchDlg::FormActivate(TObject*) {
    if (cbbText->CanFocus()) cbbText->SetFocus();
}

// Zeroing the key stops the combo box from handling it too; Escape and Enter go to the buttons'
// click handlers.
void TfrmSearchDlg::cbbTextKeyDown(TObject*, Word& key, TShiftState) {
    if (key == VK_ESCAPE) {
        key = 0;
        btnClose->Click();
    } else if (key == VK_RETURN) {
        key = 0;
        btnNext->Click();
    }
}

void TfrmSearchDlg::btnCloseClick(TObject*) {
    Close();
}

// Keeps one origin chosen: if rbBeginning ends up unchecked, rbCursor is checked.
void TfrmSearchDlg::rbBeginningClick(TObject*) {
    if (!rbBeginning->Checked()) rbCursor->SetChecked(true);
}

// The index is checked against fieldNames_, which FillFields fills line for line with cbbFields.
void TfrmSearchDlg::cbbFieldsChange(TObject*) {
    int index = cbbFields->ItemIndex();
    if (!searchDialog_ || index < 0 || index >= fieldNames_->Count()) return;
    searchDialog_->OnSelectField(this, fieldNames_->Get(index), cbbFields->Items()->Get(index));
}

void TfrmSearchDlg::btnNextClick(TObject*) {
    if (!searchDialog_) return;
    try {
        // Abort from a handler ends the click silently; any other exception propagates.
        searchDialog_->BeforeSearch(this);
    } catch (const EAbort&) {
        return;
    }
    const std::string text = cbbText->GetText();
    TKzUserMessages* messages = searchDialog_->Messages();
    // A blank text is refused only when ShowMessages is set; otherwise the search goes on with it.
    if (searchDialog_->ShowMessages && text.empty()) {
        MessageDlg(messages->SearchedTextBlank, mtError, {mbOK});
        if (cbbText->CanFocus()) cbbText->SetFocus();
        return;
    }
    // Checked again on each click, since the data set may have been closed while the dialog was
    // open.
    searchDialog_->CheckDataSet();
    int index = cbbFields->ItemIndex();
    std::string fieldName =
        index >= 0 && index < fieldNames_->Count() ? fieldNames_->Get(index) : std::string();
    // 0 is forward and 1 backward, as SearchGridText expects.
    const int direction = rbForward->Checked() ? 0 : 1;
    const bool wholeWords = chkWholeWords->Checked();
    const bool caseSensitive = chkCase->Checked();
    // A match from the beginning returns here without AfterSearch or a message; a miss falls
    // through to a search from the cursor, which the miss left at its start.
    if (rbBeginning->Checked()) {
        bool found =
            SearchGridText(Grid, fieldName, text, true, direction, wholeWords, caseSensitive);
        // The next click goes on from the row found.
        rbBeginning->SetChecked(false);
        // The origin switches to the cursor whether or not a row was found.
        rbCursor->SetChecked(true);
        if (found) return;
    }
    bool found = SearchGridText(Grid, fieldName, text, false, direction, wholeWords, caseSensitive);
    // AfterSearch may change found, which decides whether the message is shown.
    searchDialog_->AfterSearch(this, found);
    if (!found && searchDialog_->ShowMessages)
        MessageDlg(Format(messages->SearchedTextNotFound, {text}), mtInformation, {mbOK});
}

}  // namespace kz
