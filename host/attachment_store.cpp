// The attachment store: service-object calls and the local files they read and write.
#include "host/attachment_store.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/data/server_protocol.h"
#include "platform/db/db_types.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace fs = std::filesystem;
using namespace protocol::service;

namespace {

std::string Text(const Variant& row, int item) {
    // An item beyond the row, or a row that is not an array, reads as an empty string.
    if (!row.IsArray() || VarArrayHighBound(row, 1) < item) return {};
    return VarToStrDef(row[item], "");
}

std::string Lower(std::string s) {
    // Only ASCII letters change. Other bytes, including UTF-8 sequences, stay as they are.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The length of a UTF-8 prefix of at most n bytes that ends at a character boundary.
size_t CharBoundary(const std::string& s, size_t n) {
    if (n >= s.size()) return s.size();
    // Steps back over continuation bytes (10xxxxxx) so that the prefix [0, n) never splits a
    // character. Example: with a three-byte character at bytes 4 to 6 and n = 5, n goes back to 4.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

}  // namespace

std::string SafeFileName(const std::string& name, size_t maxBytes) {
    std::string base = name;
    // Only the last path component is kept, after either separator.
    if (size_t sep = base.find_last_of("/\\"); sep != std::string::npos)
        base = base.substr(sep + 1);
    std::string safe;
    for (char c : base) {
        auto u = static_cast<unsigned char>(c);
        // Control characters, DEL and the characters : * ? " < > | each become "_".
        safe += u < 0x20 || u == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                        c == '>' || c == '|'
                    ? '_'
                    : c;
    }
    // A leading dot would hide the file, and ".." would climb.
    size_t start = safe.find_first_not_of(". ");
    // Example: "..x:y.txt" becomes "x_y.txt". A name made only of dots and spaces becomes empty,
    // and the function then returns "_".
    safe = start == std::string::npos ? std::string() : safe.substr(start);
    if (safe.size() > maxBytes) {
        // An extension of up to 16 bytes from the last dot is kept. Example: with maxBytes 10,
        // "abcdefghijkl.txt" becomes "abcdef" plus ".txt".
        size_t dot = safe.rfind('.');
        std::string ext =
            dot != std::string::npos && safe.size() - dot <= 16 ? safe.substr(dot) : "";
        safe = safe.substr(0, CharBoundary(safe, maxBytes - ext.size())) + ext;
    }
    return safe.empty() ? "_" : safe;
}

std::string UserDataFolder(const THostSession& session) {
    // Backslashes become slashes and one trailing slash is ensured, so a ConfigDir of "C:\cfg"
    // gives a folder under "C:/cfg/c_data/".
    std::string dir = StringReplaceAll(session.ConfigDir, "\\", "/");
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string folder = dir + "c_data/" + SafeFileName(session.UserID, 32);
    std::error_code ec;
    // The error from creating the folder is ignored; only whether the folder exists afterwards
    // decides.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        throw EAttachmentError("The folder " + folder + " cannot be made");
    return folder;
}

std::string ReadBoundedFile(const std::string& path, int64_t maxBytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw EAttachmentError(path + " is not a file");
    // The size is taken before reading, and a file over maxBytes fails before any read.
    auto size = fs::file_size(path, ec);
    if (ec) throw EAttachmentError(path + " cannot be read");
    auto tooLarge = [&] {
        // The limit is shown in whole megabytes, so 10485760 bytes reads as 10 MB.
        return EAttachmentError(path + " is larger than " + std::to_string(maxBytes >> 20) +
                                " MB and cannot be attached");
    };
    if (static_cast<int64_t>(size) > maxBytes) throw tooLarge();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EAttachmentError(path + " cannot be read");
    // The file may grow while it is read: never take more than the limit and one byte.
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since the size check yields fewer bytes. Bytes left after the first size
    // bytes mean the file grew, and it is refused as too large.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.peek() != std::char_traits<char>::eof()) throw tooLarge();
    return bytes;
}

void WriteLocalFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The data goes to a temporary file named after the process id and is then renamed to path, so
    // path never holds a half-written file.
    const std::string temp = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // close flushes the stream, so write failures and close failures both show here, and the
        // temporary file is removed.
        if (!out) {
            fs::remove(temp, ec);
            throw EAttachmentError("The file " + path + " cannot be written");
        }
    }
    // rename replaces an existing file at path, such as a copy fetched earlier.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw EAttachmentError("The file " + path + " cannot be written");
    }
}

TAttachmentStore::TAttachmentStore(std::shared_ptr<THostSession> session, std::string program,
                                   std::string company, std::string keyValues,
                                   std::string keyFields)
    : session_(std::move(session)),
      program_(std::move(program)),
      company_(std::move(company)),
      keyValues_(std::move(keyValues)),
      keyFields_(std::move(keyFields)) {}

std::vector<TAttachmentRow> TAttachmentStore::List() const {
    // The record is named by program, company and key values. A reply that is not an array gives
    // an empty list.
    Variant rows = session_->Service().Call(kAttachmentList, {program_, company_, keyValues_});
    std::vector<TAttachmentRow> out;
    if (!rows.IsArray()) return out;
    for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i) {
        Variant r = rows[i];
        // Missing items become empty strings, and the order follows the members of TAttachmentRow.
        out.push_back({Text(r, atSeqNo), Text(r, atFileName), Text(r, atUserID), Text(r, atAddDate),
                       Text(r, atAddTime), Text(r, atType), Text(r, atDocID), Text(r, atRevision)});
    }
    return out;
}

std::string TAttachmentStore::Add(const std::string& path) const {
    // Files that are too large or cannot be read fail here, before the service is called.
    std::string bytes = ReadBoundedFile(path, kMaxAttachmentBytes);
    std::string name = fs::path(path).filename().string();
    // The server keeps names of its column's length; a longer one is shortened, not refused.
    if (Length(name) > kMaxAttachmentFileName)
        name = SafeFileName(name, static_cast<size_t>(kMaxAttachmentFileName));
    return VarToStr(session_->Service().Call(kAttachmentAdd,
                                             {program_, company_, keyValues_, keyFields_, name,
                                              Variant(AnsiString{std::move(bytes), CP_BYTES})}));
}

bool TAttachmentStore::Remove(const std::string& seqNo) const {
    // The service's answer is returned as a Boolean.
    return session_->Service()
        .Call(kAttachmentRemove, {program_, company_, keyValues_, seqNo})
        .AsBoolean();
}

std::string TAttachmentStore::Fetch(const TAttachmentRow& row) const {
    Variant content;
    // Rows of type "2" skip the read call, so no bytes are read for them and they go on to the
    // document path below.
    if (row.Type != "2")
        content =
            session_->Service().Call(kAttachmentRead, {program_, company_, keyValues_, row.SeqNo});
    if (const AnsiString* bytes = content.GetAnsi()) {
        // The copy goes to the user folder under attach/<program>/, prefixed by the sequence
        // number, so two attachments with the same file name do not overwrite each other.
        std::string path = UserDataFolder(*session_) + "/attach/" + SafeFileName(program_, 32) +
                           "/" + SafeFileName(row.SeqNo, 8) + "_" + SafeFileName(row.FileName);
        WriteLocalFile(path, bytes->bytes);
        return path;
    }
    // A document of the document service, or a file row that names its document.
    if (!row.DocID.empty()) {
        std::string path;
        // Every result other than coOk becomes an EAttachmentError with a message for the user.
        switch (CheckOutDocument(*session_, row.DocID, row.Revision, path)) {
            case coOk:
                return path;
            case coUnknownDocument:
                throw EAttachmentError("The document " + row.DocID + " is unknown");
            case coNoContent:
                throw EAttachmentError("The document " + row.DocID + " has no stored file");
            default:
                throw EAttachmentError("The document " + row.DocID + " cannot be opened");
        }
    }
    throw EAttachmentError("The attachment " + row.SeqNo + " has no stored file");
}

TCheckOutResult CheckOutDocument(THostSession& session, const std::string& docID,
                                 const std::string& revision, std::string& path) {
    // A blank document id, or an id or revision that is too long, is refused before any server
    // call.
    if (Trim(docID).empty() || Length(docID) > kMaxDocumentID ||
        Length(revision) > kAttachmentSeqNoDigits)
        return coBadRequest;
    Variant doc;
    try {
        doc = session.Service().Call(kDocumentRead, {Trim(docID), Trim(revision)});
    } catch (const std::exception&) {
        // Any exception from the service is reported as coServerFailed instead of being thrown.
        return coServerFailed;
    }
    // A reply too short to hold the content counts as an unknown document. Content that is not
    // held as bytes gives coNoContent.
    if (!doc.IsArray() || VarArrayHighBound(doc, 1) < dcContent) return coUnknownDocument;
    const Variant content = doc[dcContent];
    const AnsiString* bytes = content.GetAnsi();
    if (!bytes) return coNoContent;
    // Example: id "D1", revision "3", name "spec" and type "PDF" give "D1_3_spec.pdf". An empty
    // type sanitises to "_", and then no extension is added.
    std::string type = Lower(SafeFileName(Text(doc, dcType), 10));
    std::string name = SafeFileName(Trim(docID), 24) + "_" +
                       SafeFileName(Text(doc, dcRevision), 8) + "_" +
                       SafeFileName(Text(doc, dcName), 96);
    if (type != "_") name += "." + type;
    try {
        // A failure to make the folder or write the file becomes coNotWritten, and path is set
        // only on success.
        std::string file = UserDataFolder(session) + "/docs/" + name;
        WriteLocalFile(file, bytes->bytes);
        path = file;
    } catch (const EAttachmentError&) {
        return coNotWritten;
    }
    return coOk;
}

}  // namespace kz
