// Data packets and deltas: records of a store to msgpack and back.
#include "platform/db/packet.h"

#include <cstring>

#include "platform/db/packet_codec.h"

namespace kz {

namespace {

enum class RowsMode { Data, DataWithLog, Delta };

bool IsDate(TFieldType t) {
    return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime;
}
bool IsBytes(TFieldType t) {
    return t == TFieldType::ftBytes || t == TFieldType::ftVarBytes || t == TFieldType::ftBlob;
}

void PackStr(TPacker& pk, std::string_view s) {
    pk.pack_str(static_cast<uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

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
        auto flag = [&](bool on, const char* name) {
            if (!on) return;
            PackStr(pk, name);
            pk.pack_true();
        };
        flag(d.Required, "required");
        flag(d.ReadOnly, "readonly");
        flag(d.Hidden, "hidden");
        flag(d.InKey, "key");
        if (d.DataType == TFieldType::ftDataSet) {
            PackStr(pk, "fields");
            PackFields(pk, d.ChildDefs());
        }
    }
}

bool HasNestedChanges(const TRecordStore& store, uint32_t slot) {
    for (int col = 0; col < store.ColumnCount(); ++col)
        if (store.Kind(col) == TStorageKind::Nested)
            if (const TRecordStore* n = store.FindNested(slot, col); n && n->ChangeCount() > 0)
                return true;
    return false;
}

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

void PackRows(TPacker& pk, const TRecordStore& store, const std::vector<uint32_t>& slots,
              RowsMode mode);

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
            for (uint32_t s : nested->Records())
                if (mode == RowsMode::DataWithLog || nested->Status(s) != TUpdateStatus::usDeleted)
                    inner.push_back(s);
            PackRows(pk, *nested, inner, mode);
        }
    }
}

void PackRows(TPacker& pk, const TRecordStore& store, const std::vector<uint32_t>& slots,
              RowsMode mode) {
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
    msgpack::sbuffer rows;
    TPacker rpk(rows);
    PackRows(rpk, store, slots, mode);
    msgpack::sbuffer out;
    TPacker pk(out);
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

double BigEndianDouble(const char* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | static_cast<unsigned char>(p[i]);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

bool GetBool(const msgpack::object* o) {
    if (!o) return false;
    if (o->type != msgpack::type::BOOLEAN) PacketDamaged("a flag is not a Boolean");
    return o->via.boolean;
}

int GetInt(const msgpack::object* o, const char* what) {
    if (!o) return 0;
    if (o->type != msgpack::type::POSITIVE_INTEGER && o->type != msgpack::type::NEGATIVE_INTEGER)
        PacketDamaged(std::string(what) + " is not an integer");
    if (o->via.i64 < INT32_MIN ||
        (o->type == msgpack::type::POSITIVE_INTEGER && o->via.u64 > INT32_MAX))
        PacketDamaged(std::string(what) + " is out of range");
    return static_cast<int>(o->via.i64);
}

std::string GetStr(const msgpack::object* o, const char* what) {
    if (!o || o->type != msgpack::type::STR) PacketDamaged(std::string(what) + " is missing");
    return std::string(o->via.str.ptr, o->via.str.size);
}

void ReadFields(const msgpack::object& arr, TFieldDefs& defs, int depth) {
    if (depth > kMaxPacketDepth) PacketDamaged("nested too deeply");
    if (arr.type != msgpack::type::ARRAY) PacketDamaged("\"fields\" is not an array");
    for (uint32_t i = 0; i < arr.via.array.size; ++i) {
        const msgpack::object& m = arr.via.array.ptr[i];
        if (m.type != msgpack::type::MAP) PacketDamaged("a field is not a map");
        TFieldDef def;
        def.Name = GetStr(MapFind(m, "name"), "a field name");
        std::string type = GetStr(MapFind(m, "type"), "a field type");
        def.DataType = FieldTypeFromName(type);
        if (def.DataType == TFieldType::ftUnknown)
            PacketDamaged("field '" + def.Name + "' has the unknown type '" + type + "'");
        def.Size = GetInt(MapFind(m, "size"), "a field size");
        def.Precision = GetInt(MapFind(m, "precision"), "a field precision");
        if (def.Size < 0 || def.Precision < 0) PacketDamaged("negative field size");
        def.Required = GetBool(MapFind(m, "required"));
        def.ReadOnly = GetBool(MapFind(m, "readonly"));
        def.Hidden = GetBool(MapFind(m, "hidden"));
        def.InKey = GetBool(MapFind(m, "key"));
        if (def.DataType == TFieldType::ftDataSet) {
            const msgpack::object* children = MapFind(m, "fields");
            if (!children) PacketDamaged("nested field '" + def.Name + "' has no fields");
            ReadFields(*children, def.ChildDefs(), depth + 1);
        }
        if (def.Name.empty() || defs.IndexOf(def.Name) >= 0)
            PacketDamaged("field name '" + def.Name + "' is empty or repeated");
        defs.AddDef(def);
    }
}

void ReadRowCells(TRecordStore& store, uint32_t slot, const msgpack::object& row, int depth) {
    if (row.type != msgpack::type::ARRAY ||
        row.via.array.size != static_cast<uint32_t>(store.ColumnCount()))
        PacketDamaged("a row does not have one value per field");
    for (int col = 0; col < store.ColumnCount(); ++col)
        UnpackCell(store, slot, col, row.via.array.ptr[col], depth);
}

// Decodes a rows map into new slots and returns them with their log state applied only when
// every row decoded: the caller's store shows nothing of a damaged packet.
void ReadRows(TRecordStore& store, const msgpack::object& map, int depth) {
    if (depth > kMaxPacketDepth) PacketDamaged("nested too deeply");
    if (map.type != msgpack::type::MAP) PacketDamaged("rows are not in a map");
    const msgpack::object* rows = MapFind(map, "rows");
    if (!rows || rows->type != msgpack::type::ARRAY) PacketDamaged("\"rows\" is missing");
    const msgpack::object* status = MapFind(map, "status");
    const msgpack::object* original = MapFind(map, "original");
    uint32_t n = rows->via.array.size;
    if (status && (status->type != msgpack::type::ARRAY || status->via.array.size != n))
        PacketDamaged("\"status\" does not have one entry per row");
    if (original && (original->type != msgpack::type::ARRAY || original->via.array.size != n))
        PacketDamaged("\"original\" does not have one entry per row");
    store.Reserve(store.SlotCount() + n);
    struct Loaded {
        uint32_t slot;
        TUpdateStatus status;
        int64_t original;
    };
    std::vector<Loaded> loaded;
    loaded.reserve(n);
    // One pass over the rows sizes every text column's arena, so that each text is copied once.
    std::vector<int> textCols;
    for (int col = 0; col < store.ColumnCount(); ++col)
        if (store.Kind(col) == TStorageKind::Text) textCols.push_back(col);
    if (!textCols.empty()) {
        std::vector<size_t> bytes(textCols.size(), 0);
        for (uint32_t i = 0; i < n; ++i) {
            const msgpack::object& row = rows->via.array.ptr[i];
            if (row.type != msgpack::type::ARRAY ||
                row.via.array.size != static_cast<uint32_t>(store.ColumnCount()))
                continue;
            for (size_t k = 0; k < textCols.size(); ++k) {
                const msgpack::object& cell = row.via.array.ptr[textCols[k]];
                if (cell.type == msgpack::type::STR || cell.type == msgpack::type::BIN)
                    bytes[k] += cell.via.str.size;
            }
        }
        for (size_t k = 0; k < textCols.size(); ++k)
            store.ReserveText(textCols[k], bytes[k]);
    }
    uint32_t first = store.NewSlots(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t slot = first + i;
        ReadRowCells(store, slot, rows->via.array.ptr[i], depth);
        Loaded l{slot, TUpdateStatus::usUnmodified, -1};
        if (status) {
            int s = GetInt(&status->via.array.ptr[i], "a row status");
            if (s < 0 || s > 3) PacketDamaged("a row status is out of range");
            l.status = static_cast<TUpdateStatus>(s);
        }
        if (original && original->via.array.ptr[i].type != msgpack::type::NIL) {
            if (l.status != TUpdateStatus::usModified && l.status != TUpdateStatus::usDeleted)
                PacketDamaged("original values for a row that was not changed");
            uint32_t orig = store.NewSlot();
            ReadRowCells(store, orig, original->via.array.ptr[i], depth);
            l.original = orig;
        } else if (l.status == TUpdateStatus::usModified) {
            PacketDamaged("a modified row without its original values");
        }
        loaded.push_back(l);
    }
    for (const Loaded& l : loaded)
        store.LoadRecord(l.slot, l.status, l.original);
}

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

void UnpackCell(TRecordStore& store, uint32_t slot, int col, const msgpack::object& o, int depth) {
    using msgpack::type::object_type;
    if (o.type == msgpack::type::NIL) return;  // new slots start null
    auto bad = [&]() {
        PacketDamaged("field '" + store.FieldDefs()[col].Name +
                      "' holds a value of the wrong type");
    };
    switch (store.Kind(col)) {
        case TStorageKind::Int16:
        case TStorageKind::Int32:
        case TStorageKind::Int64: {
            if (o.type == msgpack::type::POSITIVE_INTEGER) {
                if (o.via.u64 > static_cast<uint64_t>(INT64_MAX)) bad();
                store.SetInt(slot, col, static_cast<int64_t>(o.via.u64));
            } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
                store.SetInt(slot, col, o.via.i64);
            } else {
                bad();
            }
            return;
        }
        case TStorageKind::Double:
            if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64)
                store.SetDouble(slot, col, o.via.f64);
            else if (o.type == msgpack::type::POSITIVE_INTEGER)
                store.SetDouble(slot, col, static_cast<double>(o.via.u64));
            else if (o.type == msgpack::type::NEGATIVE_INTEGER)
                store.SetDouble(slot, col, static_cast<double>(o.via.i64));
            else if (o.type == msgpack::type::EXT &&
                     o.via.ext.type() == static_cast<int8_t>(TVariantExt::Date) &&
                     o.via.ext.size == 8)
                store.SetDouble(slot, col, BigEndianDouble(o.via.ext.data()));
            else
                bad();
            return;
        case TStorageKind::Currency:
            if (o.type == msgpack::type::EXT &&
                o.via.ext.type() == static_cast<int8_t>(TVariantExt::Currency))
                store.SetCurrency(slot, col, UnpackVariant(o, depth).Get<Currency>()->scaled);
            else if (o.type == msgpack::type::POSITIVE_INTEGER ||
                     o.type == msgpack::type::NEGATIVE_INTEGER ||
                     o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64)
                store.SetCurrency(slot, col, UnpackVariant(o, depth).AsCurrency().scaled);
            else
                bad();
            return;
        case TStorageKind::Bool:
            if (o.type != msgpack::type::BOOLEAN) bad();
            store.SetBool(slot, col, o.via.boolean);
            return;
        case TStorageKind::Text:
            if (o.type == msgpack::type::STR)
                store.SetText(slot, col, std::string_view(o.via.str.ptr, o.via.str.size));
            else if (o.type == msgpack::type::BIN)
                store.SetText(slot, col, std::string_view(o.via.bin.ptr, o.via.bin.size));
            else if (o.type == msgpack::type::EXT &&
                     o.via.ext.type() == static_cast<int8_t>(TVariantExt::AnsiString))
                store.SetValue(slot, col, UnpackVariant(o, depth));
            else
                bad();
            return;
        case TStorageKind::Nested:
            if (o.type != msgpack::type::MAP) bad();
            ReadRows(store.Nested(slot, col), o, depth + 1);
            return;
    }
}

std::string EncodeDataPacket(const TRecordStore& store, const std::vector<uint32_t>& slots,
                             bool withLog) {
    return EncodeTop(store, slots, withLog ? RowsMode::DataWithLog : RowsMode::Data);
}

std::string EncodeDelta(const TRecordStore& store, std::vector<uint32_t>* slots) {
    std::vector<uint32_t> delta = DeltaSlots(store);
    if (slots) *slots = delta;
    return EncodeTop(store, delta, RowsMode::Delta);
}

std::unique_ptr<TRecordStore> DecodeDataPacket(std::string_view bytes) {
    msgpack::object_handle oh = UnpackDocument(bytes);
    const msgpack::object& root = CheckTop(oh.get());
    const msgpack::object* fields = MapFind(root, "fields");
    if (!fields) PacketDamaged("\"fields\" is missing");
    TFieldDefs defs;
    ReadFields(*fields, defs, 0);
    auto store = std::make_unique<TRecordStore>(defs);
    ReadRows(*store, root, 0);
    return store;
}

int AppendDataPacket(TRecordStore& store, std::string_view bytes) {
    msgpack::object_handle oh = UnpackDocument(bytes);
    const msgpack::object& root = CheckTop(oh.get());
    const msgpack::object* fields = MapFind(root, "fields");
    if (fields) {
        TFieldDefs defs;
        ReadFields(*fields, defs, 0);
        if (defs.Count() != store.FieldDefs().Count())
            throw EDatabaseError("The packet's fields do not match the data set's");
        for (int i = 0; i < defs.Count(); ++i)
            if (defs[i].DataType != store.FieldDefs()[i].DataType)
                throw EDatabaseError("The packet's fields do not match the data set's");
    }
    size_t before = store.Records().size();
    ReadRows(store, root, 0);
    return static_cast<int>(store.Records().size() - before);
}

// ---- writer ----

struct TPacketWriter::Impl {
    msgpack::sbuffer rows;
    TPacker pk{rows};
};

TPacketWriter::TPacketWriter(const TFieldDefs& defs)
    : impl_(std::make_unique<Impl>()), defs_(defs) {}
TPacketWriter::~TPacketWriter() = default;

void TPacketWriter::AddRow(const std::vector<Variant>& values) {
    if (values.size() != static_cast<size_t>(defs_.Count()))
        throw EDatabaseError("A row needs one value per field");
    TPacker& pk = impl_->pk;
    pk.pack_array(static_cast<uint32_t>(values.size()));
    for (int i = 0; i < defs_.Count(); ++i) {
        const Variant& v = values[static_cast<size_t>(i)];
        TFieldType t = defs_[i].DataType;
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
    ++rows_;
}

std::string TPacketWriter::Finish() {
    msgpack::sbuffer out;
    TPacker pk(out);
    pk.pack_map(3);
    PackStr(pk, "version");
    pk.pack(kPacketVersion);
    PackStr(pk, "fields");
    PackFields(pk, defs_);
    PackStr(pk, "rows");
    pk.pack_array(static_cast<uint32_t>(rows_));
    out.write(impl_->rows.data(), impl_->rows.size());
    return std::string(out.data(), out.size());
}

// ---- update errors ----

std::string EncodeUpdateErrors(const TUpdateResult& result) {
    msgpack::sbuffer out;
    TPacker pk(out);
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
            for (const Variant& v : e.Current)
                PackVariant(pk, v);
        }
    }
    return std::string(out.data(), out.size());
}

TUpdateResult DecodeUpdateErrors(std::string_view bytes) {
    msgpack::object_handle oh = UnpackDocument(bytes);
    const msgpack::object& root = CheckTop(oh.get());
    TUpdateResult result;
    result.Applied = GetBool(MapFind(root, "applied"));
    const msgpack::object* errors = MapFind(root, "errors");
    if (!errors || errors->type != msgpack::type::ARRAY) PacketDamaged("\"errors\" is missing");
    for (uint32_t i = 0; i < errors->via.array.size; ++i) {
        const msgpack::object& m = errors->via.array.ptr[i];
        if (m.type != msgpack::type::MAP) PacketDamaged("an error is not a map");
        TUpdateError e;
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
