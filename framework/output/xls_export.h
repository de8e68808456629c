// TXLSExport: the .xls stream writer opened on a file name, as the plain export writes it.
#pragma once

#include <string>

#include "platform/excel/xls_filter.h"

namespace kz {

class TXLSExport : public TQRXLSFilter {
  public:
    // Starts the workbook that CloseStream puts in place under fileName. EInOutError when the
    // folder is missing or cannot be written.
    explicit TXLSExport(const std::string& fileName);
};

}  // namespace kz
