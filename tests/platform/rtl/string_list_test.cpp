// TStrings and TStringList: lines, objects, sorting, change events, update batching, Assign.
#include "platform/rtl/string_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"

namespace kz {
namespace {

// Lines may end with "\r\n", "\n" or a lone "\r", so this text splits into four lines. Name
// lookups ignore case ("a" finds "A=1"), and only the first "=" separates name from value, so
// "D=x=y" gives the value "x=y".
TEST(StringList, NameValueLines) {
    TStringList l;
    l.SetText("A=1\r\nb=2\nc\rD=x=y");
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("a"), "1");
    EXPECT_EQ(l.Values("d"), "x=y");
    // A line without "=" has an empty name.
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(3), "x=y");
    l.SetValue("B", "3");
    EXPECT_EQ(l[1], "B=3");  // the line takes the name as given
    // Setting an empty value removes the named line instead of leaving "b=".
    l.SetValue("b", "");
    EXPECT_EQ(l.IndexOfName("b"), -1);
    // An unknown name is appended at the end as "name=value".
    l.SetValue("New", "v");
    EXPECT_EQ(l[l.Count() - 1], "New=v");
}

TEST(StringList, SortedListsKeepOrderAndHandleDuplicates) {
    TStringList l;
    l.SetSorted(true);
    // "apple" equals "Apple" when case is ignored, so the default duplicate handling drops it, and
    // the sorted list comes out as Apple, fig, pear.
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        l.Add(s);
    EXPECT_EQ(l.CommaText(), "Apple,fig,pear");  // duplicates ignored without regard to case
    int index;
    // Find searches the sorted list without regard to case, so "FIG" matches "fig" at index 1.
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 1);
    // On a miss, index is set to the insertion point: "grape" falls between "fig" (1) and "pear"
    // (2), so it is 2.
    EXPECT_FALSE(l.Find("grape", index));
    EXPECT_EQ(index, 2);
    // With dupError, a duplicate Add throws instead of being skipped; "PEAR" equals "pear" when
    // case is ignored.
    l.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(l.Add("PEAR"), EStringListError);
    // With dupAccept the duplicate goes in, and the count grows from 3 to 4.
    l.Duplicates = TDuplicates::dupAccept;
    l.Add("PEAR");
    EXPECT_EQ(l.Count(), 4);
    // A sorted list refuses Insert at a chosen index with EStringListError.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
}

TEST(StringList, DelimitedTextQuotesWhatNeedsIt) {
    TStringList l;
    // A blank after a comma is skipped, and quoted items keep their blanks and turn doubled quotes
    // into one. Two commas in a row give an empty item, and an unquoted blank also separates
    // items, so "f g" becomes "f" and "g", six items in all.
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
    // When writing, an item containing a blank is quoted, while "z" stays bare.
    EXPECT_EQ(m.CommaText(), "\"x y\",z");
    // With ';' as the delimiter, the same reader splits on semicolons instead of commas.
    m.Delimiter = ';';
    m.SetDelimitedText("MC003;CustomEdit;cboMC003G");
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m[2], "cboMC003G");
}

TEST(StringList, IndexErrorsRaise) {
    TStringList l{"a"};
    // Index 1 equals Count, which is out of range for reading.
    EXPECT_THROW(l[1], EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    // Moving an item onto its own place is allowed and changes nothing.
    l.Move(0, 0);
    // Insert accepts index Count (1 here), which appends.
    l.Insert(1, "b");
    l.Exchange(0, 1);
    // Text puts the line break after each line, the last one too.
    EXPECT_EQ(l.Text(), "b\na\n");
}

// ---- change events -------------------------------------------------------------------------

using Log = std::vector<std::string>;

// The exception class raised by f, or "none".
template <class F>
std::string RaisedBy(F&& f) {
    // Only exceptions derived from Exception are caught here; any other exception leaves RaisedBy.
    try {
        f();
    } catch (const Exception& e) {
        return e.ClassName();
    }
    return "none";
}

// Writes "changing <lines>" and "change <lines>" for every notice of the list.
void Listen(TStringList& list, Log& log) {
    // The handlers capture log by reference, so log must outlive the list's use of them. Each
    // reads the list through sender, so it records the contents before the edit (changing) and
    // after it (change).
    list.OnChanging = TNotifyEvent::Function(
        [&](TObject* sender) { log.push_back("changing " + As<TStrings>(sender)->CommaText()); });
    list.OnChange = TNotifyEvent::Function(
        [&](TObject* sender) { log.push_back("change " + As<TStrings>(sender)->CommaText()); });
}

// Made-up pointers used only as distinct identities; these tests store and compare them and never
// dereference them.
TObject* const kObjectA = reinterpret_cast<TObject*>(0x1000);
TObject* const kObjectB = reinterpret_cast<TObject*>(0x2000);

TEST(StringListEvents, EveryEditIsBracketedByOneChangingAndOneChange) {
    struct Case {
        const char* name;
        std::function<void(TStringList&)> edit;
        Log expected;
    };
    // Each case starts from a new unsorted list b,a,c and expects the exact log. Edits that throw,
    // Assign from itself and plain reads expect an empty log, so no OnChanging goes out before an
    // index check fails. PutObject leaves the texts unchanged yet still sends both events, and
    // Clear logs "change " with empty comma text.
    const Case cases[] = {
        {"Add", [](TStringList& l) { l.Add("d"); }, {"changing b,a,c", "change b,a,c,d"}},
        {"Insert", [](TStringList& l) { l.Insert(1, "z"); }, {"changing b,a,c", "change b,z,a,c"}},
        {"Delete", [](TStringList& l) { l.Delete(0); }, {"changing b,a,c", "change a,c"}},
        {"Put", [](TStringList& l) { l.Put(2, "x"); }, {"changing b,a,c", "change b,a,x"}},
        {"PutObject",
         [](TStringList& l) { l.PutObject(0, kObjectA); },
         {"changing b,a,c", "change b,a,c"}},
        {"Exchange", [](TStringList& l) { l.Exchange(0, 2); }, {"changing b,a,c", "change c,a,b"}},
        {"Move", [](TStringList& l) { l.Move(0, 2); }, {"changing b,a,c", "change a,c,b"}},
        {"Clear", [](TStringList& l) { l.Clear(); }, {"changing b,a,c", "change "}},
        {"Sort", [](TStringList& l) { l.Sort(); }, {"changing b,a,c", "change a,b,c"}},
        {"SetSorted",
         [](TStringList& l) { l.SetSorted(true); },
         {"changing b,a,c", "change a,b,c"}},
        {"SetText", [](TStringList& l) { l.SetText("p\nq\n"); }, {"changing b,a,c", "change p,q"}},
        {"SetCommaText",
         [](TStringList& l) { l.SetCommaText("p,q"); },
         {"changing b,a,c", "change p,q"}},
        {"SetValue adds",
         [](TStringList& l) { l.SetValue("k", "v"); },
         {"changing b,a,c", "change b,a,c,k=v"}},
        {"AddStrings",
         [](TStringList& l) {
             TStringList more{"x", "y"};
             l.AddStrings(more);
         },
         {"changing b,a,c", "change b,a,c,x,y"}},
        {"Assign",
         [](TStringList& l) {
             TStringList other{"x", "y"};
             l.Assign(&other);
         },
         {"changing b,a,c", "change x,y"}},
        {"Delete out of range", [](TStringList& l) { EXPECT_ANY_THROW(l.Delete(3)); }, {}},
        {"Insert out of range", [](TStringList& l) { EXPECT_ANY_THROW(l.Insert(4, "x")); }, {}},
        {"Put out of range", [](TStringList& l) { EXPECT_ANY_THROW(l.Put(-1, "x")); }, {}},
        {"Exchange out of range", [](TStringList& l) { EXPECT_ANY_THROW(l.Exchange(0, 3)); }, {}},
        {"Assign from itself", [](TStringList& l) { l.Assign(&l); }, {}},
        {"reading", [](TStringList& l) { EXPECT_EQ(l.IndexOf("C"), 2); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps one case's edits and handlers out of the next.
        TStringList list{"b", "a", "c"};
        Log log;
        Listen(list, log);
        c.edit(list);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(StringListEvents, ClearingAnEmptyListIsNoChange) {
    TStringList list;
    Log log;
    Listen(list, log);
    // Clear on an empty list sends neither event, while Clear on b,a,c sends both.
    list.Clear();
    EXPECT_TRUE(log.empty());
}

TEST(StringListEvents, AddObjectIsOneChange) {
    TStringList list{"a"};
    Log log;
    // The handler already sees kObjectA on the new last line, and only one notice is logged, so
    // AddObject sets the text and the object inside a single change.
    list.OnChange = TNotifyEvent::Function([&](TObject*) {
        log.push_back(list.Objects(list.Count() - 1) == kObjectA ? "with object" : "no object");
    });
    list.AddObject("b", kObjectA);
    EXPECT_EQ(log, (Log{"with object"}));
}

TEST(StringListUpdate, NestedUpdatesNotifyOnceAtTheOutermostEnds) {
    TStringList list{"a"};
    Log log;
    Listen(list, log);
    // The outermost BeginUpdate sends OnChanging at once, with the contents before any edit
    // ("changing a"), which is why it is logged ahead of "begun".
    list.BeginUpdate();
    log.push_back("begun");
    // UpdateCount is the nesting depth of BeginUpdate calls.
    list.BeginUpdate();
    EXPECT_EQ(list.UpdateCount(), 2);
    list.Add("b");
    list.Delete(0);
    // The inner EndUpdate only brings the depth back to 1, so no notice goes out.
    list.EndUpdate();
    log.push_back("inner end");
    list.Add("c");
    // The outermost EndUpdate sends one OnChange with the final contents: "a" deleted, "b" and "c"
    // added, giving b,c.
    list.EndUpdate();
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_EQ(log, (Log{"changing a", "begun", "inner end", "change b,c"}));
    log.clear();
    list.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_TRUE(log.empty());
    // Once the batch is over, single edits notify on their own again.
    list.Add("d");
    EXPECT_EQ(log, (Log{"changing b,c", "change b,c,d"}));
}

TEST(StringListUpdate, AFailedBatchLeavesTheListNotUpdating) {
    struct Case {
        const char* name;
        std::function<void(TStringList&)> edit;
    };
    // Against the sorted dupError list m,n, each edit hits a duplicate ("x" and "X" are equal when
    // case is ignored), and Move raises on a sorted list.
    const Case cases[] = {
        {"Assign",
         [](TStringList& l) {
             TStringList src{"x", "X"};
             l.Assign(&src);
         }},
        {"AddStrings",
         [](TStringList& l) {
             TStringList src{"x", "X"};
             l.AddStrings(src);
         }},
        {"SetText", [](TStringList& l) { l.SetText("x\nX\n"); }},
        {"SetCommaText", [](TStringList& l) { l.SetCommaText("x,X"); }},
        {"Move", [](TStringList& l) { l.Move(0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list{"m", "n"};
        list.SetSorted(true);
        list.Duplicates = TDuplicates::dupError;
        EXPECT_EQ(RaisedBy([&] { c.edit(list); }), "EStringListError");
        Log log;
        // Listening starts after the failure, so only the later Add can be logged.
        Listen(list, log);
        // The batch ends also when an exception leaves it.
        EXPECT_EQ(list.UpdateCount(), 0);
        // A list still stuck inside an update would hold back this notice and leave log empty.
        list.Add("z");
        EXPECT_FALSE(log.empty());
    }
}

// A list of texts kept in a vector, to check what TStrings does over any storage.
class TVectorStrings : public TStrings {
    KZ_CLASS(TVectorStrings, TStrings)
  public:
    int Count() const override { return static_cast<int>(texts.size()); }
    const std::string& Get(int index) const override {
        CheckIndex(index, Count());
        return texts[static_cast<size_t>(index)];
    }
    void Put(int index, std::string_view s) override {
        CheckIndex(index, Count());
        texts[static_cast<size_t>(index)] = std::string(s);
    }
    TObject* GetObject(int index) const override {
        CheckIndex(index, Count());
        return objects[static_cast<size_t>(index)];
    }
    void PutObject(int index, TObject* object) override {
        CheckIndex(index, Count());
        objects[static_cast<size_t>(index)] = object;
    }
    void Insert(int index, std::string_view s) override {
        // The bound is Count()+1 because inserting at index Count appends.
        CheckIndex(index, Count() + 1);
        texts.insert(texts.begin() + index, std::string(s));
        // A new line starts with no object, keeping objects the same length as texts.
        objects.insert(objects.begin() + index, nullptr);
    }
    void Delete(int index) override {
        CheckIndex(index, Count());
        texts.erase(texts.begin() + index);
        objects.erase(objects.begin() + index);
    }
    void Clear() override {
        texts.clear();
        objects.clear();
    }

    // texts and objects are parallel: objects[i] belongs to texts[i]. The tests read and set both
    // directly.
    std::vector<std::string> texts;
    std::vector<TObject*> objects;
    Log updates;

  protected:
    // The base class calls this on entering and on leaving the outermost update; updates records
    // each call.
    void SetUpdateState(bool updating) override {
        updates.push_back(updating ? "updating" : "updated");
    }
};
KZ_DEFINE_CLASS(TVectorStrings, TStrings)
void TVectorStrings::DescribeClass(TClassBuilder<TVectorStrings>&) {}

TEST(Strings, UpdateStateChangesOnlyAtTheOutermostLevel) {
    TVectorStrings v;
    v.BeginUpdate();
    v.BeginUpdate();
    // The inner EndUpdate leaves the depth at 1, so "updated" is not logged yet.
    v.EndUpdate();
    EXPECT_EQ(v.updates, (Log{"updating"}));
    v.EndUpdate();
    // This third EndUpdate is unbalanced and adds no second "updated".
    v.EndUpdate();
    EXPECT_EQ(v.updates, (Log{"updating", "updated"}));
}

TEST(Strings, BaseOperationsWorkOverAnyStorage) {
    TVectorStrings v;
    // Add returns the index of the new line.
    EXPECT_EQ(v.Add("one"), 0);
    EXPECT_EQ(v.AddObject("two", kObjectA), 1);
    // InsertObject at 0 shifts both vectors, so each object stays with its text.
    v.InsertObject(0, "zero", kObjectB);
    EXPECT_EQ(v.texts, (Log{"zero", "one", "two"}));
    EXPECT_EQ(v.objects, (std::vector<TObject*>{kObjectB, nullptr, kObjectA}));
    // Move(0, 2) carries "zero" and kObjectB from the front to the end, so IndexOfObject finds
    // kObjectB at 2.
    v.Move(0, 2);
    EXPECT_EQ(v.texts, (Log{"one", "two", "zero"}));
    EXPECT_EQ(v.IndexOfObject(kObjectB), 2);
    // Exchange swaps both the texts and the objects of positions 0 and 1.
    v.Exchange(0, 1);
    EXPECT_EQ(v.texts, (Log{"two", "one", "zero"}));
    EXPECT_EQ(v.objects, (std::vector<TObject*>{kObjectA, nullptr, kObjectB}));
    // IndexOf ignores case until SetCaseSensitive(true).
    EXPECT_EQ(v.IndexOf("ONE"), 1);
    v.SetCaseSensitive(true);
    EXPECT_EQ(v.IndexOf("ONE"), -1);
    // Each batch of the base class is one update.
    EXPECT_EQ(v.updates, (Log{"updating", "updated", "updating", "updated"}));
}

TEST(Strings, AssignCopiesBetweenDifferentStorages) {
    TStringList list{"b", "a"};
    list.PutObject(1, kObjectA);
    TVectorStrings v;
    // These old contents must be replaced, not kept.
    v.texts = {"old"};
    v.objects = {kObjectB};
    // Assign copies texts and objects into the vector storage through the virtual methods; "old"
    // and kObjectB are gone afterwards.
    v.Assign(&list);
    EXPECT_EQ(v.texts, (Log{"b", "a"}));
    EXPECT_EQ(v.objects, (std::vector<TObject*>{nullptr, kObjectA}));
    TStringList back;
    // The reverse direction also works; the object is checked separately at the next lines.
    back.Assign(&v);
    EXPECT_TRUE(back.Equals(list));
    EXPECT_EQ(back.Objects(1), kObjectA);
}

// ---- Assign --------------------------------------------------------------------------------

TEST(StringListAssign, CopiesTextsAndObjectsAndKeepsTheTargetsSettings) {
    TStringList src{"pear", "apple"};
    src.PutObject(0, kObjectA);
    TStringList dest{"x"};
    dest.SetSorted(true);
    dest.Duplicates = TDuplicates::dupAccept;
    // Assign replaces "x" with src's lines but keeps dest's Sorted and Duplicates settings. The
    // copied lines are therefore sorted again: pear,apple becomes apple,pear, and kObjectA follows
    // "pear" from index 0 to index 1.
    dest.Assign(&src);
    EXPECT_EQ(dest.CommaText(), "apple,pear");  // the target stays sorted
    EXPECT_EQ(dest.Objects(1), kObjectA);
    EXPECT_TRUE(dest.Sorted());
    EXPECT_EQ(dest.Duplicates, TDuplicates::dupAccept);
    // The source is left untouched and unsorted.
    EXPECT_EQ(src.CommaText(), "pear,apple");
    EXPECT_FALSE(src.Sorted());
}

TEST(StringListAssign, CopiesAreIndependent) {
    TStringList src{"a", "b"};
    // The copy constructor gives an independent list; adding to copy leaves src at 2 lines.
    TStringList copy(src);
    copy.Add("c");
    EXPECT_EQ(src.Count(), 2);
    TStringList assigned{"z"};
    // Copy assignment replaces "z"; deleting from src afterwards does not show in assigned.
    assigned = src;
    src.Delete(0);
    EXPECT_EQ(assigned.CommaText(), "a,b");
    EXPECT_EQ(copy.CommaText(), "a,b,c");
}

TEST(StringListAssign, StrangersAndNilAreRefusedAndChangeNothing) {
    TStringList list{"keep"};
    Log log;
    Listen(list, log);
    // A TComponent is not a list of strings, so Assign refuses it.
    TComponent stranger(nullptr);
    struct Case {
        const char* name;
        const TPersistent* src;
        const char* message;
    };
    const Case cases[] = {
        {"component", &stranger, "Cannot assign a TComponent to a TStringList"},
        {"nil", nullptr, "Cannot assign a nil to a TStringList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal throws EConvertError whose message names both classes, with "nil" for nullptr.
        // The list keeps "keep" and no event fires (checked after the loop), so the check happens
        // before any change notice.
        try {
            list.Assign(c.src);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(list.CommaText(), "keep");
    }
    EXPECT_TRUE(log.empty());
}

TEST(StringListAssign, SortedTargetIgnoringDuplicatesKeepsTheFirstObject) {
    TStringList src;
    src.AddObject("a", kObjectA);
    src.AddObject("A", kObjectB);
    TStringList dest;
    dest.SetSorted(true);
    // With the default duplicate handling, "A" equals "a" when case is ignored and is dropped; the
    // surviving line keeps kObjectA from the first add.
    dest.Assign(&src);
    ASSERT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest.Objects(0), kObjectA);
}

// ---- objects, sorting, searching -----------------------------------------------------------

TEST(StringList, ObjectsFollowTheirLines) {
    TStringList list;
    list.AddObject("c", kObjectA);
    list.Add("a");
    // InsertObject at 1 puts "b" between "c" and "a", giving c,b,a.
    list.InsertObject(1, "b", kObjectB);
    EXPECT_EQ(list.IndexOfObject(kObjectB), 1);
    // Sort moves the objects with their lines: a (none), b (kObjectB), c (kObjectA).
    list.Sort();
    EXPECT_EQ(list.CommaText(), "a,b,c");
    EXPECT_EQ(list.Objects(1), kObjectB);
    EXPECT_EQ(list.Objects(2), kObjectA);
    // Move(2, 0) brings "c" and kObjectA to the front.
    list.Move(2, 0);
    EXPECT_EQ(list.Objects(0), kObjectA);
    list.Delete(0);
    EXPECT_EQ(list.IndexOfObject(kObjectA), -1);
    // IndexOfObject(nullptr) finds the first line without an object: "a" at 0.
    EXPECT_EQ(list.IndexOfObject(nullptr), 0);
    // Count is now 2, so index 2 is out of range both for reading and for setting an object.
    EXPECT_THROW(list.Objects(2), EStringListError);
    EXPECT_THROW(list.PutObject(2, kObjectA), EStringListError);
}

TEST(StringList, SortedListsFollowTheCaseSetting) {
    TStringList list{"b", "B", "a", "A"};
    // Case sensitivity is set before sorting, and dupAccept keeps all four lines.
    list.SetCaseSensitive(true);
    list.Duplicates = TDuplicates::dupAccept;
    list.SetSorted(true);
    ASSERT_EQ(list.Count(), 4);
    int index = -1;
    // With case sensitivity on, Find lands on exactly "B".
    EXPECT_TRUE(list.Find("B", index));
    EXPECT_EQ(list[index], "B");
    EXPECT_FALSE(list.Find("c", index));
    ASSERT_GE(list.IndexOf("a"), 0);
    EXPECT_EQ(list[list.IndexOf("a")], "a");
    list.SetCaseSensitive(false);
    EXPECT_TRUE(list.Find("b", index));
    // Without regard to case, "a" and "A" sort together, ahead of "b" and "B".
    EXPECT_TRUE(SameText(list[0], "a") && SameText(list[1], "a"));
    EXPECT_TRUE(SameText(list[2], "b") && SameText(list[3], "b"));
}

TEST(StringList, SortedInsertionFindsItsPlace) {
    struct Case {
        const char* name;
        const char* adds;
        TDuplicates duplicates;
        const char* expected;
    };
    // "numbers as texts" shows that lines compare as text, so "100" sorts before "9". The empty
    // line sorts first, and ignoring duplicates drops both "B" and the second "a".
    const Case cases[] = {
        {"ascending", "c,a,b", TDuplicates::dupIgnore, "a,b,c"},
        {"ignore duplicates", "b,a,B,a", TDuplicates::dupIgnore, "a,b"},
        {"accept duplicates", "b,a,b", TDuplicates::dupAccept, "a,b,b"},
        {"numbers as texts", "10,9,100", TDuplicates::dupIgnore, "10,100,9"},
        {"empty line first", "b,,a", TDuplicates::dupIgnore, ",a,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList adds;
        // The adds come from comma text, so "b,,a" supplies an empty line.
        adds.SetCommaText(c.adds);
        TStringList list;
        list.SetSorted(true);
        list.Duplicates = c.duplicates;
        for (const std::string& s : adds)
            list.Add(s);
        EXPECT_EQ(list.CommaText(), c.expected);
    }
}

TEST(StringList, CustomSortIsStable) {
    TStringList list{"b2", "a1", "b1", "a2"};
    // The comparer looks only at first characters, so "b2" and "b1" tie, as do "a1" and "a2". A
    // stable sort keeps each tied pair in its original order, giving a1,a2,b2,b1.
    list.CustomSort([](const TStringList& l, int x, int y) {
        return static_cast<int>(l[x][0]) - static_cast<int>(l[y][0]);
    });
    EXPECT_EQ(list.CommaText(), "a1,a2,b2,b1");
}

TEST(StringList, IndexOfAndEqualsFollowCase) {
    TStringList list{"Alpha", "beta"};
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("beta"), 1);
    // With case sensitivity on, Equals tells "Alpha" from "alpha", and a shorter list is not
    // equal.
    EXPECT_TRUE(list.Equals(TStringList{"Alpha", "beta"}));
    EXPECT_FALSE(list.Equals(TStringList{"alpha", "beta"}));
    EXPECT_FALSE(list.Equals(TStringList{"Alpha"}));
}

// ---- text forms ----------------------------------------------------------------------------

TEST(StringList, TextAndCommaTextRoundTrip) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* text;
        const char* comma;
    };
    // Each case is checked both ways: the lines must produce the given Text and CommaText, and
    // reading either form back must give the same lines. A single empty line is written as "" in
    // comma form, unlike the empty list, and trailing line breaks do not add an extra empty line
    // when read.
    const Case cases[] = {
        {"empty", {}, "", ""},
        {"one empty line", {""}, "\n", "\"\""},
        {"plain", {"a", "b"}, "a\nb\n", "a,b"},
        {"blank inside", {"a b"}, "a b\n", "\"a b\""},
        {"comma inside", {"a,b", "c"}, "a,b\nc\n", "\"a,b\",c"},
        {"quote inside", {"say \"hi\""}, "say \"hi\"\n", "\"say \"\"hi\"\"\""},
        {"empty in the middle", {"a", "", "b"}, "a\n\nb\n", "a,,b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        for (const auto& line : c.lines)
            list.Add(line);
        EXPECT_EQ(list.Text(), c.text);
        EXPECT_EQ(list.CommaText(), c.comma);
        TStringList fromText;
        fromText.SetText(c.text);
        EXPECT_EQ(fromText.ToVector(), c.lines);
        TStringList fromComma;
        fromComma.SetCommaText(c.comma);
        EXPECT_EQ(fromComma.ToVector(), c.lines);
    }
}

TEST(StringList, LineBreakChangesTheTextOnly) {
    TStringList list{"a", "b"};
    // LineBreak changes only how Text is written.
    list.LineBreak = "\r\n";
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
    // Reading still splits on "\r\n" and accepts a last line with no break.
    list.SetText("x\r\ny");
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"x", "y"}));
}

TEST(StringList, TextsArePublishedProperties) {
    TStringList list;
    // CommaText and Text can be reached by name through the property helpers.
    SetPropText(&list, "CommaText", "a,\"b c\"");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(GetPropText(&list, "Text"), "a\nb c\n");
    Log log;
    Listen(list, log);
    // Setting Text through a Variant sends the usual pair of events; the changing entry shows the
    // old contents in their quoted comma form.
    SetPropValue(&list, "Text", Variant("z"));
    EXPECT_EQ(log, (Log{"changing a,\"b c\"", "change z"}));
}

// ---- files ---------------------------------------------------------------------------------

TEST(StringList, SavedFilesLoadBack) {
    const std::string path = ::testing::TempDir() + "kz_string_list_test.txt";
    // The third line holds bytes above 0x7F, so the test checks that raw bytes survive a save and
    // a load.
    TStringList out{"first", "", "\xE4\xB8\xAD\xE6\x96\x87"};
    out.SaveToFile(path);
    TStringList in{"old"};
    Log log;
    Listen(in, log);
    // LoadFromFile returns true and replaces "old".
    EXPECT_TRUE(in.LoadFromFile(path));
    EXPECT_TRUE(in.Equals(out));
    // Loading counts as one change: exactly one changing notice and one change notice.
    EXPECT_EQ(log.size(), 2u);
    std::remove(path.c_str());
}

TEST(StringList, MissingFilesLoadNothingAndUnwritableFilesRaise) {
    TStringList list{"keep"};
    // A missing file returns false and leaves the list as it was, while saving into a missing
    // directory raises EInOutError.
    EXPECT_FALSE(list.LoadFromFile(::testing::TempDir() + "kz_no_such_dir/none.txt"));
    EXPECT_EQ(list.CommaText(), "keep");
    EXPECT_EQ(RaisedBy([&] { list.SaveToFile(::testing::TempDir() + "kz_no_such_dir/x.txt"); }),
              "EInOutError");
}

}  // namespace
}  // namespace kz
