// TComponent: ownership, destruction order, free notification, names, loading; TPersistent Assign.
#include "platform/rtl/component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/properties.h"

namespace kz {
namespace {

using Log = std::vector<std::string>;

// Writes its destruction, the removals it hears of and its Loaded call into a shared log; holds
// one raw reference kept valid through free notification.
class TLogComponent : public TComponent {
    KZ_CLASS(TLogComponent, TComponent)
  public:
    // Only this constructor sets a log. Components built with the owner-only constructor leave
    // log_ null, so Write does nothing for them.
    TLogComponent(TComponent* owner, const char* name, Log* log) : TComponent(owner), log_(log) {
        SetName(name);
    }
    explicit TLogComponent(TComponent* owner) : TComponent(owner) {}
    // The destructor body runs while Name() is still readable, so every component logs its own
    // destruction as "~Name".
    ~TLogComponent() override { Write("~" + Name()); }

    TLogComponent* Ref() const { return ref_; }
    // The old target's free notification is dropped before subscribing to the new one. Otherwise a
    // target this component no longer references could still notify it. Passing nullptr only
    // unsubscribes.
    void SetRef(TLogComponent* ref) {
        if (ref_) ref_->RemoveFreeNotification(this);
        ref_ = ref;
        if (ref) ref->FreeNotification(this);
    }
    // Off by default, so most tests log only removals.
    bool LogInserts = false;
    int LoadedCalls = 0;
    // Records whether IsLoading() still reported true while Loaded ran. The loading test expects
    // false.
    bool LoadingInsideLoaded = false;

  protected:
    // A removal of the referenced component clears ref_ at once, so the raw pointer never outlives
    // its target. Any other removal is only logged. The inherited call keeps the base class's own
    // handling of the notice.
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove) {
            Write(Name() + (component == ref_ ? " cleared " : " sees remove ") + component->Name());
            if (component == ref_) ref_ = nullptr;
        } else if (LogInserts) {
            Write(Name() + " sees insert " + component->Name());
        }
        inherited::Notification(component, operation);
    }
    // The base Loaded runs first; the call is then counted and logged.
    void Loaded() override {
        inherited::Loaded();
        ++LoadedCalls;
        LoadingInsideLoaded = IsLoading();
        Write(Name() + " loaded");
    }

  private:
    void Write(std::string line) {
        if (log_) log_->push_back(std::move(line));
    }
    // Null unless the named constructor supplied a log.
    Log* log_ = nullptr;
    TLogComponent* ref_ = nullptr;
};
KZ_DEFINE_CLASS(TLogComponent, TComponent)
void TLogComponent::DescribeClass(TClassBuilder<TLogComponent>&) {}

// The exception class raised by f, or "none".
template <class F>
std::string RaisedBy(F&& f) {
    // Only exceptions derived from Exception are caught and named. Anything else propagates and
    // fails the test.
    try {
        f();
    } catch (const Exception& e) {
        return e.ClassName();
    }
    return "none";
}

// ---- ownership and destruction -------------------------------------------------------------

TEST(ComponentOwnership, ComponentsKeepCreationOrder) {
    // The owner lives on the stack, and the components created with new are destroyed by it when
    // it goes out of scope.
    TComponent form(nullptr);
    auto a = new TComponent(&form);
    auto b = new TComponent(&form);
    auto c = new TComponent(&form);
    ASSERT_EQ(form.ComponentCount(), 3);
    EXPECT_EQ(form.Components(0), a);
    EXPECT_EQ(form.Components(1), b);
    EXPECT_EQ(form.Components(2), c);
    EXPECT_EQ(form.ComponentList(), (std::vector<TComponent*>{a, b, c}));
    EXPECT_EQ(b->ComponentIndex(), 1);
    EXPECT_EQ(b->Owner(), &form);
    EXPECT_EQ(form.ComponentIndex(), -1);
    EXPECT_EQ(form.Owner(), nullptr);
    // Indexes outside 0..ComponentCount()-1 raise EListError on both sides of the range.
    EXPECT_EQ(RaisedBy([&] { form.Components(3); }), "EListError");
    EXPECT_EQ(RaisedBy([&] { form.Components(-1); }), "EListError");
}

// The owner destroys its components in reverse creation order. Each one destroys what it owns
// before itself, so A2 and A1 go before A.
TEST(ComponentOwnership, OwnerFreesLastCreatedFirstDownTheTree) {
    Log log;
    auto form = new TLogComponent(nullptr, "Form", &log);
    auto a = new TLogComponent(form, "A", &log);
    new TLogComponent(a, "A1", &log);
    new TLogComponent(a, "A2", &log);
    new TLogComponent(form, "B", &log);
    new TLogComponent(form, "C", &log);
    log.clear();
    TObject::Free(form);
    Log destroyed;
    // Notifications are interleaved with the destructor lines, so only the lines starting with '~'
    // are kept for the order check.
    std::copy_if(log.begin(), log.end(), std::back_inserter(destroyed),
                 [](const std::string& s) { return s[0] == '~'; });
    EXPECT_EQ(destroyed, (Log{"~C", "~B", "~A2", "~A1", "~A", "~Form"}));
}

// For each owned component being removed, the owner hears first, then the remaining siblings in
// creation order, then the component is destroyed.
TEST(ComponentOwnership, OwnerTellsEveryOwnedComponentOfEachRemoval) {
    Log log;
    auto form = new TLogComponent(nullptr, "Form", &log);
    auto a = new TLogComponent(form, "A", &log);
    new TLogComponent(form, "B", &log);
    auto c = new TLogComponent(form, "C", &log);
    // A watches C, the last created, so C is removed first while A still exists to hear of it.
    a->SetRef(c);
    log.clear();
    TObject::Free(form);
    // A hears of C once: the owner's notice clears the reference and ends the free notification.
    EXPECT_EQ(log, (Log{"Form sees remove C", "A cleared C", "B sees remove C", "~C",
                        "Form sees remove B", "A sees remove B", "~B", "Form sees remove A", "~A",
                        "~Form"}));
}

// Each sibling watches the other. B is created later, so it is removed first, and only A is left
// to react.
TEST(ComponentOwnership, ReferenceToAnEarlierSiblingIsClearedWhenTheOwnerFreesBoth) {
    Log log;
    auto form = new TLogComponent(nullptr, "Form", &log);
    auto a = new TLogComponent(form, "A", &log);
    auto b = new TLogComponent(form, "B", &log);
    b->SetRef(a);
    a->SetRef(b);
    log.clear();
    TObject::Free(form);
    // B goes first and A forgets it; B's own reference dies with it.
    EXPECT_EQ(
        log, (Log{"Form sees remove B", "A cleared B", "~B", "Form sees remove A", "~A", "~Form"}));
}

// X and Y have different owners, so X's free notification on Y is the only thing that tells X
// about Y. Freeing FormA afterwards shows no notice is left pointing the other way.
TEST(ComponentOwnership, ReferenceIntoAnotherOwnerIsClearedWhenThatOwnerGoes) {
    Log log;
    auto formA = new TLogComponent(nullptr, "FormA", &log);
    auto formB = new TLogComponent(nullptr, "FormB", &log);
    auto x = new TLogComponent(formA, "X", &log);
    auto y = new TLogComponent(formB, "Y", &log);
    x->SetRef(y);
    log.clear();
    TObject::Free(formB);
    EXPECT_EQ(x->Ref(), nullptr);
    EXPECT_EQ(log, (Log{"FormB sees remove Y", "X cleared Y", "~Y", "~FormB"}));
    log.clear();
    TObject::Free(formA);
    EXPECT_EQ(log, (Log{"FormA sees remove X", "~X", "~FormA"}));
}

// X is destroyed with FormA while it still watches Y. The test then checks that destroying Y does
// not call back into the freed X.
TEST(ComponentOwnership, AFreedWatcherIsNotToldLater) {
    Log log;
    auto formA = new TLogComponent(nullptr, "FormA", &log);
    auto formB = new TLogComponent(nullptr, "FormB", &log);
    auto x = new TLogComponent(formA, "X", &log);
    auto y = new TLogComponent(formB, "Y", &log);
    x->SetRef(y);
    log.clear();
    TObject::Free(formA);
    ASSERT_EQ(log.back(), "~FormA");
    // Whether Y hears that its watcher went is Y's business; X must hear nothing more.
    log.clear();
    TObject::Free(formB);
    EXPECT_EQ(log, (Log{"FormB sees remove Y", "~Y", "~FormB"}));
}

// A component freed on its own tells its free-notified watchers before its destructor runs. Its
// owner and remaining siblings hear only afterwards. By then A's ref_ is already null, so A's
// second line is a plain "sees remove".
TEST(ComponentOwnership, FreeingAnOwnedComponentTellsWatchersThenTheOwner) {
    Log log;
    auto form = new TLogComponent(nullptr, "Form", &log);
    auto a = new TLogComponent(form, "A", &log);
    auto b = new TLogComponent(form, "B", &log);
    a->SetRef(b);
    log.clear();
    TObject::Free(b);
    EXPECT_EQ(a->Ref(), nullptr);
    EXPECT_EQ(form->ComponentList(), (std::vector<TComponent*>{a}));
    EXPECT_EQ(log, (Log{"A cleared B", "~B", "Form sees remove B", "A sees remove B"}));
    // Frees A, which the form still owns.
    TObject::Free(form);
}

// The owner's destructor body logs "~Form" before the base class frees the owned components. That
// is why it comes first and Form logs no removals. Pointer a is not used after the scope.
TEST(ComponentOwnership, AnOwnerOnTheStackStillClearsReferencesBetweenItsComponents) {
    Log log;
    TLogComponent* a;
    {
        TLogComponent form(nullptr, "Form", &log);
        a = new TLogComponent(&form, "A", &log);
        auto b = new TLogComponent(&form, "B", &log);
        a->SetRef(b);
        log.clear();
    }
    // The owner's own override is gone by then; the owned components still hear.
    EXPECT_EQ(log, (Log{"~Form", "A cleared B", "~B", "~A"}));
}

// Owned components are freed in the same reverse order as when the owner is destroyed. The owner
// itself stays alive and is not marked as destroying.
TEST(ComponentOwnership, DestroyComponentsEmptiesTheOwnerOnly) {
    Log log;
    TLogComponent form(nullptr, "Form", &log);
    new TLogComponent(&form, "A", &log);
    new TLogComponent(&form, "B", &log);
    log.clear();
    form.DestroyComponents();
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_FALSE(form.IsDestroying());
    EXPECT_EQ(log,
              (Log{"Form sees remove B", "A sees remove B", "~B", "Form sees remove A", "~A"}));
}

// After the removal the target has no watchers at all, so freeing it logs only its own
// destruction.
TEST(ComponentOwnership, RemovedFreeNotificationIsNotTold) {
    Log log;
    auto watcher = new TLogComponent(nullptr, "Watcher", &log);
    auto target = new TLogComponent(nullptr, "Target", &log);
    target->FreeNotification(watcher);
    target->FreeNotification(watcher);  // asking twice is asking once
    target->RemoveFreeNotification(watcher);
    target->FreeNotification(target);  // a component does not watch itself
    target->FreeNotification(nullptr);
    log.clear();
    TObject::Free(target);
    EXPECT_EQ(log, (Log{"~Target"}));
    TObject::Free(watcher);
}

// A watcher with no owner learns of the target's death only through free notification, and that
// notice arrives before the target's destructor runs.
TEST(ComponentOwnership, UnownedWatcherHearsWhenTheTargetIsFreed) {
    Log log;
    auto watcher = new TLogComponent(nullptr, "Watcher", &log);
    auto target = new TLogComponent(nullptr, "Target", &log);
    watcher->SetRef(target);
    log.clear();
    TObject::Free(target);
    EXPECT_EQ(log, (Log{"Watcher cleared Target", "~Target"}));
    log.clear();
    // ref_ is already null here, so SetRef calls nothing on the freed target.
    watcher->SetRef(nullptr);
    TObject::Free(watcher);
    EXPECT_EQ(log, (Log{"~Watcher"}));
}

TEST(ComponentOwnership, DroppingOneOfTwoMutualReferencesKeepsTheOther) {
    Log log;
    auto x = new TLogComponent(nullptr, "X", &log);
    auto y = new TLogComponent(nullptr, "Y", &log);
    x->SetRef(y);
    y->SetRef(x);
    y->SetRef(nullptr);
    log.clear();
    // Whether X's reference was cleared is captured right after Y is freed and before X itself
    // goes.
    const bool told = [&] {
        TObject::Free(y);
        return x->Ref() == nullptr;
    }();
    TObject::Free(x);
    // Y stopping to watch X must not stop X from hearing that Y goes.
    EXPECT_TRUE(told);
    EXPECT_EQ(log, (Log{"X cleared Y", "~Y", "~X"}));
}

// InsertComponent takes the component away from its current owner first. The old owner hears a
// removal, then the new owner hears the insertion.
TEST(ComponentOwnership, MovingToAnotherOwnerNotifiesBoth) {
    Log log;
    TLogComponent first(nullptr, "First", &log);
    TLogComponent second(nullptr, "Second", &log);
    second.LogInserts = true;
    auto item = new TLogComponent(&first, "Item", &log);
    log.clear();
    second.InsertComponent(item);
    EXPECT_EQ(item->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentList(), (std::vector<TComponent*>{item}));
    EXPECT_EQ(log, (Log{"First sees remove Item", "Second sees insert Item"}));
}

// The name clash is found case-insensitively. It is raised before the component leaves its first
// owner, so nothing moves.
TEST(ComponentOwnership, MovingOntoATakenNameIsRefusedAndLeavesTheComponent) {
    TComponent first(nullptr);
    TComponent second(nullptr);
    auto item = new TComponent(&first);
    item->SetName("Edit1");
    auto other = new TComponent(&second);
    other->SetName("EDIT1");
    EXPECT_EQ(RaisedBy([&] { second.InsertComponent(item); }), "EComponentError");
    EXPECT_EQ(item->Owner(), &first);
    EXPECT_EQ(first.ComponentCount(), 1);
    EXPECT_EQ(second.ComponentCount(), 1);
}

// Once removed, the component has no owner to free it, so the test frees it by hand.
TEST(ComponentOwnership, RemovedComponentIsNoLongerOwned) {
    TComponent form(nullptr);
    auto item = new TComponent(&form);
    form.RemoveComponent(item);
    EXPECT_EQ(item->Owner(), nullptr);
    EXPECT_EQ(form.ComponentCount(), 0);
    TObject::Free(item);
}

// ---- TObject::Free -------------------------------------------------------------------------

class TFreeProbe : public TObject {
  public:
    // Writes into a shared log so the order of the two teardown steps can be checked.
    explicit TFreeProbe(Log* log) : log_(log) {}
    ~TFreeProbe() override { log_->push_back("destructor"); }
    void BeforeDestruction() override { log_->push_back("BeforeDestruction"); }

  private:
    Log* log_;
};

TEST(ObjectFree, RunsBeforeDestructionThenTheDestructor) {
    Log log;
    TObject::Free(new TFreeProbe(&log));
    EXPECT_EQ(log, (Log{"BeforeDestruction", "destructor"}));
    // Free also accepts nullptr; the test only requires that this call returns.
    TObject::Free(nullptr);
}

// ---- names ---------------------------------------------------------------------------------

TEST(ComponentNames, OnlyIdentifiersAreNames) {
    struct Case {
        const char* name;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"letters and digits", "Button1", true},
        {"leading underscore", "_hidden", true},
        {"underscore inside", "btn_OK", true},
        {"single letter", "x", true},
        {"leading digit", "1Button", false},
        {"blank inside", "Button 1", false},
        {"dot", "Form1.Button1", false},
        {"hyphen", "a-b", false},
        {"leading blank", " a", false},
        {"non-ASCII letter", "\xE6\x8C\x89\xE9\x92\xAE", false},
    };
    // IsValidIdent and SetName must agree on every case. A refused name leaves the previous name
    // "Before" in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidIdent(c.text), c.valid);
        TComponent comp(nullptr);
        comp.SetName("Before");
        EXPECT_EQ(RaisedBy([&] { comp.SetName(c.text); }), c.valid ? "none" : "EComponentError");
        EXPECT_EQ(comp.Name(), c.valid ? c.text : "Before");
    }
    // The empty string is not an identifier. SetName("") is still accepted further down and leaves
    // a component unnamed.
    EXPECT_FALSE(IsValidIdent(""));
}

TEST(ComponentNames, NamesAreUniqueAmongTheOwnersComponentsWithoutRegardToCase) {
    TComponent form(nullptr);
    auto a = new TComponent(&form);
    auto b = new TComponent(&form);
    a->SetName("Button1");
    // The refused rename leaves b with its empty name.
    EXPECT_EQ(RaisedBy([&] { b->SetName("BUTTON1"); }), "EComponentError");
    EXPECT_EQ(b->Name(), "");
    // Changing only the case of one's own name is a rename, not a clash.
    a->SetName("BUTTON1");
    EXPECT_EQ(a->Name(), "BUTTON1");
    b->SetName("Button2");
    EXPECT_EQ(b->Name(), "Button2");
    // Several components may stay unnamed.
    auto c = new TComponent(&form);
    auto d = new TComponent(&form);
    c->SetName("Temp");
    c->SetName("");
    EXPECT_EQ(d->Name(), "");
    EXPECT_EQ(c->Name(), "");
    // The name of the owner itself does not take a name from its components.
    form.SetName("Button2");
    // The owner's own name is checked against its owner's components, not against the components
    // it owns.
    EXPECT_EQ(form.Name(), "Button2");
}

TEST(ComponentNames, UnownedComponentsMayShareNames) {
    TComponent a(nullptr);
    TComponent b(nullptr);
    a.SetName("Same");
    // Without an owner there is nothing to compare names with, so names equal apart from case are
    // both kept.
    b.SetName("same");
    EXPECT_EQ(b.Name(), "same");
}

TEST(ComponentNames, FindComponentIgnoresCaseAndFollowsRenames) {
    TComponent form(nullptr);
    auto edit = new TComponent(&form);
    edit->SetName("edtCode");
    new TComponent(&form);  // unnamed
    struct Case {
        const char* name;
        const char* query;
        TComponent* expected;
    };
    const Case cases[] = {
        {"exact", "edtCode", edit},      {"upper case", "EDTCODE", edit},
        {"lower case", "edtcode", edit}, {"other name", "edtName", nullptr},
        {"prefix only", "edt", nullptr}, {"empty finds no unnamed one", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is matched whole and without regard to case. An empty query does not match
        // unnamed components.
        EXPECT_EQ(form.FindComponent(c.query), c.expected);
    }
    edit->SetName("edtName");
    EXPECT_EQ(form.FindComponent("edtCode"), nullptr);
    EXPECT_EQ(form.FindComponent("EDTNAME"), edit);
    // Only directly owned components are found.
    auto inner = new TComponent(edit);
    inner->SetName("Inner");
    EXPECT_EQ(form.FindComponent("Inner"), nullptr);
    EXPECT_EQ(edit->FindComponent("inner"), inner);
}

// Setting the published Name property by text or by Variant runs the same validity and uniqueness
// checks as SetName.
TEST(ComponentNames, PublishedNameGoesThroughTheSameChecks) {
    TComponent form(nullptr);
    auto a = new TComponent(&form);
    auto b = new TComponent(&form);
    SetPropText(a, "Name", "Label1");
    EXPECT_EQ(a->Name(), "Label1");
    EXPECT_EQ(RaisedBy([&] { SetPropText(b, "Name", "label1"); }), "EComponentError");
    EXPECT_EQ(RaisedBy([&] { SetPropValue(b, "Name", Variant("9lives")); }), "EComponentError");
    EXPECT_EQ(b->Name(), "");
    // Tag is also reachable as a published property, and it reads back as text.
    SetPropValue(a, "Tag", Variant(12));
    EXPECT_EQ(a->Tag, 12);
    EXPECT_EQ(GetPropText(a, "Tag"), "12");
}

// ---- loading -------------------------------------------------------------------------------

TEST(ComponentLoading, LoadedRunsOnceForEveryComponentAfterLoading) {
    Log log;
    TLogComponent form(nullptr, "Form", &log);
    auto a = new TLogComponent(&form, "A", &log);
    auto a1 = new TLogComponent(a, "A1", &log);
    auto b = new TLogComponent(&form, "B", &log);
    // BeginLoading is called twice and EndLoading twice. The loading state reaches every component
    // down the tree, including A1, which is owned by A.
    form.BeginLoading();
    form.BeginLoading();
    for (TLogComponent* c : {&form, a, a1, b}) {
        SCOPED_TRACE(c->Name());
        EXPECT_TRUE(c->IsLoading());
        EXPECT_TRUE(c->ComponentState().Contains(csLoading));
    }
    // Loaded is not called while loading is still open.
    EXPECT_TRUE(log.empty());
    form.EndLoading();
    form.EndLoading();
    for (TLogComponent* c : {&form, a, a1, b}) {
        SCOPED_TRACE(c->Name());
        EXPECT_EQ(c->LoadedCalls, 1);
        EXPECT_FALSE(c->IsLoading());
        // After both EndLoading calls each component has run Loaded exactly once, and csLoading
        // was already cleared when it did.
        EXPECT_FALSE(c->LoadingInsideLoaded);
    }
    // Components of one owner are loaded in creation order, each after what it owns.
    EXPECT_EQ(log, (Log{"A1 loaded", "A loaded", "B loaded", "Form loaded"}));
}

TEST(ComponentLoading, EndLoadingWithoutBeginLoadingDoesNothing) {
    Log log;
    TLogComponent form(nullptr, "Form", &log);
    new TLogComponent(&form, "A", &log);
    // An EndLoading with no open BeginLoading calls no Loaded.
    form.EndLoading();
    EXPECT_EQ(form.LoadedCalls, 0);
    EXPECT_TRUE(log.empty());
}

// ---- TPersistent ---------------------------------------------------------------------------

class TPenLike : public TPersistent {
    KZ_CLASS(TPenLike, TPersistent)
  public:
    int Width = 1;
    // Only another TPenLike is copied directly. Any other source, including nullptr, goes to the
    // inherited Assign.
    void Assign(const TPersistent* src) override {
        if (auto pen = As<TPenLike>(src)) {
            Width = pen->Width;
            return;
        }
        inherited::Assign(src);
    }
};
KZ_DEFINE_CLASS(TPenLike, TPersistent)
void TPenLike::DescribeClass(TClassBuilder<TPenLike>&) {}

// Knows how to put itself into a pen, which does not know it.
class TBrushLike : public TPersistent {
    KZ_CLASS(TBrushLike, TPersistent)
  public:
    int Size = 7;

  protected:
    // This is how a pen can take a brush's Size without knowing the brush class. Other
    // destinations fall back to the inherited AssignTo.
    void AssignTo(TPersistent* dest) const override {
        if (auto pen = As<TPenLike>(dest)) {
            pen->Width = Size;
            return;
        }
        inherited::AssignTo(dest);
    }
};
KZ_DEFINE_CLASS(TBrushLike, TPersistent)
void TBrushLike::DescribeClass(TClassBuilder<TBrushLike>&) {}

TEST(PersistentAssign, ClassesThatKnowEachOtherCopy) {
    TPenLike a, b;
    b.Width = 4;
    a.Assign(&b);
    EXPECT_EQ(a.Width, 4);
    TBrushLike brush;
    a.Assign(&brush);  // through the source's AssignTo
    EXPECT_EQ(a.Width, 7);
}

// The message names both classes and uses "nil" for a null source. The final checks show that a
// failed assignment leaves both objects as they were.
TEST(PersistentAssign, StrangersAndNilRaiseConvertErrors) {
    TPenLike pen;
    TBrushLike brush;
    struct Case {
        const char* name;
        TPersistent* dest;
        const TPersistent* src;
        const char* message;
    };
    const Case cases[] = {
        {"pen into brush", &brush, &pen, "Cannot assign a TPenLike to a TBrushLike"},
        {"nil into pen", &pen, nullptr, "Cannot assign a nil to a TPenLike"},
        {"nil into brush", &brush, nullptr, "Cannot assign a nil to a TBrushLike"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.dest->Assign(c.src);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(pen.Width, 1);
    EXPECT_EQ(brush.Size, 7);
}

}  // namespace
}  // namespace kz
