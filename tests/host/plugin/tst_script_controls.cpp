// The test program's controls for scripted runs: each answers what a script does with a
// visible change (a label's caption), so a run's output shows that the input arrived.
#include "tests/host/plugin/tst_script_controls.h"

#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

namespace {

template <class T>
T* Place(TForm* form, const char* name, int top) {
    T* control = new T(form);
    control->SetName(name);
    control->SetParent(form);
    control->SetBounds(8, top, 200, 24);
    return control;
}

TButton* AddButton(TForm* form, const char* name, const char* caption, int top,
                   std::function<void()> onClick) {
    TButton* button = Place<TButton>(form, name, top);
    button->SetCaption(caption);
    button->OnClick = TNotifyEvent::Function([onClick](TObject*) { onClick(); });
    return button;
}

// Items: CODE, NAME, QTY shown, NOTE hidden; the grid shows NAME first and titles QTY itself.
void AddItems(TForm* form, TLabel* answer) {
    auto* items = new TClientDataSet(form);
    items->SetName("cdsItems");
    items->FieldDefs().Add("CODE", TFieldType::ftString, 10);
    items->FieldDefs().Add("NAME", TFieldType::ftString, 20);
    items->FieldDefs().Add("QTY", TFieldType::ftInteger);
    items->FieldDefs().Add("NOTE", TFieldType::ftString, 20);
    items->CreateDataSet();
    items->FieldByName("CODE")->SetDisplayLabel("Code");
    items->FieldByName("NAME")->SetDisplayLabel("Name");
    items->FieldByName("QTY")->SetDisplayLabel("Qty");
    items->FieldByName("NOTE")->SetVisible(false);
    const struct {
        const char* code;
        const char* name;
        int qty;
    } rows[] = {{"A01", "Bolt", 12}, {"A02", "螺丝", 7}, {"B01", "Nut", 30}};
    for (const auto& row : rows) {
        items->Append();
        items->FieldByName("CODE")->SetAsString(row.code);
        items->FieldByName("NAME")->SetAsString(row.name);
        items->FieldByName("QTY")->SetAsInteger(row.qty);
        items->FieldByName("NOTE")->SetAsString("hidden");
        items->Post();
    }
    items->First();
    items->AfterScroll = TDataSetNotifyEvent::Function([answer](TDataSet* ds) {
        answer->SetCaption("at " + ds->FieldByName("CODE")->AsString());
    });

    auto* source = new TDataSource(form);
    source->SetName("dsItems");
    source->SetDataSet(items);
    TDBGrid* grid = Place<TDBGrid>(form, "grdItems", 200);
    grid->SetHeight(120);
    for (const char* field : {"NAME", "CODE", "QTY"})
        grid->Columns()->Add()->SetFieldName(field);
    grid->SetDataSource(source);
    grid->Columns()->Items(2)->Title()->SetCaption("Quantity");
}

}  // namespace

void AddScriptControls(TForm* form) {
    // Scripts name the window itself too ("show frmTst.ActiveControl").
    form->SetName("frmTst");
    form->SetKeyPreview(true);
    TEdit* name = Place<TEdit>(form, "edtName", 8);
    TLabel* answer = Place<TLabel>(form, "lblAnswer", 36);

    AddButton(form, "btnGreet", "Greet", 64, [name, answer] {
        TModalResult r =
            MessageDlg("Hello, " + name->GetText() + "?\nAgain?", mtConfirmation, mbYesNo);
        answer->SetCaption(r == mrYes ? "yes" : "no");
    });
    AddButton(form, "btnFail", "Fail", 92, [] { throw Exception("The part list is locked"); });
    auto* save = new TSaveDialog(form);
    save->SetName("dlgSave");
    save->DefaultExt = "txt";
    save->Options.Include(ofOverwritePrompt);
    AddButton(form, "btnSave", "Save", 120, [save, answer] {
        answer->SetCaption(save->Execute() ? "saved " + save->FileName : "not saved");
    });
    AddButton(form, "btnAsk", "Ask", 148, [form, answer] {
        // A modal question: its own edit and an OK button.
        auto* ask = New<TForm>(form);
        ask->SetName("frmAsk");
        ask->SetCaption("Question");
        TEdit* reply = Place<TEdit>(ask, "edtReply", 8);
        TButton* ok = Place<TButton>(ask, "btnOK", 36);
        ok->SetCaption("OK");
        ok->SetModalResult(mrOk);
        TModalResult r = ask->ShowModal();
        answer->SetCaption(r == mrOk ? "reply " + reply->GetText() : "no reply");
        TObject::Free(ask);
    });
    AddButton(form, "btnOff", "Off", 176, [answer] {
        answer->SetCaption("clicked");
    })->SetEnabled(false);

    // Ctrl+L clears the name through the menu (the form's own menu when it has one); F9
    // reaches the form's key preview, and other keys its own handling.
    TMainMenu* menu = form->Menu();
    if (!menu) {
        menu = new TMainMenu(form);
        menu->SetName("mnuMain");
        form->SetMenu(menu);
    }
    auto* clear = new TMenuItem(form);
    clear->SetName("mniClear");
    clear->SetCaption("Clear");
    clear->SetShortCut(ShortCut('L', TShiftState{ssCtrl}));
    clear->OnClick = TNotifyEvent::Function([name](TObject*) { name->SetText(""); });
    menu->Items()->Add(clear);
    const TKeyEvent formKeys = form->OnKeyDown;
    form->OnKeyDown =
        TKeyEvent::Function([answer, formKeys](TObject* sender, Word& key, TShiftState shift) {
            if (key == VK_F9 && shift.Empty()) {
                answer->SetCaption("F9");
                key = 0;
                return;
            }
            formKeys(sender, key, shift);
        });

    // A city typed or chosen; the box holds three characters at most.
    auto* city = Place<TComboBox>(form, "cboCity", 330);
    city->SetMaxLength(3);
    city->Items()->Add("台北市");
    city->Items()->Add("高雄市");

    AddItems(form, answer);
}

}  // namespace kz
