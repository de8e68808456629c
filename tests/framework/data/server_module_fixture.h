// A server-backed data module signed on to the real server objects on the sample database (in
// process), with the work center's service as the broker's validator and counter; one run per
// database engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/dm_base.h"
#include "framework/data/server_protocol.h"
#include "platform/rtl/automation.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/objects/sign_in.h"
#include "server/service/service_object.h"
#include "tests/framework/data/dm_radical_fixture.h"
#include "tests/server/sample_database.h"

namespace kz::test {

class ServerModuleFixture : public DmRadicalFixture,
                            public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        std::string why;
        db_ = SampleDatabase::Create(GetParam(), why);
        if (!db_) GTEST_SKIP() << why;
        DmRadicalFixture::SetUp();
        SetServerDatabaseUrl(db_->Url());
        RegisterServerObjects();
        RegisterServiceObject();
        WriteInstallFile("KeystoneC.ini",
                         "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n");
    }
    void TearDown() override {
        if (!db_) return;
        dm_.reset();
        brokers_->Validator = Variant();
        brokers_->Counter = Variant();
        DmRadicalFixture::TearDown();
        SetServerDatabaseUrl("");
        db_.reset();
    }

    // A module of the program for the user, with the work center's service signed on for the
    // same user as the broker's validator and counter.
    // owner: the program form the module belongs to, if any.
    template <class Module = TdmBase>
    Module* Connect(const std::string& program, const std::string& user = "DS",
                    TComponent* owner = nullptr) {
        auto* m = ConnectWith<Module>(*brokers_, *manager_, program, user, owner);
        dm_.reset(m);
        return m;
    }

    // The same for another client: its own broker and manager stand-in, so its own session on
    // the server. The module is the caller's (or its owner's) to free.
    template <class Module = TdmBase>
    Module* ConnectWith(TBrokers& brokers, TManagerStandIn& manager, const std::string& program,
                        const std::string& user = "DS", TComponent* owner = nullptr) {
        brokers.ProgramID = program;
        brokers.UserID = user;
        manager.Ticket = IssueTicket(*db_->Open(), user);
        Variant service = CreateOleObject(protocol::service::kProgId);
        EXPECT_EQ(service.Call(protocol::kUseTicket, {Variant(manager.Ticket)}).AsInteger(), 0);
        std::vector<Variant> args = {Variant(user), Variant("KZN"), Variant()};
        EXPECT_EQ(service.Call(protocol::service::kConnect, args).AsInteger(), 0);
        brokers.Validator = service;
        brokers.Counter = service;
        brokers.SysValues->Clear();
        brokers.LoadSysInfo();
        auto* m = New<Module>(owner);
        m->Brokers = &brokers;
        EXPECT_TRUE(m->ConnectServer());
        return m;
    }

    std::unique_ptr<SampleDatabase> db_;
};

}  // namespace kz::test
