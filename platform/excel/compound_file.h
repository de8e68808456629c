// Writes an OLE2 compound file (version 3, 512-byte sectors) that holds one stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/atomic_file.h"

namespace kz {

// The stream is written sequentially right after the header sector; Finish appends the
// directory, the allocation table (with its extension sectors for large files) and then fills
// in the header. A stream shorter than the 4096-byte mini-stream cutoff is padded with zero
// bytes to that size, so the container never needs a mini stream.
class TCompoundFileWriter {
  public:
    // fd: an empty file opened for reading and writing; name is used in error messages.
    TCompoundFileWriter(int fd, std::string name);

    void Write(const void* data, size_t size) { file_.Write(data, size); }
    uint64_t StreamPosition() const { return file_.Position() - SectorSize; }
    void PatchStream(uint64_t position, const void* data, size_t size) {
        file_.Flush();
        file_.WriteAt(position + SectorSize, data, size);
    }
    // streamName: at most 31 UTF-16 units.
    void Finish(std::u16string_view streamName);

    static constexpr uint32_t SectorSize = 512;
    static constexpr uint32_t MiniStreamCutoff = 4096;

  private:
    TBufferedFile file_;
};

}  // namespace kz
