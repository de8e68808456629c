// Variants in msgpack: the encoding described in packet.h.
#include <cstring>

#include "platform/db/packet_codec.h"

namespace kz {

namespace {

// Writes the low `bytes` bytes of v, most significant first. For example, PutBig(buf, 0x0102, 2)
// gives the bytes 0x01 and 0x02.
void PutBig(char* out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

// The inverse of PutBig. Each byte is read as unsigned, so 0xFF adds 255 rather than a
// sign-extended value.
uint64_t GetBig(const char* in, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(in[i]);
    return v;
}

// The ext type byte is the TVariantExt tag, which UnpackVariant switches on to pick the decoding.
void PackExt(TPacker& pk, TVariantExt type, const char* data, size_t size) {
    pk.pack_ext(size, static_cast<int8_t>(type));
    pk.pack_ext_body(data, size);
}

}  // namespace

// Every damage report is an EDatabaseError, so readers of packets catch one type, and
// UnpackDocument passes these through unchanged.
void PacketDamaged(const std::string& what) {
    throw EDatabaseError("Damaged data packet: " + what);
}

// A linear scan. With duplicate keys the first one wins, and keys that are not strings are
// skipped. The result is null for a value that is not a map or when the key is absent.
const msgpack::object* MapFind(const msgpack::object& map, std::string_view key) {
    if (map.type != msgpack::type::MAP) return nullptr;
    for (uint32_t i = 0; i < map.via.map.size; ++i) {
        const msgpack::object_kv& kv = map.via.map.ptr[i];
        if (kv.key.type == msgpack::type::STR &&
            std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == key)
            return &kv.val;
    }
    return nullptr;
}

msgpack::object_handle UnpackDocument(std::string_view bytes) {
    // No container can hold more elements than the document has bytes.
    size_t n = bytes.size();
    // The limits are, in order: array, map, string, binary and ext sizes, then nesting depth,
    // which is capped at kMaxPacketDepth.
    msgpack::unpack_limit limit(n, n, n, n, n, kMaxPacketDepth);
    try {
        size_t offset = 0;
        msgpack::object_handle oh =
            msgpack::unpack(bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
        // The document must use the buffer exactly, so trailing bytes make the whole packet
        // damaged.
        if (offset != bytes.size()) PacketDamaged("unexpected bytes after the document");
        return oh;
    } catch (const EDatabaseError&) {
        throw;
    } catch (const std::bad_alloc&) {
        PacketDamaged("the document is too large");
    } catch (const std::exception& e) {
        PacketDamaged(e.what());
    }
}

void PackVariant(TPacker& pk, const Variant& v) {
    switch (v.Type()) {
        case VarType::Empty:
            // Empty and Null stay distinct: Empty is a zero-length ext, while Null is msgpack nil.
            PackExt(pk, TVariantExt::Empty, nullptr, 0);
            return;
        case VarType::Null:
            pk.pack_nil();
            return;
        case VarType::Boolean:
            if (*v.Get<bool>())
                pk.pack_true();
            else
                pk.pack_false();
            return;
        case VarType::Single:
            pk.pack_float(*v.Get<float>());
            return;
        case VarType::Double:
            pk.pack_double(*v.Get<double>());
            return;
        case VarType::OleStr: {
            // Goes out as a msgpack str, and UnpackVariant reads a str back as
            // Variant(std::string).
            const std::string& s = *v.Get<std::string>();
            pk.pack_str(static_cast<uint32_t>(s.size()));
            pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
            return;
        }
        case VarType::Date: {
            // The double's raw bits are sent big-endian inside an ext, so a date round-trips bit
            // for bit and is not mistaken for a plain Double.
            double d = v.AsDateTime();
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            char buf[8];
            PutBig(buf, bits, 8);
            PackExt(pk, TVariantExt::Date, buf, 8);
            return;
        }
        case VarType::Currency: {
            char buf[8];
            // The scaled int64 is sent as its two's-complement bits, and the cast back in
            // UnpackVariant restores negative amounts.
            PutBig(buf, static_cast<uint64_t>(v.Get<Currency>()->scaled), 8);
            PackExt(pk, TVariantExt::Currency, buf, 8);
            return;
        }
        case VarType::String: {
            const AnsiString& a = *v.GetAnsi();
            // Byte strings, which include packets wrapped by PacketToVariant, travel as msgpack
            // bin. Any other code page becomes an ext whose first two bytes are the code page: for
            // example, code page 1252 with "ab" gives 0x04 0xE4 'a' 'b'.
            if (a.codePage == CP_BYTES) {
                pk.pack_bin(static_cast<uint32_t>(a.bytes.size()));
                pk.pack_bin_body(a.bytes.data(), static_cast<uint32_t>(a.bytes.size()));
                return;
            }
            std::string buf(2, '\0');
            PutBig(buf.data(), a.codePage, 2);
            buf += a.bytes;
            PackExt(pk, TVariantExt::AnsiString, buf.data(), buf.size());
            return;
        }
        case VarType::Error: {
            char buf[4];
            // The int32 code is sent as its 32-bit pattern and read back with the same cast.
            PutBig(buf, static_cast<uint32_t>(v.Get<VarError>()->code), 4);
            PackExt(pk, TVariantExt::Error, buf, 4);
            return;
        }
        case VarType::Dispatch:
            throw EDatabaseError("An automation object cannot be put into a data packet");
        default:
            break;
    }
    if (const VarArray* a = v.Array()) {
        // Only a zero-based, one-dimensional array is sent as a plain msgpack array, which is the
        // shape UnpackVariant rebuilds from one.
        if (a->DimCount() == 1 && a->LowBound(1) == 0) {
            pk.pack_array(static_cast<uint32_t>(a->ElementCount()));
            for (const Variant& e : a->Elements())
                PackVariant(pk, e);
            return;
        }
        // Any other shape becomes a nested document [[[lo, hi] per dimension], [elements]]. For
        // example, bounds 1..2 and 1..3 give [[[1,2],[1,3]], six values].
        msgpack::sbuffer inner;
        TPacker ipk(inner);
        ipk.pack_array(2);
        ipk.pack_array(static_cast<uint32_t>(a->DimCount()));
        for (int d = 1; d <= a->DimCount(); ++d) {
            ipk.pack_array(2);
            ipk.pack(a->LowBound(d));
            ipk.pack(a->HighBound(d));
        }
        ipk.pack_array(static_cast<uint32_t>(a->ElementCount()));
        for (const Variant& e : a->Elements())
            PackVariant(ipk, e);
        PackExt(pk, TVariantExt::Array, inner.data(), inner.size());
        return;
    }
    // Integer types go out as int64, and msgpack picks the shortest encoding. On reading, values
    // that fit come back as int32.
    if (v.IsOrdinal()) {
        pk.pack(v.AsInt64());
        return;
    }
    // Types that are neither listed above nor ordinal, such as unknown ones, stop the packing with
    // an error.
    throw EDatabaseError(std::string("A variant of type ") + VarTypeName(v.Type()) +
                         " cannot be put into a data packet");
}

Variant UnpackVariant(const msgpack::object& o, int depth) {
    // The depth is carried through the extension arrays too, so nesting hidden in inner documents
    // is still counted against kMaxPacketDepth.
    if (depth > kMaxPacketDepth) PacketDamaged("values nested too deeply");
    switch (o.type) {
        case msgpack::type::NIL:
            return Variant::Null();
        case msgpack::type::BOOLEAN:
            return Variant(o.via.boolean);
        case msgpack::type::POSITIVE_INTEGER:
            // Values up to INT32_MAX become int32 and larger ones int64. Values above INT64_MAX
            // are rejected because no variant type holds them.
            if (o.via.u64 <= static_cast<uint64_t>(INT32_MAX))
                return Variant(static_cast<int32_t>(o.via.u64));
            if (o.via.u64 > static_cast<uint64_t>(INT64_MAX)) PacketDamaged("integer out of range");
            return Variant(static_cast<int64_t>(o.via.u64));
        case msgpack::type::NEGATIVE_INTEGER:
            if (o.via.i64 >= INT32_MIN) return Variant(static_cast<int32_t>(o.via.i64));
            return Variant(o.via.i64);
        case msgpack::type::FLOAT32:
            // msgpack keeps a FLOAT32 in f64, so narrowing it back is exact.
            return Variant(static_cast<float>(o.via.f64));
        case msgpack::type::FLOAT64:
            return Variant(o.via.f64);
        case msgpack::type::STR:
            return Variant(std::string(o.via.str.ptr, o.via.str.size));
        case msgpack::type::BIN:
            return Variant(AnsiString{std::string(o.via.bin.ptr, o.via.bin.size), CP_BYTES});
        case msgpack::type::ARRAY: {
            std::vector<Variant> items;
            items.reserve(o.via.array.size);
            for (uint32_t i = 0; i < o.via.array.size; ++i)
                items.push_back(UnpackVariant(o.via.array.ptr[i], depth + 1));
            // An empty msgpack array becomes an array with bounds 0..-1, which has no elements.
            if (items.empty()) return VarArrayCreate({0, -1});
            return VarArrayOf(items);
        }
        case msgpack::type::EXT: {
            const char* p = o.via.ext.data();
            uint32_t n = o.via.ext.size;
            switch (static_cast<TVariantExt>(o.via.ext.type())) {
                case TVariantExt::Empty:
                    // Each ext kind checks its exact body size. A mismatch breaks out to the
                    // PacketDamaged call after the inner switch.
                    if (n != 0) break;
                    return Variant();
                case TVariantExt::Date: {
                    if (n != 8) break;
                    uint64_t bits = GetBig(p, 8);
                    double d;
                    std::memcpy(&d, &bits, 8);
                    return Variant::Date(d);
                }
                case TVariantExt::Currency:
                    if (n != 8) break;
                    return Variant(Currency{static_cast<int64_t>(GetBig(p, 8))});
                case TVariantExt::AnsiString:
                    if (n < 2) break;
                    return Variant(
                        AnsiString{std::string(p + 2, n - 2), static_cast<uint16_t>(GetBig(p, 2))});
                case TVariantExt::Error:
                    if (n != 4) break;
                    return Variant::Error(static_cast<int32_t>(GetBig(p, 4)));
                case TVariantExt::Array: {
                    // The body is a complete msgpack document of its own, unpacked with limits
                    // sized to the body.
                    msgpack::object_handle inner = UnpackDocument(std::string_view(p, n));
                    const msgpack::object& doc = inner.get();
                    if (doc.type != msgpack::type::ARRAY || doc.via.array.size != 2) break;
                    const msgpack::object& dims = doc.via.array.ptr[0];
                    const msgpack::object& elems = doc.via.array.ptr[1];
                    // The value must have 1 to 8 dimensions and both parts must be arrays.
                    // Anything else breaks out as a bad extension value.
                    if (dims.type != msgpack::type::ARRAY || elems.type != msgpack::type::ARRAY ||
                        dims.via.array.size == 0 || dims.via.array.size > 8)
                        break;
                    std::vector<VarArrayBound> bounds;
                    uint64_t total = 1;
                    for (uint32_t d = 0; d < dims.via.array.size; ++d) {
                        const msgpack::object& b = dims.via.array.ptr[d];
                        if (b.type != msgpack::type::ARRAY || b.via.array.size != 2)
                            PacketDamaged("bad array bounds");
                        int lo = 0, hi = 0;
                        try {
                            // as<int> throws when a bound is not an integer or does not fit in
                            // int, and that is reported as bad bounds.
                            lo = b.via.array.ptr[0].as<int>();
                            hi = b.via.array.ptr[1].as<int>();
                        } catch (const std::exception&) {
                            PacketDamaged("bad array bounds");
                        }
                        // hi = lo - 1 is allowed and means an empty dimension; for example, [5, 4]
                        // has no elements.
                        if (hi < lo - 1) PacketDamaged("bad array bounds");
                        bounds.push_back({lo, hi});
                        // The running product is compared with the element count after each
                        // dimension, so it never exceeds 2^32 before the next multiplication and
                        // stays within 64 bits. For example, bounds [1,2] and [1,3] need exactly 6
                        // elements.
                        total *= static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
                        if (total > elems.via.array.size) PacketDamaged("array size mismatch");
                    }
                    if (total != elems.via.array.size) PacketDamaged("array size mismatch");
                    Variant result = VarArrayCreate(bounds);
                    // Elements are stored in the order PackVariant wrote them from Elements(), so
                    // no reordering is needed.
                    auto& store = result.MutableArray()->Elements();
                    for (uint32_t i = 0; i < elems.via.array.size; ++i)
                        store[i] = UnpackVariant(elems.via.array.ptr[i], depth + 1);
                    return result;
                }
            }
            // Reached by unknown ext tags and by every known tag whose size or shape check failed.
            PacketDamaged("bad extension value of type " + std::to_string(o.via.ext.type()));
        }
        default:
            break;
    }
    // Reached for maps and any other msgpack type with no variant counterpart.
    PacketDamaged("a map where a value was expected");
}

std::string EncodeVariant(const Variant& v) {
    msgpack::sbuffer buf;
    TPacker pk(buf);
    PackVariant(pk, v);
    return std::string(buf.data(), buf.size());
}

// The default depth starts the nesting count. Trailing bytes are rejected by UnpackDocument.
Variant DecodeVariant(std::string_view bytes) {
    msgpack::object_handle oh = UnpackDocument(bytes);
    return UnpackVariant(oh.get());
}

// Marked as a byte string, so PackVariant sends it as bin and PacketFromVariant accepts it.
Variant PacketToVariant(std::string bytes) {
    return Variant(AnsiString{std::move(bytes), CP_BYTES});
}

// The returned reference points into v and stays valid only while v lives unchanged.
const std::string& PacketFromVariant(const Variant& v) {
    const AnsiString* a = v.GetAnsi();
    if (!a || a->codePage != CP_BYTES)
        throw EDatabaseError("The value does not hold a data packet");
    return a->bytes;
}

}  // namespace kz
