// The user settings document of a program: a stored XML text that places, shows, hides and
// renames a form's controls, and labels, orders and marks as required the fields of its grids,
// without the program being rebuilt. The document is only read here.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/object.h"

namespace kz {

class TCodeConverter;
class TComponent;
class TCustomDBGrid;

// Raised when a stored text cannot be taken as a settings document.
KZ_EXCEPTION_CLASS(EMTDocError, Exception);

class TMT_Doc : public TObject {
    KZ_CLASS(TMT_Doc, TObject)
  public:
    // What ComponentSetting and FieldSetting answer when the element or the setting is absent.
    static constexpr std::string_view NoValue{"\0\0", 2};
    // The document used when nothing is stored.
    static const std::string EmptyText;
    // Stored texts beyond this size are refused: real documents are a few kilobytes, and every
    // walk over the document is then bounded by it.
    static constexpr size_t MaxTextSize = 4u << 20;

    // The empty document.
    TMT_Doc();
    // Loads text in place of the empty document; EMTDocError when it does not parse (or is
    // too large). "Components" is created below the root when it is missing.
    explicit TMT_Doc(std::string_view text);
    static std::unique_ptr<TMT_Doc> Create();
    static std::unique_ptr<TMT_Doc> CreateFrom(std::string_view text);
    ~TMT_Doc() override;
    TMT_Doc(const TMT_Doc&) = delete;
    TMT_Doc& operator=(const TMT_Doc&) = delete;

    pugi::xml_document& Document() const { return *document_; }
    pugi::xml_node Root() const { return root_; }
    pugi::xml_node ComponentsNode() const { return componentsNode_; }
    // The owning form's converter; texts read from the document pass through its display
    // conversion. Not owned; may be left unset (texts are then taken as they are).
    TCodeConverter* Converter = nullptr;

    // Applies every "Component" element to the form itself (ID = the form's name) or to the
    // form's component of that name; unknown IDs are skipped.
    void ApplyComponents(TComponent* form);
    // Applies the "Field" elements below the root's child elementName to the fields of the
    // grid's data set, then orders the fields by their "Index" settings.
    void ApplyGridFields(TCustomDBGrid* grid, std::string_view elementName);
    // The text (display-converted) of setting name of the component id, or NoValue.
    std::string ComponentSetting(std::string_view id, std::string_view name) const;
    // The text of setting name of field fieldId below the root's child elementName, or NoValue.
    std::string FieldSetting(std::string_view elementName, std::string_view fieldId,
                             std::string_view name) const;
    // The last five characters of the "ID" of every element that xpath (relative to the root)
    // selects, joined with ",". EMTDocError for a query that does not compile.
    std::string SelectIdList(std::string_view xpath) const;

    // Applies one setting to a component or field: first through its published property of
    // that name (integer, text, enumeration), then the names Parent, DCVisible and
    // DisplayLabel. A non-numeric value for an integer property raises EConvertError.
    void ApplySetting(TObject* target, std::string_view name, const std::string& value);

    // The Boolean reading of a setting: false for N, FALSE, 0 and any part of "N||FALSE||0"
    // (any case), true for everything else including the empty text.
    static bool SettingIsTrue(std::string_view value);

  private:
    void Load(std::string_view text);
    // The first child element called name of parent with the attribute ID equal to id.
    static pugi::xml_node FindById(pugi::xml_node parent, const char* name, std::string_view id);
    std::string DisplayText(pugi::xml_node element) const;
    void MoveControl(TObject* target, const std::string& value);

    std::unique_ptr<pugi::xml_document> document_;
    pugi::xml_node root_;
    pugi::xml_node componentsNode_;
};

}  // namespace kz
