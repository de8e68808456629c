// A record's attachments as the host's attachment window works on them: listed, added from a
// local file, removed and fetched through the service object, and the documents of the
// document service checked out. Fetched files go to the user's folder of the installation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "platform/rtl/exceptions.h"

namespace kz {

// A failure the user is told about in words (a file too large, unreadable, not writable).
KZ_EXCEPTION_CLASS(EAttachmentError, Exception);

struct TAttachmentRow {
    std::string SeqNo;
    std::string FileName;
    std::string UserID;
    std::string AddDate;
    std::string AddTime;
    std::string Type;  // "1" a stored file, "2" a document of the document service
    std::string DocID;
    std::string Revision;
};

class TAttachmentStore {
  public:
    TAttachmentStore(std::shared_ptr<THostSession> session, std::string program,
                     std::string company, std::string keyValues, std::string keyFields);

    const std::string& Program() const { return program_; }
    const std::string& KeyValues() const { return keyValues_; }
    THostSession& Session() const { return *session_; }

    std::vector<TAttachmentRow> List() const;
    // Reads the file (at most the server's limit; EAttachmentError beyond it or when it cannot
    // be read) and stores it as the record's next attachment; the number it got.
    std::string Add(const std::string& path) const;
    bool Remove(const std::string& seqNo) const;
    // The attachment as a local file, written under the user's folder
    // (attach/<program>/<number>_<name>), or the document it names checked out; the path.
    // EAttachmentError when there is nothing to open.
    std::string Fetch(const TAttachmentRow& row) const;

  private:
    std::shared_ptr<THostSession> session_;
    std::string program_, company_, keyValues_, keyFields_;
};

// The folder c_data/<user> of the installation, made when missing; EAttachmentError when it
// cannot be made.
std::string UserDataFolder(const THostSession& session);
// A name that is one part of a path and harmless to a desktop: the last part of a path, control
// characters and separators as "_", no leading dots, at most maxBytes bytes (cut at a character
// boundary, keeping the extension); "_" when nothing is left.
std::string SafeFileName(const std::string& name, size_t maxBytes = 120);
// The bytes of a regular file of at most maxBytes; EAttachmentError otherwise.
std::string ReadBoundedFile(const std::string& path, int64_t maxBytes);
// Writes the bytes (the folders made), through a temporary file so that a reader never sees a
// half-written one; EAttachmentError when that fails.
void WriteLocalFile(const std::string& path, const std::string& bytes);

// Results of checking out a document.
enum TCheckOutResult : int32_t {
    coOk = 0,
    coBadRequest = -1,
    coUnknownDocument = -2,
    coNoContent = -3,
    coNotWritten = -4,
    coServerFailed = -5,
};

// Writes the document's content to c_data/<user>/docs/<document>_<revision>_<name>.<type>;
// path receives the file on coOk.
TCheckOutResult CheckOutDocument(THostSession& session, const std::string& docID,
                                 const std::string& revision, std::string& path);

}  // namespace kz
