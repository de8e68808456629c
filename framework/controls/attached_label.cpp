// TAttachedLabel.
#include "framework/controls/attached_label.h"

namespace kz {

// The names are listed in the enum's declaration order.
KZ_DEFINE_ENUM(TLabelPosition, "lpAbove", "lpBelow", "lpLeft", "lpRight")

TAttachedLabel::TAttachedLabel(TWinControl* control, TLabelPosition position, int spacing)
    : control_(control), label_(new TLabel(control)), position_(position), spacing_(spacing) {
    // Registers the control for the label's free notification. The control passes it on to
    // Notification below, which forgets the label.
    label_->FreeNotification(control);
}

void TAttachedLabel::Notification(TComponent* component, TOperation operation) {
    // From here on every method skips the label.
    if (operation == opRemove && component == label_) label_ = nullptr;
}

const std::string& TAttachedLabel::Caption() const {
    // A static empty text gives Caption a reference to return once the label is gone.
    static const std::string kNone;
    return label_ ? label_->Caption() : kNone;
}

void TAttachedLabel::SetCaption(const std::string& caption) {
    if (!label_) return;
    label_->SetCaption(caption);
    Place();
}

void TAttachedLabel::SetPosition(TLabelPosition v) {
    position_ = v;
    Place();
}

void TAttachedLabel::SetSpacing(int v) {
    spacing_ = v;
    Place();
}

void TAttachedLabel::ParentChanged() {
    // The label takes the control's parent so that it is drawn beside it.
    if (label_) label_->SetParent(control_->Parent());
    Place();
}

void TAttachedLabel::VisibleChanged() {
    if (label_) label_->SetVisible(control_->Visible());
}

void TAttachedLabel::EnabledChanged() {
    if (label_) label_->SetEnabled(control_->Enabled());
}

void TAttachedLabel::Place() {
    if (!label_) return;
    TCanvas canvas;
    canvas.Font.Assign(label_->Font());
    const std::string& text = label_->Caption();
    // An empty caption is measured on "X", so the label still keeps one line's height.
    const int w = canvas.TextWidth(text), h = canvas.TextHeight(text.empty() ? "X" : text);
    const TControl* c = control_;
    // Above and below keep the control's left edge; left and right override x.
    int x = c->Left(), y = c->Top();
    switch (position_) {
        case lpAbove:
            y = c->Top() - h - spacing_;
            break;
        case lpBelow:
            y = c->Top() + c->Height() + spacing_;
            break;
        case lpLeft:
            // The label's right edge stays spacing pixels from the control's left edge.
            x = c->Left() - w - spacing_;
            // Centred on the control: a control 24 high with a label 16 high puts the label 4
            // pixels below the control's top.
            y = c->Top() + (c->Height() - h) / 2;
            break;
        case lpRight:
            x = c->Left() + c->Width() + spacing_;
            y = c->Top() + (c->Height() - h) / 2;
            break;
    }
    label_->SetBounds(x, y, w, h);
}

}  // namespace kz
