// The database back ends under one suite: column types and keys, parameters of every type,
// row changes, transactions and savepoints, scripts and table facts.
#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/datetime.h"
#include "tests/server/db/database_connector.h"

namespace kz::test {
namespace {

using Texts = std::vector<std::string>;

class ServerDatabaseTest : public BackEndTest {
  protected:
    // Each test starts from the two tables and three items on a connection of the back end named
    // by the parameter.
    void SetUp() override {
        BackEndTest::SetUp();
        if (IsSkipped()) return;
        CreateTables(*Db);
        AddItems(*Db);
    }
    // The columns of a query as "NAME type size.precision flags" (R required, K key, O
    // read-only).
    Texts Describe(const std::string& sql) {
        Texts out;
        std::unique_ptr<IDbCursor> cursor = Db->OpenQuery(sql, {});
        for (const TDbColumn& c : cursor->Columns()) {
            // Flags come in the fixed order R, K, O, and a column without flags has no trailing
            // space, as in "KIND <type> 4.0".
            std::string flags =
                std::string(c.Required ? "R" : "") + (c.InKey ? "K" : "") + (c.ReadOnly ? "O" : "");
            // Size and precision are joined by a dot: PRICE NUMERIC(12,2) shows as "2.12", which
            // is size 2 and precision 12.
            out.push_back(c.Name + " " + FieldTypeName(c.DataType) + " " + std::to_string(c.Size) +
                          "." + std::to_string(c.Precision) + (flags.empty() ? "" : " " + flags));
        }
        return out;
    }
    Texts Keys(const std::string& sql) {
        // Returns only the columns flagged InKey, in the order the query selects them.
        Texts out;
        std::unique_ptr<IDbCursor> cursor = Db->OpenQuery(sql, {});
        for (const TDbColumn& c : cursor->Columns())
            if (c.InKey) out.push_back(c.Name);
        return out;
    }
    std::string ShowValue(const std::string& sql, const std::vector<TDbParam>& params = {}) {
        std::unique_ptr<IDbCursor> c = Db->OpenQuery(sql, params);
        // A query that finds no row returns "<no row>", so a missing row shows as a mismatch
        // rather than an error.
        if (!c->Next()) return "<no row>";
        return Show(c->Value(0));
    }
};

TEST_P(ServerDatabaseTest, TableColumnsAreTypedFromTheirDeclaration) {
    // Types follow the declarations. VARCHAR and CHAR lengths become sizes, NUMERIC(12,2) becomes
    // BCD, and NUMERIC(30,10) comes out as a float. DATE and TIMESTAMP both become date-time, and
    // only CODE is required and key.
    std::string ftString = FieldTypeName(TFieldType::ftString);
    EXPECT_EQ(Describe("SELECT * FROM ITEMS"),
              (Texts{"CODE " + ftString + " 6.0 RK", "KIND " + ftString + " 4.0",
                     "NAME " + ftString + " 40.0",
                     "NOTE " + std::string(FieldTypeName(TFieldType::ftMemo)) + " 0.0",
                     "QTY " + std::string(FieldTypeName(TFieldType::ftInteger)) + " 0.0",
                     "BIG " + std::string(FieldTypeName(TFieldType::ftLargeint)) + " 0.0",
                     "SMALL " + std::string(FieldTypeName(TFieldType::ftSmallint)) + " 0.0",
                     "PRICE " + std::string(FieldTypeName(TFieldType::ftBCD)) + " 2.12",
                     "WIDE " + std::string(FieldTypeName(TFieldType::ftFloat)) + " 0.0",
                     "RATIO " + std::string(FieldTypeName(TFieldType::ftFloat)) + " 0.0",
                     "DAY " + std::string(FieldTypeName(TFieldType::ftDateTime)) + " 0.0",
                     "STAMP " + std::string(FieldTypeName(TFieldType::ftDateTime)) + " 0.0",
                     "ACTIVE " + std::string(FieldTypeName(TFieldType::ftBoolean)) + " 0.0",
                     "DATA " + std::string(FieldTypeName(TFieldType::ftBlob)) + " 0.0"}));
    // NOT NULL with a default is filled by the database: the client need not.
    EXPECT_EQ(Describe("SELECT DOC, LINE, AMOUNT FROM LINES"),
              (Texts{"DOC " + ftString + " 10.0 RK",
                     "LINE " + std::string(FieldTypeName(TFieldType::ftInteger)) + " 0.0 RK",
                     "AMOUNT " + std::string(FieldTypeName(TFieldType::ftBCD)) + " 2.12"}));
}

TEST_P(ServerDatabaseTest, ComputedColumnsAreTypedByValueAndReadOnly) {
    // Computed text gets size 255, and every computed column gets the O flag. CODE keeps R and K
    // because it is read straight from ITEMS.
    std::string computed = std::to_string(255) + ".0 O";
    EXPECT_EQ(
        Describe("SELECT CODE, NAME || '!' AS SHOUT, QTY * 1.5 AS HALF_MORE, CAST(QTY AS BIGINT) "
                 "AS N, COUNT(*) OVER () AS TOTAL FROM ITEMS ORDER BY CODE"),
        (Texts{"CODE " + std::string(FieldTypeName(TFieldType::ftString)) + " 6.0 RK",
               "SHOUT " + std::string(FieldTypeName(TFieldType::ftString)) + " " + computed,
               "HALF_MORE " + std::string(FieldTypeName(TFieldType::ftFloat)) + " 0.0 O",
               "N " + std::string(FieldTypeName(TFieldType::ftLargeint)) + " 0.0 O",
               "TOTAL " + std::string(FieldTypeName(TFieldType::ftLargeint)) + " 0.0 O"}));
}

TEST_P(ServerDatabaseTest, KeysComeFromTheOneTableReadWithItsWholeKey) {
    struct Case {
        const char* name;
        const char* sql;
        Texts keys;
    };
    // A key is reported only when every key column of the single table read is selected. LINES'
    // key is DOC and LINE, so DOC alone gives none, and joins, self joins and aggregates give
    // none. The order follows the select list, so LINE comes before DOC.
    const Case cases[] = {
        {"WholeTable", "SELECT * FROM ITEMS", {"CODE"}},
        {"KeyNotRead", "SELECT NAME, QTY FROM ITEMS", {}},
        {"WithComputed", "SELECT QTY * 2 AS Q2, CODE FROM ITEMS", {"CODE"}},
        {"CompositeKey", "SELECT ITEM, LINE, DOC FROM LINES", {"LINE", "DOC"}},
        {"PartOfTheKey", "SELECT DOC, ITEM FROM LINES", {}},
        {"Join", "SELECT I.CODE, L.DOC, L.LINE FROM ITEMS I JOIN LINES L ON L.ITEM = I.CODE", {}},
        {"SelfJoin", "SELECT A.CODE, B.CODE AS CODE2 FROM ITEMS A, ITEMS B", {}},
        {"Aggregate", "SELECT COUNT(*) AS N FROM ITEMS", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Keys(c.sql), c.keys) << c.name;
}

TEST_P(ServerDatabaseTest, ParametersOfEveryTypeGoInAndComeBack) {
    // The 250 ms in the stamp checks that milliseconds survive the round trip.
    TDateTime stamp = EncodeDate(2024, 1, 5) + EncodeTime(10, 30, 15, 250);
    struct Case {
        const char* name;
        const char* column;
        Variant value;
        std::string back;
    };
    // Each value is written to its column and read back as Show text. Narrower integers widen to
    // the column's type, Single becomes Double, numbers stored in NUMERIC come back as Currency,
    // and text comes back as OleStr. Variant() is stored as Null. The code-page-936 bytes must be
    // converted to Unicode on the way in. The five raw bytes, which include a semicolon and a
    // quote, come back unchanged in hex.
    const Case cases[] = {
        {"Integer", "QTY", Variant(int32_t{42}), "Integer:42"},
        {"SmallIntoInteger", "QTY", Variant(int16_t{-7}), "Integer:-7"},
        {"ByteIntoInteger", "QTY", Variant(uint8_t{200}), "Integer:200"},
        {"LongWordIntoBig", "BIG", Variant(uint32_t{4000000000u}), "Int64:4000000000"},
        {"Int64", "BIG", Variant(int64_t{1} << 40), "Int64:1099511627776"},
        {"Smallint", "SMALL", Variant(int16_t{-5}), "Smallint:-5"},
        {"Double", "RATIO", Variant(0.1), "Double:0.1"},
        {"Single", "RATIO", Variant(1.5f), "Double:1.5"},
        {"CurrencyIntoNumeric", "PRICE", Variant(Currency{12345600}), "Currency:1234.56"},
        {"DoubleIntoNumeric", "PRICE", Variant(19.99), "Currency:19.99"},
        {"IntegerIntoNumeric", "PRICE", Variant(3), "Currency:3"},
        {"WideNumeric", "WIDE", Variant(2.5), "Double:2.5"},
        {"Text", "NAME", Variant("Ann"), "OleStr:Ann"},
        {"ChineseText", "NAME", Variant("中文名稱，繁體"), "OleStr:中文名稱，繁體"},
        {"GbBytesAsText", "NAME", Variant(AnsiString{"\xd6\xd0\xce\xc4", 936}), "OleStr:中文"},
        {"EmptyText", "NAME", Variant(""), "OleStr:"},
        {"LongText", "NOTE", Variant(std::string(5000, 'x')), "OleStr:" + std::string(5000, 'x')},
        {"FixedChar", "KIND", Variant("ABCD"), "OleStr:ABCD"},
        {"True", "ACTIVE", Variant(true), "Boolean:True"},
        {"False", "ACTIVE", Variant(false), "Boolean:False"},
        {"Date", "DAY", Variant::Date(EncodeDate(2024, 2, 29)), "Date:2024-02-29 00:00:00.000"},
        {"Stamp", "STAMP", Variant::Date(stamp), "Date:2024-01-05 10:30:15.250"},
        {"OldDate", "STAMP", Variant::Date(EncodeDate(1850, 6, 1)), "Date:1850-06-01 00:00:00.000"},
        {"Bytes", "DATA", Variant(AnsiString{std::string("\x00\xff\x41;'", 5), CP_BYTES}),
         "Bytes:00ff413b27"},
        {"NullText", "NAME", Variant::Null(), "Null"},
        {"EmptyIsNull", "QTY", Variant(), "Null"},
        {"NullDate", "STAMP", Variant::Null(), "Null"},
    };
    // Each case inserts its own CODE (P0, P1 and so on), so no insert collides with another or
    // with the three items.
    int n = 0;
    for (const Case& c : cases) {
        std::string code = "P" + std::to_string(n++);
        Db->ExecSQL(std::string("INSERT INTO ITEMS (CODE, ") + c.column + ") VALUES (?, ?)",
                    {{"", Variant(code)}, {"", c.value}});
        EXPECT_EQ(ShowValue(std::string("SELECT ") + c.column + " FROM ITEMS WHERE CODE = ?",
                            {{"", Variant(code)}}),
                  c.back)
            << c.name;
        // The same value finds its row again as a parameter.
        if (!c.value.IsEmptyOrNull() && std::string(c.column) != "DATA") {
            // The stored value must also match as a WHERE parameter. Null and empty values are
            // left out because equality never matches Null, and DATA is left out too.
            EXPECT_EQ(ShowValue(std::string("SELECT CODE FROM ITEMS WHERE ") + c.column +
                                    " = ? AND CODE = ?",
                                {{"", c.value}, {"", Variant(code)}}),
                      "OleStr:" + code)
                << c.name;
        }
    }
}

TEST_P(ServerDatabaseTest, ParametersByNameOrPosition) {
    // Names match regardless of case, so QTY fills :qty and Kind fills :kind. One named value
    // fills every marker of that name, as with :q, which appears twice.
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS WHERE KIND = :kind AND QTY > :qty ORDER BY CODE",
                    {{"QTY", Variant(1)}, {"Kind", Variant("TOOL")}}),
              (Texts{"A1"}));
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS WHERE QTY >= :q OR PRICE >= :q ORDER BY CODE",
                    {{"q", Variant(10)}}),
              (Texts{"A1", "B2"}));
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS WHERE KIND = ? AND QTY < ? ORDER BY CODE",
                    {{"", Variant("TOOL")}, {"", Variant(3)}}),
              (Texts{"C3"}));
    // A ? inside a string literal is not a marker, so the single positional value goes to CODE and
    // only B2 matches.
    EXPECT_EQ(
        Codes(*Db, "SELECT CODE FROM ITEMS WHERE NAME = '?' OR CODE = ?", {{"", Variant("B2")}}),
        (Texts{"B2"}));
    // A named marker without a value, or fewer positional values than markers, is an
    // EDatabaseError.
    EXPECT_THROW(Codes(*Db, "SELECT CODE FROM ITEMS WHERE QTY = :missing", {}), EDatabaseError);
    EXPECT_THROW(
        Codes(*Db, "SELECT CODE FROM ITEMS WHERE QTY = ? AND KIND = ?", {{"", Variant(1)}}),
        EDatabaseError);
}

TEST_P(ServerDatabaseTest, RowChangesFindRowsByValuesAndNulls) {
    auto change = [&](TUpdateKind kind, std::vector<std::pair<std::string, Variant>> values,
                      std::vector<TDbCondition> where) {
        TDbRowChange c;
        c.Kind = kind;
        c.Table = "items";  // names as written without quotes: any case
        c.Values = std::move(values);
        c.Where = std::move(where);
        return Db->ApplyChange(c);
    };
    using K = TUpdateKind;
    EXPECT_EQ(change(K::ukInsert, {{"CODE", Variant("D4")}, {"Name", Variant("Saw")}}, {}), 1);
    // A Null condition matches a Null column. C3 has no name, so it is found; A1 has a name, so
    // the same condition touches nothing.
    EXPECT_EQ(change(K::ukModify, {{"QTY", Variant(9)}},
                     {{"CODE", Variant("C3")}, {"NAME", Variant::Null()}}),
              1);
    EXPECT_EQ(change(K::ukModify, {{"QTY", Variant(9)}},
                     {{"CODE", Variant("A1")}, {"NAME", Variant::Null()}}),
              0);
    // A1 and C3 are the two TOOL items, so the change reaches 2 rows.
    EXPECT_EQ(change(K::ukModify, {{"NOTE", Variant("tools")}}, {{"KIND", Variant("TOOL")}}), 2);
    // Dates find their row whatever the spelling the row was written with.
    Db->ExecSQL("UPDATE ITEMS SET STAMP = '2024-03-01 00:00:00' WHERE CODE = 'B2'", {});
    // B2's DAY is 2024-02-29, and its STAMP was just written as text. Date values must still match
    // both.
    EXPECT_EQ(change(K::ukModify, {{"QTY", Variant(1)}},
                     {{"DAY", Variant::Date(EncodeDate(2024, 2, 29))},
                      {"STAMP", Variant::Date(EncodeDate(2024, 3, 1))}}),
              1);
    // B2's QTY became 1 above, so the old 100 finds nothing and only the current value deletes the
    // row.
    EXPECT_EQ(change(K::ukDelete, {}, {{"CODE", Variant("B2")}, {"QTY", Variant(100)}}), 0);
    EXPECT_EQ(change(K::ukDelete, {}, {{"CODE", Variant("B2")}, {"QTY", Variant(1)}}), 1);
    // Inserting an existing key fails in the engine and changes nothing.
    EXPECT_THROW(change(K::ukInsert, {{"CODE", Variant("A1")}}, {}), EDBEngineError);
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"A1", "C3", "D4"}));
    EXPECT_EQ(ShowValue("SELECT QTY FROM ITEMS WHERE CODE = 'C3'"), "Integer:9");

    std::unique_ptr<IDbCursor> rows =
        Db->SelectRows("Items", {{"KIND", Variant("TOOL")}, {"NAME", Variant::Null()}});
    ASSERT_TRUE(rows->Next());
    EXPECT_EQ(rows->Value(0).AsString(), "C3");
    EXPECT_EQ(rows->Columns()[0].Name, "CODE");
    EXPECT_FALSE(rows->Next());
}

TEST_P(ServerDatabaseTest, TransactionsCommitOrRollBack) {
    EXPECT_FALSE(Db->InTransaction());
    // Commit with no transaction open, and a second StartTransaction, are refused rather than
    // ignored.
    EXPECT_THROW(Db->Commit(), EDatabaseError);
    Db->StartTransaction();
    EXPECT_TRUE(Db->InTransaction());
    EXPECT_THROW(Db->StartTransaction(), EDatabaseError);
    Db->ExecSQL("DELETE FROM ITEMS WHERE CODE = 'A1'", {});
    Db->Rollback();
    EXPECT_FALSE(Db->InTransaction());
    EXPECT_EQ(Db->CountRows("ITEMS"), 3);

    Db->StartTransaction();
    Db->ExecSQL("DELETE FROM ITEMS WHERE CODE = 'A1'", {});
    // A failed statement does not spoil the transaction.
    EXPECT_THROW(Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('B2')", {}), EDBEngineError);
    EXPECT_THROW(Db->OpenQuery("SELECT NOSUCH FROM ITEMS", {}), EDBEngineError);
    // After two failed statements the transaction still accepts a write. The commit then keeps
    // both the delete of A1 and the insert of E5.
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('E5')", {});
    Db->Commit();
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"B2", "C3", "E5"}));
    Db->Rollback();  // nothing open: nothing to do
}

TEST_P(ServerDatabaseTest, SavepointsUndoPartOfATransaction) {
    // A savepoint needs an open transaction.
    EXPECT_THROW(Db->Savepoint("s1"), EDatabaseError);
    Db->StartTransaction();
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('S1')", {});
    Db->Savepoint("s1");
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('S2')", {});
    Db->Savepoint("s2");
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('S3')", {});
    // Rolling back to s1 undoes S2 and S3 and drops s2, but s1 itself remains, because the insert
    // and release that follow still use it. Releasing s1 then removes it for good.
    Db->RollbackToSavepoint("s1");
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('S4')", {});
    Db->ReleaseSavepoint("s1");
    EXPECT_THROW(Db->RollbackToSavepoint("s1"), EDatabaseError);
    EXPECT_THROW(Db->ReleaseSavepoint("s2"), EDatabaseError);  // gone with the rollback to s1
    // A savepoint name that is not a plain name is refused.
    EXPECT_THROW(Db->Savepoint("s1; COMMIT"), EDatabaseError);
    Db->Commit();
    // S1 and S4 were committed; S2 and S3 were undone.
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS WHERE CODE LIKE 'S%' ORDER BY CODE"),
              (Texts{"S1", "S4"}));
}

TEST_P(ServerDatabaseTest, ScriptsRunWholeOrNotAtAll) {
    // The script may be cut only at semicolons outside comments and quoted text. A doubled quote
    // stays part of its string, and the empty statement from ";;" is skipped.
    Db->ExecScript(R"(
        -- a comment; with a semicolon
        CREATE TABLE NOTES (ID INTEGER PRIMARY KEY, BODY VARCHAR(60));
        INSERT INTO NOTES VALUES (1, 'one; two');  -- trailing comment
        /* block; comment */
        INSERT INTO NOTES VALUES (2, 'it''s -- not a comment');
        INSERT INTO NOTES VALUES (3, '/* nor this */');;
    )");
    EXPECT_EQ(Codes(*Db, "SELECT BODY FROM NOTES ORDER BY ID"),
              (Texts{"one; two", "it's -- not a comment", "/* nor this */"}));
    // A script holding only a comment runs without error.
    Db->ExecScript("-- only a comment\n");

    const char* failing =
        "CREATE TABLE LOST (ID INTEGER); INSERT INTO NOTES VALUES (4, 'x'); "
        "INSERT INTO NOTES VALUES (1, 'duplicate');";
    // The last statement reuses key 1, so the whole script is undone: LOST does not exist and
    // NOTES still holds 3 rows.
    EXPECT_THROW(Db->ExecScript(failing), EDBEngineError);
    EXPECT_FALSE(Db->TableExists("LOST"));
    EXPECT_EQ(Db->CountRows("NOTES"), 3);

    Db->StartTransaction();
    Db->ExecSQL("INSERT INTO NOTES VALUES (5, 'kept')", {});
    // Inside a transaction a failing script undoes only its own statements. Row 5 and the
    // transaction survive, so after row 6 and the commit NOTES holds 3 + 2 = 5 rows.
    EXPECT_THROW(Db->ExecScript(failing), EDBEngineError);
    EXPECT_TRUE(Db->InTransaction());
    Db->ExecScript("INSERT INTO NOTES VALUES (6, 'also kept')");
    Db->Commit();
    EXPECT_FALSE(Db->TableExists("LOST"));
    EXPECT_EQ(Db->CountRows("NOTES"), 5);
}

TEST_P(ServerDatabaseTest, ExecSQLRunsOneStatementAndCountsRows) {
    // The count is the rows affected, here the two TOOL items. CREATE and a delete matching
    // nothing count 0. Two statements or empty text are refused, and ITEMS keeps its three rows.
    EXPECT_EQ(Db->ExecSQL("UPDATE ITEMS SET QTY = QTY + 1 WHERE KIND = ?", {{"", Variant("TOOL")}}),
              2);
    EXPECT_EQ(Db->ExecSQL("CREATE TABLE EMPTY_ONE (A INTEGER)", {}), 0);
    EXPECT_EQ(Db->ExecSQL("DELETE FROM ITEMS WHERE CODE = 'none'", {}), 0);
    EXPECT_THROW(Db->ExecSQL("DELETE FROM ITEMS; DELETE FROM LINES", {}), EDatabaseError);
    EXPECT_THROW(Db->OpenQuery("SELECT 1; DELETE FROM ITEMS", {}), EDatabaseError);
    EXPECT_THROW(Db->ExecSQL("", {}), EDatabaseError);
    EXPECT_EQ(Db->CountRows("ITEMS"), 3);
}

TEST_P(ServerDatabaseTest, TableFacts) {
    EXPECT_TRUE(Db->TableExists("ITEMS"));
    EXPECT_TRUE(Db->TableExists("items"));
    EXPECT_FALSE(Db->TableExists("NOSUCH"));
    // A qualifier naming a schema that does not exist gives false, not an error.
    EXPECT_FALSE(Db->TableExists("nosuch.ITEMS"));
    Db->ExecSQL("CREATE VIEW TOOLS AS SELECT * FROM ITEMS WHERE KIND = 'TOOL'", {});
    // A view counts for TableExists and CountRows, but TableNames lists only ITEMS and LINES.
    EXPECT_TRUE(Db->TableExists("TOOLS"));
    EXPECT_EQ(Db->TableNames(), (Texts{"ITEMS", "LINES"}));
    EXPECT_EQ(Db->CountRows("ITEMS"), 3);
    EXPECT_EQ(Db->CountRows("Tools"), 2);
    EXPECT_EQ(Db->CountRows("LINES"), 0);
    // A well-formed name of a missing table fails in the engine. The malformed names below are
    // refused with EDatabaseError: extra SQL, spaces, a leading digit, quotes, or three parts.
    EXPECT_THROW(Db->CountRows("NOSUCH"), EDBEngineError);
    for (const char* bad : {"x; drop table y", "ITEMS; DROP TABLE ITEMS", "ITEMS--", "", "a b",
                            "1ITEMS", "\"ITEMS\"", "a.b.c", "ITEMS WHERE 1=0"}) {
        EXPECT_THROW(Db->CountRows(bad), EDatabaseError) << bad;
        EXPECT_THROW(Db->TableExists(bad), EDatabaseError) << bad;
    }
    EXPECT_EQ(Db->CountRows("ITEMS"), 3);
}

TEST_P(ServerDatabaseTest, RowEstimatesComeFromTheEnginesStatistics) {
    // Before statistics: SQLite bounds the rows by the largest row id; PostgreSQL knows
    // nothing of a table never analysed.
    const bool sqlite = Db->SqlType() == "SQLITE";
    // Estimates come back one per name, in the order given. A missing table gets Source None and
    // Rows -1.
    std::vector<TRowEstimate> before = Db->EstimateRows({"ITEMS", "LINES", "NOSUCH"});
    ASSERT_EQ(before.size(), 3u);
    if (sqlite) {
        EXPECT_EQ(before[0].Source, TEstimateSource::LargestRowId);
        // ITEMS holds 3 rows, so its largest row id is at least 3. LINES never had a row, so its
        // estimate is 0.
        EXPECT_GE(before[0].Rows, 3);
        EXPECT_EQ(before[1].Rows, 0);
    } else {
        EXPECT_EQ(before[0].Source, TEstimateSource::None);
        EXPECT_EQ(before[0].Rows, -1);
    }
    EXPECT_EQ(before[2].Source, TEstimateSource::None);
    EXPECT_EQ(before[2].Rows, -1);

    // After ANALYZE both back ends estimate from statistics, and names in either case give ITEMS'
    // 3 rows.
    Db->ExecSQL("ANALYZE", {});
    std::vector<TRowEstimate> after = Db->EstimateRows({"items", "ITEMS"});
    ASSERT_EQ(after.size(), 2u);
    for (const TRowEstimate& e : after) {
        EXPECT_EQ(e.Source, TEstimateSource::Statistics);
        EXPECT_EQ(e.Rows, 3);
    }
    // An empty list gives an empty result. One bad name fails the whole call, even next to a good
    // one.
    EXPECT_TRUE(Db->EstimateRows({}).empty());
    for (const char* bad : {"x; drop table y", "ITEMS--", "", "a.b.c", "ITEMS WHERE 1=0"})
        EXPECT_THROW(Db->EstimateRows({"ITEMS", bad}), EDatabaseError) << bad;
}

TEST_P(ServerDatabaseTest, AReadOnlyConnectionOnlyReads) {
    // In read-only mode reads still work, but ExecSQL, ExecScript, OpenQuery and ApplyChange all
    // refuse to write. The mode cannot be switched off while a transaction is open.
    Db->SetReadOnly(true);
    EXPECT_TRUE(Db->ReadOnly());
    EXPECT_EQ(Codes(*Db, "SELECT CODE FROM ITEMS ORDER BY CODE"), (Texts{"A1", "B2", "C3"}));
    EXPECT_THROW(Db->ExecSQL("DELETE FROM ITEMS", {}), EDatabaseError);
    EXPECT_THROW(Db->ExecScript("DELETE FROM ITEMS"), EDatabaseError);
    EXPECT_THROW(Db->OpenQuery("DELETE FROM ITEMS", {}), EDatabaseError);
    TDbRowChange c;
    c.Kind = TUpdateKind::ukDelete;
    c.Table = "ITEMS";
    EXPECT_THROW(Db->ApplyChange(c), EDatabaseError);
    Db->StartTransaction();
    EXPECT_THROW(Db->SetReadOnly(false), EDatabaseError);
    Db->Rollback();
    Db->SetReadOnly(false);
    EXPECT_EQ(Db->ExecSQL("DELETE FROM ITEMS WHERE CODE = 'C3'", {}), 1);
}

TEST_P(ServerDatabaseTest, ConnectionsAreIndependent) {
    // other reaches the same database through its own connection, so it sees the insert only after
    // the commit.
    std::unique_ptr<IServerDatabase> other = Connector->Open();
    Db->StartTransaction();
    Db->ExecSQL("INSERT INTO ITEMS (CODE) VALUES ('T1')", {});
    EXPECT_EQ(other->CountRows("ITEMS"), 3);  // not committed yet
    Db->Commit();
    EXPECT_EQ(other->CountRows("ITEMS"), 4);
}

TEST_P(ServerDatabaseTest, SessionsWriteFromSeveralThreads) {
    // Each thread opens its own connection and inserts 20 rows, one transaction per row, with a
    // CountRows inside each transaction so that readers and writers overlap across the threads.
    constexpr int kThreads = 4, kRows = 20;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            try {
                std::unique_ptr<IServerDatabase> db = Connector->Open();
                for (int i = 0; i < kRows; ++i) {
                    db->StartTransaction();
                    db->ExecSQL("INSERT INTO LINES (DOC, LINE) VALUES (?, ?)",
                                {{"", Variant("T" + std::to_string(t))}, {"", Variant(i)}});
                    db->CountRows("LINES");
                    db->Commit();
                }
            } catch (const std::exception& e) {
                // Each thread writes only its own slot. After the joins every slot must still be
                // empty, so an error in any thread is reported rather than lost.
                failures[static_cast<size_t>(t)] = e.what();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, Texts(kThreads));
    // 4 threads × 20 rows = 80 rows.
    EXPECT_EQ(Db->CountRows("LINES"), kThreads * kRows);
}

// Runs each test above once for every back end.
KZ_ON_EVERY_BACK_END(ServerDatabaseTest);

}  // namespace
}  // namespace kz::test
