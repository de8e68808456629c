// A program form run without a host, as a developer runs it: it makes the work center's
// manager in its own process, signs in as KZ to the test company PRTest65 and opens on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/data/dm_radical.h"
#include "framework/forms/frm_radical.h"
#include "platform/vcl/dialogs.h"
#include "tests/host/host_fixture.h"

namespace kz {
namespace {

class TfrmStandAlone : public TfrmRadical {
    KZ_CLASS(TfrmStandAlone, TfrmRadical)
  public:
    explicit TfrmStandAlone(TComponent* owner) : TfrmRadical(owner) { CreateDataModule(); }
    const TClass* DataModuleClass() const override { return &TdmRadical::StaticClass(); }
    // The test program's code: a stand-alone program is named after its code, this test
    // executable is not.
    std::string GetProgramCode() const override { return "TSTQ01"; }
};
KZ_DEFINE_CLASS(TfrmStandAlone, TfrmRadical)
void TfrmStandAlone::DescribeClass(TClassBuilder<TfrmStandAlone>&) {}

class StandAloneTest : public test::HostFixture {
  protected:
    void SetUp() override {
        test::HostFixture::SetUp();
        RegisterHostManager();
        Application()->HostsPrograms = false;
        ScriptedDialogs()->Clear();
    }
    void TearDown() override {
        unsetenv("KZN_PASSWORD");
        Application()->HostsPrograms = true;
        test::HostFixture::TearDown();
    }
};

TEST_F(StandAloneTest, OpensOnTheTestCompany) {
    setenv("KZN_PASSWORD", "kz-demo", 1);
    auto* form = New<TfrmStandAlone>(nullptr);
    for (const auto& e : ScriptedDialogs()->Transcript())
        ADD_FAILURE() << e.Caption << " | " << e.Text;
    EXPECT_FALSE(form->OpenFailed);
    EXPECT_FALSE(form->IsHosted());
    EXPECT_EQ(form->Brokers->UserID, "KZ");
    EXPECT_EQ(form->Brokers->CompanyID, "PRTest65");
    // The company's own system values: the caption carries its short name.
    EXPECT_NE(form->Caption().find("[程序测试]"), std::string::npos) << form->Caption();
    EXPECT_EQ(form->Sys002Text, "/");
    EXPECT_TRUE(ScriptedDialogs()->Transcript().empty());
    TObject::Free(form);
}

TEST_F(StandAloneTest, AFailedSignInIsShownAndTheFormClosesAtItsFirstPaint) {
    setenv("KZN_PASSWORD", "wrong", 1);
    auto* form = New<TfrmStandAlone>(nullptr);
    EXPECT_TRUE(form->OpenFailed);
    ASSERT_EQ(ScriptedDialogs()->Transcript().size(), 1u);
    EXPECT_EQ(ScriptedDialogs()->Transcript()[0].Caption, "Error!!");
    form->Show();
    form->FormPaint(form);
    EXPECT_FALSE(form->Visible());
    TObject::Free(form);
}

}  // namespace
}  // namespace kz
