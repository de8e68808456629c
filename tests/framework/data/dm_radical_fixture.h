// A root data module under test with its broker and a stand-in for the host's manager that
// hands out the sign-in ticket and the catalogue texts and remembers which messages were asked.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/brokers.h"
#include "framework/data/dm_radical.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field_factory.h"
#include "platform/rtl/automation.h"
#include "platform/vcl/dialogs.h"
#include "tests/framework/data/test_install.h"

namespace kz::test {

class TManagerStandIn : public TAutoObject {
  public:
    TManagerStandIn() {
        RegisterProperty("Ticket", [this](std::vector<Variant>&) { return Variant(Ticket); });
        RegisterMethod("GetMessage", [this](std::vector<Variant>& a) {
            RequireArgs("GetMessage", a, 2);
            Messages.push_back(VarToStr(a[0]) + ";" + VarToStr(a[1]));
            return Variant("message " + VarToStr(a[1]) + "%s");
        });
    }
    std::string Ticket;
    // "E;100187" for each catalogue text asked for.
    std::vector<std::string> Messages;
};

struct FreeComponent {
    void operator()(TObject* object) const { TObject::Free(object); }
};

class DmRadicalFixture : public InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        ScriptedDialogs()->Clear();
        manager_ = std::make_shared<TManagerStandIn>();
        brokers_ = std::make_unique<TBrokers>(nullptr);
        brokers_->Manager = Variant(std::static_pointer_cast<IDispatch>(manager_));
        brokers_->ProgramID = "CNTQ08";
        brokers_->UserID = "DS";
        brokers_->UserGroup = "ADMIN";
        brokers_->CompanyID = "KZN";
        brokers_->CompanyDB = "KZNDEMO";
        dm_.reset(New<TdmRadical>(nullptr));
        dm_->Brokers = brokers_.get();
        dm_->DateSeparator = "/";
    }
    void TearDown() override {
        dm_.reset();
        brokers_.reset();
        manager_.reset();
        ScriptedDialogs()->Clear();
        InstallFixture::TearDown();
    }

    // A client data set of the module with fields owned by the module, as a stored module
    // declares them, so that handlers bind to them by name.
    TClientDataSet* MakeDataSet(const std::vector<std::pair<std::string, TFieldType>>& fields) {
        auto* cds = new TClientDataSet(dm_.get());
        for (const auto& [name, type] : fields) {
            TField* f = CreateFieldOfType(type, dm_.get());
            f->SetFieldName(name);
            if (type == TFieldType::ftString) f->SetSize(40);
            f->SetDataSet(cds);
        }
        cds->CreateDataSet();
        return cds;
    }

    std::shared_ptr<TManagerStandIn> manager_;
    std::unique_ptr<TBrokers> brokers_;
    std::unique_ptr<TdmRadical, FreeComponent> dm_;
};

}  // namespace kz::test
