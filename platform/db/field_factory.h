// The field class of each data type, used to make default fields from field definitions.
#pragma once

#include "platform/db/field.h"
#include "platform/db/field_defs.h"

namespace kz {

// A new field of the class that stores type (nullptr for ftUnknown).
TField* CreateFieldOfType(TFieldType type, TComponent* owner);
// A field of the right class named, sized and flagged after the definition.
TField* CreateFieldFromDef(const TFieldDef& def, TComponent* owner);

}  // namespace kz
