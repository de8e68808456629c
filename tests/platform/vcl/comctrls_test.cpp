// Common controls headless: collections and their paths, list views (columns, items,
// selection events, sorting, editing), page controls, tool bars, status bars, image lists and
// string grids.
#include <gtest/gtest.h>

#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/grids.h"

namespace kz {
namespace {

using Log = std::vector<std::string>;

// ---- collections ---------------------------------------------------------------------------

class TTestItem : public TCollectionItem {
  public:
    using TCollectionItem::TCollectionItem;
    // Shown by the overridden DisplayName below, so a test can give each item a readable label.
    std::string Text;
    std::string DisplayName() const override { return Text; }
};

// Joins the item texts in index order, so one string such as "axbc" checks the whole order of a
// collection at once.
std::string Texts(const TOwnedCollection<TTestItem>& c) {
    std::string s;
    for (int i = 0; i < c.Count(); ++i)
        s += c[i]->Text;
    return s;
}

TEST(Collection, AddInsertDeleteAndIds) {
    TOwnedCollection<TTestItem> c;
    for (const char* t : {"a", "b", "c"})
        c.Add()->Text = t;
    // Inserting at 1 puts "x" between "a" and "b". The check below expects it to get ID 3 after a,
    // b and c took 0 to 2, so IDs follow creation order, not position.
    c.Insert(1)->Text = "x";
    EXPECT_EQ(Texts(c), "axbc");
    EXPECT_EQ(c[1]->ID(), 3);
    // ID 2 belongs to "c", which the insert pushed to position 3; lookup by ID is independent of
    // index.
    EXPECT_EQ(c.FindItemID(2), c[3]);
    // Delete(0) drops "a", so c[0] is now "x". Freeing that item directly also removes it, leaving
    // "bc".
    c.Delete(0);
    TObject::Free(c[0]);  // a freed item leaves its collection
    EXPECT_EQ(Texts(c), "bc");
    // Indexes are renumbered after removals: "c" moved from 3 to 1.
    EXPECT_EQ(c[1]->Index(), 1);
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    // Indexing an empty collection through Items throws EListError instead of returning null.
    EXPECT_THROW(c.Items(0), EListError);
}

TEST(Collection, SettingIndexMovesTheItem) {
    struct Case {
        const char* name;
        int from;
        int to;
        const char* order;
    };
    // Targets out of range are clamped. 9 acts as the last slot (0 to 9 gives the same "bcda" as 0
    // to 3), and -4 acts as the first (2 to -4 gives "cabd").
    const Case cases[] = {
        {"first to last", 0, 3, "bcda"},  {"last to first", 3, 0, "dabc"},
        {"middle forward", 1, 2, "acbd"}, {"same place", 2, 2, "abcd"},
        {"beyond the end", 0, 9, "bcda"}, {"before the start", 2, -4, "cabd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnedCollection<TTestItem> items;
        for (const char* t : {"a", "b", "c", "d"})
            items.Add()->Text = t;
        items[c.from]->SetIndex(c.to);
        EXPECT_EQ(Texts(items), c.order);
    }
}

// Traced log: each Add reports "added" then "update all". Inside BeginUpdate/EndUpdate the two
// adds still report "added", but only one "update all" follows at EndUpdate. SetIndex reports an
// update, Delete reports "deleting" then an update, and moving an item to another collection
// reports "extracting" then an update on the source.
TEST(Collection, UpdatesAreBatchedAndNotificationsLogged) {
    class TLogged : public TOwnedCollection<TTestItem> {
      public:
        Log* log;
        explicit TLogged(Log* l) : log(l) {}

      protected:
        // A null item means the whole collection changed; every call in this test passes null.
        void Update(TCollectionItem* item) override {
            log->push_back(item ? "update item" : "update all");
        }
        void Notify(TCollectionItem*, TCollectionNotification action) override {
            log->push_back(action == TCollectionNotification::cnAdded      ? "added"
                           : action == TCollectionNotification::cnDeleting ? "deleting"
                                                                           : "extracting");
        }
    };
    Log log;
    TLogged c(&log);
    c.Add();
    c.BeginUpdate();
    c.Add();
    c.Add();
    c.EndUpdate();
    c[0]->SetIndex(2);
    c.Delete(0);
    TOwnedCollection<TTestItem> other;
    c[0]->SetCollection(&other);
    Log expected = {"added",      "update all", "added",      "added",      "update all",
                    "update all", "deleting",   "update all", "extracting", "update all"};
    EXPECT_EQ(log, expected);
    // SetCollection moved the item, so the second collection now owns it.
    EXPECT_EQ(other.Count(), 1);
}

// A name path is the owner's name, the property name and, for an item, its index in brackets.
TEST(Collection, NamePathNamesTheOwnerPropertyAndIndex) {
    auto lv = New<TListView>(nullptr);
    lv->SetName("lvData");
    lv->Columns()->Add();
    lv->Columns()->Add();
    EXPECT_EQ(lv->Columns()->GetNamePath(), "lvData.Columns");
    EXPECT_EQ(lv->Column(1)->GetNamePath(), "lvData.Columns[1]");
    EXPECT_EQ(lv->Items()->Add()->GetNamePath(), "lvData.Items[0]");
    TObject::Free(lv);
}

// The language files' walk: "Name_N" moves to element N of a collection or list.
TPersistent* Element(TObject* obj, const std::string& segment) {
    // Splits at the first underscore: "Columns_1" reads property "Columns" and takes element 1. A
    // segment without an underscore yields the named object property itself.
    size_t bar = segment.find('_');
    if (bar == std::string::npos) return As<TPersistent>(GetObjectProp(obj, segment));
    int n = StrToInt(segment.substr(bar + 1));
    TObject* list = GetObjectProp(obj, segment.substr(0, bar));
    // Collections and list items are separate types here, so each gets its own branch. An index at
    // or past Count gives null instead of throwing.
    if (auto c = As<TCollection>(list)) return n < c->Count() ? c->Items(n) : nullptr;
    if (auto items = As<TListItems>(list)) return n < items->Count() ? items->Item(n) : nullptr;
    return nullptr;
}

TEST(Collection, LanguagePathsReachColumnsAndItems) {
    auto lv = New<TListView>(nullptr);
    lv->Columns()->Add()->SetCaption("Data");
    lv->Columns()->Add()->SetCaption("Data2");
    lv->Items()->Add()->SetCaption("x");
    struct Case {
        const char* name;
        const char* segment;
        const char* prop;
        const char* value;
    };
    // Each case writes a property as text through the walked path and reads it back in the same
    // text form, enums included.
    const Case cases[] = {
        {"column caption", "Columns_1", "Caption", "Name"},
        {"column width", "Columns_0", "Width", "120"},
        {"column alignment", "Columns_1", "Alignment", "taRightJustify"},
        {"item caption", "Items_0", "Caption", "Row"},
        {"item image", "Items_0", "ImageIndex", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPersistent* target = Element(lv, c.segment);
        ASSERT_NE(target, nullptr);
        SetPropText(target, c.prop, c.value);
        EXPECT_EQ(GetPropText(target, c.prop), c.value);
    }
    // Boolean properties take "True" as text and reach the real item.
    SetPropText(Element(lv, "Items_0"), "Checked", "True");
    EXPECT_TRUE(lv->Items()->Item(0)->Checked());
    // Only two columns exist, so element 2 is past the end and the walk yields null.
    EXPECT_EQ(Element(lv, "Columns_2"), nullptr);
    // The caption written through "Columns_1" is visible on the list view's own column, so the
    // walk reaches the live object.
    EXPECT_EQ(lv->Column(1)->Caption(), "Name");
    // Dotted paths step into sub-objects, reading Count from the Columns and Items collections.
    EXPECT_EQ(GetPropText(lv, "Columns.Count"), "2");
    EXPECT_EQ(GetPropText(lv, "Items.Count"), "1");
    // Resolving a dotted path gives the object that owns the last property, here the columns
    // collection.
    TPropTarget t = ResolvePropPath(lv, "Columns.Count");
    EXPECT_EQ(t.Object, lv->Columns());
    SetPropText(lv, "ViewStyle", "vsReport");
    EXPECT_EQ(lv->ViewStyle(), vsReport);
    TObject::Free(lv);
}

// ---- list view -----------------------------------------------------------------------------

class ListViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lv = New<TListView>(nullptr);
        lv->SetViewStyle(vsReport);
        lv->Columns()->Add()->SetCaption("Code");
        lv->Columns()->Add()->SetCaption("Name");
        // Captions mix letter case ("B2", "a1", "C3") so the sorting and finding tests can show
        // case-insensitive comparison. Each item has one sub-item.
        for (auto [code, name] : {std::pair{"B2", "beta"}, {"a1", "alpha"}, {"C3", "gamma"}}) {
            TListItem* item = lv->Items()->Add();
            item->SetCaption(code);
            item->SubItems()->Add(name);
        }
    }
    void TearDown() override { TObject::Free(lv); }

    // Logs each event with the caption and change kind. OnChanging refuses any change to the item
    // whose caption equals veto. Its default "-" matches no caption, so nothing is refused until a
    // test sets it.
    void Listen() {
        lv->OnChanging = TLVChangingEvent::Function(
            [this](TObject*, TListItem* item, TItemChange change, bool& allow) {
                log.push_back("changing " + item->Caption() + " " +
                              EnumTypeInfo<TItemChange>().EnumName(change));
                allow = item->Caption() != veto;
            });
        lv->OnChange =
            TLVChangeEvent::Function([this](TObject*, TListItem* item, TItemChange change) {
                log.push_back("change " + item->Caption() + " " +
                              EnumTypeInfo<TItemChange>().EnumName(change));
            });
        lv->OnSelectItem =
            TLVSelectItemEvent::Function([this](TObject*, TListItem* item, bool selected) {
                log.push_back(std::string(selected ? "select " : "deselect ") + item->Caption());
            });
        lv->OnClick = TNotifyEvent::Function([this](TObject*) { log.push_back("click"); });
    }
    // Captions in current order, each followed by a space, e.g. "a1 B2 C3 ".
    std::string Order() const {
        std::string s;
        for (TListItem* item : *lv->Items())
            s += item->Caption() + " ";
        return s;
    }

    TListView* lv = nullptr;
    Log log;
    std::string veto = "-";
};

TEST_F(ListViewTest, ColumnsItemsAndSubItems) {
    EXPECT_EQ(lv->Columns()->Count(), 2);
    EXPECT_EQ(lv->Items()->Count(), 3);
    EXPECT_EQ(lv->Items()->Item(1)->SubItems()->Strings(0), "alpha");
    // A new column starts 50 wide.
    EXPECT_EQ(lv->Column(0)->Width(), 50);
    lv->Column(1)->SetMinWidth(10);
    // ColumnTextWidth asks the column to size itself to its content, which must come out equal to
    // what ColumnContentWidth reports.
    lv->Column(1)->SetWidth(ColumnTextWidth);
    // "gamma" and "alpha" at 5 average-width characters plus the margins.
    EXPECT_EQ(lv->Column(1)->Width(), lv->ColumnContentWidth(1, false));
    EXPECT_GT(lv->Column(1)->Width(), 10);
    // Lowering the maximum below the current width shrinks the column at once to 30.
    lv->Column(1)->SetMaxWidth(30);
    EXPECT_EQ(lv->Column(1)->Width(), 30);
    // Insert places a new item at 0; deleting it brings the count back to 3.
    TListItem* item = lv->Items()->Insert(0);
    EXPECT_EQ(item->Index(), 0);
    item->Delete();
    EXPECT_EQ(lv->Items()->Count(), 3);

    auto copy = New<TListView>(nullptr);
    // SetItems and SetColumns copy the other view's content. Sub-item text comes back one line per
    // string with a trailing newline.
    copy->SetItems(lv->Items());
    copy->SetColumns(lv->Columns());
    EXPECT_EQ(copy->Items()->Item(2)->SubItems()->Text(), "gamma\n");
    EXPECT_EQ(copy->Column(1)->Caption(), "Name");
    TObject::Free(copy);
}

TEST_F(ListViewTest, SingleSelectionEventsInOrder) {
    Listen();
    lv->ClickItem(lv->Items()->Item(0));
    lv->ClickItem(lv->Items()->Item(2));
    // The first click (on B2) logs the changing/change/select triple, a further ctState pair with
    // no select event, and then "click". The second click (on C3) deselects B2, selects C3, logs
    // one more ctState pair each for B2 and C3, and ends with "click".
    Log expected = {"changing B2 ctState",
                    "change B2 ctState",
                    "select B2",
                    "changing B2 ctState",
                    "change B2 ctState",
                    "click",
                    "changing B2 ctState",
                    "change B2 ctState",
                    "deselect B2",
                    "changing C3 ctState",
                    "change C3 ctState",
                    "select C3",
                    "changing B2 ctState",
                    "change B2 ctState",
                    "changing C3 ctState",
                    "change C3 ctState",
                    "click"};
    EXPECT_EQ(log, expected);
    // After the second click C3 is both the selected and the focused item, and only it is
    // selected.
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(2));
    EXPECT_EQ(lv->ItemFocused(), lv->Items()->Item(2));
    EXPECT_EQ(lv->SelCount(), 1);
}

TEST_F(ListViewTest, ChangingMayRefuseASelection) {
    Listen();
    // OnChanging now refuses a1, so its selection never happens: only "changing" is logged, with
    // no change or select event, and nothing becomes selected.
    veto = "a1";
    lv->Items()->Item(1)->SetSelected(true);
    EXPECT_FALSE(lv->Items()->Item(1)->Selected());
    EXPECT_EQ(lv->Selected(), nullptr);
    EXPECT_EQ(log, (Log{"changing a1 ctState"}));
}

TEST_F(ListViewTest, MultiSelectWithControlAndShift) {
    lv->SetMultiSelect(true);
    lv->ClickItem(lv->Items()->Item(0));
    // With MultiSelect on, Ctrl adds C3 to B2, giving two selected items.
    lv->ClickItem(lv->Items()->Item(2), {ssCtrl});
    EXPECT_EQ(lv->SelCount(), 2);
    // Ctrl on an already selected B2 removes it, leaving C3 as Selected.
    lv->ClickItem(lv->Items()->Item(0), {ssCtrl});
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(2));
    // Shift selects the range between B2 and C3, so all three items end up selected.
    lv->ClickItem(lv->Items()->Item(2), {ssShift});
    EXPECT_EQ(lv->SelCount(), 3);
    // Turning MultiSelect off keeps a single selection, here item 0.
    lv->SetMultiSelect(false);
    EXPECT_EQ(lv->SelCount(), 1);
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(0));
    // Passing null to SetSelected clears every selection.
    lv->SetSelected(nullptr);
    EXPECT_EQ(lv->SelCount(), 0);
}

TEST_F(ListViewTest, CaptionChangesAndInsertDeleteEvents) {
    Listen();
    lv->OnInsert = TLVDeletedEvent::Function([this](TObject*, TListItem* item) {
        log.push_back("insert " + std::to_string(item->Index()));
    });
    lv->OnDeletion = TLVDeletedEvent::Function(
        [this](TObject*, TListItem* item) { log.push_back("delete " + item->Caption()); });
    lv->Items()->Add()->SetCaption("D4");
    lv->Items()->Item(0)->Delete();
    veto = "a1";
    lv->Items()->Item(0)->SetCaption("zz");
    lv->Clear();
    // Traced: Add fires "insert 3". Setting "D4" logs "changing" while the caption is still empty
    // (hence two spaces) and "change" after it is set. Deleting item 0 reports B2. The refused
    // rename of a1 logs only "changing", and a1 keeps its caption, as "delete a1" shows. Clear
    // then deletes each remaining item in order.
    Log expected = {"insert 3",           "changing  ctText", "change D4 ctText", "delete B2",
                    "changing a1 ctText", "delete a1",        "delete C3",        "delete D4"};
    EXPECT_EQ(log, expected);
}

TEST_F(ListViewTest, SortingByTextCompareAndCustom) {
    // Without OnCompare, AlphaSort compares captions ignoring case, so "a1" sorts before "B2".
    EXPECT_TRUE(lv->AlphaSort());
    EXPECT_EQ(Order(), "a1 B2 C3 ");
    lv->OnCompare =
        TLVCompareEvent::Function([](TObject*, TListItem* a, TListItem* b, intptr_t, int& compare) {
            // The negated comparison reverses the order.
            compare = -CompareText(a->Caption(), b->Caption());
        });
    lv->AlphaSort();
    EXPECT_EQ(Order(), "C3 B2 a1 ");
    // Sorted by the first sub-item, descending when the data says so.
    lv->CustomSort(
        [](TListItem* a, TListItem* b, intptr_t descending) {
            int r = CompareText(a->SubItems()->Strings(0), b->SubItems()->Strings(0));
            return descending ? -r : r;
        },
        1);
    EXPECT_EQ(Order(), "C3 B2 a1 ");
    // With no compare function and zero data, the order stays C3 B2 a1.
    lv->CustomSort(nullptr, 0);
    EXPECT_EQ(Order(), "C3 B2 a1 ");
}

TEST_F(ListViewTest, SortTypeKeepsTheListSorted) {
    struct Case {
        const char* name;
        TSortType type;
        bool byCaption;
        bool byData;
    };
    // The flags say whether a caption change or a data change re-sorts the list for that sort
    // type.
    const Case cases[] = {
        {"none", stNone, false, false},
        {"text", stText, true, false},
        {"data", stData, false, true},
        {"both", stBoth, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = New<TListView>(nullptr);
        for (const char* t : {"m", "c", "x"})
            list->Items()->Add()->SetCaption(t);
        // OnCompare orders by data, then caption.
        list->OnCompare = TLVCompareEvent::Function(
            [](TObject*, TListItem* a, TListItem* b, intptr_t, int& compare) {
                // Data is stored as a pointer, so the integer it holds is read back through a
                // cast.
                auto da = reinterpret_cast<intptr_t>(a->Data());
                auto db = reinterpret_cast<intptr_t>(b->Data());
                compare = da != db ? (da < db ? -1 : 1) : CompareText(a->Caption(), b->Caption());
            });
        // Any type but stNone sorts at once. With all data 0 the captions decide, so "c" comes
        // first (c, m, x).
        list->SetSortType(c.type);
        std::string first = list->Items()->Item(0)->Caption();
        EXPECT_EQ(first, c.type == stNone ? "m" : "c");
        // Renaming the third item to "a" moves it to the front only if caption changes re-sort
        // (stText and stBoth).
        list->Items()->Item(2)->SetCaption("a");
        bool captionSorted = list->Items()->Item(0)->Caption() == "a";
        EXPECT_EQ(captionSorted, c.byCaption);
        TListItem* last = list->Items()->Item(2);
        // Data -1 sorts below the others' 0, so the item jumps to the front only if data changes
        // re-sort. Under stData the order before this was c, m, a, and "a" moves to the front.
        // Under stText it stays a, c, m.
        last->SetData(reinterpret_cast<void*>(-1));
        bool dataSorted = list->Items()->Item(0) == last;
        EXPECT_EQ(dataSorted, c.byData);
        TObject::Free(list);
    }
}

TEST_F(ListViewTest, FindCaptionAndGetNextItem) {
    // Item 2 is selected for the isSelected search further down.
    lv->Items()->Item(2)->SetSelected(true);
    struct Case {
        const char* name;
        int start;
        const char* value;
        bool partial, inclusive, wrap;
        int found;
    };
    // inclusive lets the start item itself match, wrap continues from the top after the last item,
    // and matching ignores case. "start is skipped" starts on a1 itself with inclusive off and no
    // wrap, so nothing is found.
    const Case cases[] = {
        {"exact ignoring case", 0, "c3", false, true, false, 2},
        {"partial", 0, "A", true, true, false, 1},
        {"start is skipped", 1, "a1", false, false, false, -1},
        {"wrapping", 1, "b2", false, false, true, 0},
        {"absent", 0, "zz", true, true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TListItem* item = lv->FindCaption(c.start, c.value, c.partial, c.inclusive, c.wrap);
        EXPECT_EQ(item ? item->Index() : -1, c.found);
    }
    // A null start searches from the beginning and finds the only selected item, C3.
    EXPECT_EQ(lv->GetNextItem(nullptr, sdAll, {isSelected}), lv->Items()->Item(2));
    EXPECT_EQ(lv->GetNextItem(lv->Items()->Item(0), sdAll, {}), lv->Items()->Item(1));
    // sdAbove from index 2 gives index 1. sdBelow from the last item finds nothing.
    EXPECT_EQ(lv->GetNextItem(lv->Items()->Item(2), sdAbove, {isNone}), lv->Items()->Item(1));
    EXPECT_EQ(lv->GetNextItem(lv->Items()->Item(2), sdBelow, {}), nullptr);
}

TEST_F(ListViewTest, InPlaceEditingOfCaptions) {
    lv->OnEditing = TLVEditingEvent::Function([this](TObject*, TListItem* item, bool& allow) {
        log.push_back("editing " + item->Caption());
        // Editing is refused for the item at index 1 (a1).
        allow = item->Index() != 1;
    });
    lv->OnEdited = TLVEditedEvent::Function([this](TObject*, TListItem*, std::string& s) {
        log.push_back("edited " + s);
        // OnEdited receives the text by reference, so uppercasing it changes what is stored: "b9"
        // becomes "B9".
        s = UpperCase(s);
    });
    TListItem* item = lv->Items()->Item(0);
    EXPECT_TRUE(item->EditCaption());
    EXPECT_EQ(lv->EditText(), "B2");
    lv->SetEditText("b9");
    lv->EndEdit();
    EXPECT_EQ(item->Caption(), "B9");
    // OnEditing refuses a1, so BeginEdit reports failure. The refusal is still logged as "editing
    // a1".
    EXPECT_FALSE(lv->BeginEdit(lv->Items()->Item(1)));
    lv->BeginEdit(lv->Items()->Item(2));
    lv->SetEditText("gone");
    // Cancelling keeps the old caption and skips OnEdited, so no "edited gone" is logged.
    lv->CancelEdit();
    EXPECT_EQ(lv->Items()->Item(2)->Caption(), "C3");
    // When read-only, EditCaption fails without calling OnEditing, so the log has no second
    // "editing" for item 0.
    lv->SetReadOnly(true);
    EXPECT_FALSE(item->EditCaption());
    EXPECT_EQ(log, (Log{"editing B2", "edited b9", "editing a1", "editing C3"}));
}

TEST_F(ListViewTest, ColumnClicksAndKeys) {
    std::vector<int> clicked;
    lv->OnColumnClick = TLVColumnClickEvent::Function(
        [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); });
    lv->ColClick(lv->Column(1));
    // With ColumnClick off, ColClick no longer fires the event; only column 1 is recorded.
    lv->SetColumnClick(false);
    lv->ColClick(lv->Column(0));
    EXPECT_EQ(clicked, (std::vector<int>{1}));

    lv->SetCheckboxes(true);
    // KeyDown takes the key by reference, so it must be held in a variable.
    Word key = VK_END;
    lv->KeyDown(key, {});
    // End selects the last item, Up moves the selection to item 1, and with check boxes on, Space
    // checks the selected item.
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(2));
    key = VK_UP;
    lv->KeyDown(key, {});
    key = VK_SPACE;
    lv->KeyDown(key, {});
    EXPECT_EQ(lv->Selected(), lv->Items()->Item(1));
    EXPECT_TRUE(lv->Items()->Item(1)->Checked());
}

// ---- page control --------------------------------------------------------------------------

class PageControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = New<TForm>(nullptr);
        pc = New<TPageControl>(form);
        pc->SetParent(form);
        // Four sheets, owned by the form and placed on the control through SetPageControl. Name
        // and caption are the same text.
        for (const char* name : {"tsOne", "tsTwo", "tsThree", "tsFour"}) {
            auto sheet = New<TTabSheet>(form);
            sheet->SetName(name);
            sheet->SetCaption(name);
            sheet->SetPageControl(pc);
        }
        edit = New<TWinControl>(form);
        edit->SetName("edOne");
        edit->SetTabStop(true);
        // A tab-stop control on page 0 lets the focus test see what happens when its page is
        // hidden.
        edit->SetParent(pc->Pages(0));
        // OnChanging logs the page being left and allows or refuses as allowChange says. OnChange
        // logs the page arrived at.
        pc->OnChanging = TTabChangingEvent::Function([this](TObject*, bool& allow) {
            log.push_back("changing from " + pc->ActivePage()->Name());
            allow = allowChange;
        });
        pc->OnChange = TNotifyEvent::Function(
            [this](TObject*) { log.push_back("change to " + pc->ActivePage()->Name()); });
    }
    void TearDown() override { TObject::Free(form); }
    // Names of visible pages joined together; when only the active page shows, this is a single
    // name.
    std::string Shown() const {
        std::string s;
        for (int i = 0; i < pc->PageCount(); ++i)
            if (pc->Pages(i)->Visible()) s += pc->Pages(i)->Name();
        return s;
    }

    TForm* form = nullptr;
    TPageControl* pc = nullptr;
    TWinControl* edit = nullptr;
    Log log;
    bool allowChange = true;
};

TEST_F(PageControlTest, FirstPageIsActiveAndOnlyTheActivePageShows) {
    EXPECT_EQ(pc->PageCount(), 4);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(0));
    EXPECT_EQ(Shown(), "tsOne");
    pc->SetActivePageIndex(2);
    EXPECT_EQ(Shown(), "tsThree");
    EXPECT_EQ(pc->TabIndex(), 2);
    // The ActivePage property takes a component name as text.
    SetPropText(pc, "ActivePage", "tsTwo");
    EXPECT_EQ(Shown(), "tsTwo");
    EXPECT_TRUE(log.empty());  // setting the page is not the user's choice
}

TEST_F(PageControlTest, PagesFillWhatTheTabStripLeaves) {
    // Each case expects the tab strip to take 24 pixels from the side given by TabPosition and the
    // page to fill the rest. For tpBottom that leaves height 200 - 24 = 176.
    pc->SetBounds(0, 0, 300, 200);
    pc->SetTabHeight(24);
    struct Case {
        TTabPosition position;
        TRect page;
    } cases[] = {
        {tpTop, Rect(0, 24, 300, 200)},
        {tpBottom, Rect(0, 0, 300, 176)},
        {tpLeft, Rect(24, 0, 300, 200)},
        {tpRight, Rect(0, 0, 276, 200)},
    };
    for (const Case& c : cases) {
        pc->SetTabPosition(c.position);
        EXPECT_EQ(pc->ActivePage()->BoundsRect(), c.page) << GetPropText(pc, "TabPosition");
    }
    pc->SetTabPosition(tpTop);
    // Tab height 0 lets the strip size itself from the font, and the page starts right below it.
    pc->SetTabHeight(0);
    EXPECT_GT(pc->TabStripSize(), 10);  // as the font needs
    EXPECT_EQ(pc->ActivePage()->Top(), pc->TabStripSize());
    for (int i = 0; i < 4; ++i)
        pc->Pages(i)->SetTabVisible(false);
    // With every tab hidden the strip takes no room, and the page fills the whole 300 by 200
    // control.
    EXPECT_EQ(pc->TabStripSize(), 0);
    pc->SetActivePage(pc->Pages(0));
    EXPECT_EQ(pc->Pages(0)->BoundsRect(), Rect(0, 0, 300, 200));
}

TEST_F(PageControlTest, HiddenTabsAreSkippedAndNotCounted) {
    // Hiding tsTwo's tab leaves three tabs. Page 2 becomes tab 1, and TabPage maps a tab index
    // back to its page.
    pc->Pages(1)->SetTabVisible(false);
    EXPECT_EQ(pc->TabCount(), 3);
    EXPECT_EQ(pc->Pages(1)->TabIndex(), -1);
    EXPECT_EQ(pc->Pages(2)->TabIndex(), 1);
    EXPECT_EQ(pc->TabPage(1), pc->Pages(2));
    struct Case {
        const char* name;
        bool forward;
        const char* active;
    };
    // Starting on tsOne, the steps skip the hidden tsTwo and wrap at both ends.
    const Case cases[] = {
        {"forward over the hidden tab", true, "tsThree"},
        {"forward", true, "tsFour"},
        {"wrapping to the start", true, "tsOne"},
        {"backward wrapping", false, "tsFour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc->SelectNextPage(c.forward);
        EXPECT_EQ(pc->ActivePage()->Name(), c.active);
    }
    // With the last argument false, the hidden tsTwo is returned as the next page, unlike
    // SelectNextPage.
    EXPECT_EQ(pc->FindNextPage(pc->Pages(0), true, false), pc->Pages(1));
    // ClickTab counts visible tabs, so tab 1 is tsThree, not page 1.
    pc->ClickTab(1);
    EXPECT_EQ(pc->ActivePage()->Name(), "tsThree");
    // Each user-driven change logs a changing/change pair; FindNextPage logs nothing.
    Log expected = {"changing from tsOne", "change to tsThree",    "changing from tsThree",
                    "change to tsFour",    "changing from tsFour", "change to tsOne",
                    "changing from tsOne", "change to tsFour",     "changing from tsFour",
                    "change to tsThree"};
    EXPECT_EQ(log, expected);
}

TEST_F(PageControlTest, HidingTheActiveTabMovesToTheTabInItsPlace) {
    pc->SetActivePageIndex(3);
    // tsFour is last, so hiding its tab activates tsThree before it.
    pc->Pages(3)->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage()->Name(), "tsThree");
    pc->Pages(0)->SetTabVisible(false);
    pc->SetActivePageIndex(1);
    // With tsOne and tsTwo hidden, tsThree takes tsTwo's place and becomes tab 0.
    pc->Pages(1)->SetTabVisible(false);
    EXPECT_EQ(pc->ActivePage()->Name(), "tsThree");
    EXPECT_EQ(pc->TabIndex(), 0);
}

TEST_F(PageControlTest, ChangingMayRefuse) {
    allowChange = false;
    // Both ways of changing the page ask OnChanging first. Each refusal is logged once and the
    // page stays tsOne.
    pc->SelectNextPage(true);
    pc->ClickTab(3);
    EXPECT_EQ(pc->ActivePage()->Name(), "tsOne");
    EXPECT_EQ(log, (Log{"changing from tsOne", "changing from tsOne"}));
}

TEST_F(PageControlTest, PageIndexReordersAndFreedPagesLeave) {
    // Moving tsFour to index 0 shifts the others up: tsFour, tsOne, tsTwo, tsThree.
    pc->Pages(3)->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0)->Name(), "tsFour");
    EXPECT_EQ(pc->Pages(1)->PageIndex(), 1);
    TObject::Free(pc->Pages(1));  // the active one
    EXPECT_EQ(pc->PageCount(), 3);
    // Freeing the active tsOne activates tsTwo, the page now in its place.
    EXPECT_EQ(pc->ActivePage()->Name(), "tsTwo");
    // Detaching a sheet removes it from the pages as well.
    pc->Pages(0)->SetPageControl(nullptr);
    EXPECT_EQ(pc->PageCount(), 2);
}

TEST_F(PageControlTest, FocusLeavesAHiddenPage) {
    edit->OnExit = TNotifyEvent::Function([this](TObject*) { log.push_back("exit edOne"); });
    pc->OnEnter = TNotifyEvent::Function([this](TObject*) { log.push_back("enter pages"); });
    form->Show();
    edit->SetFocus();
    log.clear();
    // Page 0 with the focused edit is hidden, so the focus moves to the page control itself.
    pc->SetActivePageIndex(1);
    EXPECT_EQ(form->ActiveControl(), pc);
    EXPECT_FALSE(edit->Showing());
    // The focus was inside the page control already: it is not entered again.
    EXPECT_EQ(log, (Log{"exit edOne"}));
    // Ctrl+Tab on the page control turns the pages.
    pc->SendKeyDown(VK_TAB, {ssCtrl});
    EXPECT_EQ(pc->ActivePage()->Name(), "tsThree");
}

// Adding the first tab selects it without firing OnChange. ClickTab(1) fires "change 1", and
// SelectNextTab wraps from the last tab to 0, firing "change 0". SetTabIndex and deleting the
// selected tab change the index silently; after the delete it falls back to 0.
TEST(TabControl, TabsAndChoice) {
    auto tc = New<TTabControl>(nullptr);
    Log log;
    tc->OnChange = TNotifyEvent::Function(
        [&](TObject*) { log.push_back("change " + std::to_string(tc->TabIndex())); });
    tc->Tabs()->Add("One");
    EXPECT_EQ(tc->TabIndex(), 0);
    tc->Tabs()->Add("Two");
    tc->ClickTab(1);
    tc->SelectNextTab(true);
    tc->SetTabIndex(1);
    tc->Tabs()->Delete(1);
    EXPECT_EQ(tc->TabIndex(), 0);
    EXPECT_EQ(log, (Log{"change 1", "change 0"}));
    TObject::Free(tc);
}

// ---- tool bar ------------------------------------------------------------------------------

class ToolBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = New<TForm>(nullptr);
        // The form's origin (100, 50) is part of the screen point checked in the drop-down test.
        form->SetBounds(100, 50, 400, 300);
        bar = New<TToolBar>(form);
        bar->SetParent(form);
    }
    void TearDown() override { TObject::Free(form); }
    // Parenting a button to the bar is what adds it to the bar's button list.
    TToolButton* Button(TToolButtonStyle style, bool grouped = false) {
        auto b = New<TToolButton>(form);
        b->SetStyle(style);
        b->SetGrouped(grouped);
        b->SetParent(bar);
        return b;
    }
    // One character per button in order: '|' for a separator, '1' down, '0' up.
    std::string Downs() const {
        std::string s;
        for (int i = 0; i < bar->ButtonCount(); ++i)
            s += bar->Buttons(i)->IsSeparator() ? '|' : bar->Buttons(i)->Down() ? '1' : '0';
        return s;
    }
    TForm* form = nullptr;
    TToolBar* bar = nullptr;
};

TEST_F(ToolBarTest, ButtonsArePlacedInOrder) {
    bar->SetButtonWidth(25);
    bar->SetButtonHeight(25);
    auto add = Button(tbsButton);
    auto sep = Button(tbsSeparator);
    auto query = Button(tbsButton);
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Buttons(2), query);
    EXPECT_EQ(query->Index(), 2);
    // Buttons sit side by side from 0. The separator is 8 wide, so the third button starts at 25 +
    // 8 = 33.
    EXPECT_EQ(add->BoundsRect(), Bounds(0, 0, 25, 25));
    EXPECT_EQ(sep->Width(), 8);
    EXPECT_EQ(query->Left(), 33);
    sep->SetVisible(false);
    // A hidden separator takes no room, so the third button moves back to 25.
    EXPECT_EQ(query->Left(), 25);
    bar->MoveButton(query, 0);
    EXPECT_EQ(add->Left(), 25);
    // Wrap on the last button starts no new row, as there is nothing after it. Wrap on the first
    // button (after the move) pushes "add" to a second row at top 25.
    add->SetWrap(true);
    EXPECT_EQ(bar->RowCount(), 1);
    query->SetWrap(true);
    EXPECT_EQ(add->Top(), 25);
    EXPECT_EQ(bar->RowCount(), 2);
    // Freeing a button removes it from the bar.
    TObject::Free(query);
    EXPECT_EQ(bar->ButtonCount(), 2);
}

TEST_F(ToolBarTest, DropDownArrowPopsTheMenuUnderTheButton) {
    auto menu = New<TPopupMenu>(form);
    Log log;
    menu->OnPopup = TNotifyEvent::Function([&](TObject*) { log.push_back("popup"); });
    Button(tbsButton);
    auto drop = Button(tbsDropDown);
    drop->SetDropdownMenu(menu);
    drop->OnClick = TNotifyEvent::Function([&](TObject*) { log.push_back("click"); });
    // Click on a drop-down button fires only OnClick; the arrow opens its menu.
    drop->Click();
    EXPECT_TRUE(drop->ArrowClick());
    EXPECT_EQ(menu->PopupComponent, drop);
    // The menu pops at the form origin plus the drop button's left edge (23, after the first
    // button) and its bottom edge (22).
    EXPECT_EQ(menu->LastPopupPoint, (TPoint{100 + 23, 50 + 22}));
    auto plain = Button(tbsButton);
    plain->SetDropdownMenu(menu);
    // A plain button with a drop-down menu pops the menu on a normal click, but it has no arrow to
    // click.
    plain->Click();
    EXPECT_FALSE(plain->ArrowClick());
    EXPECT_EQ(menu->PopupComponent, plain);
    // Freeing the menu clears the button's reference, so the arrow no longer pops anything.
    TObject::Free(menu);
    EXPECT_EQ(drop->DropdownMenu(), nullptr);
    EXPECT_FALSE(drop->ArrowClick());
    EXPECT_EQ(log, (Log{"click", "popup", "popup"}));
}

TEST_F(ToolBarTest, CheckGroups) {
    // Buttons 0-2 form one group, the separator ends it, button 4 is a group of its own and button
    // 5 is an ungrouped check.
    for (int i = 0; i < 3; ++i)
        Button(tbsCheck, true);
    Button(tbsSeparator);
    Button(tbsCheck, true);
    Button(tbsCheck);
    struct Case {
        const char* name;
        int click;
        const char* downs;
    };
    const Case cases[] = {
        {"first of the group", 0, "100|00"},
        {"another one of the group", 2, "001|00"},
        {"a down grouped button stays down", 2, "001|00"},
        {"a group past a separator is its own", 4, "001|10"},
        {"an ungrouped check toggles", 5, "001|11"},
        {"and toggles back", 5, "001|10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->Buttons(c.click)->Click();
        EXPECT_EQ(Downs(), c.downs);
    }
    // With AllowAllUp set on one button of the group, clicking the down button 2 releases it and
    // leaves the whole group up.
    bar->Buttons(0)->SetAllowAllUp(true);
    bar->Buttons(2)->Click();
    EXPECT_EQ(Downs(), "000|10");
    // Setting Down directly also works; a disabled button ignores clicks.
    bar->Buttons(1)->SetDown(true);
    EXPECT_EQ(Downs(), "010|10");
    bar->Buttons(1)->SetEnabled(false);
    bar->Buttons(1)->Click();
    EXPECT_EQ(Downs(), "010|10");
}

// ---- status bar ----------------------------------------------------------------------------

TEST(StatusBar, PanelsTextsRectsAndOwnerDrawing) {
    auto sb = New<TStatusBar>(nullptr);
    sb->SetBounds(0, 0, 700, 19);
    // Panel widths 40, 400 and 50 set the panel edges. The middle panel is empty and becomes
    // owner-drawn below.
    for (auto [text, width] : {std::pair{"浏览", 40}, {"", 400}, {"单据笔数", 50}}) {
        TStatusPanel* p = sb->Panels()->Add();
        p->SetText(text);
        p->SetWidth(width);
    }
    sb->Panels()->Items(1)->SetStyle(psOwnerDraw);
    SetPropText(sb->Panels()->Items(2), "Alignment", "taRightJustify");
    // Panel 1 spans 40 to 440. The last panel stretches to the bar's right edge, 700, instead of
    // its width of 50.
    EXPECT_EQ(sb->PanelRect(1), Rect(40, 0, 440, 19));
    EXPECT_EQ(sb->PanelRect(2), Rect(440, 0, 700, 19));  // the last takes the rest
    Log log;
    sb->OnDrawPanel = TDrawPanelEvent::Function([&](TStatusBar*, TStatusPanel* panel,
                                                    const TRect& r) {
        log.push_back("draw " + std::to_string(panel->Index()) + " at " + std::to_string(r.Left));
    });
    // Only the owner-drawn panel reaches OnDrawPanel; the other panels are drawn onto the canvas.
    sb->Paint();
    EXPECT_EQ(log, (Log{"draw 1 at 40"}));
    const auto& ops = sb->Canvas()->Ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().text, "单据笔数");
    // Right-justified text ends 2 pixels inside the right edge: its left is 700 - 2 - text width.
    EXPECT_EQ(ops.back().rect.Left, 700 - 2 - sb->Canvas()->TextWidth("单据笔数"));
    // In simple mode the bar paints SimpleText instead of the panels.
    sb->SetSimplePanel(true);
    sb->SetSimpleText("Ready");
    sb->Paint();
    EXPECT_EQ(sb->Canvas()->Ops().back().text, "Ready");
    TObject::Free(sb);
}

// ---- image list ----------------------------------------------------------------------------

TEST(ImageList, AddStripsMasksGetBitmapAndDraw) {
    auto images = New<TImageList>(nullptr);
    images->SetWidth(4);
    images->SetHeight(2);
    // A 12 by 2 strip of 4 by 2 images splits into three, and Add returns the first new index, 0.
    // The fuchsia pixel at x 4 lies at (0, 0) of the strip's second image.
    TBitmap strip(12, 2, clRed);
    strip.SetPixel(4, 0, clFuchsia);
    EXPECT_EQ(images->Add(strip), 0);
    EXPECT_EQ(images->Count(), 3);
    // The masked copy starts at index 3, so that second image is index 4, transparent at (0, 0).
    // Image 1, added without a mask, is not.
    EXPECT_EQ(images->AddMasked(strip, clFuchsia), 3);
    EXPECT_FALSE(images->IsTransparent(1, 0, 0));
    EXPECT_TRUE(images->IsTransparent(4, 0, 0));
    TBitmap mask(4, 2, clBlack);
    mask.SetPixel(3, 1, clWhite);
    // An image with an explicit mask goes to index 6.
    EXPECT_EQ(images->Add(TBitmap(4, 2, clBlue), &mask), 6);
    TBitmap out;
    images->GetBitmap(6, out);
    EXPECT_EQ(out.Width(), 4);
    EXPECT_EQ(out.Pixel(0, 0), clBlue);
    // The pixel marked white in the mask reads back as clWhite; the rest of the image is blue.
    EXPECT_EQ(out.Pixel(3, 1), clWhite);
    TCanvas canvas;
    images->Draw(&canvas, 10, 20, 6);
    images->Draw(&canvas, 10, 20, 6, false);
    // Index 99 is out of range: the two draws of image 6 leave two canvas operations and this call
    // adds none. The first draw covers the image's full 4 by 2 at (10, 20).
    images->Draw(&canvas, 0, 0, 99);
    ASSERT_EQ(canvas.Ops().size(), 2u);
    EXPECT_EQ(canvas.Ops()[0].rect, Bounds(10, 20, 4, 2));
    // Deleting image 0 leaves six images, so index 6 is now out of range and throws.
    images->Delete(0);
    EXPECT_EQ(images->Count(), 6);
    EXPECT_THROW(images->Delete(6), EListError);
    // Changing the image size discards all images.
    images->SetWidth(8);
    EXPECT_EQ(images->Count(), 0);
    TObject::Free(images);
}

TEST(ImageList, ControlsForgetAFreedList) {
    auto form = New<TForm>(nullptr);
    auto images = New<TImageList>(form);
    auto bar = New<TToolBar>(form);
    auto lv = New<TListView>(form);
    bar->SetImages(images);
    lv->SetSmallImages(images);
    // Freeing the image list clears the references held by the tool bar and the list view.
    TObject::Free(images);
    EXPECT_EQ(bar->Images(), nullptr);
    EXPECT_EQ(lv->SmallImages(), nullptr);
    TObject::Free(form);
}

// ---- string grid ---------------------------------------------------------------------------

class StringGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid = New<TStringGrid>(nullptr);
        grid->SetColCount(4);
        grid->SetRowCount(3);
        // Logs every cell selection and refuses any cell in column 3.
        grid->OnSelectCell =
            TSelectCellEvent::Function([this](TObject*, int c, int r, bool& canSelect) {
                log.push_back("select " + std::to_string(c) + "," + std::to_string(r));
                canSelect = c != 3;
            });
    }
    void TearDown() override { TObject::Free(grid); }
    TStringGrid* grid = nullptr;
    Log log;
};

TEST_F(StringGridTest, CellsColsAndRows) {
    grid->SetCells(0, 0, "查询字段");
    grid->SetCells(2, 1, "x");
    EXPECT_EQ(grid->Cells(2, 1), "x");
    EXPECT_EQ(grid->Cells(3, 2), "");
    // Column 4 is past ColCount 4, so writing there throws.
    EXPECT_THROW(grid->SetCells(4, 0, "no"), EInvalidGridOperation);
    // Rows(1) is a string list view of row 1, one string per column; writing through Put changes
    // the grid cell.
    TStrings* row = grid->Rows(1);
    EXPECT_EQ(row->Count(), 4);
    EXPECT_EQ(row->Strings(2), "x");
    row->Put(3, "AND");
    EXPECT_EQ(grid->Cells(3, 1), "AND");
    // Add on a column view returns 0 and puts the text in row 0 of that column. Delete on a column
    // view throws.
    EXPECT_EQ(grid->Cols(3)->Add("OR"), 0);
    EXPECT_EQ(grid->Cells(3, 0), "OR");
    EXPECT_THROW(grid->Cols(0)->Delete(0), EInvalidGridOperation);
    TStringList header{"a", "b", "c", "d", "e"};
    // A five-string list fills a four-column row; "d" lands in column 3.
    grid->SetRows(0, &header);
    EXPECT_EQ(grid->Cells(3, 0), "d");
    grid->Rows(1)->Clear();
    EXPECT_EQ(grid->Cells(2, 1), "");
    grid->SetCells(1, 2, "last");
    // Shrinking to two rows and growing back loses row 2's text.
    grid->SetRowCount(2);
    grid->SetRowCount(3);
    EXPECT_EQ(grid->Cells(1, 2), "");
    grid->SetCells(1, 1, "one");
    grid->SetCells(1, 2, "two");
    // Deleting row 1 moves the old row 2 ("two") up into its place.
    grid->DeleteRow(1);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(1, 1), "two");
}

TEST_F(StringGridTest, SelectCellMayRefuseAndTabsWalkTheCells) {
    // The current cell starts at (1, 1).
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetCol(2);
    // Column 3 is refused, so Col stays 2. The out-of-range row throws without reaching
    // OnSelectCell.
    grid->SetCol(3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_THROW(grid->SetRow(5), EInvalidGridOperation);
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    // With goTabs, Tab asks for column 3 and is refused again, so the log holds "select 3,1"
    // twice.
    grid->SendKeyDown(VK_TAB);
    EXPECT_EQ(grid->Col(), 2);  // column 3 refused
    grid->OnSelectCell = nullptr;
    // With no handler, Tab reaches column 3, and the next Tab wraps to column 1 of the next row.
    grid->SendKeyDown(VK_TAB);
    grid->SendKeyDown(VK_TAB);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(log, (Log{"select 2,1", "select 3,1", "select 3,1"}));
    grid->SendKeyDown(VK_UP, {ssShift});
    // Shift+Up extends the selection from (1, 2) to (1, 1) as left, top, right, bottom.
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 2}));
    // Row selection widens the selection to the scrolling columns 1 to 3.
    grid->SetOptions(grid->Options() + TGridOptions{goRowSelect});
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 3, 2}));
}

TEST_F(StringGridTest, EditorGetsAndSetsTheCellText) {
    grid->SetCells(1, 1, "old");
    Log edits;
    grid->OnGetEditText = TGetEditEvent::Function(
        [&](TObject*, int, int, std::string& value) { edits.push_back("get " + value); });
    grid->OnSetEditText = TSetEditEvent::Function(
        [&](TObject*, int, int, const std::string& value) { edits.push_back("set " + value); });
    grid->SetEditorMode(true);
    EXPECT_FALSE(grid->EditorMode());  // not without goEditing
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    // Opening the editor calls OnGetEditText with the cell's current text.
    grid->SetEditorMode(true);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditText(), "old");
    // Each edit writes straight to the cell and fires OnSetEditText, so both "n" and "ne" are
    // logged.
    grid->SetInplaceEditText("n");
    grid->SetInplaceEditText("ne");
    EXPECT_EQ(grid->Cells(1, 1), "ne");
    // Moving to another column closes the editor.
    grid->SetCol(2);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(edits, (Log{"get old", "set n", "set ne"}));
}

TEST_F(StringGridTest, ChangingTheFixedCountsStartsAtTheFirstScrollingCell) {
    grid->SetDefaultColWidth(30);
    // With no fixed columns, LeftCol and Col move to column 0. Column 0 sits at left 0 and row 1
    // at top 25 (row 0 is 24 high plus a 1-pixel line).
    grid->SetFixedCols(0);
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->CellRect(0, 1), Bounds(0, 25, 30, 24)) << "the former header is shown";
    grid->SetCol(2);
    // Two fixed rows move TopRow and Row to 2, the first scrolling row, while Col keeps its 2.
    grid->SetFixedRows(2);
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 2) << "the other axis stays";
    // Restoring one fixed column moves Col and LeftCol to column 1.
    grid->SetFixedCols(1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->LeftCol(), 1);
}

TEST_F(StringGridTest, PaintDrawsEveryVisibleCellWithItsState) {
    grid->SetDefaultColWidth(30);
    grid->SetCells(1, 1, "v");
    std::map<std::pair<int, int>, TGridDrawState> states;
    grid->OnDrawCell =
        TDrawCellEvent::Function([&](TObject*, int c, int r, TRect, TGridDrawState state) {
            states[{c, r}] = state;
        });
    // A 4 by 3 grid paints all 12 cells. (0, 0) is fixed, the current cell (1, 1) is focused and
    // the rest carry no state.
    grid->Paint();
    EXPECT_EQ(states.size(), 12u);
    EXPECT_EQ((states[{0, 0}]), TGridDrawState{gdFixed});
    EXPECT_EQ((states[{1, 1}]), TGridDrawState{gdFocused});
    EXPECT_EQ((states[{2, 2}]), TGridDrawState{});
    // Cell (1, 1) starts after column 0 (30 + 1 line = 31) and row 0 (24 + 1 = 25).
    EXPECT_EQ(grid->CellRect(1, 1), Bounds(31, 25, 30, 24));
    int c, r;
    // Column 1 spans x 31 to 60, so x 65 falls in column 2; y 30 lies in row 1 (25 to 48).
    EXPECT_TRUE(grid->MouseToCell(65, 30, c, r));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 1);
    bool textDrawn = false;
    // The cell text is drawn even though OnDrawCell is assigned.
    for (const auto& op : grid->Canvas()->Ops())
        textDrawn = textDrawn || op.text == "v";
    EXPECT_TRUE(textDrawn);
}

}  // namespace
}  // namespace kz
