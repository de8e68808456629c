// Common routines: WHERE clauses built from ranges and value lists.
#include <gtest/gtest.h>

#include <string>

#include "framework/data/libstrs.h"
#include "platform/rtl/variant.h"

namespace kz {
namespace {

// startAtOne reads the low and high ends from positions 1 and 2 instead of 0 and 1. kind chooses
// how values are written: cvkText always quotes, while the number kinds write numbers bare.
// condition is the exact expected text, including its blanks.
struct RangeRow {
    const char* name;
    Variant value;
    bool startAtOne;
    int kind;
    const char* condition;
};

// condition starts as "stale" to show that every call overwrites it, leaving it empty when nothing
// is built. where starts empty, so it must either stay empty or become "Where " followed by the
// condition.
void CheckRange(const RangeRow& r) {
    SCOPED_TRACE(r.name);
    std::string where, condition = "stale";
    AddRangeCondition(where, "MC001", r.value, condition, r.startAtOne, r.kind);
    EXPECT_EQ(condition, r.condition);
    EXPECT_EQ(where, condition.empty() ? "" : "Where " + condition);
}

TEST(LibstrsConditions, TextRanges) {
    // Both ends give Between, and equal ends give '='. Only a low end gives ">= ", with a blank.
    // Only a high end also admits NULL rows. An empty text or a Null counts as a missing end, and
    // a single non-array value is taken as the low end.
    const RangeRow rows[] = {
        {"low and high", VarArrayOf({"A", "C"}), false, cvkText, " (MC001 Between 'A' and 'C') "},
        {"low and high equal", VarArrayOf({"A", "A"}), false, cvkText, " (MC001='A') "},
        {"only low", VarArrayOf({"A", ""}), false, cvkText, " (MC001>= 'A')"},
        {"only high", VarArrayOf({"", "C"}), false, cvkText, " (MC001<= 'C' OR MC001 IS NULL )"},
        {"Null low", VarArrayOf({Variant::Null(), "C"}), false, cvkText,
         " (MC001<= 'C' OR MC001 IS NULL )"},
        {"neither", VarArrayOf({"", ""}), false, cvkText, ""},
        {"single value is the low end", Variant("A"), false, cvkText, " (MC001>= 'A')"},
        {"Empty", Variant(), false, cvkText, ""},
        {"Null", Variant::Null(), false, cvkText, ""},
        {"starting at position 1", VarArrayOf({"X", "A", "C"}), true, cvkText,
         " (MC001 Between 'A' and 'C') "},
        {"position 1 without a high element", VarArrayOf({"X", "A"}), true, cvkText,
         " (MC001>= 'A')"},
        {"array of one element", VarArrayOf({"A"}), false, cvkText, " (MC001>= 'A')"},
        {"quotes are doubled", VarArrayOf({"O'Brien", "x'; DROP TABLE T;--"}), false, cvkText,
         " (MC001 Between 'O''Brien' and 'x''; DROP TABLE T;--') "},
        {"text values are not trimmed", VarArrayOf({" A", "C "}), false, cvkText,
         " (MC001 Between ' A' and 'C ') "},
        {"numbers as text", VarArrayOf({int32_t{1}, int32_t{5}}), false, cvkText,
         " (MC001 Between '1' and '5') "},
        {"Chinese text", VarArrayOf({"甲", "乙"}), false, cvkText,
         " (MC001 Between '甲' and '乙') "},
    };
    for (const RangeRow& r : rows)
        CheckRange(r);
}

TEST(LibstrsConditions, NumberRanges) {
    // Number values are trimmed and written bare only when they read as a decimal number. Anything
    // else, including "inf", "0x10", a column name or statement text, is quoted with its quotes
    // doubled, as in the text kind. The number form puts no blank after ">=".
    const RangeRow rows[] = {
        {"low and high", VarArrayOf({int32_t{1}, int32_t{5}}), false, cvkNumber,
         " (MC001 Between 1 and 5) "},
        {"second number kind", VarArrayOf({int32_t{1}, int32_t{5}}), false, cvkNumber2,
         " (MC001 Between 1 and 5) "},
        {"texts are trimmed", VarArrayOf({" 1 ", " 5 "}), false, cvkNumber,
         " (MC001 Between 1 and 5) "},
        {"equal after trimming", VarArrayOf({"5", " 5"}), false, cvkNumber, " (MC001=5) "},
        {"only low, no blank after the operator", Variant(int32_t{3}), false, cvkNumber,
         " (MC001>=3)"},
        {"only high", VarArrayOf({"", "7"}), false, cvkNumber, " (MC001<=7 OR MC001 IS NULL )"},
        {"blank low counts as missing", VarArrayOf({"  ", "7"}), false, cvkNumber2,
         " (MC001<=7 OR MC001 IS NULL )"},
        {"decimals and signs", VarArrayOf({"-1.5", "2.5e3"}), false, cvkNumber,
         " (MC001 Between -1.5 and 2.5e3) "},
        {"floating value", VarArrayOf({0.25, 2.5}), false, cvkNumber,
         " (MC001 Between 0.25 and 2.5) "},
        {"starting at position 1", VarArrayOf({int32_t{0}, int32_t{2}, int32_t{4}}), true,
         cvkNumber, " (MC001 Between 2 and 4) "},
        {"neither", VarArrayOf({"", ""}), false, cvkNumber, ""},
        {"Empty", Variant(), false, cvkNumber, ""},
        // A value that is not a number is quoted, so it can never become part of the statement.
        {"statement in the low value", VarArrayOf({"1) OR (1=1", "5"}), false, cvkNumber,
         " (MC001 Between '1) OR (1=1' and 5) "},
        {"statement in the high value", VarArrayOf({"", "0; DELETE FROM T"}), false, cvkNumber,
         " (MC001<='0; DELETE FROM T' OR MC001 IS NULL )"},
        {"quote in a non-number", Variant("1' OR '1'='1"), false, cvkNumber2,
         " (MC001>='1'' OR ''1''=''1')"},
        {"column name instead of a number", Variant("MC002"), false, cvkNumber,
         " (MC001>='MC002')"},
        {"infinity spelled out", Variant("inf"), false, cvkNumber, " (MC001>='inf')"},
        {"hexadecimal spelling", Variant("0x10"), false, cvkNumber, " (MC001>='0x10')"},
    };
    for (const RangeRow& r : rows)
        CheckRange(r);
}

TEST(LibstrsConditions, OtherValueKindsBuildNothing) {
    // Kinds other than cvkText, cvkNumber and cvkNumber2 clear condition and leave where exactly
    // as it was.
    for (int kind : {0, 4, -1}) {
        SCOPED_TRACE(kind);
        std::string where = "Where X=1", condition = "stale";
        AddRangeCondition(where, "F", VarArrayOf({"A", "C"}), condition, false, kind);
        EXPECT_EQ(condition, "");
        EXPECT_EQ(where, "Where X=1");
    }
}

TEST(LibstrsConditions, ConditionsAreJoinedWithAnd) {
    std::string where, condition;
    AddRangeCondition(where, "MC001", VarArrayOf({"A", "C"}), condition, false, cvkText);
    AddRangeCondition(where, "MC002", VarArrayOf({int32_t{1}, int32_t{1}}), condition, false,
                      cvkNumber);
    // The second condition is appended after " and ", and "Where " appears only once. The doubled
    // blanks come from the range conditions' own leading and trailing blanks.
    EXPECT_EQ(where, "Where  (MC001 Between 'A' and 'C')  and  (MC002=1) ");
    AddInCondition(where, "MC003", VarArrayOf({"", "X"}), condition);
    // An IN condition carries no surrounding blanks, so only the blanks of " and " stand around
    // it.
    EXPECT_EQ(where, "Where  (MC001 Between 'A' and 'C')  and  (MC002=1)  and (MC003 IN ('X'))");
    // Nothing to add leaves the text alone.
    AddRangeCondition(where, "MC004", Variant(), condition, false, cvkText);
    AddInCondition(where, "MC005", Variant::Null(), condition);
    EXPECT_EQ(where, "Where  (MC001 Between 'A' and 'C')  and  (MC002=1)  and (MC003 IN ('X'))");
    // condition holds only the latest call's text, which is empty after a call that added nothing.
    EXPECT_EQ(condition, "");
}

TEST(LibstrsConditions, InLists) {
    // A one-based array with bounds 1 and 2, used to show that reading begins at position 1
    // whatever the lower bound is.
    Variant fromOne = VarArrayCreate({1, 2});
    fromOne.PutElement({1}, Variant("P"));
    fromOne.PutElement({2}, Variant("Q"));
    struct Row {
        const char* name;
        Variant value;
        const char* condition;
    };
    // Reading starts at position 1, so element 0 of a zero-based array is never used. Empty texts
    // and Nulls are skipped. A nested array gives its own element 0. Every value, numbers
    // included, is quoted with its quotes doubled, and when no value is left no condition is
    // built.
    const Row rows[] = {
        {"position 0 is not read", VarArrayOf({"IGNORED", "X", "Y"}), "(F IN ('X', 'Y'))"},
        {"single value", Variant("X"), "(F IN ('X'))"},
        {"empty texts are skipped", VarArrayOf({"", "", "Y", ""}), "(F IN ('Y'))"},
        {"Null elements are skipped", VarArrayOf({"", Variant::Null(), "Y"}), "(F IN ('Y'))"},
        {"only empty texts", VarArrayOf({"A", ""}), ""},
        {"only position 0", VarArrayOf({"A"}), ""},
        {"nested array gives its element 0", VarArrayOf({"", VarArrayOf({"A", "B"}), "C"}),
         "(F IN ('A', 'C'))"},
        {"array starting at 1", fromOne, "(F IN ('P', 'Q'))"},
        {"numbers are quoted too", VarArrayOf({int32_t{0}, int32_t{1}, int32_t{2}}),
         "(F IN ('1', '2'))"},
        {"quotes are doubled", VarArrayOf({"", "O'Neil", "') OR ('1'='1"}),
         "(F IN ('O''Neil', ''') OR (''1''=''1'))"},
        {"Empty", Variant(), ""},
        {"Null", Variant::Null(), ""},
        {"empty single value", Variant(""), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string where, condition = "stale";
        AddInCondition(where, "F", r.value, condition);
        EXPECT_EQ(condition, r.condition);
        EXPECT_EQ(where, condition.empty() ? "" : "Where " + condition);
    }
}

}  // namespace
}  // namespace kz
