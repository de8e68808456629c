// TXLSExport.
#include "framework/output/xls_export.h"

namespace kz {

TXLSExport::TXLSExport(const std::string& fileName) {
    TXLSExport::OpenStream(fileName);
}

void TXLSExport::OpenStream(const std::string& fileName) {
    TQRXLSFilter::OpenStream(fileName);
}

void TXLSExport::CloseStream() {
    TQRXLSFilter::CloseStream();
}

}  // namespace kz
