// The compound file container of the .xls writer.
#include "platform/excel/compound_file.h"

#include <cerrno>
#include <vector>

#include "platform/excel/little_endian.h"
#include "platform/rtl/exceptions.h"

namespace kz {

namespace {

// Special values of allocation-table entries; every other value is the number of the next sector
// in a chain.
constexpr uint32_t FreeSector = 0xFFFFFFFF;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FatSector = 0xFFFFFFFD;
constexpr uint32_t DifatSector = 0xFFFFFFFC;
constexpr uint32_t NoStream = 0xFFFFFFFF;
constexpr uint32_t EntriesPerSector = 128;  // 4-byte table entries in a 512-byte sector
// The header lists this many allocation-table sectors itself. Larger tables also need extension
// sectors.
constexpr uint32_t HeaderDifatEntries = 109;

// The caller passes a zeroed 128-byte entry, so the UTF-16 name's terminator and all unset fields
// stay zero.
void DirectoryEntry(uint8_t* e, std::u16string_view name, uint8_t type, uint32_t child,
                    uint32_t start, uint32_t size) {
    for (size_t i = 0; i < name.size(); ++i)
        le::Put16(e + 2 * i, name[i]);
    // The name length is in bytes and includes the terminator: "Root Entry" has 10 units, so it is
    // 22.
    le::Put16(e + 64, static_cast<uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
    e[66] = type;
    e[67] = 1;  // black: a tree of one entry per level is trivially balanced
    le::Put32(e + 68, NoStream);
    le::Put32(e + 72, NoStream);
    le::Put32(e + 76, child);
    le::Put32(e + 116, start);
    le::Put32(e + 120, size);
}

}  // namespace

TCompoundFileWriter::TCompoundFileWriter(int fd, std::string name) : file_(fd, std::move(name)) {
    std::vector<uint8_t> header(SectorSize, 0);  // filled in by Finish
    file_.Write(header.data(), header.size());
}

void TCompoundFileWriter::Finish(std::u16string_view streamName) {
    uint64_t size = StreamPosition();
    if (size < MiniStreamCutoff) {
        std::vector<uint8_t> zeros(MiniStreamCutoff - size, 0);
        file_.Write(zeros.data(), zeros.size());
        size = MiniStreamCutoff;
    }
    // Keeps the stream size and every sector number within 32 bits, with room for the sectors that
    // follow.
    if (size > 0xFFFFFFFFull - SectorSize) {
        throw EInOutError("'" + file_.Name() + "' would exceed the 4 GB a workbook file can hold",
                          EFBIG);
    }
    // For example, 5000 bytes take 10 sectors. The rest is 392 bytes, so 120 zero bytes fill the
    // last sector.
    uint32_t streamSectors = static_cast<uint32_t>((size + SectorSize - 1) / SectorSize);
    if (uint32_t rest = static_cast<uint32_t>(size % SectorSize)) {
        std::vector<uint8_t> zeros(SectorSize - rest, 0);
        file_.Write(zeros.data(), zeros.size());
    }
    // The tables describe themselves too: grow them until they cover every sector.
    const uint32_t directorySector = streamSectors;
    uint32_t fatSectors = 0;
    uint32_t difatSectors = 0;
    // Adding table sectors can raise the sector count, so the sizes are recomputed until they
    // settle. With 10 stream sectors the total is 11, which needs 1 table sector; the next pass
    // counts 12, still 1, and stops. The layout is then stream 0 to 9, directory 10, table 11.
    for (;;) {
        uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        uint32_t needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        // Each extension sector lists 127 table sectors and links to the next, so this is a
        // ceiling division by 127. For example, 110 table sectors need (1 + 126) / 127 = 1
        // extension sector.
        uint32_t needDifat =
            needFat > HeaderDifatEntries
                ? (needFat - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const uint32_t firstFat = directorySector + 1;
    const uint32_t firstDifat = firstFat + fatSectors;

    std::vector<uint8_t> sector(SectorSize, 0);
    // The root storage has no data of its own (EndOfChain, size 0). Its child, entry 1, is the
    // single stream, which starts at sector 0.
    DirectoryEntry(sector.data(), u"Root Entry", 5, 1, EndOfChain, 0);
    DirectoryEntry(sector.data() + 128, streamName, 2, NoStream, 0, static_cast<uint32_t>(size));
    // The two spare entries in the directory sector still get "no sibling" and "no child" links,
    // because their zero fields would otherwise read as entry 0.
    for (int unused = 2; unused < 4; ++unused) {
        uint8_t* e = sector.data() + 128 * unused;
        le::Put32(e + 68, NoStream);
        le::Put32(e + 72, NoStream);
        le::Put32(e + 76, NoStream);
    }
    file_.Write(sector.data(), sector.size());

    uint32_t fatEntries = fatSectors * EntriesPerSector;
    std::vector<uint8_t> entry(4);
    // The table is written right after the directory, so its sectors are exactly the ones counted
    // above. Entries past the end of the file stay FreeSector.
    for (uint32_t s = 0; s < fatEntries; ++s) {
        uint32_t next = FreeSector;
        // The stream test comes first, so each stream sector links to the next and the last one
        // ends the chain, as does the single directory sector.
        if (s + 1 < streamSectors) {
            next = s + 1;
        } else if (s + 1 == streamSectors || s == directorySector) {
            next = EndOfChain;
        } else if (s >= firstFat && s < firstDifat) {
            next = FatSector;
        } else if (s >= firstDifat && s < firstDifat + difatSectors) {
            next = DifatSector;
        }
        le::Put32(entry.data(), next);
        file_.Write(entry.data(), 4);
    }

    // Extension sectors list the allocation-table sectors beyond the header's 109, 127 to a
    // sector, each ending with the next extension sector.
    uint32_t listed = HeaderDifatEntries;
    for (uint32_t d = 0; d < difatSectors; ++d) {
        for (uint32_t i = 0; i < EntriesPerSector - 1; ++i, ++listed) {
            // Slots beyond the last table sector are marked free.
            le::Put32(sector.data() + 4 * i, listed < fatSectors ? firstFat + listed : FreeSector);
        }
        // The last slot of each extension sector links to the next extension sector, and the final
        // one ends with EndOfChain.
        le::Put32(sector.data() + 4 * (EntriesPerSector - 1),
                  d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
        file_.Write(sector.data(), sector.size());
    }
    // The buffered tail must reach the file before the header is rewritten in place, as
    // PatchStream also does.
    file_.Flush();

    std::vector<uint8_t> header(SectorSize, 0);
    static const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, header.begin());
    // Minor version 0x3E, major version 3, byte-order mark 0xFFFE, and sector shifts 9 (512-byte
    // sectors) and 6 (64-byte mini sectors).
    le::Put16(&header[24], 0x003E);
    le::Put16(&header[26], 0x0003);
    le::Put16(&header[28], 0xFFFE);
    le::Put16(&header[30], 9);
    le::Put16(&header[32], 6);
    le::Put32(&header[44], fatSectors);
    le::Put32(&header[48], directorySector);
    le::Put32(&header[56], MiniStreamCutoff);
    // There is no mini stream, so the mini table has no first sector.
    le::Put32(&header[60], EndOfChain);
    // The first extension sector, or EndOfChain when the header's 109 slots are enough.
    le::Put32(&header[68], difatSectors ? firstDifat : EndOfChain);
    le::Put32(&header[72], difatSectors);
    for (uint32_t i = 0; i < HeaderDifatEntries; ++i)
        le::Put32(&header[76 + 4 * i], i < fatSectors ? firstFat + i : FreeSector);
    file_.WriteAt(0, header.data(), header.size());
}

}  // namespace kz
