// Output files that appear whole or not at all, and a buffered writer on a file descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kz {

// A file written under a temporary name in its target's folder and renamed over the target when
// complete: a reader never sees half a file and a failed export leaves nothing behind.
class TAtomicFile {
  public:
    TAtomicFile() = default;
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;
    ~TAtomicFile();

    // Creates the temporary file beside target. False when the folder is missing, is not a
    // folder or cannot be written; ErrorMessage names the folder.
    bool Create(const std::string& target);
    bool IsOpen() const { return !tempName_.empty(); }
    int Handle() const { return fd_; }
    // Closes the handle and leaves the file to another writer that opens it by name.
    void CloseHandle();
    const std::string& TempName() const { return tempName_; }
    const std::string& Target() const { return target_; }
    // Renames the temporary file to the target; false (and the temporary file removed) on
    // failure.
    bool Commit();
    // Removes the temporary file.
    void Discard();

    const std::string& ErrorMessage() const { return error_; }
    int ErrorCode() const { return errorCode_; }

  private:
    bool Fail(std::string message, int code);
    std::string target_;
    std::string tempName_;
    int fd_ = -1;
    std::string error_;
    int errorCode_ = 0;
};

// An anonymous scratch file in the temporary directory; gone when closed.
int OpenScratchFile(std::string& error);

// Buffered sequential writing on a file descriptor it does not own; any failure raises
// EInOutError naming the file.
class TBufferedFile {
  public:
    TBufferedFile(int fd, std::string name, uint64_t startOffset = 0);
    void Write(const void* data, size_t size);
    void WriteByte(uint8_t b) {
        if (used_ == buffer_.size()) Flush();
        buffer_[used_++] = b;
    }
    // Bytes written since the start offset.
    uint64_t Position() const { return written_ + used_; }
    void Flush();
    // Overwrites bytes already written and flushed (position relative to the start offset).
    void WriteAt(uint64_t position, const void* data, size_t size);
    // Reads bytes back (position relative to the start offset); the buffer is flushed first.
    void ReadAt(uint64_t position, void* data, size_t size);
    const std::string& Name() const { return name_; }

  private:
    [[noreturn]] void Raise(const char* what, int code) const;
    int fd_;
    std::string name_;
    uint64_t start_;
    uint64_t written_ = 0;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
};

}  // namespace kz
