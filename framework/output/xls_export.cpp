// TXLSExport.
#include "framework/output/xls_export.h"

namespace kz {

// An open that throws here leaves no object to close.
TXLSExport::TXLSExport(const std::string& fileName) {
    TQRXLSFilter::OpenStream(fileName);
}

}  // namespace kz
