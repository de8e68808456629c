// TKZForm.
#include "framework/forms/kz_form.h"

#include "framework/data/generation.h"

#include "framework/conditions/select_panel.h"
#include "framework/controls/kz_edits.h"
#include "framework/data/lang_message.h"
#include "platform/rtl/class_hooks.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/properties.h"

namespace kz {

namespace {
// Controls that own glyph buttons of their own (not components of the form).
TClassHooks<TKZForm::GlyphButtons>& GlyphOwners() {
    // The function-local statics make the three built-in registrations happen on the first call,
    // before any lookup and before any RegisterGlyphButtons call adds more.
    static TClassHooks<TKZForm::GlyphButtons> hooks;
    static const bool registered = [] {
        hooks.Register(TSelectPanel::StaticClass(),
                       [](TComponent* c) { return As<TSelectPanel>(c)->OpenWinButtons(); });
        auto embedded = [](TComponent* c) {
            std::vector<TObject*> buttons;
            // An edit with an embedded button gives one button, one without gives an empty list.
            if (TGSpeedButton* b = EmbeddedEditButton(c)) buttons.push_back(b);
            return buttons;
        };
        hooks.Register(TKzBtnDBEdit::StaticClass(), embedded);
        hooks.Register(TKzBtnDBCombo::StaticClass(), embedded);
        return true;
    }();
    (void)registered;
    return hooks;
}
}  // namespace

KZ_DEFINE_CLASS(TKZForm, TForm)
void TKZForm::DescribeClass(TClassBuilder<TKZForm>& b) {
    // In generation 6 neither the language controller nor FormShow is published, so nothing can
    // bind to them by name.
    b.ObjectProperty("KzConverter", &TKZForm::KzConverter)
        .Method("FormCreate", &TKZForm::FormCreate);
#if KZ_GENERATION != 6
    b.ObjectProperty("LangController", &TKZForm::LangController)
        .Method("FormShow", &TKZForm::FormShow);
#endif
}

TKZForm::TKZForm(TComponent* owner) : TForm(owner) {
    SetCaption("KZForm");
    SetBounds(323, 219, 400, 191);
    SetColor(clBtnFace);
    Font()->SetName("宋体");
    Font()->SetHeight(-13);
    Font()->SetCharset(DEFAULT_CHARSET);
    SetKeyPreview(true);
    Position = poScreenCenter;
    Scaled = false;
    SetShowHint(true);
    // The converter and the controller are created with the form as their owner component.
    kzConverter_ = new TCodeConverter(this, dtClient);
    kzConverter_->SetName("KzConverter");
    SetPropText(this, "OnCreate", "FormCreate");
#if KZ_GENERATION != 6
    langController_ = new TKzLangController(this);
    langController_->SetName("LangController");
    // The controller starts inactive; LoadLanguage switches it on only once a language file is
    // found.
    langController_->SetActive(false);
    SetPropText(this, "OnShow", "FormShow");
#endif
}

void TKZForm::AfterConstruction() {
    std::vector<TComponent*> components = ComponentList();
    // The form itself goes first so that its own event properties are rebound along with those of
    // its components.
    components.insert(components.begin(), this);
    for (TComponent* c : components) {
        // A dialog or data module the form owns binds its own handlers.
        if (c != this && c->IsModuleRoot()) continue;
        for (const TPropInfo* prop : GetPropList(c)) {
            // Only writable event properties are considered.
            if (prop->PropType->Kind != TTypeKind::tkMethod || !prop->SetEvent) continue;
            // Only handlers of this form, named: functions and other modules' methods stay.
            const std::string name = GetPropText(c, prop->Name);
            // An empty name means the event is unbound; a name the final class does not publish
            // keeps its existing binding.
            if (name.empty() || !MethodAddress(name)) continue;
            // Setting the same name again resolves it in the final class: the "FormCreate" that
            // TKZForm's constructor bound to TKZForm::FormCreate becomes, for TfrmOptions,
            // TfrmOptions::FormCreate.
            SetPropText(c, prop->Name, name);
        }
    }
    // The rebinding must finish before the base step, which the header says precedes the creation
    // handler.
    TForm::AfterConstruction();
}

void TKZForm::RegisterGlyphButtons(const TClass& cls, GlyphButtons buttons) {
    GlyphOwners().Register(cls, std::move(buttons));
}

void WidenButtonGlyph(TObject* button) {
    const TPropInfo* glyph = GetPropInfo(button, "Glyph");
    const TPropInfo* count = GetPropInfo(button, "NumGlyphs");
    // A button without a published Glyph and NumGlyphs, or whose NumGlyphs cannot be both read and
    // written, is left alone.
    if (!glyph || !count || !glyph->GetObject || !count->Get || !count->Set) return;
    auto bitmap = As<TBitmap>(glyph->GetObject(button));
    // Only a non-empty one-cell glyph is widened; since NumGlyphs becomes 2 afterwards, a second
    // call on the same button changes nothing.
    if (!bitmap || bitmap->Empty() || count->Get(button).AsInteger() != 1) return;
    TBitmap wide = WidenGlyph(*bitmap);
    bitmap->Assign(&wide);
    count->Set(button, Variant(2));
}

void TKZForm::NormaliseComponent(TComponent* c) {
    // Any component with a writable ImeName gets it cleared, whatever its class.
    if (const TPropInfo* ime = GetPropInfo(c, "ImeName"); ime && ime->Set) ime->Set(c, Variant(""));
    if (kzConverter_->UICodePage == "437" && IsPublishedProp(c, "Font")) {
        if (auto font = As<TFont>(GetObjectProp(c, "Font"))) {
            font->SetCharset(GB2312_CHARSET);
            font->SetName("Tahoma");
        }
    }
    WidenButtonGlyph(c);
    // Besides the component's own glyph, the inner buttons registered for its class are widened
    // too; a class with no registration gives an empty function and is skipped.
    GlyphButtons owner = GlyphOwners().Find(c->ClassType());
    if (owner)
        for (TObject* button : owner(c))
            WidenButtonGlyph(button);
}

void TKZForm::FormCreate(TObject*) {
    // Clearing Converted lets the next ConvertOnce convert the freshly created form;
    // TranslateOnShow makes every show reload the language files, since nothing clears it again.
    Converted = false;
    TranslateOnShow = true;
    // The component list is copied once before the loop so it is not read afresh on each step.
    std::vector<TComponent*> components = ComponentList();
    for (TComponent* c : components)
        NormaliseComponent(c);
}

void TKZForm::FormShow(TObject*) {
#if KZ_GENERATION != 6
    if (TranslateOnShow) TranslateSelf(true);
#endif
}

std::vector<std::string> TKZForm::ClassChain(const TComponent* component, bool withAncestors,
                                             std::initializer_list<const TClass*> stopAt) {
    std::vector<std::string> names;
    // Walks from the component's class towards the root, prepending each name. For TfrmOptions,
    // stopping at TForm gives TKZForm, TfrmKZDialog, TfrmOptions; stopping also at TKZForm gives
    // TfrmKZDialog, TfrmOptions; without ancestors only TfrmOptions, or nothing when the class
    // itself is a stop class.
    for (const TClass* cls = component->ClassType(); cls; cls = cls->ClassParent()) {
        bool stop = false;
        for (const TClass* s : stopAt)
            stop = stop || cls->SameClass(s);
        if (stop) break;
        names.insert(names.begin(), cls->ClassName());
        if (!withAncestors) break;
    }
    return names;
}

#if KZ_GENERATION != 6
void TKZForm::LoadLanguage(TComponent* component, const std::vector<std::string>& classNames) {
    // Files are read from the most general class to the most specific, so the most specific
    // class's file is applied last.
    for (const std::string& name : classNames) {
        langController_->SetLangPackageName(name);
        // A class without a language file is skipped.
        if (!FileExists(langController_->FileName())) continue;
        try {
            langController_->SetActive(true);
            langController_->Reader()->ReadComponent(component);
        } catch (const LanguageControllerError&) {
            // A damaged language file leaves the texts as they are.
        }
    }
}

void TKZForm::ApplyLanguage(TComponent* component, bool withAncestors) {
    if (!component) return;
    LoadLanguage(component, ClassChain(component, withAncestors, {&TForm::StaticClass()}));
}

void TKZForm::ApplyLanguageBelowBase(TComponent* component, bool withAncestors) {
    if (!component) return;
    // Adding TKZForm as a stop leaves out the file of the base form class itself.
    LoadLanguage(component, ClassChain(component, withAncestors,
                                       {&TForm::StaticClass(), &TKZForm::StaticClass()}));
}
#endif

void TKZForm::ConvertOnce() {
    // Repeated calls do nothing until FormCreate clears the flag.
    if (Converted) return;
    kzConverter_->ConvertForm(this);
    Converted = true;
}

std::string TKZForm::ConvertText(const std::string& text) const {
    return kzConverter_->ToDisplayText(text);
}

void TKZForm::GetLangText(const std::string& section, const std::string& key, std::string& text,
                          bool convertDefault, const std::string& def) const {
    // The default is converted for display only when asked, before the lookup and before the
    // generation-6 path returns it.
    std::string fallback = convertDefault ? kzConverter_->ToDisplayText(def) : def;
#if KZ_GENERATION != 6
    GetLangMessage(langController_->DesignType() == dtServer, section, key, text, fallback);
#else
    // Generation 6 has no language files, so the text is always the default.
    text = fallback;
    (void)section, (void)key;
#endif
}

std::string TKZForm::GetLangText(const std::string& section, const std::string& key,
                                 const std::string& def, bool convertDefault) const {
    std::string text;
    // Same lookup as the other overload, with the default and the conversion flag in the other
    // order.
    GetLangText(section, key, text, convertDefault, def);
    return text;
}

}  // namespace kz
