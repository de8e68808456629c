// Encoding and stream decoding of msgpack-rpc messages.
#include "platform/midas/rpc_message.h"

#include <msgpack.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/db/packet_codec.h"

namespace kz {

namespace {

// Packs a variant as PackVariant does, but an array that travels as an array value (not
// zero-based or of several dimensions) is packed in place behind a 32-bit extension header
// whose length is filled in afterwards, rather than into a buffer of its own that is then
// copied: a large result is written into the outgoing buffer once.
void PackInPlace(msgpack::sbuffer& out, TPacker& pk, const Variant& v) {
    const VarArray* a = v.Array();
    if (!a) {
        PackVariant(pk, v);
        return;
    }
    if (a->DimCount() == 1 && a->LowBound(1) == 0) {
        pk.pack_array(static_cast<uint32_t>(a->ElementCount()));
        for (const Variant& e : a->Elements())
            PackInPlace(out, pk, e);
        return;
    }
    const char header[6] = {
        static_cast<char>(0xC9), 0, 0, 0, 0, static_cast<char>(TVariantExt::Array)};
    size_t at = out.size();
    out.write(header, sizeof header);
    pk.pack_array(2);
    pk.pack_array(static_cast<uint32_t>(a->DimCount()));
    for (int d = 1; d <= a->DimCount(); ++d) {
        pk.pack_array(2);
        pk.pack(a->LowBound(d));
        pk.pack(a->HighBound(d));
    }
    pk.pack_array(static_cast<uint32_t>(a->ElementCount()));
    for (const Variant& e : a->Elements())
        PackInPlace(out, pk, e);
    size_t length = out.size() - at - sizeof header;
    if (length > UINT32_MAX) throw ERpcError("A value is too large to send");
    char* p = out.data() + at + 1;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
}

// About the encoded size of the byte strings in a value (packets), so that a large reply's buffer
// is made once at its size instead of doubling its way there.
size_t BytesHint(const Variant& v, int depth = 0) {
    if (const AnsiString* a = v.GetAnsi()) return a->bytes.size() + 16;
    const VarArray* a = v.Array();
    if (!a || depth > 4) return 16;
    size_t n = 16;
    for (const Variant& e : a->Elements())
        n += BytesHint(e, depth + 1);
    return n;
}

}  // namespace

std::string EncodeRequest(const TRpcRequest& request) {
    msgpack::sbuffer buffer;
    TPacker pk(buffer);
    pk.pack_array(4);
    pk.pack(0);
    pk.pack(request.Id);
    pk.pack(request.Method);
    pk.pack_array(static_cast<uint32_t>(request.Params.size()));
    for (const Variant& v : request.Params)
        PackInPlace(buffer, pk, v);
    return std::string(buffer.data(), buffer.size());
}

void EncodeResponse(msgpack::sbuffer& out, const TRpcResponse& response) {
    if (out.size() == 0 && !response.Error) {
        size_t hint = BytesHint(response.Result) + 64;
        if (hint > 64 * 1024) out = msgpack::sbuffer(hint);
    }
    size_t before = out.size();
    TPacker pk(out);
    try {
        pk.pack_array(4);
        pk.pack(1);
        pk.pack(response.Id);
        if (response.Error) {
            pk.pack(*response.Error);
            pk.pack_nil();
        } else {
            pk.pack_nil();
            PackInPlace(out, pk, response.Result);
        }
    } catch (...) {
        // Leave the buffer as it was: the caller answers with the failure instead.
        msgpack::sbuffer kept(before);
        kept.write(out.data(), before);
        out = std::move(kept);
        throw;
    }
}

std::string EncodeResponse(const TRpcResponse& response) {
    msgpack::sbuffer buffer;
    EncodeResponse(buffer, response);
    return std::string(buffer.data(), buffer.size());
}

namespace {

constexpr size_t kMaxNesting = kMaxPacketDepth * 2;

[[noreturn]] void TooLarge(size_t maxFrame) {
    throw ERpcError("Message larger than the limit of " + std::to_string(maxFrame) + " bytes");
}

uint64_t Big(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The shape of one msgpack item from its first byte: how long its header is, how many bytes of
// body follow the header once it is complete, and how many items it contains.
struct ItemHead {
    size_t header = 1;    // bytes, including the type byte
    int lengthBytes = 0;  // the body length or item count is this many bytes after the type byte
    uint64_t body = 0;    // fixed body length, or taken from the length bytes
    bool container = false;
    bool map = false;
    bool ext = false;
};

ItemHead Head(unsigned char b) {
    ItemHead h;
    if (b <= 0x7F || b >= 0xE0 || b == 0xC0 || b == 0xC2 || b == 0xC3) return h;
    if (b <= 0x8F) {
        h.container = h.map = true;
        h.body = b & 0x0F;
        return h;
    }
    if (b <= 0x9F) {
        h.container = true;
        h.body = b & 0x0F;
        return h;
    }
    if (b <= 0xBF) {
        h.body = b & 0x1F;
        return h;
    }
    switch (b) {
        case 0xC4:
        case 0xD9:
            h.lengthBytes = 1;
            break;
        case 0xC5:
        case 0xDA:
            h.lengthBytes = 2;
            break;
        case 0xC6:
        case 0xDB:
            h.lengthBytes = 4;
            break;
        case 0xC7:
            h.lengthBytes = 1;
            h.ext = true;
            h.header = 1;  // the type byte after the length is counted below
            break;
        case 0xC8:
            h.lengthBytes = 2;
            h.ext = true;
            break;
        case 0xC9:
            h.lengthBytes = 4;
            h.ext = true;
            break;
        case 0xCA:
        case 0xD2:
        case 0xCE:
            h.body = 4;
            break;
        case 0xCB:
        case 0xD3:
        case 0xCF:
            h.body = 8;
            break;
        case 0xCC:
        case 0xD0:
            h.body = 1;
            break;
        case 0xCD:
        case 0xD1:
            h.body = 2;
            break;
        case 0xD4:
        case 0xD5:
        case 0xD6:
        case 0xD7:
        case 0xD8:
            h.ext = true;
            h.body = size_t{1} << (b - 0xD4);
            break;
        case 0xDC:
            h.container = true;
            h.lengthBytes = 2;
            break;
        case 0xDD:
            h.container = true;
            h.lengthBytes = 4;
            break;
        case 0xDE:
            h.container = h.map = true;
            h.lengthBytes = 2;
            break;
        case 0xDF:
            h.container = h.map = true;
            h.lengthBytes = 4;
            break;
        default:  // 0xC1 is reserved
            throw ERpcError("Malformed message: a reserved msgpack byte");
    }
    h.header += static_cast<size_t>(h.lengthBytes) + (h.ext ? 1 : 0);
    return h;
}

// Counts the values of one complete document at [p, end) against the budget, looking into
// array values (whose elements travel as a document inside an extension); returns where the
// document ends. Containers are walked with an explicit stack: depth costs no call frames.
const unsigned char* CountValues(const unsigned char* p, const unsigned char* end, int depth,
                                 size_t& budget, size_t maxElements) {
    auto spend = [&](size_t n) {
        if (budget < n)
            throw ERpcError("Message with more than " + std::to_string(maxElements) + " values");
        budget -= n;
    };
    std::vector<uint64_t> open;  // items still to come in each open container
    do {
        if (p >= end) throw ERpcError("Malformed message: a value is cut short");
        ItemHead h = Head(*p);
        if (static_cast<size_t>(end - p) < h.header)
            throw ERpcError("Malformed message: a value is cut short");
        uint64_t n = h.lengthBytes ? Big(p + 1, h.lengthBytes) : h.body;
        spend(1);
        if (h.container) {
            if (h.map) n *= 2;
            spend(kRpcContainerCost);
            p += h.header;
            if (n > 0) {
                if (open.size() + static_cast<size_t>(depth) >= kMaxNesting)
                    throw ERpcError("Message nested too deeply");
                open.push_back(n);
                continue;
            }
        } else {
            if (n > static_cast<uint64_t>(end - p) - h.header)
                throw ERpcError("Malformed message: a value is cut short");
            const unsigned char* body = p + h.header;
            if (h.ext && static_cast<int8_t>(body[-1]) == static_cast<int8_t>(TVariantExt::Array)) {
                spend(kRpcContainerCost);
                if (depth + static_cast<int>(open.size()) + 1 >= static_cast<int>(kMaxNesting))
                    throw ERpcError("Message nested too deeply");
                const unsigned char* innerEnd = body + n;
                if (CountValues(body, innerEnd, depth + static_cast<int>(open.size()) + 1, budget,
                                maxElements) != innerEnd)
                    throw ERpcError("Malformed message: bytes after an array value");
            }
            p = body + n;
        }
        // The item is complete: so are the containers it finished.
        while (!open.empty() && --open.back() == 0)
            open.pop_back();
    } while (!open.empty());
    return p;
}

}  // namespace

struct TRpcStreamReader::Impl {
    Impl(size_t maxFrame, size_t maxElements)
        : maxFrame(maxFrame),
          maxElements(maxElements ? maxElements : DefaultMaxElements(maxFrame)) {}
    size_t maxFrame;
    size_t maxElements;
    // Buffered bytes: [start, used) is unread; a document begins at start. Not zero-filled:
    // every byte read was written by Feed.
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    size_t start = 0;
    size_t used = 0;
    uint64_t base = 0;  // the stream position of buffer[0]
    // The framing scan of the document at start: the next item begins at scan, and open holds
    // the items still to come in each open container.
    size_t scan = 0;
    std::vector<uint64_t> open;

    void Append(const char* data, size_t size) {
        if (start == used) {
            base += used;
            start = used = scan = 0;
        }
        if (used + size > capacity) {
            // Move the unread bytes to the front, then grow if that is not room enough.
            size_t keep = used - start;
            size_t need = keep + size;
            if (need <= capacity && start > 0) {
                std::memmove(buffer.get(), buffer.get() + start, keep);
            } else {
                size_t grown = std::max({need, capacity * 2, size_t{64 * 1024}});
                std::unique_ptr<char[]> fresh(new char[grown]);
                if (keep) std::memcpy(fresh.get(), buffer.get() + start, keep);
                buffer = std::move(fresh);
                capacity = grown;
            }
            base += start;
            scan -= start;
            used = keep;
            start = 0;
        }
        std::memcpy(buffer.get() + used, data, size);
        used += size;
    }

    // Frames the document at start; returns its end when it is all buffered. Only headers are
    // read, each once: a document that arrives in many pieces is not scanned again.
    std::optional<size_t> Frame() {
        auto* b = reinterpret_cast<const unsigned char*>(buffer.get());
        while (scan < used) {
            ItemHead h = Head(b[scan]);
            if (scan + h.header > used) break;
            uint64_t n = h.lengthBytes ? Big(b + scan + 1, h.lengthBytes) : h.body;
            size_t sofar = scan - start;
            if (h.container) {
                if (h.map) n *= 2;
                // Every item takes at least a byte.
                if (n > maxFrame || sofar + h.header + n > maxFrame) TooLarge(maxFrame);
                scan += h.header;
                if (n > 0) {
                    if (open.size() >= kMaxNesting) throw ERpcError("Message nested too deeply");
                    open.push_back(n);
                    continue;
                }
            } else {
                if (n > maxFrame || sofar + h.header + n > maxFrame) TooLarge(maxFrame);
                if (scan + h.header + n > used) break;  // the body is still to come
                scan += h.header + static_cast<size_t>(n);
            }
            while (!open.empty() && --open.back() == 0)
                open.pop_back();
            if (open.empty()) return scan;
        }
        if (scan - start > maxFrame || used - start > maxFrame + (used - scan)) TooLarge(maxFrame);
        return std::nullopt;
    }

    // The next whole document, decoded; the handle refers to the buffered bytes, which stay
    // until the next Feed.
    std::optional<msgpack::object_handle> Next() {
        std::optional<size_t> end = Frame();
        if (!end) return std::nullopt;
        const char* doc = buffer.get() + start;
        size_t size = *end - start;
        start = *end;
        size_t budget = maxElements;
        CountValues(reinterpret_cast<const unsigned char*>(doc),
                    reinterpret_cast<const unsigned char*>(doc) + size, 0, budget, maxElements);
        try {
            size_t offset = 0;
            // Strings are referred to where they lie rather than copied into the zone: they
            // are copied once, into the variants.
            return msgpack::unpack(
                doc, size, offset,
                [](msgpack::type::object_type, std::size_t, void*) { return true; }, nullptr,
                msgpack::unpack_limit(size, size, size, size, size, kMaxNesting));
        } catch (const std::exception& e) {
            throw ERpcError(std::string("Malformed message: ") + e.what());
        }
    }
};

TRpcStreamReader::TRpcStreamReader(size_t maxFrame, size_t maxElements)
    : impl_(new Impl(maxFrame, maxElements)) {}
TRpcStreamReader::~TRpcStreamReader() {
    delete impl_;
}

void TRpcStreamReader::Feed(const char* data, size_t size) {
    if (size) impl_->Append(data, size);
}

bool TRpcStreamReader::HasPartial() const {
    return impl_->used > impl_->start;
}

uint64_t TRpcStreamReader::PartialStart() const {
    return impl_->base + impl_->start;
}

namespace {

uint32_t ReadId(const msgpack::object& o) {
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > UINT32_MAX)
        throw ERpcError("Malformed message: the id is not a 32-bit number");
    return static_cast<uint32_t>(o.via.u64);
}

}  // namespace

std::optional<TRpcRequest> TRpcStreamReader::NextRequest() {
    BadId.reset();
    std::optional<msgpack::object_handle> handle = impl_->Next();
    if (!handle) return std::nullopt;
    const msgpack::object& o = handle->get();
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 4)
        throw ERpcError("Malformed request: not an array of four elements");
    const msgpack::object* e = o.via.array.ptr;
    if (e[0].type != msgpack::type::POSITIVE_INTEGER || e[0].via.u64 != 0)
        throw ERpcError("Malformed request: not a request");
    TRpcRequest r;
    r.Id = ReadId(e[1]);
    BadId = r.Id;
    if (e[2].type != msgpack::type::STR)
        throw ERpcError("Malformed request: the method is not a text");
    r.Method.assign(e[2].via.str.ptr, e[2].via.str.size);
    if (e[3].type != msgpack::type::ARRAY)
        throw ERpcError("Malformed request: the parameters are not an array");
    try {
        r.Params.reserve(e[3].via.array.size);
        for (uint32_t i = 0; i < e[3].via.array.size; ++i)
            r.Params.push_back(UnpackVariant(e[3].via.array.ptr[i]));
    } catch (const Exception& ex) {
        throw ERpcError("Malformed request: " + ex.Message());
    }
    BadId.reset();
    return r;
}

std::optional<TRpcResponse> TRpcStreamReader::NextResponse() {
    std::optional<msgpack::object_handle> handle = impl_->Next();
    if (!handle) return std::nullopt;
    const msgpack::object& o = handle->get();
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 4)
        throw ERpcError("Malformed response: not an array of four elements");
    const msgpack::object* e = o.via.array.ptr;
    if (e[0].type != msgpack::type::POSITIVE_INTEGER || e[0].via.u64 != 1)
        throw ERpcError("Malformed response: not a response");
    TRpcResponse r;
    r.Id = ReadId(e[1]);
    if (e[2].type == msgpack::type::STR) {
        r.Error = std::string(e[2].via.str.ptr, e[2].via.str.size);
    } else if (e[2].type != msgpack::type::NIL) {
        r.Error = "The server reported an error of an unknown form";
    }
    if (!r.Error) {
        try {
            r.Result = UnpackVariant(e[3]);
        } catch (const Exception& ex) {
            throw ERpcError("Malformed response: " + ex.Message());
        }
    }
    return r;
}

}  // namespace kz
