// The user-defined fields of a program: each with its setting and the fields of the form's
// data set its value depends on, as the single-table form fills them from the server.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/collection.h"

namespace kz {

class TField;

class TUDFRelatedField : public TCollectionItem {
    KZ_CLASS(TUDFRelatedField, TCollectionItem)
  public:
    using TCollectionItem::TCollectionItem;
    // The field of the form's data set, or nullptr when the data set has none of that name.
    TField* FieldRef = nullptr;
    std::string FieldName;
};

class TUDFRelatedFields : public TOwnedCollection<TUDFRelatedField> {
    KZ_CLASS(TUDFRelatedFields, TCollection)
  public:
    TUDFRelatedFields() = default;
    TUDFRelatedField* FindByField(const TField* field) const;
};

class TUDFField : public TCollectionItem {
    KZ_CLASS(TUDFField, TCollectionItem)
  public:
    explicit TUDFField(TCollection* collection = nullptr);
    ~TUDFField() override;
    std::string FieldName;
    std::unique_ptr<TUDFRelatedFields> RelatedFields;
    std::string Setting;
};

class TUDFFields : public TOwnedCollection<TUDFField> {
    KZ_CLASS(TUDFFields, TCollection)
  public:
    TUDFFields() = default;
};

}  // namespace kz
