// A single-table data module owned by a stand-in program form that answers the module's
// questions (sorting allowed, selection, messages, progress through the real status window)
// and records what the module asked of it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/dm_single.h"
#include "framework/forms/show_status.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field_factory.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "tests/framework/data/dm_radical_fixture.h"

namespace kz::test {

// Counts what the module asked of its progress windows; max starts at -1 so a test can tell that
// no range was ever set, and windows counts StatusProgress constructions, meaning progress objects
// the module actually created.
struct ProgressLog {
    std::string caption;
    int max = -1;
    int steps = 0;
    int windows = 0;
    // The user closes the window after this many steps (0: never).
    int closeAfter = 0;
};

// The program form's adapter over its status window, as the form provides it.
class StatusProgress : public IExportProgress {
  public:
    explicit StatusProgress(ProgressLog& log) : log_(log), window_(New<TfrmShowStatus>(nullptr)) {
        ++log_.windows;
    }
    // The window exists exactly as long as the module keeps the unique_ptr from
    // CreateExportProgress; dropping it closes and frees the window.
    ~StatusProgress() override {
        window_->CloseProgress();
        TObject::Free(window_);
    }
    void ShowProgress(const std::string& text, int min, int max) override {
        log_.caption = text;
        log_.max = max;
        window_->ShowProgress(text, min, max);
    }
    void SetProgressMax(int max) override {
        log_.max = max;
        window_->StatusBar->SetMaxValue(max);
    }
    void StepProgress() override {
        window_->StepProgress();
        // Simulates the user closing the window: with closeAfter 10 the tenth step closes it, and
        // with closeAfter 0 the incremented count is never 0, so the window stays open.
        if (++log_.steps == log_.closeAfter) window_->Close();
    }
    // Messages are pumped first so a close requested in StepProgress has taken effect;
    // cancellation is reported purely as the window no longer being visible.
    bool ProgressCancelled() override {
        Application()->ProcessMessages();
        return !window_->Visible();
    }

  private:
    ProgressLog& log_;
    TfrmShowStatus* window_;
};

// Public fields are the test's controls: sortAllowed, selected, answer and withProgress set what
// the module is told, while messages, progress and createdField record what it did. The fixture
// owns this object and passes it as the module's owner component.
class SingleFormStandIn : public TComponent, public ISingleDataOwner, public IMainDataOwner {
  public:
    SingleFormStandIn() : TComponent(nullptr) {}

    bool sortAllowed = true;
    bool selected = false;
    uint8_t editState = 0;
    std::string configDir;
    std::vector<TUserFieldDefinition> udf;
    // Messages shown, "type|text"; the answer to every question.
    std::vector<std::string> messages;
    TModalResult answer = mrNo;
    ProgressLog progress;
    bool withProgress = true;
    TField* createdField = nullptr;

    bool SortAllowed() const override { return sortAllowed; }
    bool CurrentRecordSelected() const override { return selected; }
    void MultiSelectedCreated(TField* field) override { createdField = field; }
    // Exports name their files and sheet after this code, so tests expect names like CNTQ08_...
    // and a sheet called CNTQ08.
    std::string ProgramCode() const override { return "CNTQ08"; }
    std::vector<TUserFieldDefinition> UserFieldDefinitions() const override { return udf; }
    bool ColourManageOn() const override { return false; }
    void RefreshColourData(bool) override {}
    void ResetColours() override {}
    Variant CurrentKeyValues() const override { return {}; }
    void TakeColours(TDataSet*) override {}
    bool StartParamPending() const override { return false; }
    // Each message is kept as the numeric dialog type, '|' and the text; only confirmations get
    // the configurable answer, and every other type is acknowledged with mrOk.
    TModalResult OwnerMessageBox(const std::string& text, TMsgDlgType type,
                                 TMsgDlgButtons) override {
        messages.push_back(std::to_string(static_cast<int>(type)) + "|" + text);
        return type == mtConfirmation ? answer : mrOk;
    }
    // With withProgress false the module receives a null progress object and must run without a
    // status window.
    std::unique_ptr<IExportProgress> CreateExportProgress() override {
        if (!withProgress) return nullptr;
        return std::make_unique<StatusProgress>(progress);
    }
    std::string ConfigDir() const override { return configDir; }

    uint8_t MainEditState() const override { return editState; }
    bool CheckRequired(TDataSet*) override { return true; }
    void MainAfterScroll(TDataSet*) override {}
};

template <class Module>
class DmSingleFixtureOf : public DmRadicalFixture {
  protected:
    // The base fixture comes first because it supplies Install() and brokers_; the form must exist
    // before the module is created with it as owner.
    void SetUp() override {
        DmRadicalFixture::SetUp();
        form_ = std::make_unique<SingleFormStandIn>();
        // configDir is the install folder, under which the export tests look for the c_data/DS
        // folder.
        form_->configDir = Install();
        m_ = New<Module>(form_.get());
        m_->Brokers = brokers_.get();
        m_->DateSeparator = "/";
    }
    // m_ was created with the form as its owner and is not freed separately here, so it must not
    // be used once the form is reset.
    void TearDown() override {
        form_.reset();
        DmRadicalFixture::TearDown();
    }

    // Persistent fields of cdsMain as a program's module declares them, opened empty.
    void MakeMain(const std::vector<std::pair<std::string, TFieldType>>& fields) {
        // Fields are attached in the given order, which is the index order AddRow fills by
        // position; only string and fixed-char fields get a size, 40.
        for (const auto& [name, type] : fields) {
            TField* f = CreateFieldOfType(type, m_);
            f->SetFieldName(name);
            if (type == TFieldType::ftString || type == TFieldType::ftFixedChar) f->SetSize(40);
            f->SetDataSet(m_->cdsMain);
        }
        m_->cdsMain->CreateDataSet();
    }
    void AddRow(const std::vector<Variant>& values) {
        TClientDataSet* cds = m_->cdsMain;
        cds->Append();
        // Values go to fields by index, so they must follow the MakeMain order; fields beyond the
        // supplied values are left unset, as in tests that fill only the first two columns.
        for (size_t i = 0; i < values.size(); ++i)
            cds->Fields()[static_cast<int>(i)]->SetValue(values[i]);
        cds->Post();
    }
    std::vector<std::string> Column(const std::string& name) {
        std::vector<std::string> out;
        TClientDataSet* cds = m_->cdsMain;
        // Walks from First to Eof, so it moves the current record and leaves the cursor at the
        // end.
        for (cds->First(); !cds->Eof(); cds->Next())
            out.push_back(cds->FieldByName(name)->AsString());
        return out;
    }

    std::unique_ptr<SingleFormStandIn> form_;
    Module* m_ = nullptr;
};

}  // namespace kz::test
