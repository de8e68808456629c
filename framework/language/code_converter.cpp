// The code converter.
#include "framework/language/code_converter.h"

#include "framework/data/install_path.h"
#include "framework/data/keystone_ini.h"
#include "platform/rtl/class_hooks.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/collection.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"

namespace kz {

// The two sides whose settings ReadSettings chooses between.
KZ_DEFINE_ENUM(TDesignType, "dtClient", "dtServer")

namespace {

// Separates the component name from its group names inside one SkipList entry.
constexpr char kSkipSeparator = '\x03';

// A function-local registry, built on first use, that holds every class registered through
// RegisterClassTexts.
TClassHooks<TCodeConverter::ClassTextConverter>& ClassTexts() {
    static TClassHooks<TCodeConverter::ClassTextConverter> hooks;
    return hooks;
}

// Kind 1 and 2 swapped, for the way back.
int Reverse(int kind) {
    // FromDisplay and DisplayToData use this to undo a conversion: a display kind of 2 (GB to
    // BIG5) is undone with kind 1. Kinds other than 1 and 2 are returned unchanged and still
    // convert nothing.
    return kind == 1 ? 2 : kind == 2 ? 1 : kind;
}

// Returns the property only when it exists and has the given kind, so callers can test and read in
// one step.
const TPropInfo* PropOfKind(TObject* obj, const char* name, TTypeKind kind) {
    const TPropInfo* p = GetPropInfo(obj, name);
    return p && p->PropType->Kind == kind ? p : nullptr;
}

}  // namespace

// Runs once per process. Without the key or the value, use stays "1" and the mapping is on, so
// only an explicit "0" switches it off.
void InstallBig5RoundTrip() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (GetACP() != CP_BIG5) return;
        TRegistry reg;
        std::string use = "1";
        if (reg.OpenKeyReadOnly(kKeystoneKey) && reg.ValueExists("UseKBIG5"))
            use = reg.ReadString("UseKBIG5");
        SetBig5RoundTrip(use != "0");
    });
}

KZ_DEFINE_CLASS(TCodeConverter, TComponent)
void TCodeConverter::DescribeClass(TClassBuilder<TCodeConverter>& b) {
    b.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType);
}

// ReadSettings must run before the translator is made, because only the UIConvertKind it reads
// decides whether one is needed.
TCodeConverter::TCodeConverter(TComponent* owner, TDesignType designType)
    : TComponent(owner), designType_(designType) {
    InstallBig5RoundTrip();
    ReadSettings();
    if (UIConvertKind != 0) translator_ = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

// A side change rereads the settings and may create the translator, but it never drops one that
// already exists.
void TCodeConverter::SetDesignType(TDesignType type) {
    if (type == designType_) return;
    designType_ = type;
    ReadSettings();
    if (UIConvertKind != 0 && !translator_) translator_ = std::make_unique<TTranslator>();
}

// The ini object of the chosen side is built only to copy its five values.
void TCodeConverter::ReadSettings() {
    auto copy = [this](const TKeystoneIniBase& ini) {
        SystemCodePage = ini.SystemCodePage;
        UICodePage = ini.UICodePage;
        DBCodePage = ini.DBCodePage;
        UIConvertKind = ini.UIConvertKind;
        DBConvertKind = ini.DBConvertKind;
    };
    if (designType_ == dtServer)
        copy(TKeystoneIniS());
    else
        copy(TKeystoneIniC());
}

// Without a translator, with empty text or with any kind but 1 or 2, the text comes back as given.
std::string TCodeConverter::ConvertText(int kind, const std::string& text) const {
    if (!translator_ || text.empty()) return text;
    if (kind == 1) return translator_->BIG5toGB(text);
    if (kind == 2) return translator_->GBtoBIG5(text);
    return text;
}

// Empty and null values, kind 0 and a missing translator all return the value untouched, before
// any array or string test.
Variant TCodeConverter::Convert(int kind, const Variant& value) const {
    if (kind == 0 || !translator_ || value.IsEmptyOrNull()) return value;
    if (value.IsArray()) return ConvertArray(kind, value);
    // Only texts change; numbers, dates and the rest pass as they are.
    if (!value.IsString()) return value;
    return Variant(ConvertText(kind, value.AsString()));
}

// Works on a copy and runs each element back through Convert, so arrays nested in elements are
// converted too. Three or more dimensions, or a kind other than 1 or 2, return the value as it
// was.
Variant TCodeConverter::ConvertArray(int kind, const Variant& value) const {
    const VarArray* a = value.Array();
    if (!a || a->DimCount() > 2 || (kind != 1 && kind != 2)) return value;
    Variant copy = value;
    for (Variant& e : copy.MutableArray()->Elements())
        e = Convert(kind, e);
    return copy;
}

Variant TCodeConverter::ToDisplay(const Variant& value) const {
    return Convert(UIConvertKind, value);
}

// A conversion that throws yields the original value, so a failed conversion back never loses the
// user's input.
Variant TCodeConverter::FromDisplay(const Variant& value) const {
    try {
        return Convert(Reverse(UIConvertKind), value);
    } catch (const std::exception&) {
        return value;
    }
}

Variant TCodeConverter::DataToDisplay(const Variant& value) const {
    return Convert(DBConvertKind, value);
}

// As with FromDisplay, a conversion that throws leaves the value unchanged.
Variant TCodeConverter::DisplayToData(const Variant& value) const {
    try {
        return Convert(Reverse(DBConvertKind), value);
    } catch (const std::exception&) {
        return value;
    }
}

std::string TCodeConverter::ToDisplayText(const std::string& text) const {
    return ConvertText(UIConvertKind, text);
}

std::string TCodeConverter::Big5ToGbText(const std::string& text) const {
    return ConvertText(1, text);
}

std::string TCodeConverter::GbToBig5Text(const std::string& text) const {
    return ConvertText(2, text);
}

void TCodeConverter::ApplyFont(int kind, TFont* font) {
    if (!font) return;
    font->SetName("SimSun");
    font->SetCharset(kind == 2 || kind == 3 ? CHINESEBIG5_CHARSET : GB2312_CHARSET);
}

// Only systems on code page 950 convert the caption, and always with kind 2, whatever
// UIConvertKind says.
void TCodeConverter::ConvertCaption(TCustomForm* form) const {
    if (form && SystemCodePage == "950") form->SetCaption(ConvertText(2, form->Caption()));
}

// Each array element becomes one SkipList entry: a nested array such as ["Edit1", "Font",
// "Caption"] is joined with the separator into a name followed by its groups, and a plain element
// is a name alone.
void TCodeConverter::TranslateForm(TCustomForm* form, const Variant& skipArray) {
    if (!translator_) return;
    SkipList.Clear();
    if (const VarArray* a = skipArray.Array()) {
        for (const Variant& e : a->Elements()) {
            if (const VarArray* inner = e.Array()) {
                std::string entry;
                for (size_t i = 0; i < inner->Elements().size(); ++i) {
                    if (i) entry += kSkipSeparator;
                    entry += VarToStr(inner->Elements()[i]);
                }
                SkipList.Add(entry);
            } else {
                SkipList.Add(VarToStr(e));
            }
        }
    } else if (!skipArray.IsEmptyOrNull()) {
        SkipList.Add(VarToStr(skipArray));
    }
    // The flag is raised only for this call, so ConvertForm called on its own converts every
    // component without the skip list.
    skipMarker_ = true;
    ConvertForm(form);
    skipMarker_ = false;
}

void TCodeConverter::ConvertForm(TCustomForm* form) {
    if (!translator_ || !form) return;
    ConvertCaption(form);
    for (const char* name : {"Hint", "ButtonHint"}) {
        if (PropOfKind(form, name, TTypeKind::tkString))
            SetPropValue(form, name, Variant(ToDisplayText(GetPropValue(form, name).AsString())));
    }
    // The screen fonts are set even when UIConvertKind is 0; only the components below are left
    // out then.
    ApplyFont(UIConvertKind, &Screen()->IconFont);
    ApplyFont(UIConvertKind, &Screen()->HintFont);
    ApplyFont(UIConvertKind, &Screen()->MenuFont);
    // Switching hints off and on rebuilds the hint window with the new font.
    bool hints = Application()->ShowHint;
    Application()->ShowHint = !hints;
    Application()->ShowHint = hints;
    if (UIConvertKind == 0) return;
    // The components are copied into a vector before the loop, which then walks the copy.
    std::vector<TComponent*> components = form->ComponentList();
    for (TComponent* c : components)
        ConvertComponent(c, skipMarker_);
}

// The first entry whose name part matches the component's name, compared case-insensitively,
// decides the outcome; unnamed components never match.
void TCodeConverter::ConvertComponent(TComponent* component, bool useSkipList) {
    if (useSkipList) {
        for (int i = 0; i < SkipList.Count(); ++i) {
            const std::string& entry = SkipList[i];
            size_t sep = entry.find(kSkipSeparator);
            if (!SameText(entry.substr(0, sep), component->Name()) || component->Name().empty())
                continue;
            // A matched component stops following its parent's font.
            if (PropOfKind(component, "ParentFont", TTypeKind::tkEnumeration))
                SetPropValue(component, "ParentFont", Variant(false));
            // An entry with a name and no groups leaves the component unconverted.
            if (sep == std::string::npos) return;
            ConvertGroups(component, entry.substr(sep + 1), true);
            return;
        }
    }
    ConvertGroups(component, "", false);
}

// Without an entry every group is converted. With one, a group is left out when its name appears
// anywhere in the entry's group text, compared in upper case.
void TCodeConverter::ConvertGroups(TComponent* c, const std::string& skipEntry, bool hasEntry) {
    std::string skip = UpperCase(skipEntry);
    auto wanted = [&](const char* group) {
        return !hasEntry || skip.find(UpperCase(group)) == std::string::npos;
    };
    for (const char* name : {"Font", "TitleFont"}) {
        if (!wanted(name) || !PropOfKind(c, name, TTypeKind::tkClass)) continue;
        ApplyFont(UIConvertKind, As<TFont>(GetObjectProp(c, name)));
    }
    for (const char* name : {"Caption", "Hint", "ButtonHint"}) {
        if (!wanted(name) || !PropOfKind(c, name, TTypeKind::tkString)) continue;
        SetPropValue(c, name, Variant(ToDisplayText(GetPropValue(c, name).AsString())));
    }
    bool hasIndex = PropOfKind(c, "ItemIndex", TTypeKind::tkInteger) != nullptr;
    for (const char* name : {"Items", "Lines"}) {
        if (!wanted(name) || !PropOfKind(c, name, TTypeKind::tkClass)) continue;
        auto strings = As<TStrings>(GetObjectProp(c, name));
        if (!strings) continue;
        // Replacing the lines resets a combo box's selection: keep it.
        Variant index = hasIndex ? GetPropValue(c, "ItemIndex") : Variant();
        strings->SetText(ToDisplayText(strings->Text()));
        if (hasIndex) SetPropValue(c, "ItemIndex", index);
    }
    // Each recognised style is switched to its owner-drawn counterpart, and the selection is
    // restored afterwards, just as for the items.
    if (wanted("Style") && PropOfKind(c, "Style", TTypeKind::tkEnumeration)) {
        static const std::pair<const char*, const char*> styles[] = {
            {"csDropDown", "csOwnerDrawVariable"},
            {"csDropDownList", "csOwnerDrawFixed"},
            {"lbStandard", "lbOwnerDrawFixed"}};
        std::string style = GetPropText(c, "Style");
        for (const auto& [from, to] : styles) {
            if (style != from) continue;
            Variant index = hasIndex ? GetPropValue(c, "ItemIndex") : Variant();
            try {
                SetPropText(c, "Style", to);
            } catch (const EPropertyError&) {
                // A control without the owner-drawn styles keeps its own.
            }
            if (hasIndex) SetPropValue(c, "ItemIndex", index);
        }
    }
    if (wanted("Panels") && PropOfKind(c, "Panels", TTypeKind::tkClass)) {
        if (auto panels = As<TCollection>(GetObjectProp(c, "Panels"))) {
            for (int i = 0; i < panels->Count(); ++i) {
                TCollectionItem* panel = panels->Items(i);
                if (PropOfKind(panel, "Text", TTypeKind::tkString))
                    SetPropValue(panel, "Text",
                                 Variant(ToDisplayText(GetPropValue(panel, "Text").AsString())));
            }
        }
    }
    // Components matched by a skip entry get neither the owner-drawn menu nor their class's own
    // converter.
    if (hasEntry) return;
    if (auto menu = As<TMenu>(c)) menu->OwnerDraw = true;
    int kind = UIConvertKind;
    if (kind != 1 && kind != 2) return;
    // The registered converter, if there is one for the component's class, handles the texts the
    // generic groups above do not reach.
    ClassTextConverter converter = ClassTexts().Find(c->ClassType());
    if (converter) converter(c, *this, kind);
}

void TCodeConverter::RegisterClassTexts(const TClass& cls, ClassTextConverter converter) {
    ClassTexts().Register(cls, std::move(converter));
}

int TCodeConverter::ShowMessageBox(const std::string& text, TMsgDlgType type,
                                   TMsgDlgButtons buttons) const {
    // Empty text shows no dialog and returns 0.
    if (text.empty()) return 0;
    std::string shown = text;
    if (UICodePage == "936" || SystemCodePage == "936") shown += "      ";
    TMessageDialog dialog(shown, type, buttons);
    // When the owner is a form, a minimized one is restored so the dialog is seen, and the dialog
    // takes the form's caption.
    if (auto form = As<TCustomForm>(Owner())) {
        if (form->WindowState == wsMinimized) form->WindowState = wsNormal;
        dialog.Caption = form->Caption();
    }
    ApplyFont(UIConvertKind, &dialog.Font);
    return dialog.ShowModal();
}

}  // namespace kz
