// The wire of application servers: msgpack-rpc over TCP. A request is [0, id, method, params],
// a response [1, id, error, result] with error nil on success or the failure's message text.
// Three methods:
//   open    [program identifier]                      -> object handle (int)
//   invoke  [handle, member, [arguments], kind?]      -> [result, [arguments after the call]]
//           kind (optional): 0 method (default), 1 property get, 2 property put (the value is
//           the last argument); out and by-reference arguments come back in the second element
//   close   [handle]                                  -> nil
// Values are variants in the msgpack form of platform/db/packet.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <msgpack/sbuffer.hpp>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace kz {

KZ_EXCEPTION_CLASS(ERpcError, Exception);

constexpr size_t kDefaultMaxFrame = 64u << 20;

// The decoding budget of a message of maxFrame bytes: values in all (the elements of every
// array and map, nested ones and those inside array values included, each counting once, and
// each container counting kRpcContainerCost more for what it allocates). Each decoded value
// costs a few dozen bytes, so this keeps a hostile message's memory within a small multiple of
// the frame limit however it is shaped.
constexpr size_t kRpcContainerCost = 4;
constexpr size_t DefaultMaxElements(size_t maxFrame) {
    return maxFrame / 4 + 1024;
}

struct TRpcRequest {
    uint32_t Id = 0;
    std::string Method;
    std::vector<Variant> Params;
};

struct TRpcResponse {
    uint32_t Id = 0;
    std::optional<std::string> Error;  // set when the call failed
    Variant Result;
};

std::string EncodeRequest(const TRpcRequest& request);
std::string EncodeResponse(const TRpcResponse& response);
// Appends the response to out, the buffer that is written: the result is packed in place,
// without an intermediate copy.
void EncodeResponse(msgpack::sbuffer& out, const TRpcResponse& response);

// Incremental reader of a byte stream of msgpack documents. Feed bytes as they arrive and take
// whole documents out; ERpcError when the stream is damaged, or a document grows past maxFrame
// bytes (however many pieces it arrives in) or holds more than maxElements values (see
// DefaultMaxElements; 0 takes that default). A document is framed and its values counted
// before anything is decoded, so a refused one never costs more than its bytes.
class TRpcStreamReader {
  public:
    explicit TRpcStreamReader(size_t maxFrame = kDefaultMaxFrame, size_t maxElements = 0);
    ~TRpcStreamReader();
    TRpcStreamReader(const TRpcStreamReader&) = delete;
    TRpcStreamReader& operator=(const TRpcStreamReader&) = delete;

    void Feed(const char* data, size_t size);
    // The next complete request (server side) or response (client side), if one is buffered.
    // A document that is well formed msgpack but not a request raises ERpcError with Id set
    // in BadId (when it could be read) so that the server can answer it.
    std::optional<TRpcRequest> NextRequest();
    std::optional<TRpcResponse> NextResponse();
    // True while part of a document is buffered.
    bool HasPartial() const;
    // The position in the stream of the first byte of the buffered partial document: it
    // changes when another document begins.
    uint64_t PartialStart() const;
    std::optional<uint32_t> BadId;

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace kz
