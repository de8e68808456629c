// Exception classes of the runtime.
#include "platform/rtl/exceptions.h"

namespace kz {

void Abort() {
    throw EAbort();
}

}  // namespace kz
