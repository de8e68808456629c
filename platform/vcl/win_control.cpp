// TWinControl: children, tab order, focus, the key path and alignment.
#include <algorithm>

#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

namespace kz {

// Manages a windowed control's children and its keyboard path. Children are kept in controls_, and
// windowed ones also in tabList_, whose order is the tab order; focus searches flatten these lists
// depth-first across descendants. SendKey sends key down, a derived character and key up in that
// order, each first to the form when it previews keys; menu shortcuts, the control and then
// dialog-key handling up the parent chain can each consume the key. AlignControls lays the aligned
// children out in the client area and reruns when an aligned child is added or removed or the
// control's size changes.
KZ_DEFINE_CLASS(TWinControl, TControl)
void TWinControl::DescribeClass(TClassBuilder<TWinControl>& b) {
    // TabOrder is registered as a property computed from the parent's tab list, not as a stored
    // value.
    b.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
        .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .EventProperty("OnEnter", &TWinControl::OnEnter)
        .EventProperty("OnExit", &TWinControl::OnExit)
        .EventProperty("OnKeyDown", &TWinControl::OnKeyDown)
        .EventProperty("OnKeyUp", &TWinControl::OnKeyUp)
        .EventProperty("OnKeyPress", &TWinControl::OnKeyPress);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children leave first, while this control is still whole.
    while (!controls_.empty())
        RemoveControl(controls_.back());
}

// An out-of-range index throws EListError instead of reading past controls_.
TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<size_t>(index)];
}

// The walk starts at control itself, so a control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this) return;
    // w->ContainsControl(this) holds when the new child is this control or one of its ancestors,
    // where placing it would turn the parent chain into a loop.
    if (auto w = As<TWinControl>(control); w && w->ContainsControl(this))
        throw EComponentError("A control cannot be placed inside itself");
    controls_.push_back(control);
    control->parent_ = this;
    // Only windowed children join the tab list, and they join at its end.
    if (auto w = As<TWinControl>(control)) tabList_.push_back(w);
    control->ParentFontChanged();
    control->ParentColorChanged();
    if (control->parentShowHint_) control->showHint_ = ShowHint();
    // The child gets a peer here only when this control already has one; otherwise it gets one
    // when PeerNeeded later runs on this control.
    if (PeerAllocated()) control->PeerNeeded();
    Changed("Children");
    if (control->Align() != alNone) AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    // The form is told while the control is still a child and still has its peer.
    if (TCustomForm* form = GetParentForm(this)) form->ControlRemoving(control);
    control->DestroyPeer();
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    control->parent_ = nullptr;
    Changed("Children");
    // Realignment is skipped while this control is being destroyed.
    if (control->Align() != alNone && !IsDestroying()) AlignControls();
}

void TWinControl::SetTabStop(bool v) {
    // The change is announced even when the value is unchanged.
    tabStop_ = v;
    Changed("TabStop");
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamping happens after removal, so any order past the end puts this control last. Example:
    // three siblings, order 9 → 2.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    Changed("TabOrder");
}

// Preorder: each control comes right before its own windowed descendants, so tabbing reaches a
// container's contents right after the container.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

// The form must be visible and enabled, and so must every control from this one up through its
// parents.
bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (!form || !form->Visible() || !form->Enabled()) return false;
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) throw EComponentError("Control " + Name() + " has no parent window");
    // For the form itself, the form's own SetFocus is used instead of FocusControl.
    if (form == this) {
        form->SetFocus();
        return;
    }
    if (!CanFocus()) throw EComponentError("Cannot focus a disabled or invisible window");
    form->FocusControl(this);
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start sits just outside it (-1 going forward, the size
    // going backward), so the first step lands on the first or last entry.
    int start = it == list.end() ? (goForward ? -1 : static_cast<int>(list.size()))
                                 : static_cast<int>(it - list.begin());
    int n = static_cast<int>(list.size());
    for (int step = 1; step <= n; ++step) {
        // Adding n before the second modulo keeps backward steps non-negative. Example: n 4, start
        // 0, one step back → ((-1) % 4 + 4) % 4 = 3.
        int i = ((start + (goForward ? step : -step)) % n + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // Reaching current again means the whole ring has been searched.
        if (c == current) break;
        // checkParent limits the result to direct children; the flattened list also holds deeper
        // descendants.
        bool ok = c->CanFocus() && (!checkTabStop || c->TabStop()) &&
                  (!checkParent || c->Parent() == this);
        if (ok) return c;
    }
    return nullptr;
}

// Searches all descendants, not only direct children, and does nothing when there is no candidate.
void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false))
        next->SetFocus();
}

void TWinControl::SelectFirst() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    // Starting from nullptr, the first focusable tab stop in tab order gets the focus.
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

uintptr_t TWinControl::Handle() {
    // Asking for the handle creates the peer on demand; the result is 0 when there still is none.
    PeerNeeded();
    return Peer() ? Peer()->Handle() : 0;
}

void TWinControl::PeerNeeded() {
    TControl::PeerNeeded();
    // Children get peers only under an allocated peer, and only the visible ones.
    if (!PeerAllocated()) return;
    for (TControl* c : controls_)
        if (c->Visible()) c->PeerNeeded();
}

void TWinControl::DoEnter() {
    OnEnter(this);
}
void TWinControl::DoExit() {
    OnExit(this);
}
void TWinControl::KeyDown(Word& key, TShiftState shift) {
    OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
    OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
    OnKeyPress(this, key);
}

// By default no key is a dialog key, so the key goes on up the parent chain.
bool TWinControl::DialogKey(Word, TShiftState) {
    return false;
}

Word TWinControl::SendKeyDown(Word key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    // Menu shortcuts come first: the control's pop-up menu, then the form's menus.
    if (PopupMenu() && PopupMenu()->IsShortCut(key, shift)) return 0;
    if (form && form->IsShortCut(key, shift)) return 0;
    // Preview is skipped when this control is the form, whose KeyDown runs just below anyway; a
    // handler that zeroes key consumes it.
    if (form && form != this && form->KeyPreview()) {
        form->KeyDown(key, shift);
        if (key == 0) return 0;
    }
    KeyDown(key, shift);
    if (key == 0) return 0;
    // Each control up the chain, this one first, may claim the key as a dialog key.
    for (TWinControl* c = this; c; c = c->Parent())
        if (c->DialogKey(key, shift)) return 0;
    return key;
}

char TWinControl::SendKeyPress(char key) {
    TCustomForm* form = GetParentForm(this);
    // The same preview rule as for key down: the form sees the character first and may consume it.
    if (form && form != this && form->KeyPreview()) {
        form->KeyPress(key);
        if (key == 0) return 0;
    }
    KeyPress(key);
    return key;
}

void TWinControl::SendKeyUp(Word key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0) return;
    }
    KeyUp(key, shift);
}

namespace {
char CharOfKey(Word key, TShiftState shift) {
    // Ctrl or Alt combinations yield no character.
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
    // Letter key codes are uppercase, and adding 32 gives the lowercase letter without Shift, e.g.
    // 'A' → 'a'.
    if (key >= 'A' && key <= 'Z')
        return static_cast<char>(shift.Contains(ssShift) ? key : key + 32);
    // Shifted digits have no mapping here and yield 0.
    if (key >= '0' && key <= '9' && !shift.Contains(ssShift)) return static_cast<char>(key);
    switch (key) {
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_BACK:
            return 8;
        case VK_SPACE:
            return ' ';
        default:
            return 0;
    }
}
}  // namespace

void TWinControl::SendKey(Word key, TShiftState shift) {
    Word left = SendKeyDown(key, shift);
    if (left != 0) {
        // The character is derived from what SendKeyDown left, so a handler that replaced the key
        // changes the character, and a consumed key produces none.
        if (char c = CharOfKey(left, shift)) SendKeyPress(c);
    }
    // Key up is always sent, with the original key.
    SendKeyUp(key, shift);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    int oldW = Width(), oldH = Height();
    TControl::SetBounds(left, top, width, height);
    // Only a size change realigns the children; a pure move does not.
    if (Width() != oldW || Height() != oldH) AlignControls();
}

void TWinControl::AlignControls() {
    // The flag stops a nested call from restarting the layout while children are being placed.
    if (aligning_) return;
    aligning_ = true;
    TRect r = ClientRect();
    AdjustClientRect(r);
    auto place = [&](TAlign which) {
        for (TControl* c : controls_) {
            if (c->Align() != which || !c->Visible()) continue;
            switch (which) {
                case alTop:
                    c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                    r.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                    r.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                    r.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                    r.Right -= c->Width();
                    break;
                case alClient:
                    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
                    break;
                case alNone:
                    break;
            }
        }
    };
    // Top and then bottom children take the full width, left and right children share the height
    // left between them, and alClient fills the remainder (several alClient children get the same
    // rectangle). Example: 200×100 client, alTop height 20, alLeft width 50 → left child at (0,
    // 20) 50×80, client child at (50, 20) 150×80.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        place(a);
    aligning_ = false;
}

void TWinControl::ParentFontChanged() {
    TControl::ParentFontChanged();
    // The change reaches the whole tree, since windowed children repeat this for their own
    // children.
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::ParentColorChanged() {
    TControl::ParentColorChanged();
    for (TControl* c : controls_)
        c->ParentColorChanged();
}

}  // namespace kz
