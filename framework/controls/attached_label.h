// TAttachedLabel, the caption label a control carries beside it, and TLabelledControl, the
// control class that carries one (TKzComboBox, TKzDBEdit).
#pragma once

#include <string>

#include "platform/vcl/stdctrls.h"

namespace kz {

// The side of its control a caption label keeps to.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
KZ_DECLARE_ENUM(TLabelPosition);

// The label is owned by the control (it goes when the control goes) and kept on the side
// Position names, Spacing away. The control forwards its own changes of parent, bounds,
// visibility and enabled state, and its free notifications, so that the label follows it.
class TAttachedLabel {
  public:
    TAttachedLabel(TWinControl* control, TLabelPosition position, int spacing);
    TAttachedLabel(const TAttachedLabel&) = delete;
    TAttachedLabel& operator=(const TAttachedLabel&) = delete;

    // nullptr once the label has been freed on its own.
    TLabel* Label() const { return label_; }
    TLabelPosition Position() const { return position_; }
    void SetPosition(TLabelPosition v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    const std::string& Caption() const;
    void SetCaption(const std::string& caption);

    // Called by the control after its own change.
    void ParentChanged();
    void BoundsChanged() { Place(); }
    void VisibleChanged();
    void EnabledChanged();
    void Notification(TComponent* component, TOperation operation);

  private:
    void Place();
    TWinControl* control_;
    TLabel* label_;
    TLabelPosition position_;
    int spacing_;
};

// Base with its caption label: the label follows the control's parent, place, visibility and
// enabled state.
template <class Base>
class TLabelledControl : public Base {
  public:
    TLabelledControl(TComponent* owner, TLabelPosition position, int spacing)
        : Base(owner), label_(this, position, spacing) {}

    TLabel* EditLabel() const { return label_.Label(); }
    TLabelPosition LabelPosition() const { return label_.Position(); }
    void SetLabelPosition(TLabelPosition v) { label_.SetPosition(v); }
    int LabelSpacing() const { return label_.Spacing(); }
    void SetLabelSpacing(int v) { label_.SetSpacing(v); }

    void SetParent(TWinControl* parent) override {
        Base::SetParent(parent);
        label_.ParentChanged();
    }
    void SetBounds(int left, int top, int width, int height) override {
        Base::SetBounds(left, top, width, height);
        label_.BoundsChanged();
    }
    void SetVisible(bool visible) override {
        Base::SetVisible(visible);
        label_.VisibleChanged();
    }
    void SetEnabled(bool enabled) override {
        Base::SetEnabled(enabled);
        label_.EnabledChanged();
    }

  protected:
    void Notification(TComponent* component, TOperation operation) override {
        Base::Notification(component, operation);
        label_.Notification(component, operation);
    }
    TAttachedLabel label_;
};

}  // namespace kz
