// The code converter every form carries: it knows the user-interface, database and system code
// pages from the configuration, converts texts and variant arrays between simplified (GB) and
// traditional (BIG5) Chinese in either direction, converts a whole form once, and shows
// message boxes with the right font.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/language/lang_types.h"
#include "framework/language/translator.h"
#include "platform/rtl/component.h"
#include "platform/vcl/dialogs.h"

namespace kz {

class TCustomForm;
class TFont;

class TCodeConverter : public TComponent {
    KZ_CLASS(TCodeConverter, TComponent)
  public:
    // Reads the settings of the given side and loads the conversion module when the user
    // interface needs conversion.
    explicit TCodeConverter(TComponent* owner, TDesignType designType = dtClient);
    ~TCodeConverter() override;

    std::string SystemCodePage = "936";
    std::string UICodePage = "936";
    std::string DBCodePage = "936";
    uint8_t UIConvertKind = 0;
    uint8_t DBConvertKind = 0;
    TDesignType DesignType() const { return designType_; }
    void SetDesignType(TDesignType type);
    TTranslator* Translator() const { return translator_.get(); }
    TStringList SkipList;

    void ReadSettings();

    // Conversion kinds: 1 = BIG5 to GB, 2 = GB to BIG5; any other converts nothing.
    Variant Convert(int kind, const Variant& value) const;
    Variant ConvertArray(int kind, const Variant& value) const;
    Variant ToDisplay(const Variant& value) const;
    Variant FromDisplay(const Variant& value) const;
    Variant DataToDisplay(const Variant& value) const;
    Variant DisplayToData(const Variant& value) const;
    std::string ToDisplayText(const std::string& text) const;
    std::string Big5ToGbText(const std::string& text) const;
    std::string GbToBig5Text(const std::string& text) const;

    // "SimSun" with the GB2312 character set for kinds 0, 1 and 4, BIG5 for kinds 2 and 3.
    static void ApplyFont(int kind, TFont* font);
    void ConvertCaption(TCustomForm* form) const;
    void ConvertForm(TCustomForm* form);
    void TranslateForm(TCustomForm* form, const Variant& skipArray);
    int ShowMessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) const;

    // Framework controls with texts of their own (grids, select panels, ...) register how a
    // form conversion reaches them; kind is 1 or 2.
    using ClassTextConverter =
        std::function<void(TComponent* component, const TCodeConverter&, int kind)>;
    static void RegisterClassTexts(const TClass& cls, ClassTextConverter converter);

  private:
    void ConvertComponent(TComponent* component, bool useSkipList);
    void ConvertGroups(TComponent* component, const std::string& skipEntry, bool hasEntry);
    std::string ConvertText(int kind, const std::string& text) const;
    TDesignType designType_;
    std::unique_ptr<TTranslator> translator_;
    bool skipMarker_ = false;
};

// Installs the BIG5 round-trip mapping once for the process when the system code page is 950
// and the registry value "UseKBIG5" is not "0".
void InstallBig5RoundTrip();

}  // namespace kz
