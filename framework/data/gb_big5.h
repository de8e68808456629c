// The GB/BIG5 code tables read from the "Language" file, and the conversions through them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

// Linear index of a double-byte code in its table; -1 when the pair has none.
int GBKLinearIndex(uint8_t lead, uint8_t trail);
int Big5LinearIndex(uint8_t lead, uint8_t trail);

class TGBBig5Tables {
  public:
    // Reads the table file; false (and empty tables) when it cannot be read.
    bool LoadFromFile(const std::string& path);
    void LoadFromText(std::string_view text);

    int Big5Count() const { return static_cast<int>(big5ToGB_.size()); }
    int GBCount() const { return static_cast<int>(gbToBig5_.size()); }
    uint16_t Big5Entry(int index) const { return big5ToGB_[static_cast<size_t>(index)]; }
    uint16_t GBEntry(int index) const { return gbToBig5_[static_cast<size_t>(index)]; }

    std::string GBToBig5(std::string_view gb) const;
    std::string Big5ToGB(std::string_view big5) const;

    // The tables of the installation, loaded on first use and kept for the process.
    static const TGBBig5Tables& Installed();
    // Where the installed tables are looked for: the client install directory, then the
    // directory of the running program (programDir), then the shared data folder of the
    // installed layout beside it. Empty when the file is in none.
    static std::string FindTableFile(const std::string& programDir);
    static std::string FindTableFile();

  private:
    // Tables by linear index, as read, and the same mapping by pair code (lead << 8 | trail)
    // for the conversion loop, with the rules for pairs that are no codes folded in (see
    // gb_big5.cpp); 0 in a pair table means "convert through the system".
    void BuildPairTables();
    std::vector<uint16_t> big5ToGB_;
    std::vector<uint16_t> gbToBig5_;
    std::vector<uint16_t> gbPairs_;
    std::vector<uint16_t> big5Pairs_;
};

}  // namespace kz
