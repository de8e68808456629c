// Reading a language document into components: the reader walks a component and everything it
// owns, finds the element named after each component anywhere in the document and applies
// its attributes as property paths ("Caption", "Font.Name", "Items_2", "Columns_1.Caption").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include <pugixml.hpp>

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"
#include "platform/rtl/string_list.h"

namespace kz {

using TLoadComponentEvent =
    Event<void(TObject* Sender, TComponent* Component, pugi::xml_node Element)>;

// Applies one element to one component (or other persistent object).
class TComponentRead {
  public:
    TComponentRead(TPersistent* target, pugi::xml_node element);
    virtual ~TComponentRead() = default;

    TPersistent* Target;
    pugi::xml_node Element;
    // When set, found attributes go here instead of ApplyAttribute.
    std::function<void(pugi::xml_attribute)> ReplaceAttribute;

    virtual void ApplyAttribute(pugi::xml_attribute attribute);
    // By index (document order) or by name; a missing attribute is ignored.
    void ReadAttribute(std::variant<int, std::string> which);
    virtual void ReadAll();
};

// Combo boxes keep their selected item across a translation of their items.
class TCustomComboBoxRead : public TComponentRead {
  public:
    using TComponentRead::TComponentRead;
    void ReadAll() override;
};

class TwwDBCustomComboBoxRead : public TCustomComboBoxRead {
  public:
    using TCustomComboBoxRead::TCustomComboBoxRead;
};

class TReaderFactory {
  public:
    static std::unique_ptr<TComponentRead> CreateReader(TComponent* component,
                                                        pugi::xml_node element);
};

class TLangReader {
  public:
    explicit TLangReader(const pugi::xml_document* document);
    virtual ~TLangReader() = default;

    TStringList ExcludedNames;
    const pugi::xml_document* Document;
    TLoadComponentEvent BeforeLoadComponent;
    TLoadComponentEvent AfterLoadComponent;
    TObject* Sender = nullptr;

    virtual void ReadComponent(TComponent* component);

  private:
    bool Excluded(const std::string& name) const;
    void Apply(TComponent* component, pugi::xml_node element);
};

// Stores a text into the published property at path of obj ("Font.Name"): identifier values
// (clRed) are converted, enumeration and set texts trimmed. Every failure is swallowed.
void SetPropertyPath(TObject* obj, const std::string& path, const std::string& value);

}  // namespace kz
