// Text alignment, shared by fields (how a grid shows them) and controls.
#pragma once

#include "platform/rtl/typinfo.h"

namespace kz {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
KZ_DECLARE_ENUM(TAlignment);

}  // namespace kz
