// TStringList.
#include "platform/rtl/string_list.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

TEST(StringList, NameValueLines) {
    TStringList l;
    l.SetText("A=1\r\nb=2\nc\rD=x=y");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("a"), "1");
    EXPECT_EQ(l.Values("d"), "x=y");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(3), "x=y");
    l.SetValue("B", "3");
    EXPECT_EQ(l[1], "B=3");  // the line takes the name as given
    l.SetValue("b", "");
    EXPECT_EQ(l.IndexOfName("b"), -1);
    l.SetValue("New", "v");
    EXPECT_EQ(l[l.Count() - 1], "New=v");
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
    TStringList l;
    l.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        l.Add(s);
    EXPECT_EQ(l.CommaText(), "Apple,fig,pear");  // duplicates ignored without regard to case
    int index;
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(l.Find("grape", index));
    EXPECT_EQ(index, 2);
    l.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(l.Add("PEAR"), EStringListError);
    l.Duplicates = TDuplicates::dupAccept;
    l.Add("PEAR");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
}

TEST(StringList, DelimitedTextQuotesWhatNeedsIt) {
    TStringList l;
    l.SetCommaText("a, \"b c\",\"d\"\"e\",,f g");
    ASSERT_EQ(l.Count(), 6);
    EXPECT_EQ(l[1], "b c");
    EXPECT_EQ(l[2], "d\"e");
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "f");
    EXPECT_EQ(l[5], "g");
    TStringList m;
    m.Add("x y");
    m.Add("z");
    EXPECT_EQ(m.CommaText(), "\"x y\",z");
    m.Delimiter = ';';
    m.SetDelimitedText("MC003;CustomEdit;cboMC003G");
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m[2], "cboMC003G");
}

TEST(StringList, IndexErrorsRaise) {
    TStringList l{"a"};
    EXPECT_THROW(l[1], EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    l.Move(0, 0);
    l.Insert(1, "b");
    l.Exchange(0, 1);
    EXPECT_EQ(l.Text(), "b\na\n");
}

}  // namespace
}  // namespace kz
