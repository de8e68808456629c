// Identity across the plug-in boundary: a class compiled into the host and into plug-ins is one
// class to every class test, the class registry keeps the record registered first, and
// delegates made in different modules never compare equal.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/controls/g_speed_button.h"
#include "host/hosted_program.h"
#include "tests/host/identity/ident_probe.h"

namespace kz {
namespace {

// A plug-in opened as the host opens programs, and its entry points.
struct TLoadedIdentityPlugin {
    void* Handle = nullptr;
    const TIdentityPlugin* Entry = nullptr;
};

TLoadedIdentityPlugin OpenIdentityPlugin(const char* path, int extraFlags = 0) {
    TLoadedIdentityPlugin plugin;
    plugin.Handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL | extraFlags);
    if (!plugin.Handle) {
        const char* error = ::dlerror();
        ADD_FAILURE() << path << ": " << (error ? error : "cannot be loaded");
        return plugin;
    }
    auto entry =
        reinterpret_cast<TIdentityPluginFunction>(::dlsym(plugin.Handle, kIdentityPluginExport));
    if (!entry) {
        ADD_FAILURE() << path << " does not export " << kIdentityPluginExport;
        return plugin;
    }
    plugin.Entry = entry();
    return plugin;
}

// Both plug-ins stay loaded for the process, the first one loaded first, as a host keeps the
// programs it has started.
class IdentityTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!first_.Entry) first_ = OpenIdentityPlugin(KZ_IDENT_PLUGIN_1);
        if (!second_.Entry) second_ = OpenIdentityPlugin(KZ_IDENT_PLUGIN_2);
    }
    void SetUp() override {
        ASSERT_NE(first_.Entry, nullptr);
        ASSERT_NE(second_.Entry, nullptr);
    }
    static std::vector<std::tuple<const char*, const TIdentityPlugin*>> Plugins() {
        return {{"TSTID1C", first_.Entry}, {"TSTID2C", second_.Entry}};
    }
    static TLoadedIdentityPlugin first_;
    static TLoadedIdentityPlugin second_;
};
TLoadedIdentityPlugin IdentityTest::first_;
TLoadedIdentityPlugin IdentityTest::second_;

TEST_F(IdentityTest, PluginObjectsAreOfTheHostsClasses) {
    TComponent owner(nullptr);
    for (auto [module, plugin] : Plugins()) {
        SCOPED_TRACE(module);
        // Each module has records of its own: the class tests below would fail on addresses.
        ASSERT_NE(plugin->ProbeClass(), &TIdentProbe::StaticClass());
        ASSERT_NE(plugin->ButtonClass(), &TGSpeedButton::StaticClass());

        TObject* probe = plugin->CreateProbe(&owner);
        TObject* button = plugin->CreateButton(&owner);
        EXPECT_TRUE(probe->Is<TIdentProbe>());
        EXPECT_TRUE(button->Is<TGSpeedButton>());
        EXPECT_TRUE(button->Is<TSpeedButton>());
        EXPECT_FALSE(probe->Is<TGSpeedButton>());
        EXPECT_FALSE(button->Is<TIdentProbe>());
        EXPECT_FALSE(button->Is<TF2Button>());
        ASSERT_NE(As<TIdentProbe>(probe), nullptr);
        As<TIdentProbe>(probe)->Mark = 7;
        EXPECT_EQ(probe->ClassType()->FindProperty("Mark")->Get(probe).AsInteger(), 7);

        // And the other way round: the host's objects are of the plug-in's classes.
        TIdentProbe hostProbe(nullptr);
        TGSpeedButton hostButton(nullptr);
        EXPECT_TRUE(hostProbe.InheritsFrom(plugin->ProbeClass()));
        EXPECT_TRUE(hostButton.InheritsFrom(plugin->ButtonClass()));
        EXPECT_FALSE(hostProbe.InheritsFrom(plugin->ButtonClass()));
        EXPECT_TRUE(plugin->ProbeClass()->InheritsFrom(&TIdentProbe::StaticClass()));
    }
}

TEST_F(IdentityTest, PluginsAgreeOnEachOthersClasses) {
    TComponent owner(nullptr);
    TObject* fromSecond = second_.Entry->CreateProbe(&owner);
    EXPECT_TRUE(fromSecond->InheritsFrom(first_.Entry->ProbeClass()));
    EXPECT_TRUE(second_.Entry->CreateButton(&owner)->InheritsFrom(first_.Entry->ButtonClass()));
    EXPECT_FALSE(fromSecond->InheritsFrom(first_.Entry->ButtonClass()));
}

TEST_F(IdentityTest, RegistryKeepsTheFirstRecordRegistered) {
    // Each plug-in registers its TIdentProbe record when loaded; the first one loaded stays.
    const TClass* found = FindClass("TIdentProbe");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, first_.Entry->ProbeClass());
    RegisterClass(TIdentProbe::StaticClass());
    EXPECT_EQ(FindClass("tidentprobe"), first_.Entry->ProbeClass());

    TComponent owner(nullptr);
    TObject* made = FindClass("TIdentProbe")->CreateInstance(&owner);
    EXPECT_TRUE(made->Is<TIdentProbe>());
}

TEST_F(IdentityTest, DelegatesOfDifferentModulesDiffer) {
    // Several delegates from each module, so that counters of their own would meet.
    constexpr int kPerModule = 4;
    std::vector<std::pair<std::string, Event<void()>>> made;
    for (int i = 0; i < kPerModule; ++i) {
        made.emplace_back("host", Event<void()>::Function([] {}));
        for (auto [module, plugin] : Plugins()) {
            Event<void()> delegate;
            plugin->MakeDelegate(delegate);
            made.emplace_back(module, delegate);
        }
    }
    for (size_t a = 0; a < made.size(); ++a) {
        EXPECT_TRUE(made[a].second == made[a].second);
        for (size_t b = a + 1; b < made.size(); ++b)
            EXPECT_FALSE(made[a].second == made[b].second)
                << made[a].first << " #" << a << " and " << made[b].first << " #" << b;
    }
}

TEST(IdentityHostTest, ControllerOfAPluginIsTheHostsControllerClass) {
    auto module = TPluginModule::Load(KZ_TEST_PLUGIN);
    TDLLBaseController* controller = module->CreateController();
    EXPECT_NE(controller->ClassType(), &TDLLBaseController::StaticClass());
    EXPECT_TRUE(controller->Is<TDLLBaseController>());
    EXPECT_EQ(As<TDLLBaseController>(static_cast<TObject*>(controller)), controller);
    TObject::Free(controller);
}

// A plug-in unloaded after registering leaves the registry and the class tests with the records
// still loaded.
TEST(IdentityUnloadTest, UnloadedRecordsLeaveTheRegistry) {
    TLoadedIdentityPlugin third = OpenIdentityPlugin(KZ_IDENT_PLUGIN_3);
    ASSERT_NE(third.Entry, nullptr);
    const TClass* unloaded = third.Entry->ProbeClass();
    const TClass* host = &TIdentProbe::StaticClass();
    {
        TComponent owner(nullptr);
        EXPECT_TRUE(third.Entry->CreateProbe(&owner)->Is<TIdentProbe>());
    }
    ::dlclose(third.Handle);
    if (void* still = ::dlopen(KZ_IDENT_PLUGIN_3, RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(still);
        GTEST_SKIP() << "the plug-in stayed loaded";
    }
    const TClass* found = FindClass("TIdentProbe");
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, unloaded);
    EXPECT_EQ(found->ClassName(), "TIdentProbe");
    EXPECT_TRUE(host->InheritsFrom(found));
    TIdentProbe probe(nullptr);
    EXPECT_TRUE(probe.Is<TIdentProbe>());
    TComponent owner(nullptr);
    EXPECT_TRUE(found->CreateInstance(&owner)->Is<TIdentProbe>());
}

}  // namespace
}  // namespace kz
