// The user settings document: loading, queries, and applying its settings to components and
// fields through their published properties.
#include "framework/language/mt_doc.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/language/code_converter.h"
#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/db/other_fields.h"
#include "platform/rtl/component.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"

namespace kz {

KZ_DEFINE_CLASS(TMT_Doc, TObject)
void TMT_Doc::DescribeClass(TClassBuilder<TMT_Doc>&) {}

const std::string TMT_Doc::EmptyText =
    "<?xml version=\"1.0\" encoding=\"GB2312\"?><!-- OrvelERP用户设置 -->"
    "<MT_User CompanyID=\"\" ProgID=\"\"><Components /></MT_User>";

namespace {

constexpr const char* kHeadWord = "单头";
constexpr const char* kFootWord = "单尾";

// The first child element of parent with that name (processing instructions have names too).
pugi::xml_node ChildElement(pugi::xml_node parent, std::string_view name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return c;
    return {};
}

bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The character data of element and everything below it, in document order, with the blanks
// at both ends dropped, as the DOM's text of an element reads. The walk keeps its own
// position instead of recursing, so no nesting depth can exhaust the stack.
std::string ElementText(pugi::xml_node element) {
    std::string text;
    pugi::xml_node n = element.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != element && !n.next_sibling())
            n = n.parent();
        if (!n || n == element) break;
        n = n.next_sibling();
    }
    size_t begin = 0, end = text.size();
    while (begin < end && IsXmlBlank(text[begin]))
        ++begin;
    while (end > begin && IsXmlBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Whether control lies (at any depth) inside container, or is it.
bool WithinControl(const TControl* control, const TControl* container) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == container) return true;
    return false;
}

void SetTextProperty(TObject* target, std::string_view name, const std::string& value) {
    const TPropInfo* prop = GetPropInfo(target, name);
    if (prop && prop->Set &&
        (prop->PropType->Kind == TTypeKind::tkString || prop->PropType->Kind == TTypeKind::tkChar))
        prop->Set(target, Variant(value));
}

void SetBooleanProperty(TObject* target, std::string_view name, bool on) {
    const TPropInfo* prop = GetPropInfo(target, name);
    if (prop && prop->Set && prop->PropType->Kind == TTypeKind::tkEnumeration)
        prop->Set(target, Variant(on));
}

}  // namespace

TMT_Doc::TMT_Doc() {
    Load(EmptyText);
}

TMT_Doc::TMT_Doc(std::string_view text) {
    Load(text);
}

TMT_Doc::~TMT_Doc() = default;

std::unique_ptr<TMT_Doc> TMT_Doc::Create() {
    return std::make_unique<TMT_Doc>();
}

std::unique_ptr<TMT_Doc> TMT_Doc::CreateFrom(std::string_view text) {
    return std::make_unique<TMT_Doc>(text);
}

void TMT_Doc::Load(std::string_view text) {
    if (text.size() > MaxTextSize)
        throw EMTDocError("The user settings document is too large: " + IntToStr(text.size()) +
                          " bytes (at most " + IntToStr(MaxTextSize) + ")");
    auto doc = std::make_unique<pugi::xml_document>();
    // Texts are UTF-8 inside the program whatever encoding the declaration names: stored
    // documents declare GB2312 but reach the client already converted, so the declaration is
    // not followed (that would decode the UTF-8 bytes a second time). Parsed as a fragment,
    // text outside the document element is kept, so that it can be refused below instead of
    // being dropped without a word.
    pugi::xml_parse_result result = doc->load_buffer(
        text.data(), text.size(),
        pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_fragment,
        pugi::encoding_utf8);
    if (!result)
        throw EMTDocError(std::string("Invalid user settings document: ") + result.description() +
                          " at offset " + IntToStr(result.offset));
    pugi::xml_node root;
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            throw EMTDocError("Invalid user settings document: text outside the document element");
        if (c.type() != pugi::node_element) continue;
        if (root)
            throw EMTDocError("Invalid user settings document: more than one document element");
        root = c;
    }
    if (!root) throw EMTDocError("Invalid user settings document: no document element");
    document_ = std::move(doc);
    root_ = root;
    componentsNode_ = ChildElement(root_, "Components");
    if (!componentsNode_) componentsNode_ = root_.append_child("Components");
}

pugi::xml_node TMT_Doc::FindById(pugi::xml_node parent, const char* name, std::string_view id) {
    // The ID is compared as a value rather than spliced into a query text: XPath 1.0 literals
    // cannot hold both kinds of quote, and an ID must never change what the query means.
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::string_view(c.name()) == name &&
            std::string_view(c.attribute("ID").value()) == id)
            return c;
    return {};
}

std::string TMT_Doc::DisplayText(pugi::xml_node element) const {
    std::string text = ElementText(element);
    return Converter ? Converter->ToDisplayText(text) : text;
}

std::string TMT_Doc::ComponentSetting(std::string_view id, std::string_view name) const {
    pugi::xml_node setting = ChildElement(FindById(componentsNode_, "Component", id), name);
    return setting ? DisplayText(setting) : std::string(NoValue);
}

std::string TMT_Doc::FieldSetting(std::string_view elementName, std::string_view fieldId,
                                  std::string_view name) const {
    pugi::xml_node grid = ChildElement(root_, elementName);
    pugi::xml_node setting = ChildElement(FindById(grid, "Field", fieldId), name);
    return setting ? DisplayText(setting) : std::string(NoValue);
}

std::string TMT_Doc::SelectIdList(std::string_view xpath) const {
    pugi::xpath_node_set selected;
    try {
        pugi::xpath_query query(std::string(xpath).c_str());
        selected = query.evaluate_node_set(root_);
    } catch (const pugi::xpath_exception& e) {
        throw EMTDocError("Invalid query '" + std::string(xpath) + "': " + e.what());
    }
    std::string list;
    bool first = true;
    for (const pugi::xpath_node& n : selected) {
        std::string id = n.node().attribute("ID").value();
        if (!first) list += ',';
        first = false;
        list += Copy(id, Length(id) - 4, 5);
    }
    return list;
}

bool TMT_Doc::SettingIsTrue(std::string_view value) {
    return Pos(UpperCase(value), "N||FALSE||0") == 0;
}

void TMT_Doc::ApplySetting(TObject* target, std::string_view name, const std::string& value) {
    if (!target) return;
    if (const TPropInfo* prop = GetPropInfo(target, name); prop && prop->Set) {
        switch (prop->PropType->Kind) {
            case TTypeKind::tkInteger:
                prop->Set(target, Variant(StrToInt(value)));
                break;
            case TTypeKind::tkChar:
            case TTypeKind::tkString:
                prop->Set(target, Variant(value));
                break;
            case TTypeKind::tkEnumeration: {
                bool on = SettingIsTrue(value);
                if (prop->PropType->Name == "Boolean")
                    prop->Set(target, Variant(on));
                else if (static_cast<int>(prop->PropType->EnumNames.size()) > (on ? 1 : 0))
                    prop->Set(target, Variant(static_cast<int32_t>(on ? 1 : 0)));
                break;
            }
            default:
                break;
        }
    }
    if (SameText(name, "Parent")) {
        MoveControl(target, value);
    } else if (SameText(name, "DCVisible")) {
        if (auto sheet = As<TTabSheet>(target))
            sheet->SetTabVisible(SettingIsTrue(value));
        else
            SetBooleanProperty(target, "Visible", SettingIsTrue(value));
    } else if (SameText(name, "DisplayLabel")) {
        SetTextProperty(target, "Caption", value);
    }
}

void TMT_Doc::MoveControl(TObject* target, const std::string& value) {
    auto control = As<TControl>(target);
    if (!control) return;
    TComponent* form = control->Owner();
    while (form && !form->Is<TCustomForm>())
        form = form->Owner();
    if (!form) form = control->Owner();
    if (!form) return;
    auto word = [this](const char* w) {
        return Converter ? Converter->ToDisplayText(w) : std::string(w);
    };
    TWinControl* destination = nullptr;
    if (value == word(kHeadWord) || value == "Header") {
        destination = As<TWinControl>(form->FindComponent("pnlHead"));
    } else if (value == word(kFootWord) || value == "Tail") {
        destination = As<TWinControl>(form->FindComponent("pnlFoot"));
    } else if (auto pages = As<TPageControl>(form->FindComponent("pgHead"))) {
        for (int i = 0; i < pages->PageCount(); ++i) {
            TTabSheet* page = pages->Pages(i);
            if (page->Name() == value || page->Caption() == value) destination = page;
        }
    }
    // A control cannot hold itself, directly or through its children.
    if (!destination || WithinControl(destination, control)) return;
    control->SetParent(destination);
}

void TMT_Doc::ApplyComponents(TComponent* form) {
    if (!form || !componentsNode_) return;
    for (pugi::xml_node c = componentsNode_.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        std::string id = c.attribute("ID").value();
        TComponent* target = id == form->Name() ? form : form->FindComponent(id);
        if (!target) continue;
        for (pugi::xml_node s = c.first_child(); s; s = s.next_sibling())
            if (s.type() == pugi::node_element) ApplySetting(target, s.name(), DisplayText(s));
    }
}

void TMT_Doc::ApplyGridFields(TCustomDBGrid* grid, std::string_view elementName) {
    if (!grid || !root_) return;
    pugi::xml_node gridNode = ChildElement(root_, elementName);
    if (!gridNode) return;
    TDataSet* dataSet = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!dataSet) return;
    // One pass over the document finds each field's element (the first of an ID, as a lookup
    // by ID would), so the work grows with the document plus the fields, not their product.
    std::unordered_map<std::string, pugi::xml_node> byId;
    for (pugi::xml_node c = gridNode.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::string_view(c.name()) == "Field")
            byId.try_emplace(c.attribute("ID").value(), c);
    auto elementOf = [&byId](const TField* field) {
        auto it = byId.find(field->FieldName());
        return it == byId.end() ? pugi::xml_node() : it->second;
    };

    // Settings of "Index" move fields: walk a copy of the field list taken beforehand.
    std::vector<TField*> fields = dataSet->Fields().List();
    for (TField* field : fields) {
        if (field->Is<TMemoField>()) continue;
        pugi::xml_node element = elementOf(field);
        for (pugi::xml_node s = element.first_child(); s; s = s.next_sibling())
            if (s.type() == pugi::node_element) ApplySetting(field, s.name(), DisplayText(s));
    }

    // Positions are then given in the order of their texts (as texts: "10" before "2").
    std::vector<std::pair<std::string, TField*>> order;
    fields = dataSet->Fields().List();
    for (TField* field : fields) {
        pugi::xml_node element = elementOf(field);
        for (pugi::xml_node s = element.first_child(); s; s = s.next_sibling())
            if (s.type() == pugi::node_element && std::string_view(s.name()) == "Index")
                order.emplace_back(DisplayText(s), field);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return CompareText(a.first, b.first) < 0;
    });
    for (const auto& [text, field] : order)
        ApplySetting(field, "Index", text);
}

}  // namespace kz
