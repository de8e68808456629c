// Arbitrary bytes as a delta, an update-error packet and a variant: every decoder either
// raises EDatabaseError or yields something whose encoding reads back to the same encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/db/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::unique_ptr<kz::TRecordStore> delta = kz::DecodeDataPacket(bytes);
        std::string out = kz::EncodeDelta(*delta);
        std::unique_ptr<kz::TRecordStore> back = kz::DecodeDataPacket(out);
        if (back->ChangeCount() != delta->ChangeCount()) std::abort();
        delta->MergeChangeLog();
        back->CancelUpdates();
    } catch (const kz::EDatabaseError&) {
    }
    try {
        kz::TUpdateResult r = kz::DecodeUpdateErrors(bytes);
        kz::TUpdateResult again = kz::DecodeUpdateErrors(kz::EncodeUpdateErrors(r));
        if (again.Errors.size() != r.Errors.size() || again.Applied != r.Applied) std::abort();
    } catch (const kz::EDatabaseError&) {
    }
    try {
        kz::Variant v = kz::DecodeVariant(bytes);
        std::string once = kz::EncodeVariant(v);
        if (kz::EncodeVariant(kz::DecodeVariant(once)) != once) std::abort();
    } catch (const kz::EDatabaseError&) {
    }
    return 0;
}
