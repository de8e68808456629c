// Data packets and deltas: records of a store to msgpack and back.
#include "platform/db/packet.h"

#include <cstring>

#include "platform/db/packet_codec.h"

namespace kz {

namespace {

// Data packs rows alone and drops deleted nested records; DataWithLog adds "status" and "original"
// and keeps deleted records; Delta packs only changed rows, and inside nested cells only their
// changed rows.
enum class RowsMode { Data, DataWithLog, Delta };

// These types are stored as doubles but packed as the Date extension, so a reader can tell a date
// from a plain number.
bool IsDate(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}
// These types are stored as text but packed as msgpack bin rather than str.
bool IsBytes(TFieldType t) {
    return t == TFieldType::ftBytes || t == TFieldType::ftVarBytes || t == TFieldType::ftBlob;
}

void PackStr(TPacker& pk, std::string_view s) {
    pk.pack_str(static_cast<uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

// The map count n must equal the keys written below: three fixed ones (name, type, size) plus one
// for each optional key. A required key field with precision 2 gives 3 + 1 + 1 + 1 = 6 entries;
// the bool flags add as 0 or 1.
void PackFields(TPacker& pk, const TFieldDefs& defs) {
    pk.pack_array(static_cast<uint32_t>(defs.Count()));
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& d = defs[i];
        uint32_t n = 3 + (d.Precision ? 1 : 0) + d.Required + d.ReadOnly + d.Hidden + d.InKey +
                     (d.DataType == TFieldType::ftDataSet ? 1 : 0);
        pk.pack_map(n);
        PackStr(pk, "name");
        PackStr(pk, d.Name);
        PackStr(pk, "type");
        PackStr(pk, FieldTypeName(d.DataType));
        PackStr(pk, "size");
        pk.pack(d.Size);
        if (d.Precision) {
            PackStr(pk, "precision");
            pk.pack(d.Precision);
        }
        // A flag is written only when it is set, which is why each flag counts as 0 or 1 in n; an
        // absent key stands for false.
        auto flag = [&](bool on, const char* name) {
            if (!on) return;
            PackStr(pk, name);
            pk.pack_true();
        };
        flag(d.Required, "required");
        flag(d.ReadOnly, "readonly");
        flag(d.Hidden, "hidden");
        flag(d.InKey, "key");
        // Nested data-set fields carry their child definitions as a recursive "fields" array; the
        // loader bounds this nesting by kMaxPacketDepth.
        if (d.DataType == TFieldType::ftDataSet) {
            PackStr(pk, "fields");
            PackFields(pk, d.ChildDefs());
        }
    }
}

// True when any nested store of this slot has changes; a nested column with no store for the slot
// counts as unchanged.
bool HasNestedChanges(const TRecordStore& store, uint32_t slot) {
    for (int col = 0; col < store.ColumnCount(); ++col)
        if (store.Kind(col) == TStorageKind::Nested)
            if (const TRecordStore* n = store.FindNested(slot, col); n && n->ChangeCount() > 0)
                return true;
    return false;
}

// Starts with the change log in its own order, then appends unmodified records whose nested stores
// changed, so a master row reaches the delta when only its details did. The column scan first
// avoids walking every record when there is no nested column. Delta row i comes from slots[i].
std::vector<uint32_t> DeltaSlots(const TRecordStore& store) {
    std::vector<uint32_t> slots = store.ChangeLog();
    bool nested = false;
    for (int col = 0; col < store.ColumnCount(); ++col)
        nested = nested || store.Kind(col) == TStorageKind::Nested;
    if (nested)
        for (uint32_t slot : store.Records())
            if (store.Status(slot) == TUpdateStatus::usUnmodified && HasNestedChanges(store, slot))
                slots.push_back(slot);
    return slots;
}

// Declared ahead because PackRowCells and PackRows call each other for nested cells.
void PackRows(TPacker& pk, const TRecordStore& store, const std::vector<uint32_t>& slots,
              RowsMode mode);

// Plain cells go through PackCell; a nested cell becomes nil when there is no nested store, or in
// Delta mode when nothing inside changed, and otherwise becomes a rows map of the nested records
// chosen by mode.
void PackRowCells(TPacker& pk, const TRecordStore& store, uint32_t slot, RowsMode mode) {
    pk.pack_array(static_cast<uint32_t>(store.ColumnCount()));
    for (int col = 0; col < store.ColumnCount(); ++col) {
        if (store.Kind(col) != TStorageKind::Nested) {
            PackCell(pk, store, slot, col);
            continue;
        }
        const TRecordStore* nested = store.FindNested(slot, col);
        if (!nested) {
            pk.pack_nil();
        } else if (mode == RowsMode::Delta) {
            std::vector<uint32_t> inner = DeltaSlots(*nested);
            if (inner.empty())
                pk.pack_nil();
            else
                PackRows(pk, *nested, inner, mode);
        } else {
            std::vector<uint32_t> inner;
            // Deleted nested records are left out of a plain data packet; DataWithLog keeps them
            // so that their status can travel with them.
            for (uint32_t s : nested->Records())
                if (mode == RowsMode::DataWithLog || nested->Status(s) != TUpdateStatus::usDeleted)
                    inner.push_back(s);
            PackRows(pk, *nested, inner, mode);
        }
    }
}

void PackRows(TPacker& pk, const TRecordStore& store, const std::vector<uint32_t>& slots,
              RowsMode mode) {
    // One entry ("rows") in Data mode, three otherwise; "rows", "status" and "original" are
    // parallel arrays indexed like slots.
    pk.pack_map(mode == RowsMode::Data ? 1 : 3);
    PackStr(pk, "rows");
    pk.pack_array(static_cast<uint32_t>(slots.size()));
    for (uint32_t slot : slots)
        PackRowCells(pk, store, slot, mode);
    if (mode == RowsMode::Data) return;
    PackStr(pk, "status");
    pk.pack_array(static_cast<uint32_t>(slots.size()));
    for (uint32_t slot : slots)
        pk.pack(static_cast<int>(store.Status(slot)));
    PackStr(pk, "original");
    pk.pack_array(static_cast<uint32_t>(slots.size()));
    for (uint32_t slot : slots) {
        // A negative Original means the record has no original values and gives nil; otherwise the
        // original slot is packed in Data mode, so its nested cells carry rows without any log.
        int64_t orig = store.Original(slot);
        if (orig < 0)
            pk.pack_nil();
        else
            PackRowCells(pk, store, static_cast<uint32_t>(orig), RowsMode::Data);
    }
}

// A top-level packet: the rows map with "version" and "fields" in front.
std::string EncodeTop(const TRecordStore& store, const std::vector<uint32_t>& slots,
                      RowsMode mode) {
    // The rows are packed into a buffer of their own first, so that their map header can be
    // removed before they are appended.
    msgpack::sbuffer rows;
    TPacker rpk(rows);
    PackRows(rpk, store, slots, mode);
    msgpack::sbuffer out;
    TPacker pk(out);
    // Three entries are version, fields and rows; five add status and original, matching PackRows'
    // 1 or 3 entries plus the two written here.
    pk.pack_map(mode == RowsMode::Data ? 3 : 5);
    PackStr(pk, "version");
    pk.pack(kPacketVersion);
    PackStr(pk, "fields");
    PackFields(pk, store.FieldDefs());
    // The rows map's own header is dropped: its entries continue the top-level map.
    const char* body = rows.data() + 1;
    out.write(body, rows.size() - 1);
    return std::string(out.data(), out.size());
}

// ---- decoding ----

bool GetBool(const msgpack::object* o) {
    // A missing key reads as false; a present value that is not a Boolean is damage.
    if (!o) return false;
    if (o->type != msgpack::type::BOOLEAN) PacketDamaged("a flag is not a Boolean");
    return o->via.boolean;
}

// A missing key reads as 0. Any value outside the int32 range is damage: for example, 3000000000
// is positive but above INT32_MAX.
int GetInt(const msgpack::object* o, const char* what) {
    if (!o) return 0;
    if (o->type != msgpack::type::POSITIVE_INTEGER && o->type != msgpack::type::NEGATIVE_INTEGER)
        PacketDamaged(std::string(what) + " is not an integer");
    if (o->via.i64 < INT32_MIN ||
        (o->type == msgpack::type::POSITIVE_INTEGER && o->via.u64 > INT32_MAX))
        PacketDamaged(std::string(what) + " is out of range");
    return static_cast<int>(o->via.i64);
}

// A missing value and a value that is not a string both report the item as missing.
std::string GetStr(const msgpack::object* o, const char* what) {
    if (!o || o->type != msgpack::type::STR) PacketDamaged(std::string(what) + " is missing");
    return std::string(o->via.str.ptr, o->via.str.size);
}

// Checks only the map shape and the version. A different version raises its own "not supported"
// error rather than the damaged-packet one.
const msgpack::object& CheckTop(const msgpack::object& root) {
    if (root.type != msgpack::type::MAP) PacketDamaged("the document is not a map");
    const msgpack::object* version = MapFind(root, "version");
    if (!version) PacketDamaged("\"version\" is missing");
    int v = GetInt(version, "\"version\"");
    if (v != kPacketVersion)
        throw EDatabaseError("Data packet version " + std::to_string(v) +
                             " is not supported (expected " + std::to_string(kPacketVersion) + ")");
    return root;
}

}  // namespace

// Null is tested first, so a nil cell means null for every kind. A nested column packs nil here
// because its rows are written by PackRowCells.
void PackCell(TPacker& pk, const TRecordStore& store, uint32_t slot, int col) {
    if (store.IsNull(slot, col)) {
        pk.pack_nil();
        return;
    }
    switch (store.Kind(col)) {
        case TStorageKind::Int16:
        case TStorageKind::Int32:
        case TStorageKind::Int64:
            pk.pack(store.GetInt(slot, col));
            return;
        case TStorageKind::Double:
            if (IsDate(store.Type(col))) {
                PackVariant(pk, Variant::Date(store.GetDouble(slot, col)));
                return;
            }
            pk.pack_double(store.GetDouble(slot, col));
            return;
        case TStorageKind::Currency:
            // The currency goes through PackVariant as the Currency extension; the loader reads it
            // back as an 8-byte big-endian scaled integer.
            PackVariant(pk, Variant(Currency{store.GetCurrency(slot, col)}));
            return;
        case TStorageKind::Bool:
            if (store.GetBool(slot, col))
                pk.pack_true();
            else
                pk.pack_false();
            return;
        case TStorageKind::Text: {
            std::string_view s = store.GetText(slot, col);
            // Byte fields go as bin and other texts as str; the loader puts both straight into the
            // text column.
            if (IsBytes(store.Type(col))) {
                pk.pack_bin(static_cast<uint32_t>(s.size()));
                pk.pack_bin_body(s.data(), static_cast<uint32_t>(s.size()));
            } else {
                PackStr(pk, s);
            }
            return;
        }
        case TStorageKind::Nested:
            pk.pack_nil();
            return;
    }
}

std::string EncodeDataPacket(const TRecordStore& store, const std::vector<uint32_t>& slots,
                             bool withLog) {
    // withLog chooses DataWithLog, which adds each slot's status and original values.
    return EncodeTop(store, slots, withLog ? RowsMode::DataWithLog : RowsMode::Data);
}

std::string EncodeDelta(const TRecordStore& store, std::vector<uint32_t>* slots) {
    std::vector<uint32_t> delta = DeltaSlots(store);
    // The slot list is copied out before encoding, so delta row i can be matched to (*slots)[i]; a
    // null pointer skips the copy.
    if (slots) *slots = delta;
    return EncodeTop(store, delta, RowsMode::Delta);
}

// ---- writer ----

struct TPacketWriter::Impl {
    // Rows are packed into a small buffer that is moved into chunks as it fills: a large packet
    // grows without doubling its buffer, and is copied once, into the finished packet.
    msgpack::sbuffer rows;
    // The packer stays bound to rows; Spill only empties that buffer, so later rows keep going
    // into the same buffer.
    TPacker pk{rows};
    std::vector<std::string> chunks;
    // The total bytes moved into chunks; Size adds the bytes still in the live buffer.
    size_t chunked = 0;
    // The buffer is spilled after the row that takes it to 256 KiB or more, so each chunk holds
    // whole rows and is at least 262144 bytes.
    static constexpr size_t kChunk = 256 * 1024;
    void Spill() {
        chunks.emplace_back(rows.data(), rows.size());
        chunked += rows.size();
        rows.clear();
    }
};

TPacketWriter::TPacketWriter(const TFieldDefs& defs)
    : impl_(std::make_unique<Impl>()), defs_(defs) {}
TPacketWriter::~TPacketWriter() = default;

// Values come in field order and are packed by storage kind as PackCell packs store cells, so
// these rows decode the same as those of EncodeDataPacket.
void TPacketWriter::AddRow(const std::vector<Variant>& values) {
    if (values.size() != static_cast<size_t>(defs_.Count()))
        throw EDatabaseError("A row needs one value per field");
    TPacker& pk = impl_->pk;
    pk.pack_array(static_cast<uint32_t>(values.size()));
    for (int i = 0; i < defs_.Count(); ++i) {
        const Variant& v = values[static_cast<size_t>(i)];
        TFieldType t = defs_[i].DataType;
        // Tested before the kind, so a field of any type takes a null or empty value as nil.
        if (v.IsEmptyOrNull()) {
            pk.pack_nil();
            continue;
        }
        switch (StorageKindOf(t)) {
            case TStorageKind::Int16:
            case TStorageKind::Int32:
            case TStorageKind::Int64:
                pk.pack(v.AsInt64());
                break;
            case TStorageKind::Double:
                if (IsDate(t))
                    PackVariant(pk, Variant::Date(v.AsDateTime()));
                else
                    pk.pack_double(v.AsDouble());
                break;
            case TStorageKind::Currency:
                PackVariant(pk, Variant(v.AsCurrency()));
                break;
            case TStorageKind::Bool:
                if (v.AsBoolean())
                    pk.pack_true();
                else
                    pk.pack_false();
                break;
            case TStorageKind::Text:
                if (IsBytes(t)) {
                    const AnsiString* a = v.GetAnsi();
                    // A byte-string variant gives its raw bytes; any other variant is packed as
                    // its string form.
                    std::string bytes = a ? a->bytes : v.AsString();
                    pk.pack_bin(static_cast<uint32_t>(bytes.size()));
                    pk.pack_bin_body(bytes.data(), static_cast<uint32_t>(bytes.size()));
                } else {
                    PackStr(pk, v.AsString());
                }
                break;
            case TStorageKind::Nested: {
                // A nested cell is a whole packet made by another writer: its rows map goes in.
                std::unique_ptr<TRecordStore> nested = DecodeDataPacket(PacketFromVariant(v));
                PackRows(pk, *nested, nested->Records(), RowsMode::Data);
                break;
            }
        }
    }
    // rows_ becomes the array count that Finish writes in front of the row bytes.
    ++rows_;
    if (impl_->rows.size() >= Impl::kChunk) impl_->Spill();
}

// Counts row bytes only; the version and fields header added by Finish is not included.
size_t TPacketWriter::Size() const {
    return impl_->chunked + impl_->rows.size();
}

std::string TPacketWriter::Finish() {
    // The header is built last because the row count is known only now; "rows" is its last key so
    // that the row bytes can follow the array header directly.
    msgpack::sbuffer head;
    TPacker pk(head);
    pk.pack_map(3);
    PackStr(pk, "version");
    pk.pack(kPacketVersion);
    PackStr(pk, "fields");
    PackFields(pk, defs_);
    PackStr(pk, "rows");
    pk.pack_array(static_cast<uint32_t>(rows_));
    // The packet is made once at its final size, and the rows are let go at once: a large
    // packet is not held two or three times over.
    std::string out;
    out.reserve(head.size() + impl_->chunked + impl_->rows.size());
    out.append(head.data(), head.size());
    for (std::string& chunk : impl_->chunks) {
        out.append(chunk);
        // Swapping with an empty string frees each chunk as soon as it has been copied.
        std::string().swap(chunk);
    }
    out.append(impl_->rows.data(), impl_->rows.size());
    impl_->chunks.clear();
    impl_->chunked = 0;
    // The buffers are released; rows_ keeps its count, so RowCount still reports the rows written.
    impl_->rows = msgpack::sbuffer(0);
    return out;
}

// ---- update errors ----

std::string EncodeUpdateErrors(const TUpdateResult& result) {
    msgpack::sbuffer out;
    TPacker pk(out);
    // Three entries: version, applied and errors.
    pk.pack_map(3);
    PackStr(pk, "version");
    pk.pack(kPacketVersion);
    PackStr(pk, "applied");
    if (result.Applied)
        pk.pack_true();
    else
        pk.pack_false();
    PackStr(pk, "errors");
    pk.pack_array(static_cast<uint32_t>(result.Errors.size()));
    for (const TUpdateError& e : result.Errors) {
        // Five fixed keys, plus "current" when the server still holds the record.
        pk.pack_map(e.HasCurrent ? 6 : 5);
        PackStr(pk, "row");
        pk.pack(e.Row);
        PackStr(pk, "kind");
        pk.pack(static_cast<int>(e.Kind));
        PackStr(pk, "message");
        PackStr(pk, e.Message);
        PackStr(pk, "code");
        pk.pack(e.ErrorCode);
        PackStr(pk, "context");
        PackStr(pk, e.Context);
        if (e.HasCurrent) {
            PackStr(pk, "current");
            pk.pack_array(static_cast<uint32_t>(e.Current.size()));
            // PackVariant raises EDatabaseError for an automation object in the current values.
            for (const Variant& v : e.Current)
                PackVariant(pk, v);
        }
    }
    return std::string(out.data(), out.size());
}

TUpdateResult DecodeUpdateErrors(std::string_view bytes) {
    // Parsed into an object tree with UnpackDocument, unlike data packets, which load in one pass.
    msgpack::object_handle oh = UnpackDocument(bytes);
    const msgpack::object& root = CheckTop(oh.get());
    TUpdateResult result;
    // A missing "applied" reads as false through GetBool, although a default TUpdateResult has
    // Applied true.
    result.Applied = GetBool(MapFind(root, "applied"));
    const msgpack::object* errors = MapFind(root, "errors");
    if (!errors || errors->type != msgpack::type::ARRAY) PacketDamaged("\"errors\" is missing");
    for (uint32_t i = 0; i < errors->via.array.size; ++i) {
        const msgpack::object& m = errors->via.array.ptr[i];
        if (m.type != msgpack::type::MAP) PacketDamaged("an error is not a map");
        TUpdateError e;
        // A missing row or code reads as 0, and context is optional; the message is required, and
        // a kind outside 0..2 is damage.
        e.Row = GetInt(MapFind(m, "row"), "an error row");
        int kind = GetInt(MapFind(m, "kind"), "an error kind");
        if (kind < 0 || kind > 2) PacketDamaged("an error kind is out of range");
        e.Kind = static_cast<TUpdateKind>(kind);
        e.Message = GetStr(MapFind(m, "message"), "an error message");
        e.ErrorCode = GetInt(MapFind(m, "code"), "an error code");
        if (const msgpack::object* c = MapFind(m, "context"))
            e.Context = GetStr(c, "an error context");
        if (const msgpack::object* cur = MapFind(m, "current")) {
            if (cur->type != msgpack::type::ARRAY) PacketDamaged("\"current\" is not an array");
            e.HasCurrent = true;
            for (uint32_t j = 0; j < cur->via.array.size; ++j)
                e.Current.push_back(UnpackVariant(cur->via.array.ptr[j]));
        }
        result.Errors.push_back(std::move(e));
    }
    return result;
}

}  // namespace kz
