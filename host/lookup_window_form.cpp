// The model-built lookup, phrase and character windows.
#include "host/lookup_window_form.h"

#include "platform/rtl/sysutils.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

KZ_DEFINE_CLASS(TLookupWindowForm, TForm)
KZ_DEFINE_CLASS(TPhraseForm, TForm)

void TLookupWindowForm::DescribeClass(TClassBuilder<TLookupWindowForm>&) {}
void TPhraseForm::DescribeClass(TClassBuilder<TPhraseForm>&) {}

namespace {

// Gives a cell as display and search text. Empty or null values, and values whose string
// conversion throws, give empty text, so one odd cell stops neither filtering nor the list.
std::string CellText(const Variant& v) {
    if (v.IsEmptyOrNull()) return {};
    try {
        return v.AsString();
    } catch (const std::exception&) {
        return {};
    }
}

// OK and Cancel on a panel at the bottom of a form.
void AddButtons(TForm* form, TButton*& ok, TButton*& cancel) {
    // Buttons are placed from the form's client width at the time of the call, so the form is
    // sized before this runs. OK sits 170 and Cancel 88 pixels left of the right edge, each 75
    // wide.
    auto* bar = new TPanel(form);
    bar->SetParent(form);
    bar->SetHeight(36);
    bar->SetAlign(alBottom);
    auto* okBtn = new TBitBtn(form);
    okBtn->SetParent(bar);
    okBtn->SetKind(bkOK);
    okBtn->SetBounds(form->ClientWidth() - 170, 6, 75, 25);
    auto* cancelBtn = new TBitBtn(form);
    cancelBtn->SetParent(bar);
    cancelBtn->SetKind(bkCancel);
    cancelBtn->SetBounds(form->ClientWidth() - 88, 6, 75, 25);
    ok = okBtn;
    cancel = cancelBtn;
}

}  // namespace

TLookupWindowForm::TLookupWindowForm(TComponent* owner, const TLookupPickRequest& request)
    : TForm(owner), request_(request) {
    // A request without a title shows the table name as its caption.
    SetCaption(request.Title.empty() ? request.Table : request.Title);
    SetBounds(0, 0, 560, 420);
    Position = poScreenCenter;
    SetKeyPreview(true);
    AddButtons(this, OkButton, CancelButton);

    Search = new TEdit(this);
    Search->SetName("edSearch");
    Search->SetParent(this);
    Search->SetAlign(alTop);
    Search->SetHint("Search");

    List = new TListView(this);
    List->SetName("lvRows");
    List->SetParent(this);
    List->SetAlign(alClient);
    List->SetViewStyle(vsReport);
    List->SetRowSelect(true);
    List->SetReadOnly(true);
    List->SetMultiSelect(request.MultiSelect);
    // The column count comes from the first row when there are rows, else from the labels; with no
    // rows and labels {"Code", "Name"} the list still gets two headed columns.
    size_t columns = request.Rows.empty() ? request.Labels.size() : request.Rows[0].size();
    for (size_t c = 0; c < columns; ++c) {
        TListColumn* col = List->Columns()->Add();
        // Each header prefers a non-empty label, then the column name at the same index, then
        // empty text.
        std::string label = c < request.Labels.size() && !request.Labels[c].empty()
                                ? request.Labels[c]
                            : c < request.Columns.size() ? request.Columns[c]
                                                         : std::string();
        col->SetCaption(label);
        col->SetWidth(c == static_cast<size_t>(request.KeyColumn) ? 110 : 150);
    }

    Search->OnChange = TNotifyEvent(this, &TLookupWindowForm::SearchChange);
    Search->OnKeyDown = TKeyEvent(this, &TLookupWindowForm::SearchKeyDown);
    List->OnDblClick = TNotifyEvent(this, &TLookupWindowForm::ListDblClick);
    // Every row is listed before the request's search text is put in the box; the change handler
    // is attached by then, so any change that setting the text raises narrows the list.
    ApplyFilter({});
    Search->SetText(request.SearchText);
    SetActiveControl(Search);
}

// Rebuilds the list from scratch. A row is shown when any of its cells, upper-cased, contains the
// trimmed, upper-cased text, and shown_ records each list item's request row, so item i is request
// row shown_[i]. Empty text shows every row; for 'ab', a row {'X1', 'Cabin'} is kept through its
// second cell.
void TLookupWindowForm::ApplyFilter(const std::string& text) {
    std::string wanted = UpperCase(Trim(text));
    List->Items()->BeginUpdate();
    List->Items()->Clear();
    shown_.clear();
    for (size_t r = 0; r < request_.Rows.size(); ++r) {
        const std::vector<Variant>& row = request_.Rows[r];
        bool match = wanted.empty();
        for (size_t c = 0; !match && c < row.size(); ++c)
            match = UpperCase(CellText(row[c])).find(wanted) != std::string::npos;
        if (!match) continue;
        TListItem* item = List->Items()->Add();
        item->SetCaption(row.empty() ? std::string() : CellText(row[0]));
        for (size_t c = 1; c < row.size(); ++c)
            item->SubItems()->Add(CellText(row[c]));
        shown_.push_back(static_cast<int>(r));
    }
    List->Items()->EndUpdate();
    // The first shown row is selected, so Enter or OK picks it without a click whenever the filter
    // leaves any row.
    if (!shown_.empty()) List->SetSelected(List->Items()->Item(0));
}

// Maps each selected list item back through shown_: with rows 1 and 3 shown and the second item
// selected, the result is {3}.
std::vector<int> TLookupWindowForm::Picked() const {
    std::vector<int> out;
    for (int i = 0; i < List->Items()->Count(); ++i)
        if (List->Items()->Item(i)->Selected()) out.push_back(shown_[static_cast<size_t>(i)]);
    return out;
}

void TLookupWindowForm::SearchChange(TObject*) {
    ApplyFilter(Search->GetText());
}

void TLookupWindowForm::SearchKeyDown(TObject*, Word& key, TShiftState) {
    // Enter closes the window only when a row is selected; key is cleared so the edit does not
    // handle it as well.
    if (key == VK_RETURN && !Picked().empty()) {
        key = 0;
        SetModalResult(mrOk);
    }
}

void TLookupWindowForm::ListDblClick(TObject*) {
    if (!Picked().empty()) SetModalResult(mrOk);
}

TPhraseForm::TPhraseForm(TComponent* owner, const std::string& text) : TForm(owner) {
    SetCaption("Phrase");
    SetBounds(0, 0, 420, 110);
    Position = poScreenCenter;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    AddButtons(this, ok, cancel);
    Phrase = new TEdit(this);
    Phrase->SetName("edPhrase");
    Phrase->SetParent(this);
    Phrase->SetBounds(8, 12, 396, 23);
    Phrase->SetText(text);
    SetActiveControl(Phrase);
}

const std::vector<std::string>& SpecialCharacters() {
    static const std::vector<std::string> chars = {
        "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩", "±", "×", "÷", "≤",  "≥",  "≠",
        "∞", "℃", "‰", "※", "→", "←", "↑", "↓", "■", "□", "●", "○", "★", "☆",  "㎡", "㎏",
        "Ω", "μ", "α", "β", "γ", "δ", "π", "Σ", "√", "∵", "∴", "§", "№", "〒", "￥", "＄"};
    return chars;
}

std::vector<int> TFormPicker::PickRows(const TLookupPickRequest& request) {
    TLookupWindowForm form(nullptr, request);
    // Any result but OK, Cancel included, answers as a cancel with no rows.
    if (form.ShowModal() != mrOk) return {};
    return form.Picked();
}

std::optional<std::string> TFormPicker::PickPhrase(const TPhrasePickRequest& request) {
    TPhraseForm form(nullptr, request.Text);
    if (form.ShowModal() != mrOk) return std::nullopt;
    return form.Phrase->GetText();
}

std::optional<std::string> TFormPicker::PickCharacters(const TCharacterPickRequest&) {
    // The character table is offered as a one-column, multi-select lookup whose rows follow
    // SpecialCharacters, so the picked row indices index that table.
    TLookupPickRequest request;
    request.Title = "Characters";
    request.Labels = {"Character"};
    request.MultiSelect = true;
    for (const std::string& c : SpecialCharacters())
        request.Rows.push_back({Variant(c)});
    TLookupWindowForm form(nullptr, request);
    if (form.ShowModal() != mrOk) return std::nullopt;
    std::string out;
    // The chosen characters are joined in display order, which is the table's order since
    // filtering keeps row order; picking the first and third gives those two strings back to back.
    for (int i : form.Picked())
        out += SpecialCharacters()[static_cast<size_t>(i)];
    return out;
}

}  // namespace kz
