// Loading data packets: the msgpack bytes are read in one pass straight into the column store,
// without a parsed object tree or per-cell variants in between, so that loading asks for little
// more memory than the records take.
#include <bit>
#include <cstring>

#include "platform/db/packet_codec.h"

namespace kz {

namespace {

// One kind per msgpack family. Integers are split so that UInt holds every non-negative value and
// Int only negative ones.
enum class TItemKind : uint8_t {
    Nil,
    Bool,
    UInt,
    Int,
    Float32,
    Float64,
    Str,
    Bin,
    Ext,
    Array,
    Map
};

// One msgpack item as its header describes it. Texts, byte strings and extension payloads point
// into the packet; containers carry their element count, their elements follow.
struct TItem {
    TItemKind kind = TItemKind::Nil;
    // The extension type number, set only for Ext items.
    int8_t extType = 0;
    bool boolean = false;
    // The element count of an Array, or the entry count of a Map.
    uint32_t count = 0;
    uint64_t u = 0;  // UInt
    int64_t i = 0;   // Int (always negative, as msgpack-c reports it)
    // Float32 values are widened into this double as well.
    double d = 0;
    // The payload of Str, Bin and Ext items, as a view into the packet.
    std::string_view bytes;
};

// A cursor over a packet. Every read is bounded by the bytes that remain; a container may not
// announce more elements than could follow it, so no count from the packet sizes an allocation
// beyond what the packet's length justifies.
class TPacketReader {
  public:
    // begin_ is kept so that Offset and Seek work with absolute positions; Seek expects an offset
    // that Offset returned for this packet.
    explicit TPacketReader(std::string_view bytes)
        : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    size_t Offset() const { return static_cast<size_t>(p_ - begin_); }
    void Seek(size_t offset) { p_ = begin_ + offset; }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

    // Reads one header. For str, bin and ext the payload is taken too, as a view; for containers
    // only the count is read and the elements follow. By first byte: 0x00–0x7f is a positive
    // fixint, 0x80–0x8f a fixmap, 0x90–0x9f a fixarray, 0xa0–0xbf a fixstr and 0xe0–0xff a
    // negative fixint; for example, 0x93 is an array of 3. The byte 0xc1 falls through to the
    // default case and is damage.
    TItem Next() {
        TItem it;
        uint8_t b = Byte();
        if (b <= 0x7f) {
            it.kind = TItemKind::UInt;
            it.u = b;
        } else if (b <= 0x8f) {
            Container(it, TItemKind::Map, b & 0x0f);
        } else if (b <= 0x9f) {
            Container(it, TItemKind::Array, b & 0x0f);
        } else if (b <= 0xbf) {
            Bytes(it, TItemKind::Str, b & 0x1f);
        } else if (b >= 0xe0) {
            it.kind = TItemKind::Int;
            // The byte is read as a signed byte, so 0xff gives -1.
            it.i = static_cast<int8_t>(b);
        } else {
            switch (b) {
                case 0xc0:
                    it.kind = TItemKind::Nil;
                    break;
                case 0xc2:
                case 0xc3:
                    it.kind = TItemKind::Bool;
                    it.boolean = b == 0xc3;
                    break;
                case 0xc4:
                    Bytes(it, TItemKind::Bin, Big(1));
                    break;
                case 0xc5:
                    Bytes(it, TItemKind::Bin, Big(2));
                    break;
                case 0xc6:
                    Bytes(it, TItemKind::Bin, Big(4));
                    break;
                case 0xc7:
                case 0xc8:
                case 0xc9: {
                    // ext 8/16/32 put the length first and then the type byte, while fixext has
                    // the type first and a fixed length.
                    uint64_t n = Big(b == 0xc7 ? 1 : b == 0xc8 ? 2 : 4);
                    it.extType = static_cast<int8_t>(Big(1));
                    Bytes(it, TItemKind::Ext, n);
                    break;
                }
                case 0xca: {
                    auto bits = static_cast<uint32_t>(Big(4));
                    it.kind = TItemKind::Float32;
                    it.d = std::bit_cast<float>(bits);
                    break;
                }
                case 0xcb:
                    it.kind = TItemKind::Float64;
                    it.d = std::bit_cast<double>(Big(8));
                    break;
                case 0xcc:
                case 0xcd:
                case 0xce:
                case 0xcf:
                    it.kind = TItemKind::UInt;
                    // 0xcc to 0xcf read 1, 2, 4 or 8 bytes.
                    it.u = Big(1 << (b - 0xcc));
                    break;
                case 0xd0:
                case 0xd1:
                case 0xd2:
                case 0xd3: {
                    int n = 1 << (b - 0xd0);
                    uint64_t raw = Big(n);
                    int shift = 64 - 8 * n;
                    // Sign-extends n bytes: with n = 2 the shift is 48, so 0xfffe gives -2. A
                    // non-negative value is reported as UInt, so readers need not care whether a
                    // packer chose a signed format.
                    int64_t v = static_cast<int64_t>(raw << shift) >> shift;
                    if (v >= 0) {
                        it.kind = TItemKind::UInt;
                        it.u = static_cast<uint64_t>(v);
                    } else {
                        it.kind = TItemKind::Int;
                        it.i = v;
                    }
                    break;
                }
                case 0xd4:
                case 0xd5:
                case 0xd6:
                case 0xd7:
                case 0xd8:
                    it.extType = static_cast<int8_t>(Big(1));
                    // fixext 0xd4 to 0xd8 carry 1, 2, 4, 8 or 16 payload bytes.
                    Bytes(it, TItemKind::Ext, uint64_t{1} << (b - 0xd4));
                    break;
                case 0xd9:
                    Bytes(it, TItemKind::Str, Big(1));
                    break;
                case 0xda:
                    Bytes(it, TItemKind::Str, Big(2));
                    break;
                case 0xdb:
                    Bytes(it, TItemKind::Str, Big(4));
                    break;
                case 0xdc:
                    Container(it, TItemKind::Array, Big(2));
                    break;
                case 0xdd:
                    Container(it, TItemKind::Array, Big(4));
                    break;
                case 0xde:
                    Container(it, TItemKind::Map, Big(2));
                    break;
                case 0xdf:
                    Container(it, TItemKind::Map, Big(4));
                    break;
                default:
                    PacketDamaged("a byte that starts no value");
            }
        }
        return it;
    }

    // Passes over the rest of an item whose header was read; iterative, so that no nesting
    // depth can exhaust the stack.
    void SkipBody(const TItem& it) {
        // pending counts the items still to be read; each item read adds its own children, two per
        // map entry. An array of two one-entry maps starts at 2, rises to 3 after the first map,
        // and ends at 0 after five reads.
        uint64_t pending = Children(it);
        while (pending > 0) {
            --pending;
            pending += Children(Next());
        }
    }
    void Skip() { SkipBody(Next()); }

  private:
    static uint64_t Children(const TItem& it) {
        if (it.kind == TItemKind::Array) return it.count;
        if (it.kind == TItemKind::Map) return uint64_t{2} * it.count;
        return 0;
    }
    [[noreturn]] static void Truncated() { PacketDamaged("the document ends in the middle"); }
    uint8_t Byte() {
        if (p_ == end_) Truncated();
        return static_cast<uint8_t>(*p_++);
    }
    // Reads n bytes (up to 8) as a big-endian number, checking that they remain first.
    uint64_t Big(int n) {
        if (Remaining() < static_cast<size_t>(n)) Truncated();
        uint64_t v = 0;
        for (int k = 0; k < n; ++k)
            v = v << 8 | static_cast<uint8_t>(p_[k]);
        p_ += n;
        return v;
    }
    void Bytes(TItem& it, TItemKind kind, uint64_t n) {
        // The length is checked against the remaining bytes before the view is made, so a length
        // field of up to 2^32 − 1 cannot reach past the end.
        if (n > Remaining()) Truncated();
        it.kind = kind;
        it.bytes = std::string_view(p_, static_cast<size_t>(n));
        p_ += n;
    }
    void Container(TItem& it, TItemKind kind, uint64_t n) {
        // Every element takes at least one byte, every map entry two.
        if (n * (kind == TItemKind::Map ? 2 : 1) > Remaining()) Truncated();
        it.kind = kind;
        it.count = static_cast<uint32_t>(n);
    }

    const char* begin_;
    const char* p_;
    const char* end_;
};

bool IsInteger(const TItem& it) {
    return it.kind == TItemKind::UInt || it.kind == TItemKind::Int;
}

// Only int32 values pass: 2147483648 as a UInt, or -2147483649 as an Int, is out of range.
int ReadInt(const TItem& it, const char* what) {
    if (!IsInteger(it)) PacketDamaged(std::string(what) + " is not an integer");
    if ((it.kind == TItemKind::UInt && it.u > INT32_MAX) ||
        (it.kind == TItemKind::Int && it.i < INT32_MIN))
        PacketDamaged(std::string(what) + " is out of range");
    return it.kind == TItemKind::UInt ? static_cast<int>(it.u) : static_cast<int>(it.i);
}

bool ReadBool(const TItem& it) {
    if (it.kind != TItemKind::Bool) PacketDamaged("a flag is not a Boolean");
    return it.boolean;
}

std::string ReadStr(const TItem& it, const char* what) {
    if (it.kind != TItemKind::Str) PacketDamaged(std::string(what) + " is missing");
    return std::string(it.bytes);
}

// Keys are matched against a fixed list by index; unknown keys, non-string keys and repeated keys
// are skipped together with their values, and depth bounds the recursion into nested definitions.
void ReadFields(TPacketReader& r, TFieldDefs& defs, int depth) {
    if (depth > kMaxPacketDepth) PacketDamaged("nested too deeply");
    TItem arr = r.Next();
    if (arr.kind != TItemKind::Array) PacketDamaged("\"fields\" is not an array");
    for (uint32_t i = 0; i < arr.count; ++i) {
        TItem m = r.Next();
        if (m.kind != TItemKind::Map) PacketDamaged("a field is not a map");
        TFieldDef def;
        bool seen[9] = {};
        static constexpr std::string_view kKeys[] = {
            "name", "type", "size", "precision", "required", "readonly", "hidden", "key", "fields"};
        std::string type;
        size_t childrenAt = 0;
        for (uint32_t e = 0; e < m.count; ++e) {
            TItem key = r.Next();
            int k = -1;
            if (key.kind == TItemKind::Str)
                for (int j = 0; j < 9; ++j)
                    if (key.bytes == kKeys[j]) k = j;
            // The first of repeated keys counts, as a lookup in the map would find it.
            if (k < 0 || seen[k]) {
                // A non-string key may be a container, so its body is skipped before its value is.
                if (key.kind != TItemKind::Str) r.SkipBody(key);
                r.Skip();
                continue;
            }
            seen[k] = true;
            if (k == 8) {
                // Read once the type is known: only a nested data set's are looked at.
                childrenAt = r.Offset();
                r.Skip();
                continue;
            }
            TItem v = r.Next();
            switch (k) {
                case 0:
                    def.Name = ReadStr(v, "a field name");
                    break;
                case 1:
                    type = ReadStr(v, "a field type");
                    break;
                case 2:
                    def.Size = ReadInt(v, "a field size");
                    break;
                case 3:
                    def.Precision = ReadInt(v, "a field precision");
                    break;
                default: {
                    // Indexes 4 to 7 are the four flags, set in the order of kKeys.
                    bool on = ReadBool(v);
                    (k == 4   ? def.Required
                     : k == 5 ? def.ReadOnly
                     : k == 6 ? def.Hidden
                              : def.InKey) = on;
                }
            }
            r.SkipBody(v);
        }
        if (!seen[0]) PacketDamaged("a field name is missing");
        if (!seen[1]) PacketDamaged("a field type is missing");
        def.DataType = FieldTypeFromName(type);
        if (def.DataType == TFieldType::ftUnknown)
            PacketDamaged("field '" + def.Name + "' has the unknown type '" + type + "'");
        // Checked only after the whole map is read, since size and precision may come in any
        // order.
        if (def.Size < 0 || def.Precision < 0) PacketDamaged("negative field size");
        // The nested definitions are read from their remembered offset, and the reader then
        // returns to the end of this field map so that the outer loop carries on from there.
        if (def.DataType == TFieldType::ftDataSet) {
            if (!seen[8]) PacketDamaged("nested field '" + def.Name + "' has no fields");
            size_t end = r.Offset();
            r.Seek(childrenAt);
            ReadFields(r, def.ChildDefs(), depth + 1);
            r.Seek(end);
        }
        // Name checks also wait until the whole field has been read; an empty name or a name
        // already present among earlier fields is damage.
        if (def.Name.empty() || defs.IndexOf(def.Name) >= 0)
            PacketDamaged("field name '" + def.Name + "' is empty or repeated");
        defs.AddDef(def);
    }
}

// The parts of a top-level packet beside its rows: the version and the field definitions,
// which make (decoding) or must match (appending) the store the rows go to.
struct TTopLevel {
    // Null when decoding: the fields then make created, which owns the new store, and store points
    // to it. When appending it is the caller's store.
    TRecordStore* store = nullptr;
    std::unique_ptr<TRecordStore> created;
    // Only the first "version" and the first "fields" of a top-level map count; later ones are
    // skipped.
    bool versionSeen = false;
    bool fieldsSeen = false;
};

class TRowsLoader {
  public:
    explicit TRowsLoader(TPacketReader& r) : r_(r) {}

    // Reads a rows map whose header was read (count entries): its rows go to new slots of
    // store, and become records, with their change-log state, only when all of it read well.
    void LoadMap(TRecordStore* store, uint32_t count, int depth, TTopLevel* top);

  private:
    void Cell(TRecordStore& store, uint32_t slot, int col, int depth);
    // A row must be an array with exactly one value per column, read in column order.
    void Row(TRecordStore& store, uint32_t slot, int depth) {
        TItem row = r_.Next();
        if (row.kind != TItemKind::Array || row.count != static_cast<uint32_t>(store.ColumnCount()))
            PacketDamaged("a row does not have one value per field");
        for (int col = 0; col < store.ColumnCount(); ++col)
            Cell(store, slot, col, depth);
    }
    uint32_t Rows(TRecordStore& store, int depth);
    void Originals(TRecordStore& store, uint32_t n, std::vector<int64_t>& originals, int depth);
    [[noreturn]] static void WrongType(const TRecordStore& store, int col) {
        PacketDamaged("field '" + store.FieldDefs()[col].Name +
                      "' holds a value of the wrong type");
    }

    // A conversion the variant rules refuse (a number beyond the currency range, a text in a
    // code page that has no conversion) is a damaged packet too, not a conversion error.
    [[noreturn]] static void DoesNotFit(const TRecordStore& store, int col) {
        PacketDamaged("field '" + store.FieldDefs()[col].Name + "' holds a value it cannot take");
    }

    TPacketReader& r_;
};

// A nil value leaves the new slot null. Every other value must suit the column's storage kind, or
// the packet counts as damaged.
void TRowsLoader::Cell(TRecordStore& store, uint32_t slot, int col, int depth) {
    TItem o = r_.Next();
    if (o.kind == TItemKind::Nil) return;  // new slots start null
    switch (store.Kind(col)) {
        case TStorageKind::Int16:
        case TStorageKind::Int32:
        case TStorageKind::Int64:
            if (o.kind == TItemKind::UInt) {
                // A UInt above INT64_MAX cannot be stored and counts as the wrong type.
                if (o.u > static_cast<uint64_t>(INT64_MAX)) WrongType(store, col);
                store.SetInt(slot, col, static_cast<int64_t>(o.u));
            } else if (o.kind == TItemKind::Int) {
                store.SetInt(slot, col, o.i);
            } else {
                WrongType(store, col);
            }
            break;
        case TStorageKind::Double:
            // Doubles take floats, integers, and the Date extension with its 8-byte payload; a
            // Date with any other size is the wrong type.
            if (o.kind == TItemKind::Float64 || o.kind == TItemKind::Float32)
                store.SetDouble(slot, col, o.d);
            else if (o.kind == TItemKind::UInt)
                store.SetDouble(slot, col, static_cast<double>(o.u));
            else if (o.kind == TItemKind::Int)
                store.SetDouble(slot, col, static_cast<double>(o.i));
            else if (o.kind == TItemKind::Ext &&
                     o.extType == static_cast<int8_t>(TVariantExt::Date) && o.bytes.size() == 8) {
                // The 8 payload bytes are rebuilt as a big-endian word and read back as the IEEE
                // double of the TDateTime.
                uint64_t bits = 0;
                for (char c : o.bytes)
                    bits = bits << 8 | static_cast<uint8_t>(c);
                store.SetDouble(slot, col, std::bit_cast<double>(bits));
            } else {
                WrongType(store, col);
            }
            break;
        case TStorageKind::Currency:
            if (o.kind == TItemKind::Ext &&
                o.extType == static_cast<int8_t>(TVariantExt::Currency)) {
                if (o.bytes.size() != 8)
                    PacketDamaged("bad extension value of type " + std::to_string(o.extType));
                uint64_t v = 0;
                for (char c : o.bytes)
                    v = v << 8 | static_cast<uint8_t>(c);
                // The payload is the amount times 10000 as a big-endian int64, so 1.5 arrives as
                // 15000.
                store.SetCurrency(slot, col, static_cast<int64_t>(v));
            } else if (o.kind == TItemKind::UInt || o.kind == TItemKind::Int ||
                       o.kind == TItemKind::Float32 || o.kind == TItemKind::Float64) {
                // A plain number converts by the variant rules, as it would in any variant.
                Variant v;
                if (o.kind == TItemKind::UInt) {
                    if (o.u > static_cast<uint64_t>(INT64_MAX))
                        PacketDamaged("integer out of range");
                    // The variant is built as int32 where the value fits, and as int64 otherwise,
                    // as an unpacked variant would be, before AsCurrency converts it; any
                    // conversion failure becomes DoesNotFit.
                    v = o.u <= static_cast<uint64_t>(INT32_MAX)
                            ? Variant(static_cast<int32_t>(o.u))
                            : Variant(static_cast<int64_t>(o.u));
                } else if (o.kind == TItemKind::Int) {
                    v = o.i >= INT32_MIN ? Variant(static_cast<int32_t>(o.i)) : Variant(o.i);
                } else if (o.kind == TItemKind::Float32) {
                    v = Variant(static_cast<float>(o.d));
                } else {
                    v = Variant(o.d);
                }
                int64_t scaled = 0;
                try {
                    scaled = v.AsCurrency().scaled;
                } catch (const Exception&) {
                    DoesNotFit(store, col);
                }
                store.SetCurrency(slot, col, scaled);
            } else {
                WrongType(store, col);
            }
            break;
        case TStorageKind::Bool:
            if (o.kind != TItemKind::Bool) WrongType(store, col);
            store.SetBool(slot, col, o.boolean);
            break;
        case TStorageKind::Text:
            if (o.kind == TItemKind::Str || o.kind == TItemKind::Bin) {
                // Str and Bin payloads are stored as their bytes, with no conversion.
                store.SetText(slot, col, o.bytes);
            } else if (o.kind == TItemKind::Ext &&
                       o.extType == static_cast<int8_t>(TVariantExt::AnsiString)) {
                // A text in a code page: converted as the variant would be.
                if (o.bytes.size() < 2)
                    PacketDamaged("bad extension value of type " + std::to_string(o.extType));
                // The first two payload bytes are the big-endian code page; the rest are the text,
                // which SetValue converts for the column.
                auto cp = static_cast<uint16_t>(static_cast<uint8_t>(o.bytes[0]) << 8 |
                                                static_cast<uint8_t>(o.bytes[1]));
                try {
                    store.SetValue(slot, col,
                                   Variant(AnsiString{std::string(o.bytes.substr(2)), cp}));
                } catch (const EDatabaseError&) {
                    throw;
                } catch (const Exception&) {
                    DoesNotFit(store, col);
                }
            } else {
                WrongType(store, col);
            }
            break;
        case TStorageKind::Nested:
            if (o.kind != TItemKind::Map) WrongType(store, col);
            // The nested map is loaded into this cell's own store one level deeper, with no top
            // level, so any "version" or "fields" keys inside it are skipped.
            LoadMap(&store.Nested(slot, col), o.count, depth + 1, nullptr);
            break;
    }
}

uint32_t TRowsLoader::Rows(TRecordStore& store, int depth) {
    TItem rows = r_.Next();
    if (rows.kind != TItemKind::Array) PacketDamaged("\"rows\" is missing");
    uint32_t n = rows.count;
    // A row is an array header and at least one byte per value: that bounds the slots a
    // packet of this length can ask for.
    if (static_cast<uint64_t>(n) * (1 + static_cast<uint64_t>(store.ColumnCount())) >
        r_.Remaining())
        PacketDamaged("the document ends in the middle");
    store.Reserve(store.SlotCount() + n);
    // The new slots are first to first + n − 1; LoadMap counts them as SlotCount minus first.
    uint32_t first = store.NewSlots(n);
    std::vector<int> textCols;
    std::vector<size_t> textStart;
    for (int col = 0; col < store.ColumnCount(); ++col)
        if (store.Kind(col) == TStorageKind::Text) {
            textCols.push_back(col);
            textStart.push_back(store.TextBytes(col));
        }
    // Text arenas are sized from the first rows, so that each text is copied once and the
    // arenas do not end up twice the size they need.
    constexpr uint32_t kSample = 512;
    // This runs only when there are more than 512 rows. If the first 512 rows took 25,600 text
    // bytes (50 per row) and n is 10,512, the reserve is 50 × 10,000 × 1.05 + 64 = 525,064 bytes.
    for (uint32_t i = 0; i < n; ++i) {
        if (i == kSample && !textCols.empty()) {
            for (size_t k = 0; k < textCols.size(); ++k) {
                size_t used = store.TextBytes(textCols[k]) - textStart[k];
                double perRow = static_cast<double>(used) / kSample;
                auto want = static_cast<size_t>(perRow * (n - kSample) * 1.05) + 64;
                // Never more than the bytes the packet has left could hold.
                want = std::min(want, r_.Remaining());
                store.ReserveText(textCols[k], want);
            }
        }
        Row(store, first + i, depth);
    }
    return first;
}

// Original rows get new slots of their own, after the rows' slots; a nil entry stays -1.
void TRowsLoader::Originals(TRecordStore& store, uint32_t n, std::vector<int64_t>& originals,
                            int depth) {
    TItem arr = r_.Next();
    if (arr.kind != TItemKind::Array || arr.count != n)
        PacketDamaged("\"original\" does not have one entry per row");
    originals.assign(n, -1);
    for (uint32_t i = 0; i < n; ++i) {
        // The position is noted so that a non-nil entry can be re-read from its header by Row.
        size_t at = r_.Offset();
        if (r_.Next().kind == TItemKind::Nil) continue;
        r_.Seek(at);
        uint32_t slot = store.NewSlot();
        Row(store, slot, depth);
        originals[i] = slot;
    }
}

// Keys may come in any order. Rows that arrive before the field definitions, and originals that
// arrive before the rows, are remembered by offset and read once what they need is known. "status"
// is read at once and checked against the row count at the end.
void TRowsLoader::LoadMap(TRecordStore* store, uint32_t count, int depth, TTopLevel* top) {
    if (depth > kMaxPacketDepth) PacketDamaged("nested too deeply");
    constexpr size_t kNone = SIZE_MAX;
    size_t rowsAt = kNone, originalAt = kNone;
    bool rowsSeen = false, statusSeen = false, originalSeen = false, rowsRead = false;
    uint32_t first = 0, n = 0;
    std::vector<uint8_t> status;
    std::vector<int64_t> originals;
    for (uint32_t e = 0; e < count; ++e) {
        TItem key = r_.Next();
        std::string_view k = key.kind == TItemKind::Str ? key.bytes : std::string_view();
        if (key.kind != TItemKind::Str) {
            r_.SkipBody(key);
            r_.Skip();
        } else if (top && k == "version" && !top->versionSeen) {
            top->versionSeen = true;
            int v = ReadInt(r_.Next(), "\"version\"");
            if (v != kPacketVersion)
                throw EDatabaseError("Data packet version " + std::to_string(v) +
                                     " is not supported (expected " +
                                     std::to_string(kPacketVersion) + ")");
        } else if (top && k == "fields" && !top->fieldsSeen) {
            top->fieldsSeen = true;
            TFieldDefs defs;
            ReadFields(r_, defs, 0);
            if (!top->store) {
                top->created = std::make_unique<TRecordStore>(defs);
                // From here on store is the new store, so rows that come later are read directly.
                top->store = store = top->created.get();
            } else {
                // Only the field count and types are compared; names, sizes and flags may differ.
                bool same = defs.Count() == top->store->FieldDefs().Count();
                for (int i = 0; same && i < defs.Count(); ++i)
                    same = defs[i].DataType == top->store->FieldDefs()[i].DataType;
                if (!same) throw EDatabaseError("The packet's fields do not match the data set's");
            }
        } else if (k == "rows" && !rowsSeen) {
            rowsSeen = true;
            if (store) {
                first = Rows(*store, depth);
                n = store->SlotCount() - first;
                rowsRead = true;
            } else {
                // The field definitions come later: the rows are read once they are known.
                rowsAt = r_.Offset();
                r_.Skip();
            }
        } else if (k == "status" && !statusSeen) {
            statusSeen = true;
            TItem arr = r_.Next();
            if (arr.kind != TItemKind::Array)
                PacketDamaged("\"status\" does not have one entry per row");
            status.resize(arr.count);
            for (uint32_t i = 0; i < arr.count; ++i) {
                int s = ReadInt(r_.Next(), "a row status");
                // Values 0 to 3 are the four TUpdateStatus numbers listed for packets.
                if (s < 0 || s > 3) PacketDamaged("a row status is out of range");
                status[i] = static_cast<uint8_t>(s);
            }
        } else if (k == "original" && !originalSeen) {
            originalSeen = true;
            if (rowsRead) {
                Originals(*store, n, originals, depth);
            } else {
                originalAt = r_.Offset();
                r_.Skip();
            }
        } else {
            r_.Skip();
        }
    }
    if (top) {
        if (!top->versionSeen) PacketDamaged("\"version\" is missing");
        if (!store) PacketDamaged("\"fields\" is missing");
    }
    if (!rowsSeen) PacketDamaged("\"rows\" is missing");
    // The end of the map is saved so that, after seeking back to the deferred parts, the reader
    // can return past the whole map.
    size_t end = r_.Offset();
    if (!rowsRead) {
        r_.Seek(rowsAt);
        first = Rows(*store, depth);
        n = store->SlotCount() - first;
    }
    if (statusSeen && status.size() != n)
        PacketDamaged("\"status\" does not have one entry per row");
    if (originalAt != kNone) {
        r_.Seek(originalAt);
        Originals(*store, n, originals, depth);
    }
    r_.Seek(end);
    // Every row is checked before the first LoadRecord call, so a rule that fails turns no slot
    // into a record.
    for (uint32_t i = 0; i < n; ++i) {
        auto st = statusSeen ? static_cast<TUpdateStatus>(status[i]) : TUpdateStatus::usUnmodified;
        int64_t orig = originalSeen ? originals[i] : -1;
        // Originals may belong only to modified or deleted rows, and a modified row must have one;
        // a deleted row may or may not.
        if (orig >= 0 && st != TUpdateStatus::usModified && st != TUpdateStatus::usDeleted)
            PacketDamaged("original values for a row that was not changed");
        if (orig < 0 && st == TUpdateStatus::usModified)
            PacketDamaged("a modified row without its original values");
    }
    // LoadRecord turns each slot into a record with its status and the slot of its original
    // values, or -1 when it has none.
    for (uint32_t i = 0; i < n; ++i)
        store->LoadRecord(
            first + i,
            statusSeen ? static_cast<TUpdateStatus>(status[i]) : TUpdateStatus::usUnmodified,
            originalSeen ? originals[i] : -1);
}

// Reads a whole top-level packet into top's store (a new one when top has none).
void LoadTop(std::string_view bytes, TTopLevel& top) {
    // Reads the whole packet into top's store; running out of memory becomes a damaged packet, and
    // any bytes left after the root map are damage too.
    TPacketReader r(bytes);
    TItem root = r.Next();
    if (root.kind != TItemKind::Map) PacketDamaged("the document is not a map");
    TRowsLoader loader(r);
    try {
        loader.LoadMap(top.store, root.count, 0, &top);
    } catch (const std::bad_alloc&) {
        PacketDamaged("the document is too large");
    }
    if (r.Remaining() != 0) PacketDamaged("unexpected bytes after the document");
}

}  // namespace

std::unique_ptr<TRecordStore> DecodeDataPacket(std::string_view bytes) {
    TTopLevel top;
    LoadTop(bytes, top);
    // Gives the store that the packet's field definitions created.
    return std::move(top.created);
}

int AppendDataPacket(TRecordStore& store, std::string_view bytes) {
    TTopLevel top;
    top.store = &store;
    // The result is the growth in record count; slots made for original values are not records and
    // do not count.
    size_t before = store.Records().size();
    LoadTop(bytes, top);
    return static_cast<int>(store.Records().size() - before);
}

}  // namespace kz
