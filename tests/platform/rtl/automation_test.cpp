// Automation objects: members by name, by-reference arguments, the program-identifier registry.
#include "platform/rtl/automation.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace kz {
namespace {

// Counter publishes one method and two properties by registering lambdas under a name. The lambdas
// capture this, so they can only be used while the object they were registered on is alive.
class Counter : public TAutoObject {
  public:
    Counter() {
        // Next checks that at least one argument was passed. It writes the incremented counter
        // back into args[0], so the caller reads the new value from the vector it passed in; the
        // returned Variant only reports success.
        RegisterMethod("Next", [this](std::vector<Variant>& args) {
            RequireArgs("Next", args, 1);
            args[0] = Variant(++value_);  // an out argument
            return Variant(true);
        });
        RegisterProperty(
            "Value", [this](std::vector<Variant>&) { return Variant(value_); },
            [this](std::vector<Variant>& args) { value_ = args.back().AsInteger(); });
        // Name is registered with a getter and no setter, which is why the failure test expects
        // setting it to raise EOleError.
        RegisterProperty("Name", [](std::vector<Variant>&) { return Variant("counter"); });
    }

  private:
    int value_ = 0;
};

TEST(Automation, MembersAreFoundWithoutRegardToCase) {
    Variant c(std::make_shared<Counter>());
    c.SetProperty("VALUE", Variant(41));
    std::vector<Variant> args{Variant()};
    EXPECT_TRUE(c.Call("next", args).AsBoolean());
    EXPECT_EQ(args[0].AsInteger(), 42);
    EXPECT_EQ(c.GetProperty("value").AsInteger(), 42);
}

TEST(Automation, FailuresNameTheMember) {
    Variant c(std::make_shared<Counter>());
    try {
        c.Call("Missing");
        FAIL();
    } catch (const EOleError& e) {
        EXPECT_EQ(e.Message(), "Method 'Missing' not supported by automation object");
    }
    EXPECT_THROW(c.Call("Next"), EOleError);  // too few arguments
    EXPECT_THROW(c.SetProperty("Name", Variant("x")), EOleError);
    // A Variant holding a plain integer has no automation object behind it, so the call fails as
    // an EVariantError rather than an EOleError.
    EXPECT_THROW(Variant(3).Call("Next"), EVariantError);
}

TEST(Automation, RegistryCreatesByProgramIdentifier) {
    RegisterOleClass("Test.Counter", [] { return std::make_shared<Counter>(); });
    // The class was registered under mixed case and is found here in lower case, so lookup in the
    // registry ignores case.
    EXPECT_TRUE(IsOleClassRegistered("test.counter"));
    Variant a = CreateOleObject("TEST.COUNTER");
    Variant b = CreateOleObject("Test.Counter");
    a.SetProperty("Value", Variant(5));
    EXPECT_EQ(b.GetProperty("Value").AsInteger(), 0);  // a new object per creation
    UnregisterOleClass("Test.Counter");
    try {
        CreateOleObject("Test.Counter");
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Message(), "Invalid class string: 'Test.Counter'");
    }
}

}  // namespace
}  // namespace kz
