// Field classes by data type.
#include "platform/db/field_factory.h"

#include "platform/db/numeric_fields.h"
#include "platform/db/other_fields.h"
#include "platform/db/string_fields.h"

namespace kz {

// Each listed type maps to exactly one field class, constructed with owner.
TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
    switch (type) {
        case TFieldType::ftString:
            return new TStringField(owner);
        case TFieldType::ftFixedChar:
            return new TFixedCharField(owner);
        case TFieldType::ftWideString:
            return new TWideStringField(owner);
        case TFieldType::ftSmallint:
            return new TSmallintField(owner);
        case TFieldType::ftInteger:
            return new TIntegerField(owner);
        case TFieldType::ftWord:
            return new TWordField(owner);
        case TFieldType::ftAutoInc:
            return new TAutoIncField(owner);
        case TFieldType::ftLargeint:
            return new TLargeintField(owner);
        case TFieldType::ftFloat:
            return new TFloatField(owner);
        case TFieldType::ftCurrency:
            return new TCurrencyField(owner);
        case TFieldType::ftBCD:
            return new TBCDField(owner);
        case TFieldType::ftBoolean:
            return new TBooleanField(owner);
        case TFieldType::ftDate:
            return new TDateField(owner);
        case TFieldType::ftTime:
            return new TTimeField(owner);
        case TFieldType::ftDateTime:
            return new TDateTimeField(owner);
        case TFieldType::ftBytes:
            return new TBytesField(owner);
        case TFieldType::ftVarBytes:
            return new TVarBytesField(owner);
        case TFieldType::ftBlob:
            return new TBlobField(owner);
        case TFieldType::ftMemo:
            return new TMemoField(owner);
        case TFieldType::ftDataSet:
            return new TDataSetField(owner);
        // ftUnknown has no field class, so nullptr makes CreateFieldFromDef raise.
        case TFieldType::ftUnknown:
            return nullptr;
    }
    // Reached only for a value outside the listed enumerators, which also gives nullptr.
    return nullptr;
}

TField* CreateFieldFromDef(const TFieldDef& def, TComponent* owner) {
    TField* f = CreateFieldOfType(def.DataType, owner);
    // A definition whose type has no class raises EDatabaseError naming the field instead of
    // returning null.
    if (!f) DatabaseError("Field '" + def.Name + "' is of an unknown type");
    f->SetFieldName(def.Name);
    // A Size of 0 or less keeps the class's default size, such as the 4 TBCDField sets in its
    // constructor.
    if (def.Size > 0) f->SetSize(def.Size);
    // Precision is applied only to BCD fields and only when positive; every other type ignores it.
    if (auto* bcd = As<TBCDField>(f); bcd && def.Precision > 0) bcd->Precision = def.Precision;
    f->Required = def.Required;
    f->ReadOnly = def.ReadOnly;
    // Visibility is only ever turned off here, so a visible definition leaves the field's default
    // untouched.
    if (def.Hidden) f->SetVisible(false);
    // Key membership becomes the pfInKey provider flag; a definition outside the key adds nothing.
    if (def.InKey) f->ProviderFlags.Include(TProviderFlag::pfInKey);
    return f;
}

}  // namespace kz
