// Temporary-then-rename output files and buffered descriptor writing.
#include "platform/rtl/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"

namespace kz {

// Discarding here means a file that was never committed leaves no temporary behind when the object
// goes away.
TAtomicFile::~TAtomicFile() {
    Discard();
}

// Records the message and errno-style code for ErrorMessage and ErrorCode and returns false, so
// each failure path ends in a single return Fail(...).
bool TAtomicFile::Fail(std::string message, int code) {
    error_ = std::move(message);
    errorCode_ = code;
    return false;
}

bool TAtomicFile::Create(const std::string& target) {
    // Any temporary left by an earlier Create on this object is removed first, and the error state
    // is reset so that a success reports none.
    Discard();
    target_ = target;
    error_.clear();
    errorCode_ = 0;
    std::string name = ExtractFileName(target);
    // A target with no file part, or one naming "." or "..", gives nothing to build a temporary
    // name from; EINVAL is reported.
    if (name.empty() || name == "." || name == "..") {
        return Fail("'" + target + "' names no file", EINVAL);
    }
    std::string folder = ExtractFilePath(target);
    // shown is what messages print ("./" for the current folder); probe is what stat checks,
    // without a trailing delimiter.
    std::string shown = folder.empty() ? std::string("./") : folder;
    std::string probe = folder.empty() ? std::string(".") : ExcludeTrailingPathDelimiter(folder);
    struct stat st;
    if (::stat(probe.c_str(), &st) != 0) {
        int code = errno;
        // ENOTDIR from stat means some part of the path is a file, so the message says the path is
        // not a folder rather than that it is missing.
        if (code == ENOTDIR) return Fail("'" + shown + "' is not a folder", code);
        return Fail("The folder '" + shown + "' does not exist", code);
    }
    if (!S_ISDIR(st.st_mode)) return Fail("'" + shown + "' is not a folder", ENOTDIR);
    // The temporary name starts with a dot so that a folder listing does not offer it.
    std::string temp = folder + "." + name + ".XXXXXX";
    std::vector<char> buf(temp.begin(), temp.end());
    buf.push_back('\0');
    // mkstemp fills in the six X's in place and creates the file exclusively, so the name read
    // back from buf is the one actually made: folder "out/" and name "a.xls" give "out/.a.xls."
    // plus six characters.
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        int code = errno;
        return Fail("Cannot create a file in the folder '" + shown + "': " + std::strerror(code),
                    code);
    }
    ::fchmod(fd, 0644);
    // mkstemp creates a file only its owner can read; the fchmod above widens that to 0644 so that
    // the committed file has ordinary permissions.
    fd_ = fd;
    tempName_ = buf.data();
    return true;
}

void TAtomicFile::CloseHandle() {
    // The temporary name is kept, so Commit and Discard can still find a file that another writer
    // reopens by name.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TAtomicFile::Commit() {
    // IsOpen tests the name, not the handle, so Commit still works after CloseHandle and then only
    // renames.
    if (!IsOpen()) return Fail("No file is open", EBADF);
    bool ok = true;
    if (fd_ >= 0) {
        // fsync reports EINVAL for a file that cannot be synced, and that is not counted as a
        // failure; a close error counts only when fsync succeeded, so the first error's code is
        // the one reported.
        ok = ::fsync(fd_) == 0 || errno == EINVAL;
        int code = errno;
        if (::close(fd_) != 0 && ok) {
            ok = false;
            code = errno;
        }
        fd_ = -1;
        if (!ok) {
            Discard();
            return Fail("Cannot write '" + target_ + "': " + std::strerror(code), code);
        }
    }
    // The temporary sits in the target's folder, so rename replaces the target in one step; on
    // failure the temporary is unlinked.
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) {
        int code = errno;
        Discard();
        return Fail("Cannot save '" + target_ + "': " + std::strerror(code), code);
    }
    // With the name cleared, later Discard calls, the destructor's included, leave the renamed
    // file alone.
    tempName_.clear();
    return true;
}

void TAtomicFile::Discard() {
    CloseHandle();
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
}

int OpenScratchFile(std::string& error) {
    std::string dir = GetTempDirectory();
    int fd = -1;
#ifdef O_TMPFILE
    // O_TMPFILE makes an unnamed file that vanishes when its last descriptor closes; if that open
    // fails, the mkstemp path below runs and nothing is recorded in error.
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    std::string temp = dir + "kzxls.XXXXXX";
    std::vector<char> buf(temp.begin(), temp.end());
    buf.push_back('\0');
    fd = ::mkstemp(buf.data());
    if (fd < 0) {
        error = "Cannot create a scratch file in '" + dir + "': " + std::strerror(errno);
        return -1;
    }
    ::unlink(buf.data());
    // The name was unlinked right after creation, so the descriptor is the only way to reach the
    // file; error is set only when mkstemp fails.
    return fd;
}

TBufferedFile::TBufferedFile(int fd, std::string name, uint64_t startOffset)
    : fd_(fd), name_(std::move(name)), start_(startOffset), buffer_(1 << 16) {}

void TBufferedFile::Raise(const char* what, int code) const {
    throw EInOutError(std::string("Cannot ") + what + " '" + name_ + "': " + std::strerror(code),
                      code);
}

void TBufferedFile::Write(const void* data, size_t size) {
    if (size == 0) return;  // an empty record body may come with no buffer at all
    auto p = static_cast<const uint8_t*>(data);
    // A write at least as large as the buffer is flushed and then written directly; a smaller one
    // that would overflow flushes first, so 65000 bytes used plus 1000 more flushes the 65000 and
    // then buffers the 1000.
    if (size >= buffer_.size()) {
        Flush();
        WriteAt(written_, p, size);
        written_ += size;
        return;
    }
    if (used_ + size > buffer_.size()) Flush();
    std::memcpy(buffer_.data() + used_, p, size);
    used_ += size;
}

void TBufferedFile::Flush() {
    if (used_ == 0) return;
    size_t n = used_;
    // used_ is zeroed before writing, so a WriteAt that raises leaves the buffer empty.
    used_ = 0;
    WriteAt(written_, buffer_.data(), n);
    written_ += n;
}

void TBufferedFile::WriteAt(uint64_t position, const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    uint64_t at = start_ + position;
    while (size > 0) {
        // pwrite may write fewer bytes than asked; the loop resumes where it stopped, retries on
        // EINTR, and reports a zero-byte write as ENOSPC so that it cannot spin.
        ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise("write", errno);
        }
        if (n == 0) Raise("write", ENOSPC);
        p += n;
        at += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
}

void TBufferedFile::ReadAt(uint64_t position, void* data, size_t size) {
    // Flushing first puts bytes still in the buffer into the file, where pread can reach them.
    Flush();
    auto p = static_cast<uint8_t*>(data);
    uint64_t at = start_ + position;
    while (size > 0) {
        ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            Raise("read", errno);
        }
        // A zero-byte read means the requested range runs past the end of the file; it is raised
        // as EIO.
        if (n == 0) Raise("read", EIO);
        p += n;
        at += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
}

}  // namespace kz
