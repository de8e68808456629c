// The service object's attachment and document members: a record's attachments listed, added
// with their file, removed and read back, and the stored contents of documents. Every value
// goes into SQL as a bound parameter; the arguments are checked for type and length first.
#include <string_view>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "server/service/service_object.h"
#include "server/service/service_statements.h"
#include "server/service/service_transaction.h"

namespace kz {

namespace {

using namespace protocol::service;

// Characters of well-formed UTF-8 text; -1 when it is not.
int Utf8Characters(std::string_view s) {
    // Counts characters by reading each lead byte for the length of its sequence; for example "é"
    // is the bytes C3 A9, whose lead byte shifted right by five is 6, so it takes two bytes and
    // counts as one character.
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Lead bytes of the forms 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give lengths one to
        // four; a stray continuation byte (10xxxxxx) or any byte from F8 up gives 0, and the text
        // is then ill-formed.
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        // A sequence cut off by the end of the string is refused as well, so the inner loop never
        // reads past the end.
        if (len == 0 || i + len > s.size()) return -1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
        i += len;
    }
    return n;
}

// Every argument and size check in this file ends here, so the client sees the member name before
// the reason, as in "member: no file name given".
[[noreturn]] void Refuse(std::string_view member, const std::string& why) {
    throw Exception(std::string(member) + ": " + why);
}

// Argument i as text: a (wide or code-page) string, well-formed, without control characters,
// of at most maxChars characters; empty only when allowed.
std::string TextArg(std::string_view member, const std::vector<Variant>& a, size_t i,
                    const char* what, int maxChars, bool mayBeEmpty = false) {
    // A missing argument and an Empty or Null one are treated alike, so callers may leave out
    // trailing optional arguments.
    if (i >= a.size() || a[i].IsEmptyOrNull()) {
        if (mayBeEmpty) return {};
        Refuse(member, std::string("no ") + what + " given");
    }
    const AnsiString* bytes = a[i].GetAnsi();
    // An AnsiString marked CP_BYTES carries raw bytes, not text, so it is refused even though the
    // variant reports itself as a string.
    if (!a[i].IsString() || (bytes && bytes->codePage == CP_BYTES))
        Refuse(member, std::string("the ") + what + " must be text");
    std::string text = VarToStr(a[i]);
    // Length is measured in characters, not bytes, so a limit of ten admits ten two-byte
    // characters held in twenty bytes.
    int chars = Utf8Characters(text);
    if (chars < 0) Refuse(member, std::string("the ") + what + " is not well-formed text");
    if (chars > maxChars)
        Refuse(member, std::string("the ") + what + " is longer than " + std::to_string(maxChars) +
                           " characters");
    // Bytes from 0x80 up pass this test; only ASCII control codes and DEL are refused, once the
    // text is known to be well-formed.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            Refuse(member, std::string("the ") + what + " holds a control character");
    // Catches a present but empty string, which the first check lets through because an empty
    // string is neither Empty nor Null.
    if (text.empty() && !mayBeEmpty) Refuse(member, std::string("no ") + what + " given");
    return text;
}

std::string SeqNoArg(std::string_view member, const std::vector<Variant>& a, size_t i) {
    // TextArg already caps the length; this then requires exactly the full width of digits, so a
    // shorter, unpadded number is refused rather than padded.
    std::string seq = TextArg(member, a, i, "attachment number", kAttachmentSeqNoDigits);
    if (seq.size() != static_cast<size_t>(kAttachmentSeqNoDigits) ||
        seq.find_first_not_of("0123456789") != std::string::npos)
        Refuse(member, "the attachment number must be " + std::to_string(kAttachmentSeqNoDigits) +
                           " digits");
    return seq;
}

// The first three arguments of every attachment member are program, company and record key, in
// this order, and all three are required.
TServiceObject::TAttachmentKey KeyArgs(std::string_view member, const std::vector<Variant>& a) {
    TServiceObject::TAttachmentKey key;
    key.Program = TextArg(member, a, 0, "program", kMaxAttachmentProgram);
    key.CompanyID = TextArg(member, a, 1, "company", kMaxAttachmentCompany);
    key.KeyValues = TextArg(member, a, 2, "record key", kMaxAttachmentKey);
    return key;
}

// Parameters in the order PARENT, COMPANYID, KEYVALUES, which every statement below puts first in
// its WHERE clause or column list.
std::vector<TDbParam> KeyParams(const TServiceObject::TAttachmentKey& key) {
    return {{"", Variant(key.Program)}, {"", Variant(key.CompanyID)}, {"", Variant(key.KeyValues)}};
}

// The numbers one record already uses, as stored; they feed NextSerial, which picks the next free
// one.
std::vector<std::string> UsedSeqNos(IServerDatabase& db,
                                    const TServiceObject::TAttachmentKey& key) {
    std::unique_ptr<IDbCursor> c = db.OpenQuery(
        "SELECT SEQNO FROM ATTACH WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=?", KeyParams(key));
    std::vector<std::string> used;
    while (c->Next())
        used.push_back(VarToStr(c->Value(0)));
    return used;
}

// A missing content (no row, or a Null column) answers Empty; otherwise the content goes back as
// bytes, whatever type the column gave.
Variant ContentOf(std::string_view member, const Variant& stored) {
    if (stored.IsEmptyOrNull()) return {};
    const AnsiString* bytes = stored.GetAnsi();
    std::string content = bytes ? bytes->bytes : VarToStr(stored);
    // What another tool stored may be larger than any client takes in one answer.
    if (static_cast<int64_t>(content.size()) > kMaxAttachmentBytes)
        Refuse(member, "the stored content is larger than " + std::to_string(kMaxAttachmentBytes) +
                           " bytes");
    return Variant(AnsiString{std::move(content), CP_BYTES});
}

}  // namespace

void TServiceObject::RegisterAttachmentMembers() {
    RegisterMethod(kAttachmentList, [this](std::vector<Variant>& a) {
        // Each handler validates its arguments before the member itself checks the sign-in and the
        // company.
        return AttachmentList(KeyArgs(kAttachmentList, a));
    });
    RegisterMethod(kAttachmentAdd, [this](std::vector<Variant>& a) {
        TAttachmentKey key = KeyArgs(kAttachmentAdd, a);
        std::string keyFields =
            TextArg(kAttachmentAdd, a, 3, "key fields", kMaxAttachmentKey, true);
        std::string fileName = TextArg(kAttachmentAdd, a, 4, "file name", kMaxAttachmentFileName);
        // The content must arrive as a byte string; a text string or a missing sixth argument is
        // refused before anything is written.
        const AnsiString* content = a.size() > 5 ? a[5].GetAnsi() : nullptr;
        if (!content || content->codePage != CP_BYTES)
            Refuse(kAttachmentAdd, "the content must be bytes");
        return Variant(AttachmentAdd(key, keyFields, fileName, content->bytes));
    });
    RegisterMethod(kAttachmentRemove, [this](std::vector<Variant>& a) {
        TAttachmentKey key = KeyArgs(kAttachmentRemove, a);
        // The answer says whether an attachment row was removed, so removing an absent number
        // answers false instead of failing.
        return Variant(AttachmentRemove(key, SeqNoArg(kAttachmentRemove, a, 3)));
    });
    RegisterMethod(kAttachmentRead, [this](std::vector<Variant>& a) {
        TAttachmentKey key = KeyArgs(kAttachmentRead, a);
        return AttachmentRead(key, SeqNoArg(kAttachmentRead, a, 3));
    });
    RegisterMethod(kDocumentRead, [this](std::vector<Variant>& a) {
        std::string doc = TextArg(kDocumentRead, a, 0, "document", kMaxDocumentID);
        // The revision is optional; its length is capped like an attachment number, but it is not
        // checked for digits.
        std::string revision =
            TextArg(kDocumentRead, a, 1, "revision", kAttachmentSeqNoDigits, true);
        return DocumentRead(doc, revision);
    });
}

TServiceObject::TAttachmentKey TServiceObject::OwnKey(std::string_view member,
                                                      const TAttachmentKey& key) const {
    // Sign-in is checked first, so the comparison below has a session company to compare with.
    session_.RequireLogon();
    // The client's company is compared without case or surrounding spaces, then replaced by the
    // session's own spelling so that rows match as stored.
    if (!SameText(Trim(key.CompanyID), session_.Logon().CompanyID))
        Refuse(member, "attachments of another company are not reachable");
    // KeyValues is not trimmed, so a key of spaces is kept as given and must match the stored key
    // exactly.
    if (Trim(key.Program).empty() || key.KeyValues.empty())
        Refuse(member, "no program or record key given");
    TAttachmentKey own = key;
    own.CompanyID = session_.Logon().CompanyID;
    own.Program = Trim(key.Program);
    return own;
}

Variant TServiceObject::AttachmentList(const TAttachmentKey& key) {
    TAttachmentKey own = OwnKey(kAttachmentList, key);
    // Ordering by SEQNO lists attachments in the order their numbers were given.
    std::vector<TRow> rows = session_.Rows(
        "SELECT SEQNO, FILENAME, USERID, ADDDATE, ADDTIME, TYPE, DOCID, REVISION FROM ATTACH "
        "WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=? ORDER BY SEQNO",
        KeyParams(own));
    // Texts throughout: a missing value is an empty text, as the sample's rows write it.
    for (TRow& row : rows)
        for (Variant& v : row)
            v = Variant(Trim(VarToStr(v)));
    return RowsToVariant(rows);
}

std::string TServiceObject::AttachmentAdd(const TAttachmentKey& key, const std::string& keyFields,
                                          const std::string& fileName, const std::string& content) {
    // The checks run in the order sign-in and company, size, file name, all before the transaction
    // opens.
    TAttachmentKey own = OwnKey(kAttachmentAdd, key);
    if (static_cast<int64_t>(content.size()) > kMaxAttachmentBytes)
        Refuse(kAttachmentAdd,
               "the file is larger than " + std::to_string(kMaxAttachmentBytes) + " bytes");
    // Only a bare name is accepted: any slash or backslash, and the names "." and "..", are
    // refused.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of("/\\") != std::string::npos)
        Refuse(kAttachmentAdd, "the file name must be a name without a folder");
    const std::string user = session_.Logon().UserID;
    IServerDatabase& db = session_.Db();
    // Two clients adding to one record at once may pick the same number: the loser's insert
    // fails on the key and it tries again with the next free one.
    for (int attempt = 1;; ++attempt) {
        std::string seq;
        try {
            // The transaction object is local to the try block, so it has already been destroyed
            // when the catch block runs its own query.
            TServiceTransaction transaction(db);
            std::optional<std::string> next =
                NextSerial(UsedSeqNos(db, own), "", kAttachmentSeqNoDigits);
            // Refuse throws before seq is set, so the catch block sees an empty seq and rethrows
            // at once.
            if (!next) Refuse(kAttachmentAdd, "the record has no attachment number left");
            seq = *next;
            std::string group;
            {
                std::unique_ptr<IDbCursor> c = db.OpenQuery(
                    "SELECT USR_GROUP FROM KZUSER WHERE USER_ID=?", {{"", Variant(user)}});
                // A user without a KZUSER row gets an empty group rather than an error.
                if (c->Next()) group = Trim(VarToStr(c->Value(0)));
            }
            const TDateTime now = Now();
            // One reading of the clock fills ADDDATE, ADDTIME and CREATE_DATE, and the same user
            // fills both USERID and CREATOR.
            const std::string date = FormatDateTime("yyyymmdd", now);
            std::vector<TDbParam> row = KeyParams(own);
            // The ten values follow the three key parameters in the order of the placeholders:
            // SEQNO, KEYFIELDS, USERID, FILENAME, ADDDATE, ADDTIME, COMPANY, CREATOR, USR_GROUP,
            // CREATE_DATE; every other column is a literal.
            for (const std::string& v :
                 {seq, keyFields, user, fileName, date, FormatDateTime("hhnnss", now),
                  own.CompanyID, user, group, date})
                row.push_back({"", Variant(v)});
            db.ExecSQL(
                "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, SEQNO, KEYFIELDS, USERID, TYPE, "
                "FILENAME, DOCID, REVISION, ADDDATE, ADDTIME, COMPANY, CREATOR, USR_GROUP, "
                "CREATE_DATE, MODIFIER, MODI_DATE, FLAG) VALUES (?, ?, ?, ?, ?, ?, '1', ?, '', '', "
                "?, ?, ?, ?, ?, ?, '', '', 1)",
                row);
            // The content row carries the attachment's full four-part key, so reading and removing
            // find it with the same values.
            std::vector<TDbParam> file = KeyParams(own);
            file.push_back({"", Variant(seq)});
            file.push_back({"", Variant(AnsiString{content, CP_BYTES})});
            db.ExecSQL(
                "INSERT INTO ATTACHFILE (PARENT, COMPANYID, KEYVALUES, SEQNO, CONTENT) VALUES (?, "
                "?, ?, ?, ?)",
                file);
            transaction.Commit();
            return seq;
        } catch (const Exception&) {
            // A failure before a number was picked, or on the third attempt, goes to the caller
            // unchanged.
            if (seq.empty() || attempt >= 3) throw;
            // The numbers are read again to see whether another session took this one meanwhile;
            // each is trimmed before comparing, as stored values may carry padding.
            std::vector<std::string> used = UsedSeqNos(db, own);
            bool taken = false;
            for (const std::string& u : used)
                taken = taken || Trim(u) == seq;
            // If the number is still free, the failure had another cause and is passed on; only a
            // clash leads to the next attempt.
            if (!taken) throw;
        }
    }
}

bool TServiceObject::AttachmentRemove(const TAttachmentKey& key, const std::string& seqNo) {
    TAttachmentKey own = OwnKey(kAttachmentRemove, key);
    std::vector<TDbParam> params = KeyParams(own);
    params.push_back({"", Variant(seqNo)});
    IServerDatabase& db = session_.Db();
    TServiceTransaction transaction(db);
    // Both deletes run in one transaction; the answer counts only the ATTACH rows.
    db.ExecSQL("DELETE FROM ATTACHFILE WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=? AND SEQNO=?",
               params);
    int64_t n = db.ExecSQL(
        "DELETE FROM ATTACH WHERE PARENT=? AND COMPANYID=? AND KEYVALUES=? AND SEQNO=?", params);
    transaction.Commit();
    // True only when an ATTACH row matched; a lone ATTACHFILE row removed still answers false.
    return n > 0;
}

Variant TServiceObject::AttachmentRead(const TAttachmentKey& key, const std::string& seqNo) {
    TAttachmentKey own = OwnKey(kAttachmentRead, key);
    std::vector<TDbParam> params = KeyParams(own);
    params.push_back({"", Variant(seqNo)});
    // The first column of the match is the content; ContentOf applies the size limit and turns it
    // into bytes.
    return ContentOf(kAttachmentRead,
                     session_.Value("SELECT CONTENT FROM ATTACHFILE WHERE PARENT=? AND COMPANYID=? "
                                    "AND KEYVALUES=? AND SEQNO=?",
                                    params));
}

Variant TServiceObject::DocumentRead(const std::string& docID, const std::string& revision) {
    session_.RequireLogon();
    // The document ID is trimmed, and the company is always the session's, so a document is read
    // only within the signed-in company.
    std::vector<TDbParam> params = {{"", Variant(Trim(docID))},
                                    {"", Variant(session_.Logon().CompanyID)}};
    std::string sql =
        "SELECT D.REVISION, D.DOCNAME, D.DOCTYPE, F.CONTENT FROM DOCUS D LEFT JOIN DOCUSFILE F "
        "ON F.DOCID=D.DOCID AND F.REVISION=D.REVISION WHERE D.DOCID=? AND D.COMPANY=?";
    // A blank revision means any revision; a given one is trimmed and bound as the third
    // parameter.
    if (!Trim(revision).empty()) {
        sql += " AND D.REVISION=?";
        params.push_back({"", Variant(Trim(revision))});
    }
    // Without a revision the latest one is read.
    sql += " ORDER BY D.REVISION DESC";
    // The LEFT JOIN keeps a document whose content row is missing; its content column is then
    // Null, and ContentOf answers Empty for it.
    std::vector<TRow> rows = session_.Rows(sql, params);
    // An unknown document or revision answers Empty rather than an error.
    if (rows.empty()) return {};
    // Only the first row is used: the requested revision, or else the highest in descending order.
    std::vector<Variant> answer(kDocumentItems);
    answer[dcRevision] = Variant(Trim(VarToStr(rows[0][0])));
    answer[dcName] = Variant(Trim(VarToStr(rows[0][1])));
    answer[dcType] = Variant(Trim(VarToStr(rows[0][2])));
    answer[dcContent] = ContentOf(kDocumentRead, rows[0][3]);
    return VarArrayOf(answer);
}

}  // namespace kz
