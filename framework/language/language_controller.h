// The language controller: points at a language file (or XML text), and when active lets its
// reader overwrite the texts of a component tree from it.
#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "framework/language/lang_reader.h"
#include "framework/language/lang_types.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"

namespace kz {

class LanguageControllerError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "LanguageControllerError"; }
};

class TLanguageController : public TComponent {
    KZ_CLASS(TLanguageController, TComponent)
  public:
    explicit TLanguageController(TComponent* owner);
    ~TLanguageController() override;

    // True while a document with a root element is loaded.
    bool Active() const;
    void SetActive(bool active);
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName);
    // XML to load instead of the file; when it has text it wins over FileName.
    TStrings* XmlText() const { return xmlText_.get(); }
    void SetXmlText(const std::string& text);
    TStrings* ExcludeControls() const { return excludeControls_.get(); }
    void SetExcludeControls(TStrings* list);
    // The reader of the active document; LanguageControllerError when inactive.
    TLangReader* Reader() const;
    const pugi::xml_document* Document() const { return document_.get(); }

    TNotifyEvent BeforeOpen;
    TNotifyEvent AfterOpen;
    TNotifyEvent BeforeClose;
    TNotifyEvent AfterClose;
    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;

  protected:
    void Loaded() override;

  private:
    void Open();
    void CloseDocument();
    std::string fileName_;
    std::unique_ptr<pugi::xml_document> document_;
    std::unique_ptr<TLangReader> reader_;
    std::unique_ptr<TStringList> xmlText_;
    std::unique_ptr<TStringList> excludeControls_;
    bool storedActive_ = false;
};

class TKzLangController : public TLanguageController {
    KZ_CLASS(TKzLangController, TLanguageController)
  public:
    explicit TKzLangController(TComponent* owner);
    const std::string& LangPackageName() const { return packageName_; }
    // Points the controller at language directory + name + ".Lng"; a new file deactivates it.
    void SetLangPackageName(const std::string& name);
    TDesignType DesignType() const { return designType_; }
    void SetDesignType(TDesignType type) { designType_ = type; }

  private:
    std::string packageName_;
    TDesignType designType_ = dtClient;
};

}  // namespace kz
