// Encoding and stream decoding of msgpack-rpc messages.
#include "platform/midas/rpc_message.h"

#include <msgpack.hpp>

#include <cstring>

#include "platform/db/packet_codec.h"

namespace kz {

std::string EncodeRequest(const TRpcRequest& request) {
    msgpack::sbuffer buffer;
    TPacker pk(buffer);
    pk.pack_array(4);
    pk.pack(0);
    pk.pack(request.Id);
    pk.pack(request.Method);
    pk.pack_array(static_cast<uint32_t>(request.Params.size()));
    for (const Variant& v : request.Params)
        PackVariant(pk, v);
    return std::string(buffer.data(), buffer.size());
}

std::string EncodeResponse(const TRpcResponse& response) {
    msgpack::sbuffer buffer;
    TPacker pk(buffer);
    pk.pack_array(4);
    pk.pack(1);
    pk.pack(response.Id);
    if (response.Error)
        pk.pack(*response.Error);
    else
        pk.pack_nil();
    if (response.Error)
        pk.pack_nil();
    else
        PackVariant(pk, response.Result);
    return std::string(buffer.data(), buffer.size());
}

struct TRpcStreamReader::Impl {
    explicit Impl(size_t maxFrame)
        : maxFrame(maxFrame),
          unpacker([](msgpack::type::object_type, std::size_t, void*) { return false; }, nullptr,
                   64 * 1024,
                   msgpack::unpack_limit(1u << 20, 1u << 20, maxFrame, maxFrame, 1u << 20,
                                         kMaxPacketDepth * 2)) {}
    size_t maxFrame;
    msgpack::unpacker unpacker;
};

TRpcStreamReader::TRpcStreamReader(size_t maxFrame) : impl_(new Impl(maxFrame)) {}
TRpcStreamReader::~TRpcStreamReader() {
    delete impl_;
}

void TRpcStreamReader::Feed(const char* data, size_t size) {
    if (impl_->unpacker.nonparsed_size() + size > impl_->maxFrame)
        throw ERpcError("Message larger than the limit of " + std::to_string(impl_->maxFrame) +
                        " bytes");
    impl_->unpacker.reserve_buffer(size);
    std::memcpy(impl_->unpacker.buffer(), data, size);
    impl_->unpacker.buffer_consumed(size);
}

bool TRpcStreamReader::HasPartial() const {
    return impl_->unpacker.nonparsed_size() > 0;
}

namespace {

msgpack::object_handle NextDocument(msgpack::unpacker& unpacker, bool& got) {
    msgpack::object_handle handle;
    try {
        got = unpacker.next(handle);
    } catch (const std::exception& e) {
        throw ERpcError(std::string("Malformed message: ") + e.what());
    }
    return handle;
}

uint32_t ReadId(const msgpack::object& o) {
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > UINT32_MAX)
        throw ERpcError("Malformed message: the id is not a 32-bit number");
    return static_cast<uint32_t>(o.via.u64);
}

}  // namespace

std::optional<TRpcRequest> TRpcStreamReader::NextRequest() {
    BadId.reset();
    bool got = false;
    msgpack::object_handle handle = NextDocument(impl_->unpacker, got);
    if (!got) return std::nullopt;
    const msgpack::object& o = handle.get();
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
        for (uint32_t i = 0; i < e[3].via.array.size; ++i)
            r.Params.push_back(UnpackVariant(e[3].via.array.ptr[i]));
    } catch (const Exception& ex) {
        throw ERpcError("Malformed request: " + ex.Message());
    }
    BadId.reset();
    return r;
}

std::optional<TRpcResponse> TRpcStreamReader::NextResponse() {
    bool got = false;
    msgpack::object_handle handle = NextDocument(impl_->unpacker, got);
    if (!got) return std::nullopt;
    const msgpack::object& o = handle.get();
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
