// Data packets, deltas and update-error packets: the msgpack documents a client data set and a
// provider exchange, and the msgpack form of variants they are built from.
//
// Variants. Null is nil; Booleans are bool; integers of every width are int; Single is float32,
// Double float64; wide strings are str (UTF-8); a byte string with code page CP_BYTES is bin; a
// one-dimensional array with lower bound 0 is a plain array. The rest are extension types:
//   0 Empty          no payload
//   1 Date           8 bytes: the TDateTime as a big-endian IEEE double
//   2 Currency       8 bytes: the amount times 10000 as a big-endian int64
//   3 byte string    2 bytes big-endian code page, then the bytes
//   4 Error          4 bytes: the code as a big-endian int32
//   5 array          a msgpack document [[low, high] per dimension, [elements...]], elements
//                    in storage order (the last dimension runs fastest)
// Automation objects cannot travel in a packet.
//
// Data packet. A map:
//   "version"  1 (kPacketVersion); another version is refused.
//   "fields"   array of field maps: "name" (str), "type" (str, FieldTypeName), "size" (int),
//              and optional "precision" (int), "required", "readonly", "hidden", "key" (bool),
//              "fields" (the field maps of a nested data set, type "dataset").
//   "rows"     array of rows; a row is an array with one variant per field in field order,
//              typed as the field is (a date field holds a Date, a BCD field a Currency, a blob
//              bin). A nested data-set cell is nil or a nested map holding "rows" and, when it
//              carries changes, "status" and "original".
//   "status"   optional array, one TUpdateStatus number per row (0 unmodified, 1 modified,
//              2 inserted, 3 deleted); absent means all unmodified.
//   "original" optional array, one entry per row: nil, or the row as it was fetched (for
//              modified rows, and for deleted rows that were modified first).
// A delta is a data packet holding only the changed rows with their "status" and "original";
// rows whose only changes are nested ones have status 0. The "rows" of a deleted row are its
// values at the time of deletion.
//
// Update-error packet (what AS_ApplyUpdates returns): a map with "version", "applied" (false
// when the provider rolled the whole apply back) and "errors": an array of maps with "row"
// (index into the delta's rows), "kind" (TUpdateKind number), "message", "code" (int),
// "context" (str) and, when the server still holds the record, "current" (its values in field
// order).
//
// A packet that is not of this form raises EDatabaseError "Damaged data packet: ..." and
// nothing of it is loaded. In a Variant a packet travels as a byte string (CP_BYTES).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"
#include "platform/db/field_defs.h"
#include "platform/db/record_store.h"
#include "platform/rtl/variant.h"

namespace kz {

constexpr int kPacketVersion = 1;

enum class TVariantExt : int8_t {
    Empty = 0,
    Date = 1,
    Currency = 2,
    AnsiString = 3,
    Error = 4,
    Array = 5
};

// A variant alone as a msgpack document, and back (EDatabaseError when damaged).
std::string EncodeVariant(const Variant& v);
Variant DecodeVariant(std::string_view bytes);

// Records of a store as a data packet: the given slots in order, with their change-log state
// when withLog is set.
std::string EncodeDataPacket(const TRecordStore& store, const std::vector<uint32_t>& slots,
                             bool withLog);
// The changed records of a store as a delta. slots receives, per delta row, the slot it came
// from, so that errors can be matched back to records.
std::string EncodeDelta(const TRecordStore& store, std::vector<uint32_t>* slots = nullptr);
// A packet into a new store: its records in packet order, with their change-log state.
std::unique_ptr<TRecordStore> DecodeDataPacket(std::string_view bytes);
// Appends the rows of a packet to a store whose fields it must match; all or nothing.
int AppendDataPacket(TRecordStore& store, std::string_view bytes);

// Builds a data packet row by row (the provider's way: rows come from a query cursor).
class TPacketWriter {
  public:
    explicit TPacketWriter(const TFieldDefs& defs);
    ~TPacketWriter();
    void AddRow(const std::vector<Variant>& values);
    int RowCount() const { return rows_; }
    // The bytes of the rows written so far.
    size_t Size() const;
    std::string Finish();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TFieldDefs defs_;
    int rows_ = 0;
};

struct TUpdateError {
    int Row = -1;
    TUpdateKind Kind = TUpdateKind::ukModify;
    std::string Message;
    int ErrorCode = 0;
    std::string Context;
    bool HasCurrent = false;
    std::vector<Variant> Current;
};

struct TUpdateResult {
    bool Applied = true;
    std::vector<TUpdateError> Errors;
};

std::string EncodeUpdateErrors(const TUpdateResult& result);
TUpdateResult DecodeUpdateErrors(std::string_view bytes);

// A packet inside a Variant (a CP_BYTES byte string) and back; EDatabaseError when the variant
// holds no packet.
Variant PacketToVariant(std::string bytes);
const std::string& PacketFromVariant(const Variant& v);

}  // namespace kz
