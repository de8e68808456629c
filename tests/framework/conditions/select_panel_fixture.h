// A shown form holding one select panel and an edit outside it, with a log of what happened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/conditions/select_panel.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "tests/framework/data/test_install.h"

namespace kz::test {

using Log = std::vector<std::string>;

class SelectPanelFixture : public InstallFixture {
  protected:
    void SetUp() override {
        InstallFixture::SetUp();
        form = New<TForm>(nullptr);
        form->SetBounds(0, 0, 640, 480);
        panel = new TSelectPanel(form);
        panel->SetName("sp01");
        panel->SetParent(form);
        panel->SetBounds(101, 40, 353, 45);
        other = new TEdit(form);
        other->SetName("edOther");
        other->SetParent(form);
        other->SetTop(200);
    }

    void TearDown() override {
        TObject::Free(form);
        Application()->ProcessMessages();
        InstallFixture::TearDown();
    }

    // Shows the form with the focus on the edit outside the panel.
    void ShowForm() {
        form->Show();
        other->SetFocus();
        Application()->ProcessMessages();
    }

    // Moves the focus and lets the panel hear of it.
    void Focus(TWinControl* control) {
        control->SetFocus();
        Application()->ProcessMessages();
    }

    void SetBounds(const std::string& low, const std::string& high) {
        panel->BeginEdit()->SetText(low);
        panel->EndEdit()->SetText(high);
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (TListItem* item : *panel->Items())
            out.push_back(item->Caption());
        return out;
    }

    void AddRows(const std::vector<std::vector<std::string>>& rows) {
        for (const auto& row : rows)
            ASSERT_TRUE(panel->ItemList()->AddValues(row));
    }

    TForm* form = nullptr;
    TSelectPanel* panel = nullptr;
    TEdit* other = nullptr;
    Log log;
};

}  // namespace kz::test
