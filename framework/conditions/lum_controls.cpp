// TLumCheckBox and TLumMaskEdit.
#include "framework/conditions/lum_controls.h"

namespace kz {

KZ_DEFINE_CLASS(TLumCheckBox, TCustomCheckBox)
void TLumCheckBox::DescribeClass(TClassBuilder<TLumCheckBox>&) {}

TLumCheckBox::TLumCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}

KZ_DEFINE_CLASS(TLumMaskEdit, TCustomMaskEdit)
void TLumMaskEdit::DescribeClass(TClassBuilder<TLumMaskEdit>& b) {
    // Registered as a property so NoChangeEvent can be set by name like the class's other
    // published values.
    b.Property("NoChangeEvent", &TLumMaskEdit::NoChangeEvent);
}

TLumMaskEdit::TLumMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}

// The base Change, and so the change event, runs only while NoChangeEvent is false; TQuietEdit
// sets and restores it around rewrites.
void TLumMaskEdit::Change() {
    if (!NoChangeEvent) TCustomMaskEdit::Change();
}

}  // namespace kz
