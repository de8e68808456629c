// The containers of user-defined fields.
#include "framework/conditions/udf_fields.h"

namespace kz {

// All four classes register with an empty DescribeClass, so none of them publishes properties.
KZ_DEFINE_CLASS(TUDFRelatedField, TCollectionItem)
void TUDFRelatedField::DescribeClass(TClassBuilder<TUDFRelatedField>&) {}
KZ_DEFINE_CLASS(TUDFRelatedFields, TCollection)
void TUDFRelatedFields::DescribeClass(TClassBuilder<TUDFRelatedFields>&) {}
KZ_DEFINE_CLASS(TUDFField, TCollectionItem)
void TUDFField::DescribeClass(TClassBuilder<TUDFField>&) {}
KZ_DEFINE_CLASS(TUDFFields, TCollection)
void TUDFFields::DescribeClass(TClassBuilder<TUDFFields>&) {}

// A null field finds nothing, even when items hold a null FieldRef. Otherwise it returns the first
// item whose FieldRef matches.
TUDFRelatedField* TUDFRelatedFields::FindByField(const TField* field) const {
    if (!field) return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldRef == field) return Items(i);
    return nullptr;
}

// Each field owns its related-field collection from the moment it is built.
TUDFField::TUDFField(TCollection* collection)
    : TCollectionItem(collection), RelatedFields(std::make_unique<TUDFRelatedFields>()) {}

TUDFField::~TUDFField() = default;

}  // namespace kz
