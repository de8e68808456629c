// Arbitrary bytes as the stream a server reads: fed whole or in pieces of sizes taken from the
// input, the reader must give the same requests, fail in the same place, and never crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/midas/rpc_message.h"

namespace {

// What a reader makes of the stream: each request re-encoded, each answerable failure's id,
// and whether the stream ended damaged.
std::vector<std::string> Read(const std::string& stream, const std::vector<size_t>& pieces) {
    kz::TRpcStreamReader reader(2048);
    std::vector<std::string> seen;
    size_t k = 0;
    for (size_t at = 0; at < stream.size();) {
        size_t n = pieces.empty() ? stream.size() : pieces[k++ % pieces.size()];
        if (n > stream.size() - at) n = stream.size() - at;
        reader.Feed(stream.data() + at, n);
        at += n;
        while (true) {
            try {
                auto request = reader.NextRequest();
                if (!request) break;
                seen.push_back(kz::EncodeRequest(*request));
            } catch (const kz::ERpcError&) {
                if (!reader.BadId) {
                    seen.push_back("damaged");
                    return seen;
                }
                seen.push_back("failed " + std::to_string(*reader.BadId));
            }
        }
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first bytes give the piece sizes (1 to 16), up to the first zero.
    std::vector<size_t> pieces;
    size_t i = 0;
    for (; i < size && i < 8 && data[i] != 0; ++i)
        pieces.push_back(1 + data[i] % 16);
    std::string stream(reinterpret_cast<const char*>(data) + i, size - i);
    if (pieces.empty()) pieces.push_back(1);
    if (Read(stream, {}) != Read(stream, pieces)) std::abort();
    return 0;
}
