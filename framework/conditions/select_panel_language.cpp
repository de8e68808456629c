// TSelectPanel's texts in the user's language: the messages of its own language file at
// creation, and the form's code-page conversion of everything it shows.
#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "framework/conditions/select_panel.h"
#include "framework/data/generation.h"
#include "framework/data/lang_message.h"
#include "framework/language/code_converter.h"

namespace kz {

namespace {

// The language file of the panel, named after its class like every class's file.
constexpr const char* kLanguageUnit = "TSelectPanel";
// The panel's file is a few hundred bytes; a file far larger than any language file is not
// read at all rather than parsed for every new panel.
constexpr std::uintmax_t kMaxLanguageFileSize = 1u << 20;

// Loads the panel's file of the client's language directory; false when there is none or it
// cannot be read as XML.
bool LoadLanguageFile(pugi::xml_document& document) {
    // Generation 6 reads no language files.
    if constexpr (kGeneration6) return false;
    try {
        std::string dir = GetLanguageDir(false);
        if (dir.empty()) return false;
        std::string file = dir + kLanguageUnit + ".Lng";
        std::error_code error;
        std::uintmax_t size = std::filesystem::file_size(file, error);
        if (error || size > kMaxLanguageFileSize) return false;
        return static_cast<bool>(document.load_file(file.c_str()));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void TSelectPanel::LoadLanguageTexts() {
    // One reading of the file serves every message (GetLangMessage would read it per message).
    pugi::xml_document document;
    const bool loaded = LoadLanguageFile(document);
    std::unique_ptr<TCodeConverter> converter;
    auto text = [&](const std::string& id, const std::string& builtIn) -> std::string {
        if (loaded) {
            // The same lookup as GetLangMessage: the Msg attribute of the first element so named.
            pugi::xpath_node node = document.select_node(("//" + id + "/@Msg").c_str());
            if (node) return node.attribute() ? node.attribute().value() : "";
        }
        // A built-in text is simplified Chinese: shown as the user's interface wants it, as
        // the forms show their own built-in texts.
        try {
            if (!converter) converter = std::make_unique<TCodeConverter>(nullptr, dtClient);
            return converter->ToDisplayText(builtIn);
        } catch (const std::exception&) {
            return builtIn;  // without the code tables the text stays as it is
        }
    };
    hintWord_ = text("sHintWord", hintWord_);
    for (auto [lines, id] :
         {std::pair{beginWords_.get(), "sBeginWord"}, std::pair{finalWords_.get(), "sFinalWord"}}) {
        std::string word = text(id, Line(lines, 0));
        for (int i = 0; i < lines->Count(); ++i)
            lines->Put(i, word);
    }
    for (int i = 0; i < kSelectPanelChildCount && i < childHints_->Count(); ++i)
        childHints_->Put(i, text("sChildHint" + std::to_string(i), childHints_->Get(i)));
}

void TSelectPanel::ConvertTexts(const std::function<std::string(const std::string&)>& convert) {
    // Every text converts where it stands: a hint given to a child directly stays that
    // child's instead of being replaced from ChildHints on the way.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    };
    {
        Guard converting(convertingTexts_);
        for (TStringList* lines : {childHints_.get(), beginWords_.get(), finalWords_.get()}) {
            TStringsUpdate update(*lines);
            for (int i = 0; i < lines->Count(); ++i)
                lines->Put(i, convert(lines->Get(i)));
        }
    }
    for (TComponent* component : ComponentList())
        if (auto control = As<TControl>(component)) control->SetHint(convert(control->Hint()));
    SetHintWord(convert(hintWord_));
    for (int i = 0; i < itemList_->Columns()->Count(); ++i)
        itemList_->Column(i)->SetCaption(convert(itemList_->Column(i)->Caption()));
    for (TListItem* item : *itemList_->Items()) {
        item->SetCaption(convert(item->Caption()));
        TStrings* sub = item->SubItems();
        for (int i = 0; i < sub->Count(); ++i)
            sub->Put(i, convert(sub->Get(i)));
    }
}

}  // namespace kz
