// Reading a language document into components.
#include "framework/language/lang_reader.h"

#include "platform/rtl/collection.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/listview.h"

namespace kz {

// Any exception from setting the property is swallowed, so one bad attribute never stops the
// others from applying.
void SetPropertyPath(TObject* obj, const std::string& path, const std::string& value) {
    try {
        SetPropText(obj, path, value);
    } catch (const std::exception&) {
        // A wrong path or value leaves the property as it was; the rest still applies.
    }
}

TComponentRead::TComponentRead(TPersistent* target, pugi::xml_node element)
    : Target(target), Element(element) {}

// The attribute is picked by its position or by its name. A missing one does nothing, and a
// ReplaceAttribute handler, when set, takes the place of ApplyAttribute.
void TComponentRead::ReadAttribute(std::variant<int, std::string> which) {
    pugi::xml_attribute found;
    if (auto index = std::get_if<int>(&which)) {
        int i = 0;
        for (pugi::xml_attribute a : Element.attributes()) {
            if (i++ == *index) {
                found = a;
                break;
            }
        }
    } else {
        found = Element.attribute(std::get<std::string>(which).c_str());
    }
    if (!found) return;
    if (ReplaceAttribute)
        ReplaceAttribute(found);
    else
        ApplyAttribute(found);
}

// The count is taken first, and each attribute is then read by its position.
void TComponentRead::ReadAll() {
    int count = 0;
    for (auto it = Element.attributes_begin(); it != Element.attributes_end(); ++it)
        ++count;
    for (int i = 0; i < count; ++i)
        ReadAttribute(i);
}

namespace {

// "Items_3" -> ("Items", 3); no index -> -1. The text after the first "_" is the number.
std::pair<std::string, int> SplitIndex(const std::string& segment) {
    // "Items_x" and "Items_-1" give -2, which the callers treat as invalid. Any "_" counts, so a
    // property name that itself holds one can never be reached whole.
    size_t at = segment.find('_');
    if (at == std::string::npos) return {segment, -1};
    int32_t n;
    if (!TryStrToInt(segment.substr(at + 1), n) || n < 0) return {segment.substr(0, at), -2};
    return {segment.substr(0, at), n};
}

// Moves to element n of what obj holds under name ("Items" or "Columns"); nullptr ends the walk.
TObject* IndexedStep(TObject* obj, const std::string& name, int n) {
    // Only the names Items and Columns move, and every index is checked against the count, so an
    // index past the end gives nullptr.
    if (!SameText(name, "Items") && !SameText(name, "Columns")) return nullptr;
    if (auto list = As<TListView>(obj)) {
        if (SameText(name, "Columns"))
            return n < list->Columns()->Count() ? list->Column(n) : nullptr;
        return n < list->Items()->Count() ? list->Items()->Item(n) : nullptr;
    }
    if (auto items = As<TListItems>(obj)) {
        (void)items;
        return nullptr;  // a list-items object does not move
    }
    // The object may itself be the collection, or hold it under a class property of that name.
    TObject* holder = obj;
    if (!As<TCollection>(holder)) {
        const TPropInfo* p = GetPropInfo(obj, name);
        if (!p || p->PropType->Kind != TTypeKind::tkClass) return nullptr;
        holder = p->GetObject(obj);
    }
    if (auto collection = As<TCollection>(holder))
        return n < collection->Count() ? collection->Items(n) : nullptr;
    return nullptr;
}

void StoreLine(TStrings* lines, int index, const std::string& value) {
    if (index < 0) return;
    lines->BeginUpdate();
    while (lines->Count() <= index)
        lines->Add("");
    lines->Put(index, value);
    lines->EndUpdate();
}

}  // namespace

// The name is a dotted path whose segments are trimmed. In "Columns_2.Caption", every segment but
// the last is walked from Target, and the last names what receives the value.
void TComponentRead::ApplyAttribute(pugi::xml_attribute attribute) {
    if (!attribute) return;
    std::string path = attribute.name();
    std::string value = attribute.value();
    TObject* obj = Target;
    bool moved = false;
    std::vector<std::string> segments;
    for (size_t start = 0;;) {
        size_t dot = path.find('.', start);
        segments.push_back(Trim(path.substr(start, dot == std::string::npos ? dot : dot - start)));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        auto [name, n] = SplitIndex(segments[i]);
        TObject* next = nullptr;
        // A plain segment follows a class property. An invalid index (-2) leaves next null, so the
        // attribute is dropped.
        if (n == -1) {
            const TPropInfo* p = GetPropInfo(obj, name);
            if (p && p->PropType->Kind == TTypeKind::tkClass && p->GetObject)
                next = p->GetObject(obj);
        } else if (n >= 0) {
            next = IndexedStep(obj, name, n);
        }
        if (!next) return;  // the path leads nowhere: the attribute is ignored
        obj = next;
        moved = true;
    }
    auto [base, index] = SplitIndex(segments.back());
    if (index == -2) return;
    if (!moved && index >= 0) {
        const TPropInfo* p = GetPropInfo(obj, base);
        if (!p || p->PropType->Kind != TTypeKind::tkClass || !p->GetObject) return;
        TObject* held = p->GetObject(obj);
        if (auto lines = As<TStrings>(held)) {
            StoreLine(lines, index, value);
            return;
        }
        if (!held) return;
        obj = held;
    }
    // After a walk that ends on strings, the last segment's index picks the line; without an index
    // (-1), StoreLine does nothing.
    if (auto lines = As<TStrings>(obj)) {
        StoreLine(lines, index, value);
    } else if (auto item = As<TListItem>(obj)) {
        if (SameText(base, "Caption"))
            item->SetCaption(value);
        else
            SetPropertyPath(item, base, value);
    } else {
        SetPropertyPath(obj, base, value);
    }
}

void TCustomComboBoxRead::ReadAll() {
    // Replacing the items resets the selection: keep it.
    Variant index;
    // The selection is read only when the target publishes ItemIndex, and put back after every
    // attribute has been applied.
    bool hasIndex = IsPublishedProp(Target, "ItemIndex");
    if (hasIndex) index = GetPropValue(Target, "ItemIndex");
    TComponentRead::ReadAll();
    if (hasIndex) {
        try {
            SetPropValue(Target, "ItemIndex", index);
        } catch (const std::exception&) {
            // Fewer items than before: the selection cannot be kept.
        }
    }
}

namespace {
// Walks the whole parent chain, so any class derived from a listed class matches too.
bool ClassChainHas(const TComponent* c, std::initializer_list<const char*> names) {
    for (const TClass* cls = c->ClassType(); cls; cls = cls->ClassParent())
        for (const char* n : names)
            if (cls->ClassName() == n) return true;
    return false;
}
}  // namespace

std::unique_ptr<TComponentRead> TReaderFactory::CreateReader(TComponent* component,
                                                             pugi::xml_node element) {
    // The grid combo boxes are tested first, so a class whose chain holds both kinds of names gets
    // this reader.
    if (ClassChainHas(component, {"TwwDBCustomComboBox", "TwwDBComboBox", "TKzDBComboBox"}))
        return std::make_unique<TwwDBCustomComboBoxRead>(component, element);
    if (ClassChainHas(component, {"TCustomComboBox"}))
        return std::make_unique<TCustomComboBoxRead>(component, element);
    return std::make_unique<TComponentRead>(component, element);
}

TLangReader::TLangReader(const pugi::xml_document* document) : Document(document) {}

// Names are trimmed and compared case-insensitively against each excluded name, which is trimmed
// too.
bool TLangReader::Excluded(const std::string& name) const {
    std::string n = Trim(name);
    for (int i = 0; i < ExcludedNames.Count(); ++i)
        if (SameText(Trim(ExcludedNames[i]), n)) return true;
    return false;
}

// The reader lives only for this call, between the two hooks, which both receive the same
// component and element.
void TLangReader::Apply(TComponent* component, pugi::xml_node element) {
    BeforeLoadComponent(Sender, component, element);
    TReaderFactory::CreateReader(component, element)->ReadAll();
    AfterLoadComponent(Sender, component, element);
}

void TLangReader::ReadComponent(TComponent* component) {
    if (!component || !Document) return;
    pugi::xml_node root = Document->document_element();
    // Forms and data modules also take the attributes of the document's root element, before their
    // own element is read.
    if ((component->Is<TCustomForm>() || component->Is<TDataModule>()) && root)
        Apply(component, root);
    const std::string& name = component->Name();
    if (!name.empty() && !Excluded(name)) {
        // Component names are identifiers, so the query cannot be subverted.
        pugi::xpath_node found;
        try {
            // Takes the first element named after the component anywhere in the document. A query
            // error leaves found empty, and nothing is applied.
            found = Document->select_node(("//" + name).c_str());
        } catch (const pugi::xpath_exception&) {
        }
        if (found.node()) Apply(component, found.node());
    }
    // Owned components are read recursively even when this component's name is excluded; the
    // exclusion skips only its own element.
    std::vector<TComponent*> owned = component->ComponentList();
    for (TComponent* c : owned)
        ReadComponent(c);
}

}  // namespace kz
