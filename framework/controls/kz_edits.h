// The framework's page control and data edits: TExtPageControl (owner-drawn tabs, the last
// input control of each page), TKzDBEdit (a data edit with a caption label), and TKzBtnDBEdit
// and TKzBtnDBCombo (a data edit and a data combo with a lookup button at their right edge).
#pragma once

#include <string>

#include "framework/controls/attached_label.h"
#include "framework/controls/g_speed_button.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/dbctrls.h"

namespace kz {

// Draws one tab: the control, the tab's position among the visible tabs, its rectangle and
// whether it is the active page's tab.
using TDrawTabEvent = Event<void(TWinControl* Control, int TabIndex, TRect Rect, bool Active)>;

class TExtPageControl : public TPageControl {
    KZ_CLASS(TExtPageControl, TPageControl)
  public:
    explicit TExtPageControl(TComponent* owner);

    // When assigned, the tabs are drawn by the handler instead of the look of the platform.
    TDrawTabEvent OnDrawTab;
    // Draws the tabIndex-th visible tab; false when no handler is assigned (the back end draws
    // it itself).
    virtual bool DrawTab(int tabIndex, TRect rect, bool active);

    // One line per page, in page order: the name of the page's last input control in tab
    // order, or an empty line when the page has none.
    void PageLastControls(TStrings* names) const;
    // The last input control of the page-th page in tab order; nullptr when it has none (or
    // there is no such page). The walk goes through containers (panels, group boxes, nested
    // page controls) in their tab order and skips what is not visible within the page.
    TWinControl* LastInputControl(int page) const;
    // Whether control takes typed input or a choice and is a stop of the Tab key: a windowed
    // edit (memos and masked and data edits too), combo box, check box, radio button, radio
    // group, list box or grid with TabStop set. Buttons and containers are not input controls.
    static bool IsInputControl(const TControl* control);
};

// A data edit with a caption label beside it. Caption is the label's text (the edit's own
// text is Text).
class TKzDBEdit : public TLabelledControl<TDBEdit> {
    KZ_CLASS(TKzDBEdit, TDBEdit)
  public:
    explicit TKzDBEdit(TComponent* owner);

    const std::string& Caption() const { return label_.Caption(); }
    void SetCaption(const std::string& caption) { label_.SetCaption(caption); }
};

class TEditButtonHost;

// The button inside a TKzBtnDBEdit or TKzBtnDBCombo, owned and parented by its control.
class TKzEditButton : public TGSpeedButton {
    KZ_CLASS(TKzEditButton, TGSpeedButton)
  public:
    explicit TKzEditButton(TComponent* owner);
    ~TKzEditButton() override;
    // Asks for the dialog of its control (see TEditButtonHost); nothing while disabled.
    void Click() override;

  private:
    friend class TEditButtonHost;
    TEditButtonHost* host_ = nullptr;
};

// What a data edit and a data combo with an embedded lookup button share: the button, its
// published settings and its click. A click calls OnDialog (the control is the sender) when
// it is assigned; otherwise, as a TF2Button does, it focuses the control and sends its form
// WM_F2LOOKUP. The button is a square at the control's right edge, ButtonSpacing inside the
// control's border (left of a combo's drop-down arrow); it is disabled while the control is
// read-only.
class TEditButtonHost {
  public:
    TEditButtonHost(const TEditButtonHost&) = delete;
    TEditButtonHost& operator=(const TEditButtonHost&) = delete;

    // The embedded button; the base form gives its glyph a disabled cell.
    TGSpeedButton* Button() const { return button_; }
    int ButtonSpacing() const { return spacing_; }
    void SetButtonSpacing(int v);
    int GlyphIndex() const;
    void SetGlyphIndex(int index);
    const std::string& ButtonHint() const;
    void SetButtonHint(const std::string& hint);

    TNotifyEvent OnDialog;

  protected:
    // rightReserve: the width at the control's right edge the button stays left of.
    TEditButtonHost(TWinControl* control, int rightReserve);
    ~TEditButtonHost();
    void PlaceButton();
    void ReadOnlyChanged(bool readOnly);

  private:
    friend class TKzEditButton;
    void ButtonClicked();
    TWinControl* control_;
    TKzEditButton* button_;
    int rightReserve_;
    int spacing_ = 2;
};

// Base with an embedded button.
template <class Base>
class TWithEditButton : public Base, public TEditButtonHost {
  public:
    TWithEditButton(TComponent* owner, int rightReserve)
        : Base(owner), TEditButtonHost(this, rightReserve) {}

    // The control's own read-only setting; the button is disabled while it is set.
    void SetReadOnly(bool v) {
        Base::SetReadOnly(v);
        ReadOnlyChanged(v);
    }
    void SetBounds(int left, int top, int width, int height) override {
        Base::SetBounds(left, top, width, height);
        PlaceButton();
    }
};

class TKzBtnDBEdit : public TWithEditButton<TKzDBEdit> {
    KZ_CLASS(TKzBtnDBEdit, TKzDBEdit)
  public:
    explicit TKzBtnDBEdit(TComponent* owner);
};

class TKzBtnDBCombo : public TWithEditButton<TDBComboBox> {
    KZ_CLASS(TKzBtnDBCombo, TDBComboBox)
  public:
    explicit TKzBtnDBCombo(TComponent* owner);
};

// The embedded button of a TKzBtnDBEdit or TKzBtnDBCombo; nullptr for any other component.
TGSpeedButton* EmbeddedEditButton(TComponent* component);

}  // namespace kz
