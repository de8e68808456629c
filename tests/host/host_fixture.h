// The host's tests run against a client installation whose application server is in process
// (address 127.0.0.1) on a copy of the sample database in a temporary SQLite file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/brokers_owner.h"
#include "host/host_manager.h"
#include "platform/rtl/component.h"
#include "tests/framework/data/test_install.h"

namespace kz::test {

// A program form as the broker sees it, with every answer settable and the calls logged.
class TBrokersTestOwner : public TComponent, public IBrokersOwner {
  public:
    TBrokersTestOwner() : TComponent(nullptr) {}

    std::string Caption = "信息笔数查询作业[KZN演示公司]";
    std::string UICodePage = "936";
    std::string SystemCodePage = "936";
    uint8_t ConvertKind = 0;
    uintptr_t WindowHandle = 0x5150;
    int32_t ProductID = 1;
    uint64_t Rights = 0;
    uint8_t CaptureState = 0;
    Variant StoredRequest;
    Variant Answer;
    int MessagesShown = 0;

    std::string OwnerCaption() const override { return Caption; }
    std::string OwnerUICodePage() const override { return UICodePage; }
    std::string OwnerSystemCodePage() const override { return SystemCodePage; }
    uint8_t OwnerConvertKind() const override { return ConvertKind; }
    uintptr_t OwnerWindowHandle() override { return WindowHandle; }
    int32_t OwnerProductID() const override { return ProductID; }
    uint64_t OwnerUserRights() const override { return Rights; }
    uint8_t LookupCaptureState() const override { return CaptureState; }
    void StoreLookupRequest(const Variant& request) override { StoredRequest = request; }
    Variant StoredLookupAnswer() const override { return Answer; }
    // Through the real code tables when set; else a visible stand-in: kind 1 marks "GB(...)",
    // kind 2 "BIG5(...)".
    bool RealTables = false;
    std::string ConvertForDisplay(int kind, const std::string& text) const override {
        if (RealTables) return IBrokersOwner::ConvertForDisplay(kind, text);
        return (kind == 2 ? "BIG5(" : "GB(") + text + ")";
    }
    void AfterMessageShown() override { ++MessagesShown; }
};

class HostFixture : public InstallFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "KeystoneC.ini" with the in-process server and the given UI code page.
    void WriteClientSettings(const std::string& uiCodePage = "936");
    // A new manager (and session) signed in as user for company; fails the test otherwise.
    Variant SignIn(const std::string& user = "DS", const std::string& company = "KZN");
    THostManager& ManagerOf(const Variant& manager) const;
    // Rows of a statement on the test database, each value as text.
    std::vector<std::vector<std::string>> Query(const std::string& sql) const;

    std::string dbUrl_;
    std::vector<std::shared_ptr<THostSession>> sessions_;
};

}  // namespace kz::test
