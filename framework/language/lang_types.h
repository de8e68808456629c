// Which side's configuration a language component reads.
#pragma once

#include "platform/rtl/typinfo.h"

namespace kz {

enum TDesignType { dtClient, dtServer };
KZ_DECLARE_ENUM(TDesignType);

}  // namespace kz
