// The .xls shared string table and its split over CONTINUE records.
#include "platform/excel/xls_string_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/excel/compound_file.h"
#include "platform/excel/little_endian.h"
#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// The 18 low bits of a stored offset give the position inside a block, so a block holds 256 KB.
constexpr size_t BlockBits = 18;  // a block holds the longest text (65,537 bytes) several times
constexpr uint32_t ChunkBits = 14;
constexpr uint32_t ChunkSize = uint32_t{1} << ChunkBits;
constexpr size_t BlockSize = size_t{1} << BlockBits;
// 16,384 blocks, because a block number shifted left by 18 must still fit in a 32-bit offset;
// together they cover 4 GB of stored texts.
constexpr size_t MaxBlocks = size_t{1} << (32 - BlockBits);
constexpr size_t MaxRecordData = 8224;  // BIFF8 record body limit
constexpr uint16_t RecSST = 0x00FC;
constexpr uint16_t RecContinue = 0x003C;
constexpr uint16_t RecExtSST = 0x00FF;

// Find and Grow use only the low bits (hash & mask), so the final shift and multiply carry the
// high bits of the FNV result down into them.
uint64_t HashBytes(const uint8_t* p, size_t n) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a, then a final mix for the low bits
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    h ^= h >> 29;
    return h * 0xBF58476D1CE4E5B9ull;
}

// Collects one record body and writes it with its header when full or done.
class RecordWriter {
  public:
    // Reserving the largest body up front means body_ is never reallocated while a record fills;
    // Write checks Room before each Put, so the size cast in End always fits in 16 bits.
    explicit RecordWriter(TCompoundFileWriter& out) : out_(out) { body_.reserve(MaxRecordData); }
    void Begin(uint16_t type) {
        type_ = type;
        body_.clear();
    }
    void Put(const uint8_t* p, size_t n) { body_.insert(body_.end(), p, p + n); }
    void PutByte(uint8_t b) { body_.push_back(b); }
    size_t Room() const { return MaxRecordData - body_.size(); }
    size_t Used() const { return body_.size(); }
    // Stream position the next body byte will have.
    uint64_t NextPosition() const { return out_.StreamPosition() + 4 + body_.size(); }
    // Writes the 4-byte header (type, then body length, both little-endian) and then the body, and
    // empties the body for the next Begin.
    void End() {
        uint8_t header[4];
        le::Put16(header, type_);
        le::Put16(header + 2, static_cast<uint16_t>(body_.size()));
        out_.Write(header, 4);
        out_.Write(body_.data(), body_.size());
        body_.clear();
    }

  private:
    TCompoundFileWriter& out_;
    uint16_t type_ = 0;
    std::vector<uint8_t> body_;
};

}  // namespace

// The slot count starts at 1024 and is only ever doubled, so it stays a power of two and hash &
// (size - 1) always picks a valid slot.
TXlsStringTable::TXlsStringTable() : slots_(1024, 0) {}
TXlsStringTable::~TXlsStringTable() = default;

// The index selects a chunk with its high bits and an entry with its low 14; the offset then
// selects a block and a position. Index 20,000, for example, is entry 3,616 of chunk 1.
const uint8_t* TXlsStringTable::Stored(uint32_t index) const {
    uint32_t at = offsets_[index >> ChunkBits][index & (ChunkSize - 1)];
    return blocks_[at >> BlockBits].get() + (at & (BlockSize - 1));
}

// The length comes from the first two bytes, little-endian, and bit 0 of the option byte doubles
// it: "abc" stored narrow takes 3 + 3 = 6 bytes.
size_t TXlsStringTable::StoredSize(const uint8_t* s) {
    size_t chars = s[0] | (s[1] << 8);
    return 3 + chars * ((s[2] & 1) ? 2 : 1);
}

// A text that does not fit in what is left of the current block goes into a fresh block, so no
// text spans two blocks. The largest text is 3 + 2 × 32,767 = 65,537 bytes, which always fits in
// an empty block.
uint8_t* TXlsStringTable::Allocate(size_t size, uint32_t& offset) {
    if (blocks_.empty() || blockUsed_ + size > BlockSize) {
        if (blocks_.size() >= MaxBlocks) {
            throw EInOutError("The workbook holds more distinct texts than a .xls file can", EFBIG);
        }
        blocks_.push_back(std::make_unique<uint8_t[]>(BlockSize));
        blockUsed_ = 0;
    }
    offset = static_cast<uint32_t>(((blocks_.size() - 1) << BlockBits) | blockUsed_);
    uint8_t* p = blocks_.back().get() + blockUsed_;
    blockUsed_ += size;
    return p;
}

uint32_t TXlsStringTable::Find(const uint8_t* encoded, size_t size, uint64_t hash,
                               size_t& slot) const {
    size_t mask = slots_.size() - 1;
    // Linear probing ends at the first free slot (the text is absent) or at a byte-equal match;
    // slot is left there so Add can fill it. The load limit in Add keeps a free slot in the table,
    // so the loop ends.
    for (slot = hash & mask;; slot = (slot + 1) & mask) {
        uint32_t v = slots_[slot];
        if (v == 0) return UINT32_MAX;
        const uint8_t* s = Stored(v - 1);
        if (StoredSize(s) == size && std::memcmp(s, encoded, size) == 0) return v - 1;
    }
}

void TXlsStringTable::Grow() {
    // Hashes are not kept, so every text is hashed again from its stored bytes. The stored texts
    // are all distinct, so each is put in the first free slot without any comparison.
    std::vector<uint32_t> bigger(slots_.size() * 2, 0);
    size_t mask = bigger.size() - 1;
    for (uint32_t i = 0; i < Count(); ++i) {
        const uint8_t* s = Stored(i);
        size_t slot = HashBytes(s, StoredSize(s)) & mask;
        while (bigger[slot] != 0)
            slot = (slot + 1) & mask;
        bigger[slot] = i + 1;
    }
    slots_.swap(bigger);
}

// The text is encoded into scratch_ in its stored form, so the lookup compares bytes directly.
// Cutting it to 32,767 units comes first, and two texts that share those units become one entry.
uint32_t TXlsStringTable::Add(std::u16string_view text) {
    size_t chars = std::min(text.size(), size_t{32767});
    bool wide = false;
    // One unit above U+00FF makes the whole text two bytes per character: "é" keeps it narrow,
    // while "€" makes it wide.
    for (size_t i = 0; i < chars && !wide; ++i)
        wide = text[i] > 0xFF;
    size_t size = 3 + chars * (wide ? 2 : 1);
    scratch_.resize(size);
    uint8_t* p = scratch_.data();
    le::Put16(p, static_cast<uint16_t>(chars));
    p[2] = wide ? 1 : 0;
    if (wide) {
        for (size_t i = 0; i < chars; ++i)
            le::Put16(p + 3 + 2 * i, text[i]);
    } else {
        for (size_t i = 0; i < chars; ++i)
            p[3 + i] = static_cast<uint8_t>(text[i]);
    }
    // Repeats are counted as well; Write puts this total in the SST's first field.
    ++references_;
    uint64_t hash = HashBytes(p, size);
    size_t slot = 0;
    uint32_t found = Find(p, size, hash, slot);
    if (found != UINT32_MAX) return found;
    uint32_t offset = 0;
    std::memcpy(Allocate(size, offset), p, size);
    // New indices are the running count, so indices follow first use. A new chunk of offsets is
    // made whenever the index is a multiple of 16,384.
    uint32_t index = count_;
    if ((index & (ChunkSize - 1)) == 0) offsets_.push_back(std::make_unique<uint32_t[]>(ChunkSize));
    offsets_.back()[index & (ChunkSize - 1)] = offset;
    ++count_;
    // The slot is still the free one where Find stopped, and it stores index + 1 because 0 marks a
    // free slot. With 1024 slots, the 769th text makes 769 × 4 exceed 3,072, and Grow doubles the
    // table.
    slots_[slot] = index + 1;
    // Linear probing stays short up to three quarters full.
    if (uint64_t{count_} * 4 > uint64_t{slots_.size()} * 3) Grow();
    return index;
}

void TXlsStringTable::Write(TCompoundFileWriter& out) const {
    // Readers look strings up in buckets of at least eight; EXTSST holds at most 128 buckets.
    uint32_t perBucket = std::min<uint32_t>(std::max<uint32_t>(8, Count() / 128 + 1), 0xFFFF);
    // For 5,000 texts the bucket size is 5,000 / 128 + 1 = 39, giving 129 bucket starts, of which
    // only the first 128 are kept. Each bucket records the stream position of its first string's
    // header and that header's offset within its record, where the + 4 counts the record header.
    std::vector<std::pair<uint32_t, uint16_t>> buckets;

    RecordWriter rec(out);
    rec.Begin(RecSST);
    uint8_t counts[8];
    // The first field is the total number of references, capped at UINT32_MAX; the second is the
    // number of distinct texts.
    le::Put32(counts, static_cast<uint32_t>(std::min<uint64_t>(references_, UINT32_MAX)));
    le::Put32(counts + 4, Count());
    rec.Put(counts, 8);
    for (uint32_t i = 0; i < Count(); ++i) {
        const uint8_t* s = Stored(i);
        size_t chars = s[0] | (s[1] << 8);
        size_t charSize = (s[2] & 1) ? 2 : 1;
        // A string's header never splits, and it starts a new record unless its first
        // character fits beside it.
        if (rec.Room() < 3 + (chars ? charSize : 0)) {
            // With 3 bytes of room left, a narrow one-character text starts a CONTINUE record,
            // while an empty text still fits.
            rec.End();
            rec.Begin(RecContinue);
        }
        // The bucket is taken after any change of record, so it points at where the header
        // actually lands.
        if (i % perBucket == 0 && buckets.size() < 128) {
            buckets.emplace_back(static_cast<uint32_t>(rec.NextPosition()),
                                 static_cast<uint16_t>(rec.Used() + 4));
        }
        rec.Put(s, 3);
        const uint8_t* body = s + 3;
        size_t left = chars;
        while (left > 0) {
            // Only whole characters are taken, so a wide character never splits across records:
            // with 5 bytes of room, 2 wide characters (4 bytes) go in and 1 byte stays unused.
            size_t fit = rec.Room() / charSize;
            size_t n = std::min(fit, left);
            rec.Put(body, n * charSize);
            body += n * charSize;
            left -= n;
            if (left > 0) {
                // The rest continues in a new record that first repeats the option byte.
                rec.End();
                rec.Begin(RecContinue);
                rec.PutByte(s[2] & 1);
            }
        }
    }
    rec.End();

    // EXTSST holds the bucket size as 16 bits, then 8 bytes per bucket: the position, the offset
    // in the record, and a zero.
    rec.Begin(RecExtSST);
    uint8_t field[8];
    le::Put16(field, static_cast<uint16_t>(perBucket));
    rec.Put(field, 2);
    for (const auto& [position, inRecord] : buckets) {
        le::Put32(field, position);
        le::Put16(field + 4, inRecord);
        le::Put16(field + 6, 0);
        rec.Put(field, 8);
    }
    rec.End();
}

}  // namespace kz
