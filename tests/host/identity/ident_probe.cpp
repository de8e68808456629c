// TIdentProbe's class record; this file is compiled into every module that uses the class, as
// a framework class is.
#include "tests/host/identity/ident_probe.h"

namespace kz {

KZ_DEFINE_CLASS(TIdentProbe, TComponent)
void TIdentProbe::DescribeClass(TClassBuilder<TIdentProbe>& b) {
    b.Property("Mark", &TIdentProbe::Mark);
}

}  // namespace kz
