// TKZForm, the ancestor of every window of the system: it carries a code converter and a
// language controller, normalises its controls when created, and loads translated texts from
// one language file per class of a component's class chain. The generation-6 form has the code
// converter and the normalisation only: no language controller, no language operations and
// no show handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/data/generation.h"
#include "framework/language/code_converter.h"
#if KZ_GENERATION != 6
#include "framework/language/language_controller.h"
#endif
#include "platform/vcl/forms.h"

namespace kz {

class TKZForm : public TForm {
    KZ_CLASS(TKZForm, TForm)
  public:
    explicit TKZForm(TComponent* owner);
    // Handlers bound by name while the ancestors' constructors ran were looked up in those
    // ancestors; before the form's creation handler runs, each is bound again by its name to
    // the final class's handler, so that a descendant's handler of the same name serves.
    void AfterConstruction() override;

    TCodeConverter* KzConverter() const { return kzConverter_; }
#if KZ_GENERATION != 6
    TKzLangController* LangController() const {
        return langController_;
    }
#endif
    bool Converted = false;
    bool TranslateOnShow = false;

    // Published handlers, bound by name (FormShow is not published in generation 6, where
    // it does nothing).
    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);

#if KZ_GENERATION != 6
    void TranslateSelf(bool withAncestors = true) {
        ApplyLanguage(this, withAncestors);
    }
    virtual void ApplyLanguage(TComponent* component, bool withAncestors);
    virtual void ApplyLanguageBelowBase(TComponent* component, bool withAncestors);
#endif
    void ConvertOnce();
    std::string ConvertText(const std::string& text) const;
    Variant ToDisplay(const Variant& v) const {
        return kzConverter_->ToDisplay(v);
    }
    Variant FromDisplay(const Variant& v) const {
        return kzConverter_->FromDisplay(v);
    }
    Variant DataToDisplay(const Variant& v) const {
        return kzConverter_->DataToDisplay(v);
    }
    Variant DisplayToData(const Variant& v) const {
        return kzConverter_->DisplayToData(v);
    }
    const std::string& SystemCodePage() const {
        return kzConverter_->SystemCodePage;
    }
    const std::string& UICodePage() const {
        return kzConverter_->UICodePage;
    }
    const std::string& DBCodePage() const {
        return kzConverter_->DBCodePage;
    }
    uint8_t UIConvertKind() const {
        return kzConverter_->UIConvertKind;
    }
    uint8_t DBConvertKind() const {
        return kzConverter_->DBConvertKind;
    }
    // The text of key in the language file of section, or def (converted for display first
    // when convertDefault is set).
    void GetLangText(const std::string& section, const std::string& key, std::string& text,
                     bool convertDefault, const std::string& def) const;
    std::string GetLangText(const std::string& section, const std::string& key,
                            const std::string& def, bool convertDefault = true) const;

    // Composite controls name the buttons inside them whose glyphs get a disabled cell.
    using GlyphButtons = std::function<std::vector<TObject*>(TComponent*)>;
    static void RegisterGlyphButtons(const TClass& cls, GlyphButtons buttons);

  protected:
    // The class names from the most general to the component's own, stopping below stopAt.
    static std::vector<std::string> ClassChain(const TComponent* component, bool withAncestors,
                                               std::initializer_list<const TClass*> stopAt);
#if KZ_GENERATION != 6
    void LoadLanguage(TComponent* component, const std::vector<std::string>& classNames);
#endif

  private:
    void NormaliseComponent(TComponent* component);
    TCodeConverter* kzConverter_;
#if KZ_GENERATION != 6
    TKzLangController* langController_;
#endif
};

// Gives a button with a one-cell glyph a second, greyed cell (published Glyph and NumGlyphs).
void WidenButtonGlyph(TObject* button);

}  // namespace kz
