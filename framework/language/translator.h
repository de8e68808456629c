// The simplified/traditional conversion module: one text in, one text out, through the GB/BIG5
// code tables. Texts are Unicode; each character is taken to GB (or BIG5), mapped through the
// table and brought back, so simplified characters become traditional ones and back.
#pragma once

#include <string>
#include <string_view>

namespace kz {

class TTranslator {
  public:
    // Raises Exception "Load Library Language Error!" when the code tables are not installed.
    TTranslator();
    std::string GBtoBIG5(std::string_view text) const;
    std::string BIG5toGB(std::string_view text) const;
};

}  // namespace kz
