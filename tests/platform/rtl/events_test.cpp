// Delegates with identity: equality, saving and restoring, chaining, unassigned calls, and the
// published-method table (MethodAddress, MethodName).
#include "platform/rtl/events.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/rtl/component.h"

namespace kz {
namespace {

using Log = std::vector<std::string>;
using TNotify = Event<void(TObject* Sender)>;
using TCloseQuery = Event<void(TObject* Sender, bool& CanClose)>;
using TCount = Event<int(int Step)>;
using TDescribe = Event<std::string(int Value)>;

// Handlers write "<object name>.<method>" into a shared log.
class THandlers : public TComponent {
    KZ_CLASS(THandlers, TComponent)
  public:
    // Constructs an unowned handler object and names it, so every entry Write logs is prefixed
    // with this name.
    THandlers(const char* name, Log* log) : TComponent(nullptr), log_(log) { SetName(name); }
    // An instance built this way keeps log_ null, so its handlers still run but Write records
    // nothing.
    explicit THandlers(TComponent* owner) : TComponent(owner) {}

    void First(TObject*) { Write("First"); }
    void Second(TObject*) { Write("Second"); }
    // Virtual so that a delegate built from the base-class member pointer still reaches
    // TMoreHandlers::Shown when bound to a derived object.
    virtual void Shown(TObject*) { Write("Shown"); }
    // Takes CanClose by reference and clears it; because of this signature its published entry
    // binds to TCloseQuery rather than TNotify.
    void Refuse(TObject*, bool& canClose) {
        Write("Refuse");
        canClose = false;
    }
    // Accumulates into total_ and returns the running sum, e.g. Add(2) then Add(3) on one object
    // returns 2 then 5. It is left out of DescribeClass, so MethodName cannot name it.
    int Add(int step) {
        total_ += step;
        return total_;
    }

  protected:
    // Protected so the derived class can log too; with a null log the call does nothing.
    void Write(const std::string& what) {
        if (log_) log_->push_back(Name() + "." + what);
    }

  private:
    // Not owned; null unless the named constructor was used.
    Log* log_ = nullptr;
    // Per-object sum kept across Add calls.
    int total_ = 0;
};
KZ_DEFINE_CLASS(THandlers, TComponent)
void THandlers::DescribeClass(TClassBuilder<THandlers>& b) {
    // Publishes four handlers by name for MethodAddress and MethodName; Add is not listed, which
    // the unpublished-method case relies on.
    b.Method("First", &THandlers::First)
        .Method("Second", &THandlers::Second)
        .Method("Shown", &THandlers::Shown)
        .Method("Refuse", &THandlers::Refuse);
}

// Overrides a published virtual handler and publishes one more.
class TMoreHandlers : public THandlers {
    KZ_CLASS(TMoreHandlers, THandlers)
  public:
    TMoreHandlers(const char* name, Log* log) : THandlers(name, log) {}
    // Not published again, yet MethodName on a TMoreHandlers still maps this override to the name
    // Shown.
    void Shown(TObject*) override { Write("Shown (more)"); }
    void Third(TObject*) { Write("Third"); }
};
KZ_DEFINE_CLASS(TMoreHandlers, THandlers)
void TMoreHandlers::DescribeClass(TClassBuilder<TMoreHandlers>& b) {
    // Only Third is added here; lookups through a TMoreHandlers still see the ancestor's published
    // methods, while a THandlers cannot see Third.
    b.Method("Third", &TMoreHandlers::Third);
}

// log is declared before a and b, so members are constructed in that order and the log exists when
// its address is handed to them.
class EventsTest : public ::testing::Test {
  protected:
    Log log;
    // Both objects share the one log, so the order of its entries shows the order of calls across
    // objects.
    THandlers a{"A", &log};
    THandlers b{"B", &log};
};

// ---- identity ------------------------------------------------------------------------------

TEST_F(EventsTest, IdentityIsTheObjectAndTheMethod) {
    // Each row states whether two delegates should compare equal; the same verdict is expected
    // from comparing their TMethod identities.
    struct Case {
        const char* name;
        TNotify left;
        TNotify right;
        bool equal;
    };
    // Copies of this one function delegate share its identity, whereas each call to Function
    // creates a new identity even for lambdas with identical code.
    const TNotify lambda = TNotify::Function([](TObject*) {});
    const Case cases[] = {
        {"same object, same method", TNotify(&a, &THandlers::First), TNotify(&a, &THandlers::First),
         true},
        {"same object, other method", TNotify(&a, &THandlers::First),
         TNotify(&a, &THandlers::Second), false},
        {"other object, same method", TNotify(&a, &THandlers::First),
         TNotify(&b, &THandlers::First), false},
        {"two unassigned", TNotify(), TNotify(nullptr), true},
        {"unassigned and bound", TNotify(), TNotify(&a, &THandlers::First), false},
        {"a function and its copy", lambda, lambda, true},
        {"two functions of the same code", TNotify::Function([](TObject*) {}),
         TNotify::Function([](TObject*) {}), false},
        {"a function and a method", lambda, TNotify(&a, &THandlers::First), false},
        {"a function and unassigned", lambda, TNotify(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        // Delegate equality and TMethod equality must agree on every row.
        EXPECT_EQ(c.left.Method() == c.right.Method(), c.equal);
    }
}

TEST_F(EventsTest, BoundDelegatesRememberTheirObject) {
    TNotify e(&a, &THandlers::First);
    EXPECT_TRUE(e.IsAssigned());
    EXPECT_TRUE(static_cast<bool>(e));
    // Data exposes the bound object; a function delegate has no object, so its Data is null.
    EXPECT_EQ(e.Data(), static_cast<const void*>(&a));
    EXPECT_TRUE(e.Method().IsAssigned());
    EXPECT_EQ(TNotify::Function([](TObject*) {}).Data(), nullptr);
    // A default-constructed delegate is unassigned, and so is its TMethod.
    TNotify none;
    EXPECT_FALSE(none.IsAssigned());
    EXPECT_FALSE(none.Method().IsAssigned());
}

TEST_F(EventsTest, AHandlerIsSavedReplacedComparedAndRestored) {
    TNotify onClick(&a, &THandlers::First);
    // The copy keeps the identity of (a, First), which is what makes restoring and comparing
    // possible later.
    const TNotify saved = onClick;
    onClick = TNotify(&b, &THandlers::Second);
    EXPECT_FALSE(onClick == saved);
    onClick(nullptr);
    onClick = saved;
    EXPECT_TRUE(onClick == saved);
    // A restored handler equals a freshly built delegate for the same object and method.
    EXPECT_TRUE(onClick == TNotify(&a, &THandlers::First));
    onClick(nullptr);
    // The first call went to b's Second and the one after restoring went to a's First.
    EXPECT_EQ(log, (Log{"B.Second", "A.First"}));
}

// ---- calls ---------------------------------------------------------------------------------

TEST_F(EventsTest, UnassignedCallsDoNothingAndAnswerDefaults) {
    TNotify notify;
    // Calling an unassigned delegate runs nothing, leaves reference arguments unchanged and
    // returns a value-initialized result: 0 for int and an empty string for std::string.
    notify(&a);
    EXPECT_TRUE(log.empty());
    TCloseQuery query;
    bool canClose = true;
    query(&a, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(TCount()(5), 0);
    EXPECT_EQ(TDescribe()(5), "");
}

TEST_F(EventsTest, HandlersWriteThroughReferenceArguments) {
    TCloseQuery query(&a, &THandlers::Refuse);
    bool canClose = true;
    query(&a, canClose);
    EXPECT_FALSE(canClose);
    TCount count(&b, &THandlers::Add);
    // b's total_ starts at 0, so 2 gives 2 and a further 3 gives 5.
    EXPECT_EQ(count(2), 2);
    EXPECT_EQ(count(3), 5);
}

TEST_F(EventsTest, VirtualHandlersCallTheOverride) {
    TMoreHandlers more("M", &log);
    // Bound through the base-class member pointer, the call still dispatches to the override and
    // logs Shown (more).
    TNotify viaBase(&more, &THandlers::Shown);
    TNotify viaOwn(&more, &TMoreHandlers::Shown);
    viaBase(nullptr);
    EXPECT_EQ(log, (Log{"M.Shown (more)"}));
    // Both delegates count as the same object and method, so they compare equal.
    EXPECT_TRUE(viaBase == viaOwn);
}

// ---- chaining ------------------------------------------------------------------------------

TEST_F(EventsTest, ChainCallsBothInOrderUnderANewIdentity) {
    const TNotify first(&a, &THandlers::First);
    const TNotify second(&b, &THandlers::Second);
    // Chain yields one delegate that calls first and then second.
    TNotify chained = TNotify::Chain(first, second);
    chained(nullptr);
    EXPECT_EQ(log, (Log{"A.First", "B.Second"}));
    EXPECT_FALSE(chained == first);
    EXPECT_FALSE(chained == second);
    // Each Chain call creates a new identity, so a second chain of the same two parts differs from
    // the first, and neither equals its parts.
    EXPECT_FALSE(chained == TNotify::Chain(first, second));
}

TEST_F(EventsTest, ChainingOntoTheSavedHandlerThenRestoringIt) {
    TNotify onShow(&a, &THandlers::First);
    const TNotify saved = onShow;
    // The chain is built over the saved copy, so putting saved back removes the added handler; the
    // next call logs only A.First.
    onShow = TNotify::Chain(saved, TNotify(&b, &THandlers::Second));
    onShow(nullptr);
    onShow = saved;
    onShow(nullptr);
    EXPECT_EQ(log, (Log{"A.First", "B.Second", "A.First"}));
    EXPECT_TRUE(onShow == TNotify(&a, &THandlers::First));
}

TEST_F(EventsTest, ChainPassesReferencesAndAnswersTheSecondResult) {
    Log order;
    // Records the value of canClose it receives, showing that the chain passes the same reference
    // through every part.
    TCloseQuery seeFirst = TCloseQuery::Function([&](TObject*, bool& canClose) {
        order.push_back(canClose ? "first sees true" : "first sees false");
    });
    TCloseQuery refuse(&a, &THandlers::Refuse);
    TCloseQuery seeLast = TCloseQuery::Function([&](TObject*, bool& canClose) {
        order.push_back(canClose ? "last sees true" : "last sees false");
    });
    bool canClose = true;
    // Nested chain order is seeFirst, refuse, seeLast: the first sees true, Refuse clears
    // canClose, and the last sees false.
    TCloseQuery::Chain(TCloseQuery::Chain(seeFirst, refuse), seeLast)(nullptr, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(order, (Log{"first sees true", "last sees false"}));
    EXPECT_EQ(log, (Log{"A.Refuse"}));

    TCount tens = TCount::Function([](int step) { return step * 10; });
    TCount add(&b, &THandlers::Add);
    // A chained call returns the second part's result: tens then add gives add(4) = 4 since b's
    // total starts at 0; add then tens gives tens(4) = 40, though add still runs and raises b's
    // total to 8.
    EXPECT_EQ(TCount::Chain(tens, add)(4), 4);
    EXPECT_EQ(TCount::Chain(add, tens)(4), 40);
}

TEST_F(EventsTest, ChainWithAnUnassignedPartCallsTheOther) {
    // An unassigned part of a chain is skipped and the other part is still called, whichever
    // position it holds.
    TNotify::Chain(TNotify(), TNotify(&a, &THandlers::First))(nullptr);
    TNotify::Chain(TNotify(&b, &THandlers::Second), TNotify())(nullptr);
    EXPECT_EQ(log, (Log{"A.First", "B.Second"}));
}

// ---- published methods ---------------------------------------------------------------------

TEST_F(EventsTest, MethodAddressFindsPublishedMethodsWithoutRegardToCase) {
    TMoreHandlers more("M", &log);
    struct Case {
        const char* name;
        const TObject* object;
        const char* method;
        const char* found;
    };
    // Lookup ignores case and returns info carrying the published spelling; a descendant finds its
    // own and its ancestors' methods but not the reverse, and an empty or unknown name finds
    // nothing.
    const Case cases[] = {
        {"own method", &a, "First", "First"},
        {"other case", &a, "sEcOnD", "Second"},
        {"unknown", &a, "Fourth", nullptr},
        {"empty", &a, "", nullptr},
        {"descendant's method", &more, "third", "Third"},
        {"ancestor's method through a descendant", &more, "REFUSE", "Refuse"},
        {"descendant's method is not the ancestor's", &a, "Third", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMethodInfo* m = c.object->MethodAddress(c.method);
        if (!c.found) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        // ASSERT ends this row's checks on a null result, so m->Name is never read through null.
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name, c.found);
    }
}

TEST_F(EventsTest, BoundPublishedMethodsCallTheirObject) {
    // The method info comes from a's class, so it can be bound to another object of that class,
    // here b.
    const TMethodInfo* m = a.MethodAddress("second");
    ASSERT_NE(m, nullptr);
    std::any bound = m->Bind(&b);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, which lets
    // the held delegate type be checked.
    const TNotify* e = std::any_cast<TNotify>(&bound);
    ASSERT_NE(e, nullptr);
    (*e)(nullptr);
    EXPECT_EQ(log, (Log{"B.Second"}));
    // The bound delegate has the same identity as one built directly from b and Second.
    EXPECT_TRUE(*e == TNotify(&b, &THandlers::Second));
    // A handler with a var parameter binds to its own delegate type.
    std::any refuse = a.MethodAddress("Refuse")->Bind(&a);
    // Refuse has a bool& parameter, so its Bind result holds a TCloseQuery and not a TNotify.
    EXPECT_EQ(std::any_cast<TNotify>(&refuse), nullptr);
    EXPECT_NE(std::any_cast<TCloseQuery>(&refuse), nullptr);
}

// MethodName answers a name only when the method is published for the object's class and bound to
// that same object; every other case gives the empty string.
TEST_F(EventsTest, MethodNameNamesTheObjectsOwnPublishedMethods) {
    TMoreHandlers more("M", &log);
    struct Case {
        const char* name;
        const TObject* object;
        TMethod method;
        const char* expected;
    };
    const Case cases[] = {
        {"own method", &a, TNotify(&a, &THandlers::Second).Method(), "Second"},
        {"var parameter", &a, TCloseQuery(&a, &THandlers::Refuse).Method(), "Refuse"},
        {"bound to another object", &a, TNotify(&b, &THandlers::Second).Method(), ""},
        {"unpublished method", &a, TCount(&a, &THandlers::Add).Method(), ""},
        {"function", &a, TNotify::Function([](TObject*) {}).Method(), ""},
        {"unassigned", &a, TNotify().Method(), ""},
        {"descendant's method", &more, TNotify(&more, &TMoreHandlers::Third).Method(), "Third"},
        {"inherited method", &more, TNotify(&more, &THandlers::First).Method(), "First"},
        {"overridden virtual", &more, TNotify(&more, &TMoreHandlers::Shown).Method(), "Shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->MethodName(c.method), c.expected);
    }
}

TEST_F(EventsTest, MethodNameAndMethodAddressRoundTrip) {
    for (const char* name : {"First", "Second", "Shown", "Refuse"}) {
        SCOPED_TRACE(name);
        const TMethodInfo* m = a.MethodAddress(name);
        ASSERT_NE(m, nullptr);
        // Stays unassigned if neither cast matches, in which case the Data check below fails.
        TMethod id;
        std::any bound = m->Bind(&a);
        // Both casts are tried because Refuse binds to TCloseQuery while the other three bind to
        // TNotify.
        if (auto n = std::any_cast<TNotify>(&bound)) id = n->Method();
        if (auto q = std::any_cast<TCloseQuery>(&bound)) id = q->Method();
        EXPECT_EQ(id.Data, static_cast<const void*>(&a));
        // Naming the bound identity gives back the name that was looked up.
        EXPECT_EQ(a.MethodName(id), name);
    }
}

}  // namespace
}  // namespace kz
