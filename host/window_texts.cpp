// Walking a window for its texts.
#include "host/window_texts.h"

#include <set>

#include "platform/rtl/collection.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

namespace {

// Owned objects inside owned objects (a column's title's font) end well before this; a
// deeper chain is a cycle the walk does not follow.
constexpr int kMaxDepth = 6;

bool EndsWith(const std::string& text, const char* tail) {
    const std::string t = tail;
    return text.size() >= t.size() && SameText(text.substr(text.size() - t.size()), t);
}

// Names of components, fields, indexes, providers and fonts: identifiers, not texts a person
// reads.
bool IsIdentifierProperty(const std::string& name) {
    for (const char* tail : {"Name", "Names", "Field", "Fields"})
        if (EndsWith(name, tail)) return true;
    return false;
}

class TTextWalk {
  public:
    std::vector<TWindowText> Texts;

    void Component(TComponent* c, const std::string& path) {
        // Another window (a dialog the form keeps for later) is walked when it is shown.
        if (c != window_ && As<TCustomForm>(c)) return;
        if (!seen_.insert(c).second) return;
        // What the window shows: its controls and menus. Components without a face (data
        // sets, the texts a dialog takes when it opens) hold no text of the window.
        if (As<TControl>(c) || As<TMenu>(c) || As<TMenuItem>(c)) Object(c, path, 0);
        if (auto* menu = As<TMenu>(c); menu && menu->Items()) MenuItems(menu->Items(), path);
        const std::vector<TComponent*> owned = c->ComponentList();
        for (size_t i = 0; i < owned.size(); ++i) {
            TComponent* child = owned[i];
            // The window's own components go by their names, as scripts name them.
            std::string name =
                child->Name().empty() ? "Components[" + std::to_string(i) + "]" : child->Name();
            if (c != window_ || child->Name().empty()) name.insert(0, path + ".");
            Component(child, name);
        }
    }

    // Items a menu holds whatever owns them; those owned by the window are walked (and
    // named) where the window's components are.
    void MenuItems(TMenuItem* item, const std::string& path) {
        for (int i = 0; i < item->Count(); ++i) {
            TMenuItem* sub = item->Items(i);
            std::string at = path + ".Items[" + std::to_string(i) + "]";
            if (!seen_.count(sub) && !OwnedByWindow(sub)) Component(sub, at);
            MenuItems(sub, at);
        }
    }

    void SetWindow(TComponent* window) { window_ = window; }

  private:
    bool OwnedByWindow(TComponent* c) const {
        for (TComponent* o = c->Owner(); o; o = o->Owner())
            if (o == window_) return true;
        return false;
    }

    void Add(const std::string& path, const std::string& text) {
        if (!text.empty()) Texts.push_back({path, text});
    }

    void Object(TObject* obj, const std::string& path, int depth) {
        const size_t first = Texts.size();
        for (const TPropInfo* p : GetPropList(obj)) {
            if (!p->PropType) continue;
            const std::string at = path + "." + p->Name;
            try {
                if (p->PropType->Kind == TTypeKind::tkString && p->Get) {
                    if (!IsIdentifierProperty(p->Name)) Add(at, VarToStr(p->Get(obj)));
                } else if (p->PropType->Kind == TTypeKind::tkClass && p->GetObject) {
                    Part(p->GetObject(obj), at, depth);
                }
            } catch (const std::exception&) {
                // A property that cannot be read now (a field without its record) holds no
                // text to show.
            }
        }
        DropRepeatedText(obj, path, first);
    }

    // A control's "Caption" and "Text" are one text: it is listed once, as "Text" for what
    // the user types into, else as "Caption".
    void DropRepeatedText(TObject* obj, const std::string& path, size_t first) {
        auto find = [&](const char* name) {
            for (size_t i = first; i < Texts.size(); ++i)
                if (Texts[i].Path == path + "." + name) return i;
            return Texts.size();
        };
        const size_t caption = find("Caption"), text = find("Text");
        if (caption == Texts.size() || text == Texts.size()) return;
        if (Texts[caption].Text != Texts[text].Text) return;
        const bool typed = As<TCustomEdit>(obj) || As<TCustomComboBox>(obj);
        Texts.erase(Texts.begin() + static_cast<std::ptrdiff_t>(typed ? caption : text));
    }

    // An object a property holds: a component is walked where it is owned; strings, a
    // collection's items and other owned parts here.
    void Part(TObject* obj, const std::string& path, int depth) {
        if (!obj || As<TComponent>(obj) || depth >= kMaxDepth) return;
        if (!seen_.insert(obj).second) return;
        if (auto* strings = As<TStrings>(obj)) {
            for (int i = 0; i < strings->Count(); ++i)
                Add(path + "[" + std::to_string(i) + "]", strings->Get(i));
            return;
        }
        if (auto* collection = As<TCollection>(obj)) {
            for (int i = 0; i < collection->Count(); ++i)
                Part(collection->Items(i), path + "[" + std::to_string(i) + "]", depth + 1);
            return;
        }
        Object(obj, path, depth + 1);
    }

    TComponent* window_ = nullptr;
    std::set<const TObject*> seen_;
};

}  // namespace

std::vector<TWindowText> WindowTexts(TCustomForm* form) {
    TTextWalk walk;
    walk.SetWindow(form);
    walk.Component(form, form->Name().empty() ? form->ClassName() : form->Name());
    return std::move(walk.Texts);
}

}  // namespace kz
