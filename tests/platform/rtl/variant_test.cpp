// Variant storage, conversions, arrays and comparison.
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

TEST(Variant, TypesOfConstructedValues) {
    struct Row {
        const char* name;
        Variant v;
        VarType type;
    };
    // A plain text literal gives OleStr, while an AnsiString with a code page gives String.
    const Row rows[] = {
        {"empty", Variant(), VarType::Empty},
        {"null", Variant::Null(), VarType::Null},
        {"smallint", Variant(int16_t{3}), VarType::SmallInt},
        {"integer", Variant(3), VarType::Integer},
        {"int64", Variant(int64_t{3}), VarType::Int64},
        {"double", Variant(2.5), VarType::Double},
        {"currency", Variant(Currency{25000}), VarType::Currency},
        {"boolean", Variant(true), VarType::Boolean},
        {"wide string", Variant("abc"), VarType::OleStr},
        {"byte string", Variant(AnsiString{"abc", 936}), VarType::String},
        {"date", Variant::Date(45000), VarType::Date},
        {"error", Variant::Error(5), VarType::Error},
        {"array", VarArrayOf({1, 2}), VarType::Array},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.v.Type(), r.type) << r.name;
    EXPECT_EQ(VarArrayOf({1}).TypeCode(), 0x200C);
}

TEST(Variant, ConversionsFollowAutomationRules) {
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // halves round to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.5).AsInteger(), -2);
    // Text is trimmed and parsed before converting, so "12.7" rounds to 13.
    EXPECT_EQ(Variant(" 42 ").AsInteger(), 42);
    EXPECT_EQ(Variant("12.7").AsInteger(), 13);
    // true converts to -1.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(true).AsWordBool(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    // Currency holds the value times 10000 (see scaled below), so 25000 is 2.5 and rounds to even,
    // giving 2, and 35000 is 3.5, giving 4.
    EXPECT_EQ(Variant(Currency{25000}).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency{35000}).AsInteger(), 4);
    EXPECT_DOUBLE_EQ(Variant("1.5e2").AsDouble(), 150.0);
    EXPECT_EQ(Variant(0.1).AsString(), "0.1");
    EXPECT_EQ(Variant(int64_t{-7}).AsString(), "-7");
    EXPECT_EQ(Variant(false).AsString(), "False");
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_TRUE(Variant("TRUE").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_TRUE(Variant(0.5).AsBoolean());
    // 1.23456 × 10000 = 12345.6, which rounds to 12346.
    EXPECT_EQ(Variant(1.23456).AsCurrency().scaled, 12346);
    EXPECT_DOUBLE_EQ(Variant::Date(1.5).AsDouble(), 1.5);
    // VarToStr gives "" for Null, even though AsString on Null raises (see the next test).
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_EQ(VarToStrDef(Variant(), "x"), "x");
}

TEST(Variant, ImpossibleConversionsRaiseWithTheTypes) {
    struct Row {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Row rows[] = {
        {"null to integer", [] { (void)Variant::Null().AsInteger(); },
         "Could not convert variant of type (Null) into type (Integer)"},
        {"null to text", [] { (void)Variant::Null().AsString(); },
         "Could not convert variant of type (Null) into type (OleStr)"},
        {"text to double", [] { (void)Variant("abc").AsDouble(); },
         "Could not convert variant of type (OleStr) into type (Double)"},
        {"array to text", [] { (void)VarArrayOf({1}).AsString(); },
         "Could not convert variant of type (Array) into type (OleStr)"},
        {"overflow", [] { (void)Variant(1e20).AsInteger(); },
         "Overflow while converting variant of type (Double) into type (Integer)"},
        {"nan to integer", [] { (void)Variant(std::nan("")).AsInt64(); },
         "Overflow while converting variant of type (Double) into type (Int64)"},
    };
    // Each failure raises EVariantError whose message names both the source and target types; text
    // reports as OleStr. Out-of-range doubles and NaN report an overflow instead of a failed
    // conversion.
    for (const Row& r : rows) {
        try {
            r.call();
            ADD_FAILURE() << r.name << ": no error";
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), r.message) << r.name;
        }
    }
}

TEST(Variant, ByteStringsDecodeFromTheirCodePage) {
    Variant gb(AnsiString{"\xB9\xFA", 936});
    Variant big5(AnsiString{"\xB0\xEA", 950});
    EXPECT_EQ(gb.AsString(), "国");
    EXPECT_EQ(big5.AsString(), "國");
    // Converting the text to String gives the same bytes that gb was built from.
    EXPECT_EQ(VarAsType(Variant("国"), VarType::String).GetAnsi()->bytes, "\xB9\xFA");
}

TEST(Variant, TakeStringGivesWhatAsStringGives) {
    const Variant values[] = {Variant(std::string("信息笔数 and more than fifteen bytes")),
                              Variant(AnsiString{"\xB9\xFA", 936}), Variant(42), Variant(true),
                              Variant(2.5)};
    for (const Variant& value : values) {
        // TakeString runs on a copy so that value stays intact for the comparison.
        Variant copy = value;
        EXPECT_EQ(copy.TakeString(), value.AsString());
    }
    Variant null = Variant::Null();
    // Null cannot become a string, as with AsString.
    EXPECT_THROW(null.TakeString(), EVariantError);
}

TEST(Variant, ArraysHaveBoundsPerDimension) {
    // Bounds come in low/high pairs per dimension, so {0,1,0,2} is 2 by 3.
    Variant a = VarArrayCreate({0, 1, 0, 2});
    EXPECT_EQ(VarArrayDimCount(a), 2);
    EXPECT_EQ(VarArrayHighBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 2), 2);
    a.PutElement({1, 2}, Variant("x"));
    a.PutElement({0, 2}, Variant(7));
    EXPECT_EQ(a.GetElement({1, 2}).AsString(), "x");
    EXPECT_EQ(a.GetElement({0, 2}).AsInteger(), 7);
    // Elements that were never set are Empty.
    EXPECT_TRUE(a.GetElement({0, 0}).IsEmpty());
    // Index 2 is past the high bound 1, and {0} gives too few indices for two dimensions.
    EXPECT_THROW(a.GetElement({2, 0}), EVariantError);
    EXPECT_THROW(a.GetElement({0}), EVariantError);

    Variant b = VarArrayCreate({1, 3});
    EXPECT_EQ(VarArrayLowBound(b, 1), 1);
    // b's low bound is 1, so index 0 is out of range.
    EXPECT_THROW(b[0], EVariantError);
    b.PutElement({3}, Variant(3));
    // Redim moves only the high bound of the last dimension and keeps existing elements; shrinking
    // to 1 drops the rest.
    VarArrayRedim(b, 5);
    EXPECT_EQ(b[3].AsInteger(), 3);
    EXPECT_EQ(VarArrayHighBound(b, 1), 5);
    VarArrayRedim(b, 1);
    EXPECT_EQ(VarArrayHighBound(b, 1), 1);
}

TEST(Variant, ArraysAreCopiedOnWrite) {
    Variant a = VarArrayOf({1, VarArrayOf({"nested"})});
    Variant b = a;
    // b shares a's elements until this write; after it, a still holds 1.
    b.PutElement({0}, Variant(99));
    EXPECT_EQ(a[0].AsInteger(), 1);
    EXPECT_EQ(b[0].AsInteger(), 99);
    EXPECT_EQ(a[1][0].AsString(), "nested");
}

TEST(Variant, RedimOfTwoDimensionsKeepsRows) {
    Variant a = VarArrayCreate({0, 1, 0, 0});
    a.PutElement({0, 0}, Variant("h0"));
    a.PutElement({1, 0}, Variant(211));
    // Redim grows the second dimension from high bound 0 to 1, and the row values already set stay
    // at their places.
    VarArrayRedim(a, 1);
    a.PutElement({0, 1}, Variant("h1"));
    EXPECT_EQ(a.GetElement({0, 0}).AsString(), "h0");
    EXPECT_EQ(a.GetElement({1, 0}).AsInteger(), 211);
    EXPECT_TRUE(a.GetElement({1, 1}).IsEmpty());
}

TEST(Variant, Comparison) {
    // Equality converts between numbers and numeric text, and strings compare with case. Null
    // equals Null but not Empty, and Empty compares below -5.
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant("10") == Variant(10));
    EXPECT_FALSE(Variant("a") == Variant("A"));
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant());
    EXPECT_LT(VarCompare(Variant(), Variant(-5)), 0);
    // Numbers compare as numbers, so 2 is less than 10.
    EXPECT_LT(VarCompare(Variant(2), Variant(10)), 0);
    EXPECT_GT(VarCompare(Variant("b"), Variant("a")), 0);
    EXPECT_TRUE(VarArrayOf({1, "a"}) == VarArrayOf({1, "a"}));
    EXPECT_FALSE(VarArrayOf({1, "a"}) == VarArrayOf({1, "b"}));
    // Same also requires the same type, so Integer 1 differs from Int64 1.
    EXPECT_FALSE(Variant(1).Same(Variant(int64_t{1})));
}

}  // namespace
}  // namespace kz
