// Reading data packets into a client data set: every msgpack encoding a value may come in, the
// parts of a packet in any order, and damaged packets refused with a clean error.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/db/packet_codec.h"
#include "platform/rtl/codepage.h"
#include "tests/platform/db/db_test_support.h"

namespace kz::test {
namespace {

using Packing = std::function<void(TPacker&)>;

// Runs f against a fresh msgpack buffer and returns the bytes written.
std::string Pack(const Packing& f) {
    msgpack::sbuffer b;
    TPacker pk(b);
    f(pk);
    return std::string(b.data(), b.size());
}

// Writes a msgpack str header and body, so texts of any length take the str form their size calls
// for.
void Str(TPacker& pk, std::string_view s) {
    pk.pack_str(static_cast<uint32_t>(s.size()));
    pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

// A field definition as a map of exactly name, type and size, with size always 0.
void Field(TPacker& pk, std::string_view name, std::string_view type) {
    pk.pack_map(3);
    Str(pk, "name");
    Str(pk, name);
    Str(pk, "type");
    Str(pk, type);
    Str(pk, "size");
    pk.pack(0);
}

// A packet with one field "V" of the given type and one row holding the packed cell.
std::string OneCell(std::string_view type, const Packing& cell) {
    // The cell is packed last, so it forms the final bytes of the packet.
    return Pack([&](TPacker& pk) {
        pk.pack_map(3);
        Str(pk, "version");
        pk.pack(1);
        Str(pk, "fields");
        pk.pack_array(1);
        Field(pk, "V", type);
        Str(pk, "rows");
        pk.pack_array(1);
        pk.pack_array(1);
        cell(pk);
    });
}

// Writes an ext value with the given TVariantExt tag and the payload unchanged, which lets tests
// give payloads of the wrong size.
void Ext(TPacker& pk, TVariantExt type, std::string_view payload) {
    pk.pack_ext(payload.size(), static_cast<int8_t>(type));
    pk.pack_ext_body(payload.data(), static_cast<uint32_t>(payload.size()));
}

TEST(PacketLoadTest, EveryEncodingOfAValueReachesItsColumn) {
    struct Case {
        const char* name;
        const char* type;
        std::string cellBytes;  // the cell as raw msgpack
        Variant want;
    };
    // Builds raw cell bytes with the packer, for encodings awkward to write as literals.
    auto bytes = [](const Packing& f) { return Pack(f); };
    std::string longText(300, 'x'), hugeText(70000, 'y');
    // float32 1.5 reads back as the double 1.5. Integers and doubles convert into the column's
    // type: a double 2.5 in a bcd column gives Currency{25000}, a scale of four decimals. A text
    // with a code page comes back as plain "abc", and a nil cell gives a null in any column type.
    std::vector<Case> cases = {
        {"positive fixint", "largeint", "\x05", Variant(int64_t{5})},
        {"uint8", "largeint", "\xcc\xc8", Variant(int64_t{200})},
        {"uint16", "largeint", std::string("\xcd\xea\x60", 3), Variant(int64_t{60000})},
        {"uint32", "largeint", std::string("\xce\x80\x00\x00\x00", 5),
         Variant(int64_t{2147483648})},
        {"uint64", "largeint", std::string("\xcf\x00\x00\x01\x00\x00\x00\x00\x00", 9),
         Variant(int64_t{1} << 40)},
        {"negative fixint", "largeint", "\xfd", Variant(int64_t{-3})},
        {"int8", "largeint", "\xd0\x9c", Variant(int64_t{-100})},
        {"int16 holding a positive value", "largeint", std::string("\xd1\x01\x2c", 3),
         Variant(int64_t{300})},
        {"int32", "largeint", std::string("\xd2\xff\xfe\x79\x60", 5), Variant(int64_t{-100000})},
        {"int64", "largeint", std::string("\xd3\xff\xff\xff\x00\x00\x00\x00\x00", 9),
         Variant(-(int64_t{1} << 40))},
        {"smallint", "smallint", std::string("\xd1\x80\x00", 3), Variant(int16_t{-32768})},
        {"float64", "float", bytes([](TPacker& pk) { pk.pack_double(0.1); }), Variant(0.1)},
        {"float32", "float", bytes([](TPacker& pk) { pk.pack_float(1.5f); }), Variant(1.5)},
        {"integer into a float", "float", "\xf9", Variant(-7.0)},
        {"date", "date", bytes([](TPacker& pk) { PackVariant(pk, Variant::Date(45000.5)); }),
         Variant::Date(45000.5)},
        {"currency", "bcd", bytes([](TPacker& pk) { PackVariant(pk, Variant(Currency{12345})); }),
         Variant(Currency{12345})},
        {"integer into a currency", "bcd", "\x03", Variant(Currency{30000})},
        {"double into a currency", "bcd", bytes([](TPacker& pk) { pk.pack_double(2.5); }),
         Variant(Currency{25000})},
        {"true", "boolean", "\xc3", Variant(true)},
        {"false", "boolean", "\xc2", Variant(false)},
        {"fixstr", "string",
         "\xa3"
         "abc",
         Variant("abc")},
        {"str16", "string", bytes([&](TPacker& pk) { Str(pk, longText); }), Variant(longText)},
        {"str32", "memo", bytes([&](TPacker& pk) { Str(pk, hugeText); }), Variant(hugeText)},
        {"empty text", "string", "\xa0", Variant("")},
        {"text in a code page", "string", bytes([](TPacker& pk) {
             PackVariant(pk, Variant(AnsiString{"abc", CP_GB}));
         }),
         Variant("abc")},
        {"bytes", "blob", bytes([](TPacker& pk) {
             pk.pack_bin(3);
             pk.pack_bin_body("\x00\x01\x02", 3);
         }),
         Variant(AnsiString{std::string("\x00\x01\x02", 3), CP_BYTES})},
        {"null", "integer", "\xc0", Variant::Null()},
    };
    for (const Case& c : cases) {
        // The packet is built with a placeholder nil cell so OneCell writes a valid frame, and the
        // case's bytes are then spliced in its place.
        std::string packet = OneCell(c.type, [&](TPacker& pk) {
            pk.pack_nil();  // stands for the cell; replaced below
        });
        // The cell is the last byte (the nil) of the packet.
        packet.pop_back();
        // Since the cell is the final value, the case's bytes become the whole of the only row's
        // only cell.
        packet += c.cellBytes;
        DataSetPtr ds(new TClientDataSet(nullptr));
        try {
            // A load error is reported for its case, and the loop goes on with the next.
            ds->SetDataPacket(packet);
        } catch (const Exception& e) {
            ADD_FAILURE() << c.name << ": " << e.Message();
            continue;
        }
        ASSERT_EQ(ds->RecordCount(), 1) << c.name;
        Variant got = ds->FieldByName("V")->Value();
        // Nullness is compared first because a null want is not compared by value.
        EXPECT_EQ(got.IsNull(), c.want.IsNull()) << c.name;
        if (!c.want.IsNull()) {
            EXPECT_TRUE(got == c.want) << c.name << ": " << got.AsString();
        }
        // What loads writes out the same way again.
        DataSetPtr copy(new TClientDataSet(nullptr));
        // The round trip compares two packets the writer produced, not the input, since inputs use
        // encodings such as uint8 or float32 that the writer need not choose.
        copy->SetDataPacket(ds->DataPacket());
        EXPECT_EQ(copy->DataPacket(), ds->DataPacket()) << c.name;
    }
}

// A packet whose parts come in another order than the writer's, with keys it does not know:
// rows before their field definitions, original values before the row states.
TEST(PacketLoadTest, ThePartsOfAPacketMayComeInAnyOrder) {
    std::string packet = Pack([](TPacker& pk) {
        // Eight top-level entries: the non-text key, rows, original, extra, status, fields,
        // version, and a repeated rows.
        pk.pack_map(8);
        pk.pack(7);  // a key that is not a text
        pk.pack_array(1);
        // This value is skipped along with its key.
        pk.pack_map(0);
        Str(pk, "rows");
        // Rows arrive before the fields that declare ID an integer and NAME a text.
        pk.pack_array(3);
        for (int id : {1, 2, 3}) {
            pk.pack_array(2);
            pk.pack(id);
            Str(pk, "v" + std::to_string(id));
        }
        Str(pk, "original");
        pk.pack_array(3);
        // One entry per row: null for rows 1 and 3, and row 2's old values.
        pk.pack_nil();
        pk.pack_array(2);
        pk.pack(2);
        Str(pk, "old");
        pk.pack_nil();
        Str(pk, "extra");
        // An unknown key; the "rows" inside its map is not the top-level key.
        pk.pack_map(1);
        Str(pk, "rows");
        pk.pack(false);
        Str(pk, "status");
        pk.pack_array(3);
        // States 0, 1 and 2 for rows 1, 2 and 3; only rows 2 and 3 count as changes, giving
        // ChangeCount 2.
        pk.pack(0);
        pk.pack(1);
        pk.pack(2);
        Str(pk, "fields");
        pk.pack_array(2);
        Field(pk, "ID", "integer");
        Field(pk, "NAME", "string");
        Str(pk, "version");
        pk.pack(1);
        Str(pk, "rows");  // only the first of repeated keys counts
        pk.pack(false);
    });
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->SetDataPacket(packet);
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"v1", "v2", "v3"}));
    EXPECT_EQ(ds->ChangeCount(), 2);
    ds->Locate("ID", Variant(2));
    EXPECT_EQ(ds->UpdateStatus(), TUpdateStatus::usModified);
    EXPECT_EQ(ds->FieldByName("NAME")->OldValue().AsString(), "old");
    ds->CancelUpdates();
    // CancelUpdates restores row 2 to "old" and removes row 3, whose state 2 marks it as added.
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"v1", "old"}));
}

// A packet holding every field type, nested records and a change log.
std::string RichPacket() {
    // Three records are posted and merged to form the base; the first is then edited and the last
    // deleted, leaving two visible records and two logged changes.
    DataSetPtr ds(new TClientDataSet(nullptr));
    TFieldDefs& defs = ds->FieldDefs();
    defs.Add("I", TFieldType::ftInteger);
    defs.Add("S", TFieldType::ftSmallint);
    defs.Add("L", TFieldType::ftLargeint);
    defs.Add("F", TFieldType::ftFloat);
    defs.Add("C", TFieldType::ftBCD, 4);
    defs.Add("D", TFieldType::ftDateTime);
    defs.Add("B", TFieldType::ftBoolean);
    defs.Add("T", TFieldType::ftString, 20);
    defs.Add("M", TFieldType::ftMemo);
    defs.Add("Y", TFieldType::ftBlob);
    TFieldDef& nested = defs.Add("N", TFieldType::ftDataSet);
    nested.ChildDefs().Add("K", TFieldType::ftInteger);
    nested.ChildDefs().Add("W", TFieldType::ftString, 10);
    ds->CreateDataSet();
    for (int i = 0; i < 3; ++i) {
        ds->Append();
        ds->FieldByName("I")->SetAsInteger(-i * 70000);
        ds->FieldByName("S")->SetAsInteger(i * 100);
        ds->FieldByName("L")->SetValue(Variant(int64_t{1} << (20 + i * 10)));
        ds->FieldByName("F")->SetAsFloat(i / 3.0);
        ds->FieldByName("C")->SetValue(Variant(Currency{i * 12345}));
        ds->FieldByName("D")->SetAsDateTime(45000.25 + i);
        ds->FieldByName("B")->SetAsBoolean(i % 2 == 0);
        ds->FieldByName("T")->SetAsString("text " + std::to_string(i));
        if (i != 1) ds->FieldByName("M")->SetAsString(std::string(40 + i, 'm'));
        ds->FieldByName("Y")->SetValue(Variant(AnsiString{std::string("\x00\xff", 2), CP_BYTES}));
        ds->Post();
    }
    // Merging here makes the later edit and delete the only changes in the packet.
    ds->MergeChangeLog();
    ds->First();
    ds->Edit();
    ds->FieldByName("T")->SetAsString("changed");
    ds->Post();
    ds->Last();
    ds->Delete();
    return ds->DataPacket();
}

TEST(PacketLoadTest, APacketWithEveryFieldTypeRoundTrips) {
    std::string packet = RichPacket();
    DataSetPtr ds(new TClientDataSet(nullptr));
    ds->SetDataPacket(packet);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->ChangeCount(), 2);
    // The reloaded data set writes the very same bytes back, change log included.
    EXPECT_EQ(ds->DataPacket(), packet);
    // The first record's T was changed, so its old value is the merged "text 0".
    EXPECT_EQ(ds->FieldByName("T")->OldValue().AsString(), "text 0");
    ds->Next();
    // With the third record deleted, Next reaches the i = 1 record, whose memo was never set.
    EXPECT_TRUE(ds->FieldByName("M")->IsNull());
    EXPECT_EQ(ds->FieldByName("I")->AsInteger(), -70000);
}

TEST(PacketLoadTest, EveryTruncationOfAPacketIsRefusedAndNothingIsLoaded) {
    std::string packet = RichPacket();
    // The data set holds one record that a refused load must leave in place.
    DataSetPtr ds = MakePeople();
    AddPerson(*ds, 1, "Ann", "Rome", 10);
    // Every prefix from empty up to one byte short is tried, and each must fail with the "Damaged
    // data packet" prefix.
    for (size_t n = 0; n < packet.size(); ++n) {
        try {
            ds->SetDataPacket(std::string_view(packet).substr(0, n));
            ADD_FAILURE() << "a packet cut after " << n << " bytes loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().rfind("Damaged data packet", 0), 0u) << n << ": " << e.Message();
        }
    }
    // After all the failed loads the original record is still the only one.
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"Ann"}));
}

TEST(PacketLoadTest, DamagedPacketsRaiseACleanError) {
    // Writes the start of a top map whose entries count the pairs the caller completes, two of
    // them being version and fields with one integer field A.
    auto top = [](uint32_t entries) {
        return [entries](TPacker& pk) {
            pk.pack_map(entries);
            Str(pk, "version");
            pk.pack(1);
            Str(pk, "fields");
            pk.pack_array(1);
            Field(pk, "A", "integer");
        };
    };
    // Appends a rows entry with one single-cell row per id.
    auto rows = [](TPacker& pk, std::initializer_list<int> ids) {
        Str(pk, "rows");
        pk.pack_array(static_cast<uint32_t>(ids.size()));
        for (int id : ids) {
            pk.pack_array(1);
            pk.pack(id);
        }
    };
    // Forty levels of dataset fields, each map's last value being the next level's fields array,
    // closed by an empty array at the bottom.
    std::string deep = Pack([&](TPacker& pk) {
        pk.pack_map(3);
        Str(pk, "version");
        pk.pack(1);
        Str(pk, "fields");
        for (int level = 0; level < 40; ++level) {
            pk.pack_array(1);
            pk.pack_map(4);
            Str(pk, "name");
            Str(pk, "N");
            Str(pk, "type");
            Str(pk, "dataset");
            Str(pk, "size");
            pk.pack(0);
            Str(pk, "fields");
        }
        pk.pack_array(0);
        Str(pk, "rows");
        pk.pack_array(0);
    });
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // The expected messages are prefixes of the real ones, so any detail after them may vary; the
    // first three cases check only the general prefix.
    std::vector<Case> cases = {
        {"a byte that starts no value", "\xc1", "Damaged data packet"},
        {"an array longer than the document", std::string("\xdd\xff\xff\xff\xff\x01", 6),
         "Damaged data packet"},
        {"more rows than the bytes could hold", Pack([&](TPacker& pk) {
             top(3)(pk);
             Str(pk, "rows");
             // The count says 40 rows, but only 20 values follow.
             pk.pack_array(40);
             for (int i = 0; i < 20; ++i)
                 pk.pack_nil();
         }),
         "Damaged data packet"},
        {"a currency of the wrong size",
         OneCell("bcd", [](TPacker& pk) { Ext(pk, TVariantExt::Currency, "1234"); }),
         "Damaged data packet: bad extension value"},
        {"a currency beyond its range", OneCell("bcd", [](TPacker& pk) { pk.pack_double(1e300); }),
         "Damaged data packet: field 'V' holds a value it cannot take"},
        {"an integer beyond 64 bits",
         OneCell("largeint", [](TPacker& pk) { pk.pack(uint64_t{1} << 63); }),
         "Damaged data packet: field 'V' holds a value of the wrong type"},
        {"a date that is not 8 bytes",
         OneCell("date", [](TPacker& pk) { Ext(pk, TVariantExt::Date, "1234"); }),
         "Damaged data packet: field 'V' holds a value of the wrong type"},
        {"a text cell holding an array", OneCell("string", [](TPacker& pk) { pk.pack_array(0); }),
         "Damaged data packet: field 'V' holds a value of the wrong type"},
        {"a row status out of range", Pack([&](TPacker& pk) {
             top(4)(pk);
             rows(pk, {1});
             Str(pk, "status");
             pk.pack_array(1);
             // 4 is not a state the loader accepts.
             pk.pack(4);
         }),
         "Damaged data packet: a row status is out of range"},
        {"fewer states than rows", Pack([&](TPacker& pk) {
             top(4)(pk);
             rows(pk, {1, 2});
             Str(pk, "status");
             pk.pack_array(1);
             // One state for two rows.
             pk.pack(0);
         }),
         "Damaged data packet: \"status\" does not have one entry per row"},
        {"original values of an unchanged row", Pack([&](TPacker& pk) {
             top(5)(pk);
             rows(pk, {1});
             Str(pk, "status");
             pk.pack_array(1);
             pk.pack(0);
             Str(pk, "original");
             pk.pack_array(1);
             pk.pack_array(1);
             // Original values are given for a row whose state 0 means unchanged.
             pk.pack(9);
         }),
         "Damaged data packet: original values for a row that was not changed"},
        {"a modified row without original values", Pack([&](TPacker& pk) {
             top(4)(pk);
             rows(pk, {1});
             Str(pk, "status");
             pk.pack_array(1);
             // State 1, modified, needs an original entry, and there is none.
             pk.pack(1);
         }),
         "Damaged data packet: a modified row without its original values"},
        {"no version", Pack([&](TPacker& pk) {
             pk.pack_map(2);
             Str(pk, "fields");
             pk.pack_array(0);
             // Two entries, with version left out.
             rows(pk, {});
         }),
         "Damaged data packet: \"version\" is missing"},
        {"no rows", Pack([&](TPacker& pk) { top(2)(pk); }),
         "Damaged data packet: \"rows\" is missing"},
        {"a field without a type", Pack([&](TPacker& pk) {
             pk.pack_map(3);
             Str(pk, "version");
             pk.pack(1);
             Str(pk, "fields");
             pk.pack_array(1);
             // A field map with a name and no type.
             pk.pack_map(1);
             Str(pk, "name");
             Str(pk, "A");
             rows(pk, {});
         }),
         "Damaged data packet: a field type is missing"},
        {"field definitions nested too deeply", deep, "Damaged data packet: nested too deeply"},
        {"bytes after the document", Pack([&](TPacker& pk) {
             top(3)(pk);
             rows(pk, {1});
             // One value beyond the declared three entries.
             pk.pack_nil();
         }),
         "Damaged data packet: unexpected bytes after the document"},
    };
    DataSetPtr ds = MakePeople();
    AddPerson(*ds, 1, "Ann", "Rome", 10);
    // One data set takes every case in turn, so each refused load must leave its single record in
    // place.
    for (const Case& c : cases) {
        try {
            ds->SetDataPacket(c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message().substr(0, c.message.size()), c.message) << c.name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": not a database error: " << e.what();
        }
        EXPECT_EQ(ds->RecordCount(), 1) << c.name;
    }
}

TEST(PacketLoadTest, AppendingADamagedPacketAddsNoRecord) {
    DataSetPtr ds = MakePeople();
    AddPerson(*ds, 1, "Ann", "Rome", 10);
    // Merged so the log starts empty, which makes a partial append show in ChangeCount.
    ds->MergeChangeLog();
    DataSetPtr more = MakePeople();
    AddPerson(*more, 2, "Bob", "Oslo", 20);
    AddPerson(*more, 3, "Cid", "Pisa", 30);
    // good is a valid packet holding Bob and Cid.
    std::string good = more->DataPacket();
    // The second row's AMOUNT (the integer 30) becomes an empty text: found only after the
    // first row was read.
    std::string bad = good;
    size_t at = bad.rfind("Pisa");
    ASSERT_NE(at, std::string::npos);
    // The assert guards the splice: if the writer's layout changes, the test stops here instead of
    // overwriting some other byte.
    ASSERT_EQ(bad[at + 4], '\x1e');
    bad[at + 4] = '\xa0';
    // The whole append fails, and Bob from the first row is not kept either.
    EXPECT_THROW(ds->AppendData(PacketToVariant(bad), true), EDatabaseError);
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(ds->ChangeCount(), 0);
    // The intact packet then appends both rows after Ann.
    ds->AppendData(PacketToVariant(good), true);
    EXPECT_EQ(Column(*ds, "NAME"), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

}  // namespace
}  // namespace kz::test
