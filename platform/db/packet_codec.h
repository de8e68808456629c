// The msgpack level of packets: packing and unpacking variants and record cells. For the
// transport and the packet code; everyone else uses packet.h.
#pragma once

#include <msgpack.hpp>

#include <string>
#include <string_view>

#include "platform/db/packet.h"

namespace kz {

using TPacker = msgpack::packer<msgpack::sbuffer>;

// Raises EDatabaseError for an automation object.
void PackVariant(TPacker& pk, const Variant& v);
// Raises EDatabaseError "Damaged data packet: ..." for anything the encoding does not produce.
Variant UnpackVariant(const msgpack::object& o, int depth = 0);

// One cell of a record, typed as its column. (Reading goes straight from the bytes into a store:
// DecodeDataPacket and AppendDataPacket.)
void PackCell(TPacker& pk, const TRecordStore& store, uint32_t slot, int col);

// Parses a whole document with limits that keep a damaged one from asking for more memory
// than its size can justify; every parser failure becomes EDatabaseError.
msgpack::object_handle UnpackDocument(std::string_view bytes);

[[noreturn]] void PacketDamaged(const std::string& what);

// The value of key in a msgpack map, or nullptr.
const msgpack::object* MapFind(const msgpack::object& map, std::string_view key);

constexpr int kMaxPacketDepth = 32;

}  // namespace kz
