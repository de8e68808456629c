// The language controller.
#include "framework/language/language_controller.h"

#include "framework/data/lang_message.h"

namespace kz {

// Active is published with SetActive as its setter, so a value streamed in while the component
// loads is only remembered and acted on in Loaded; ExcludeControls is copied through
// SetExcludeControls rather than shared.
KZ_DEFINE_CLASS(TLanguageController, TComponent)
void TLanguageController::DescribeClass(TClassBuilder<TLanguageController>& b) {
    b.Property("Active", &TLanguageController::Active, &TLanguageController::SetActive)
        .EventProperty("AfterClose", &TLanguageController::AfterClose)
        .EventProperty("AfterOpen", &TLanguageController::AfterOpen)
        .EventProperty("BeforeClose", &TLanguageController::BeforeClose)
        .EventProperty("BeforeOpen", &TLanguageController::BeforeOpen)
        .EventProperty("AfterLoadComponent", &TLanguageController::AfterLoadComponent)
        .EventProperty("BeforeLoadComponent", &TLanguageController::BeforeLoadComponent)
        .ObjectProperty("ExcludeControls", &TLanguageController::ExcludeControls,
                        &TLanguageController::SetExcludeControls);
}

TLanguageController::TLanguageController(TComponent* owner)
    : TComponent(owner),
      xmlText_(std::make_unique<TStringList>()),
      excludeControls_(std::make_unique<TStringList>()) {}

TLanguageController::~TLanguageController() = default;

bool TLanguageController::Active() const {
    // A document object without a root element counts as inactive, so Active is false both before
    // the first Open and after CloseDocument.
    return document_ && document_->document_element();
}

void TLanguageController::SetActive(bool active) {
    // While loading, Active is only stored in storedActive_; the file name or XML text streamed
    // after it is therefore in place when Loaded opens the document.
    if (IsLoading()) {
        storedActive_ = active;
        return;
    }
    // Setting the current state again does nothing, so SetActive(true) on an active controller
    // does not reload a changed file.
    if (active == Active()) return;
    if (active)
        Open();
    else
        CloseDocument();
}

void TLanguageController::Loaded() {
    TComponent::Loaded();
    // Only a stored true is replayed; a stored false leaves the controller inactive, as
    // constructed.
    if (storedActive_) SetActive(true);
}

void TLanguageController::Open() {
    BeforeOpen(this);
    // The old document and reader go first, so a throw below leaves the controller inactive and
    // AfterOpen is not fired.
    document_.reset();
    reader_.reset();
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_parse_result result;
    std::string text = xmlText_->Text();
    // Non-empty XML text wins over the file name.
    if (!text.empty()) {
        result = doc->load_string(text.c_str());
    } else {
        // fileName_ is empty on this branch, so the message carries no file name.
        if (fileName_.empty()) throw LanguageControllerError("Cannot Find File " + fileName_ + "!");
        result = doc->load_file(fileName_.c_str());
    }
    if (!result) throw LanguageControllerError(result.description());
    document_ = std::move(doc);
    // The reader holds a plain pointer into document_; CloseDocument resets the reader before the
    // document so the reader never outlives it.
    reader_ = std::make_unique<TLangReader>(document_.get());
    reader_->ExcludedNames.Assign(excludeControls_.get());
    // Handlers are copied at open time; changing the controller's load events later does not reach
    // this reader until the next Open.
    reader_->BeforeLoadComponent = BeforeLoadComponent;
    reader_->AfterLoadComponent = AfterLoadComponent;
    reader_->Sender = this;
    AfterOpen(this);
}

void TLanguageController::CloseDocument() {
    BeforeClose(this);
    reader_.reset();
    document_.reset();
    AfterClose(this);
}

void TLanguageController::SetFileName(const std::string& fileName) {
    if (fileName == fileName_) return;
    fileName_ = fileName;
    // The XML text is cleared because any text left there would win over the new file.
    xmlText_->Clear();
    SetActive(false);
}

void TLanguageController::SetXmlText(const std::string& text) {
    xmlText_->SetText(text);
    if (IsLoading()) return;
    // Only non-empty text clears the file name; setting empty text keeps it, so the next Open
    // falls back to the file.
    if (!text.empty()) fileName_.clear();
    // Deactivates even when already inactive (a no-op then); the new text is parsed only on the
    // next SetActive(true).
    SetActive(false);
}

void TLanguageController::SetExcludeControls(TStrings* list) {
    if (list)
        excludeControls_->Assign(list);
    else
        excludeControls_->Clear();
    // Keeps a live reader's exclusion list in step without reopening.
    if (reader_) reader_->ExcludedNames.Assign(excludeControls_.get());
}

TLangReader* TLanguageController::Reader() const {
    // Throws instead of returning null when no document is loaded.
    if (!Active()) throw LanguageControllerError("No active LanguageController!");
    return reader_.get();
}

KZ_DEFINE_CLASS(TKzLangController, TLanguageController)
void TKzLangController::DescribeClass(TClassBuilder<TKzLangController>& b) {
    b.Property("LangPackageName", &TKzLangController::LangPackageName,
               &TKzLangController::SetLangPackageName)
        .Property("DesignType", &TKzLangController::DesignType, &TKzLangController::SetDesignType);
}

TKzLangController::TKzLangController(TComponent* owner) : TLanguageController(owner) {}

void TKzLangController::SetLangPackageName(const std::string& name) {
    if (name == packageName_) return;
    packageName_ = name;
    // The path uses the DesignType at this moment; e.g. dtServer and "Main" give
    // GetLanguageDir(true) + "Main.Lng"; changing DesignType later, or setting the same name
    // again, leaves the file name as it was.
    SetFileName(GetLanguageDir(designType_ == dtServer) + name + ".Lng");
}

}  // namespace kz
