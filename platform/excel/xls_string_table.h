// The shared string table of a .xls workbook: each distinct text once, in first-use order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

class TCompoundFileWriter;

// Texts are kept in the form the file stores them (a 16-bit length, an option byte, then one
// byte per character when every character is below U+0100, else two), packed into 256 KB blocks
// that never move, and found again through an open-addressing table of indices. Memory is the
// distinct texts' stored size plus 10 to 15 bytes each; nothing large is ever reallocated.
class TXlsStringTable {
  public:
    TXlsStringTable();
    ~TXlsStringTable();
    TXlsStringTable(const TXlsStringTable&) = delete;
    TXlsStringTable& operator=(const TXlsStringTable&) = delete;

    // The index of the text (at most 32,767 units); added when new. Counts one reference.
    uint32_t Add(std::u16string_view text);
    uint32_t Count() const { return count_; }
    uint64_t References() const { return references_; }

    // Writes the SST record with its CONTINUE records, then EXTSST.
    void Write(TCompoundFileWriter& out) const;

  private:
    const uint8_t* Stored(uint32_t index) const;
    static size_t StoredSize(const uint8_t* s);
    uint8_t* Allocate(size_t size, uint32_t& offset);
    void Grow();
    uint32_t Find(const uint8_t* encoded, size_t size, uint64_t hash, size_t& slot) const;

    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    size_t blockUsed_ = 0;
    // Where each text is stored (block number << 18 | position), in chunks of 16,384.
    std::vector<std::unique_ptr<uint32_t[]>> offsets_;
    uint32_t count_ = 0;
    std::vector<uint32_t> slots_;  // index + 1; 0 is free
    std::vector<uint8_t> scratch_;
    uint64_t references_ = 0;
};

}  // namespace kz
