// TfrmKZDialog.
#include "framework/forms/kz_dialog.h"

#include "framework/forms/frm_radical.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/keys.h"
#include "platform/vcl/messages.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/ww_controls.h"

namespace kz {

namespace {

// Whether the control is a grid or lies in one (an in-place editor).
bool InGrid(const TControl* control) {
    // Walks up from the control itself, so a grid counts as well as any editor nested at any depth
    // inside one; a null control gives false.
    for (const TControl* c = control; c; c = c->Parent())
        if (c->Is<TCustomGrid>()) return true;
    return false;
}

// The windowed control below parent whose address is the number a message carried; nullptr
// when there is none. Addresses are compared as numbers, so nothing unknown is dereferenced.
TWinControl* FindControlAt(const TWinControl* parent, intptr_t address) {
    // Searches depth first over windowed children only, testing each child before descending into
    // it, so the first match in tab-independent child order is returned.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* win = dynamic_cast<TWinControl*>(parent->Controls(i));
        if (!win) continue;
        if (reinterpret_cast<intptr_t>(win) == address) return win;
        if (TWinControl* found = FindControlAt(win, address)) return found;
    }
    return nullptr;
}

// The text of a list entry shown in a combo box: the part before the first tab.
std::string BeforeTab(const std::string& entry) {
    return entry.substr(0, entry.find('\t'));
}

// Runs once during static initialisation: each of the three function-key messages is bound to the
// matching virtual handler, so a descendant's override is the one called.
const bool kDialogKeyMessages = [] {
    struct Key {
        uint32_t msg;
        Word key;
        void (TfrmKZDialog::*handler)(Word&, TWinControl*);
    };
    for (Key k : {Key{WM_KZ_F2, VK_F2, &TfrmKZDialog::HandleF2Key},
                  Key{WM_KZ_F3, VK_F3, &TfrmKZDialog::HandleF3Key},
                  Key{WM_KZ_F4, VK_F4, &TfrmKZDialog::HandleF4Key}})
        RegisterMessageHandler(TfrmKZDialog::StaticClass(), k.msg, [k](TObject* self, TMessage& m) {
            auto* dialog = static_cast<TfrmKZDialog*>(self);
            // The message's LParam is the control's address; it is resolved only against the
            // dialog's own controls, and a zero or unknown address leaves the message unhandled.
            TWinControl* control = dialog->OwnControl(m.LParam);
            if (!control) return;
            // The handlers take the key by reference, so they get a local copy of the registered
            // key; a change they make goes nowhere.
            Word key = k.key;
            (dialog->*k.handler)(key, control);
        });
    return true;
}();

}  // namespace

KZ_DEFINE_CLASS(TfrmKZDialog, TKZForm)
void TfrmKZDialog::DescribeClass(TClassBuilder<TfrmKZDialog>& b) {
    // Publishing the four handlers by name is what lets the constructor's SetPropText calls, and
    // the rebinding in TKZForm::AfterConstruction, find them.
    b.Property("NumberingKind", &TfrmKZDialog::NumberingKind)
        .Property("DateSeparator", &TfrmKZDialog::DateSeparator)
        .Method("FormCreate", &TfrmKZDialog::FormCreate)
        .Method("FormKeyDown", &TfrmKZDialog::FormKeyDown)
        .Method("FormKeyPress", &TfrmKZDialog::FormKeyPress)
        .Method("FormShow", &TfrmKZDialog::FormShow);
}

TfrmKZDialog::TfrmKZDialog(TComponent* owner) : TKZForm(owner) {
    (void)kDialogKeyMessages;
    BorderStyle = bsDialog;
    SetClientWidth(394);
    SetClientHeight(322);
    SetColor(clBtnFace);
    Font()->SetName("宋体");
    Font()->SetHeight(-13);
    // Key preview lets FormKeyDown and FormKeyPress see keys before the focused control does,
    // which both of them rely on.
    SetKeyPreview(true);
    SetPropText(this, "OnCreate", "FormCreate");
    SetPropText(this, "OnKeyDown", "FormKeyDown");
    SetPropText(this, "OnKeyPress", "FormKeyPress");
    SetPropText(this, "OnShow", "FormShow");
}

TfrmRadical* TfrmKZDialog::OwnerProgram() const {
    // Climbs the whole owner chain, not only the direct owner, and stops at the first program form
    // found; a dialog owned by another dialog still reaches the program.
    for (TComponent* c = Owner(); c; c = c->Owner())
        if (auto* program = dynamic_cast<TfrmRadical*>(c)) return program;
    return nullptr;
}

TWinControl* TfrmKZDialog::OwnControl(intptr_t address) const {
    // A zero address is answered without searching.
    return address ? FindControlAt(this, address) : nullptr;
}

void TfrmKZDialog::FormCreate(TObject* sender) {
    // The base handler resets Converted before ConvertOnce runs here; in the other order the
    // dialog's texts would be converted again by a later ConvertOnce.
    TKZForm::FormCreate(sender);
    // A dialog opened without a program form (a tool, a test) works without the broker and
    // keeps the default date settings.
    if (TfrmRadical* program = OwnerProgram()) {
        Brokers = program->Brokers;
        NumberingKind = program->Sys001Value;
        DateSeparator = program->Sys002Text;
    }
    ConvertOnce();
    // Takes the caption of the nearest owning form of any kind, which need not be the program
    // form; with no form among the owners the caption is left as it is.
    for (TComponent* c = Owner(); c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) {
            SetCaption(form->Caption());
            break;
        }
}

void TfrmKZDialog::FocusControlOf(TWinControl* control) {
    // CanFocus rejects hidden or disabled controls, on which SetFocus would raise an error.
    if (control && control->CanFocus()) control->SetFocus();
}

void TfrmKZDialog::HandleF2Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}
void TfrmKZDialog::HandleF3Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}
void TfrmKZDialog::HandleF4Key(Word&, TWinControl* control) {
    FocusControlOf(control);
}

void TfrmKZDialog::FormKeyDown(TObject*, Word& key, TShiftState) {
    // The base handlers are given the control that already has the focus; the key is not cleared,
    // so the control still receives it.
    TWinControl* active = ActiveControl();
    switch (key) {
        case VK_F2:
            HandleF2Key(key, active);
            break;
        case VK_F3:
            HandleF3Key(key, active);
            break;
        case VK_F4:
            HandleF4Key(key, active);
            break;
        default:
            break;
    }
}

void TfrmKZDialog::FormKeyPress(TObject*, char& key) {
    if (key != '\r') return;
    TWinControl* active = ActiveControl();
    // Memos and grids keep Enter for new lines and for finishing a cell edit.
    if (active && (active->Is<TCustomMemo>() || InGrid(active))) return;
    // Clearing the key stops the control from seeing Enter, and WM_NEXTDLGCTL with both parameters
    // zero moves the focus to the next control in tab order, as Tab would.
    key = 0;
    Perform(WM_NEXTDLGCTL, 0, 0);
}

void TfrmKZDialog::FormShow(TObject* sender) {
    TKZForm::FormShow(sender);
    // With neither display nor database conversion there is no tab-joined entry to trim.
    if (UIConvertKind() == 0 && DBConvertKind() == 0) return;
    // A converted list entry shows its whole "text<tab>value" line; the box shows the text.
    for (TComponent* c : ComponentList()) {
        auto* box = dynamic_cast<TwwDBComboBox*>(c);
        // Only data-bound boxes are trimmed; unbound boxes keep whatever text they show.
        if (!box || !box->DataSource() || !box->DataSource()->DataSet() || box->DataField().empty())
            continue;
        const int index = box->ItemIndex();
        // An index of -1 (no selection) or beyond the list is skipped.
        if (index < 0 || index >= box->Items()->Count()) continue;
        // For the entry "Red\t1" the box shows "Red"; an entry without a tab is shown whole, since
        // find gives npos and substr then takes everything.
        box->SetText(BeforeTab(box->Items()->Get(index)));
    }
}

}  // namespace kz
