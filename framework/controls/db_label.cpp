// TDBLabel.
#include "framework/controls/db_label.h"

#include <algorithm>

#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/rtl/properties.h"
#include "platform/vcl/dialogs.h"

namespace kz {

KZ_DEFINE_ENUM(TPos, "psTop", "psLeft", "psRight", "psBottom")

KZ_DEFINE_CLASS(TDBLabel, TLabel)
void TDBLabel::DescribeClass(TClassBuilder<TDBLabel>& b) {
    b.ObjectProperty("FocusControl", &TDBLabel::FocusControl, &TDBLabel::SetFocusControl)
        .Property("AutoAlign", &TDBLabel::AutoAlign, &TDBLabel::SetAutoAlign)
        .Property("AutoCaption", &TDBLabel::AutoCaption, &TDBLabel::SetAutoCaption)
        .Property("Pos", &TDBLabel::Pos, &TDBLabel::SetPos)
        .Property("Gap", &TDBLabel::Gap, &TDBLabel::SetGap);
}

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) {
    SetCaption("挂靠标签");
}

// Setting the control it already has does nothing, so no realignment happens. A refusal shows the
// dialog and keeps the old control. The search covers only the components that share this label's
// owner.
void TDBLabel::SetFocusControl(TWinControl* control) {
    if (control == FocusControl()) return;
    if (control && Owner()) {
        for (TComponent* c : Owner()->ComponentList()) {
            auto other = As<TDBLabel>(c);
            if (other && other != this && other->FocusControl() == control) {
                MessageDlg("不能同时有两个 DBLabel 指到同一个 Control.", mtError, {mbOK});
                return;
            }
        }
    }
    TLabel::SetFocusControl(control);
    // The new control's field gives the caption, and the label moves next to the control.
    Realign();
}

void TDBLabel::SetAutoAlign(bool v) {
    autoAlign_ = v;
    Realign();
}

void TDBLabel::SetAutoCaption(bool v) {
    autoCaption_ = v;
    Realign();
}

void TDBLabel::SetPos(TPos v) {
    pos_ = v;
    Realign();
}

void TDBLabel::SetGap(int v) {
    // Out-of-range gaps are clamped rather than refused: 300 becomes 255 and -3 becomes 0.
    gap_ = std::clamp(v, 0, 255);
    Realign();
}

void TDBLabel::Realign() {
    TakeCaption();
    Place();
}

// The caption comes from the control's published DataSource and DataField properties, read through
// run-time type information. Any missing link keeps the current caption: the property, its object
// getter, the data set or the field.
void TDBLabel::TakeCaption() {
    TWinControl* c = FocusControl();
    if (!autoCaption_ || !c) return;
    try {
        const TPropInfo* source = GetPropInfo(c, "DataSource");
        if (!source || source->PropType->Kind != TTypeKind::tkClass || !source->GetObject) return;
        auto ds = As<TDataSource>(source->GetObject(c));
        if (!ds || !ds->DataSet()) return;
        std::string fieldName = GetPropText(c, "DataField");
        if (TField* field = ds->DataSet()->FindField(fieldName)) SetCaption(field->DisplayLabel());
    } catch (const std::exception&) {
        // No such field: the caption stays.
    }
}

void TDBLabel::Place() {
    TWinControl* c = FocusControl();
    if (!autoAlign_ || !c) return;
    // Left and right placement share this top. A label as tall as the control lines up with its
    // top. Otherwise their middles line up: a top of 20, a height of 21 and a label 13 high give
    // 20 + 10 - 6 = 24, never below 0.
    int centred =
        Height() == c->Height() ? c->Top() : std::max(0, c->Top() + c->Height() / 2 - Height() / 2);
    switch (pos_) {
        case psTop:
            // Clamping at 0 can make the label overlap the control: a top of 10 with a 13-high
            // label and a gap of 4 gives 0.
            SetBounds(c->Left(), std::max(0, c->Top() - Height() - gap_), Width(), Height());
            break;
        case psLeft:
            SetBounds(std::max(0, c->Left() - Width() - gap_), centred, Width(), Height());
            break;
        case psRight:
            SetBounds(c->Left() + c->Width() + gap_, centred, Width(), Height());
            break;
        case psBottom:
            SetBounds(c->Left(), c->Top() + c->Height() + gap_, Width(), Height());
            break;
    }
}

}  // namespace kz
