// Colour management: reading the rules from the colour XML, keeping and giving back the look
// of the coloured controls, and painting controls and grid cells from style texts.
#include "framework/conditions/color_manage.h"

#include <pugixml.hpp>

#include <cctype>

#include "platform/db/data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dbgrids.h"

namespace kz {

namespace {

constexpr const char* kBodyGrid = "gdBody1";
// System colour values that ApplyStyleText treats as plain window colours, alongside clWhite.
constexpr TColor kSystemWindow = static_cast<TColor>(0x80000005);
constexpr TColor kSystemHighlightText = static_cast<TColor>(0x8000000E);

// A part name goes into an XPath: only a plain XML name may.
bool IsPlainName(const std::string& name) {
    // Names up to 64 characters of letters, digits, '_' and '-', starting with a letter or '_':
    // "body" and "head" pass; "1st", "a/b" and "x'y" fail.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_';
}

// Grids are left out of SaveControls, RestoreControls and ApplyStyleText; their cells are painted
// through PaintGridCell instead.
bool IsDataGrid(const TComponent* c) {
    return As<TCustomDBGrid>(c) != nullptr;
}

// A colour number of a style or a rule; EConvertError when it is none.
TColor ColourNumber(const std::string& text) {
    // " 255 " gives 255; "red" raises EConvertError, which ApplyStyleText catches to restore the
    // saved look.
    return static_cast<TColor>(StrToInt(Trim(text)));
}

// Only an exact "Y" counts: "y" or "Yes" leave the style off.
bool StyleIsYes(const std::string& styleText, const char* name) {
    return StyleValue(styleText, name) == "Y";
}

}  // namespace

KZ_DEFINE_CLASS(TColorCondition, TCollectionItem)
void TColorCondition::DescribeClass(TClassBuilder<TColorCondition>&) {}
KZ_DEFINE_CLASS(TColorConditions, TCollection)
void TColorConditions::DescribeClass(TClassBuilder<TColorConditions>&) {}
KZ_DEFINE_CLASS(TColorComponent, TCollectionItem)
void TColorComponent::DescribeClass(TClassBuilder<TColorComponent>&) {}
KZ_DEFINE_CLASS(TColorComponents, TCollection)
void TColorComponents::DescribeClass(TClassBuilder<TColorComponents>&) {}

// Copies all five rule fields only from another TColorCondition; any other source goes to the base
// class.
void TColorCondition::Assign(const TPersistent* src) {
    if (const auto* c = As<TColorCondition>(src)) {
        MatchValue = c->MatchValue;
        FontColor = c->FontColor;
        BackColor = c->BackColor;
        MsgText = c->MsgText;
        IsOn = c->IsOn;
        return;
    }
    TCollectionItem::Assign(src);
}

// Each component owns its rule collection and its saved font from the start, so SaveControls can
// assign into SavedFont without a null check.
TColorComponent::TColorComponent(TCollection* collection)
    : TCollectionItem(collection),
      Conditions(std::make_unique<TColorConditions>()),
      SavedFont(std::make_unique<TFont>()) {}

TColorComponent::~TColorComponent() = default;

TColorComponents::TColorComponents(TComponent* ownerForm) : ownerForm_(ownerForm) {}

std::unique_ptr<TColorComponents> TColorComponents::LoadFromXml(TComponent* ownerForm,
                                                                const std::string& part,
                                                                const std::string& xmlText) {
    auto result = std::make_unique<TColorComponents>(ownerForm);
    // A missing form is refused with an exception; result is released by its unique_ptr on the way
    // out.
    if (!ownerForm) throw EColorManageError("颜色管理xml格式错误");
    pugi::xml_document doc;
    // Text that does not parse selects nothing: the program runs without colours.
    if (!doc.load_buffer(xmlText.data(), xmlText.size()) || !IsPlainName(part)) return result;
    pugi::xpath_node_set nodes;
    try {
        // For part "head" the query is //colormanager/head/component[@enable="Y"]: only enabled
        // components of that part.
        nodes = doc.select_nodes(("//colormanager/" + part + "/component[@enable=\"Y\"]").c_str());
    } catch (const pugi::xpath_exception&) {
        throw EColorManageError("颜色管理xml格式错误");
    }
    const bool body = part == "body";
    for (const pugi::xpath_node& n : nodes) {
        const pugi::xml_node element = n.node();
        const std::string name = element.attribute("name").as_string();
        std::string field;
        TComponent* target = nullptr;
        // In the body part, name "amount" becomes a cell rule of gdBody1 with FieldName "amount";
        // the name gdBody1 itself is the grid's row rule with an empty FieldName.
        if (body && name != kBodyGrid) {
            target = ownerForm->FindComponent(kBodyGrid);
            field = name;
        } else {
            target = ownerForm->FindComponent(name);
        }
        // A rule for a component the form does not have colours nothing.
        if (!target) continue;
        TColorComponent* item = result->Add();
        item->TargetControl = target;
        item->ComponentName = name;
        item->FieldName = field;
        // Conditions are kept as the XML's texts; IsOn keeps its default false.
        for (const pugi::xml_node condition : element.children("condition")) {
            TColorCondition* c = item->Conditions->Add();
            c->MatchValue = condition.attribute("value").as_string();
            c->FontColor = condition.attribute("colorx").as_string();
            c->BackColor = condition.attribute("bkcolor").as_string();
            c->MsgText = condition.attribute("msg").as_string();
        }
    }
    return result;
}

// Matches on the live control's name, not ComponentName, together with the field; the first match
// in collection order wins.
TColorComponent* TColorComponents::FindColourComponent(const std::string& name,
                                                       const std::string& fieldName) const {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* item = Items(i);
        if (item->TargetControl && item->TargetControl->Name() == name &&
            item->FieldName == fieldName)
            return item;
    }
    return nullptr;
}

// Ignores the target: any component's rule for that field counts, and an empty fieldName finds the
// first component without a field.
TColorComponent* TColorComponents::FindByField(const std::string& fieldName) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->FieldName == fieldName) return Items(i);
    return nullptr;
}

void TColorComponents::SaveControls() {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* item = Items(i);
        auto* control = As<TControl>(item->TargetControl);
        // A missing target and grids keep nothing; a component that is no control gets clWhite as
        // its saved colour.
        if (!item->TargetControl || IsDataGrid(item->TargetControl)) continue;
        if (!control) {
            item->SavedColor = clWhite;
            continue;
        }
        item->SavedFont->Assign(control->Font());
        item->SavedColor = control->Color();
    }
}

// Gives back only the font's colour and style and the control's colour, not the rest of the saved
// font.
void TColorComponents::RestoreControls() {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* item = Items(i);
        auto* control = As<TControl>(item->TargetControl);
        if (!control || IsDataGrid(control)) continue;
        control->Font()->SetColor(item->SavedFont->GetColor());
        control->Font()->SetStyle(item->SavedFont->GetStyle());
        control->SetColor(item->SavedColor);
    }
}

// Nothing changes without an active colour record. A missing column gives an empty style text,
// which clears the font styles and keeps the colours.
void TColorComponents::ApplyToControls(TDataSet* colours) {
    if (!colours || !colours->Active()) return;
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* item = Items(i);
        if (!item->TargetControl) continue;
        TField* column = colours->FindField(item->TargetControl->Name());
        ApplyStyleText(*item, column ? column->AsString() : std::string());
    }
}

bool TColorComponents::PaintGridCell(TComponent* grid, TField* cellField, TColor& brush,
                                     TFont* font, TDataSet* colours, const Variant& keyValues,
                                     const std::string& keyFields) {
    // With no grid or no active colour record, brush and font stay as the caller set them and the
    // call counts as success.
    if (!grid || !colours || !colours->Active()) return true;
    const std::string cellName = cellField ? cellField->FieldName() : std::string();
    // A column named like the grid holds the whole row's style.
    const bool rowColumn = colours->FindField(grid->Name()) != nullptr;
    // Looked up over all components, not just this grid's.
    const bool cellHasRule = !cellName.empty() && FindByField(cellName) != nullptr;
    bool ok = true;
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* item = Items(i);
        if (item->TargetControl != grid) continue;
        try {
            // A field rule beats the row rule: for cell "qty" with its own rule the row rule is
            // skipped; for cell "name" without one, the gdBody1 column's style colours it.
            const bool rowRule = rowColumn && item->FieldName.empty() && !cellHasRule;
            if (!rowRule && (item->FieldName.empty() || item->FieldName != cellName)) continue;
            // Locate moves the colour record to the row's keys, with the comma list rewritten as
            // the semicolon list Locate takes; no such record means no colouring by this item.
            if (!colours->Locate(StringReplaceAll(keyFields, ",", ";"), keyValues)) continue;
            // FieldByName raises for a missing column; the catch below marks the call failed and
            // the remaining items still run.
            TField* column = colours->FieldByName(rowRule ? grid->Name() : item->FieldName);
            const std::string style = column->AsString();
            if (style.empty()) continue;
            const std::string back = StyleValue(style, "bkcolor");
            if (!back.empty()) brush = ColourNumber(back);
            const std::string fore = StyleValue(style, "colorx");
            if (!fore.empty() && font) font->SetColor(ColourNumber(fore));
            if (font) {
                // Bold and italic are only added to the styles the caller's font has, never taken
                // away.
                TFontStyles styles = font->GetStyle();
                if (StyleIsYes(style, "bold")) styles.Include(fsBold);
                if (StyleIsYes(style, "italic")) styles.Include(fsItalic);
                font->SetStyle(styles);
                // Never a text in the colour of its own background.
                if (font->GetColor() == brush) font->SetColor(InverseColor(brush));
            }
        } catch (const std::exception&) {
            // Changes this item made before the failure (the brush, say) stay in place.
            ok = false;
        }
    }
    return ok;
}

// With "bkcolor=255;colorx=0;bold=Y", name "colorx" starts after "colorx=" and stops at the next
// ';', giving "0"; "bold" has no ';' after it and runs to the end, giving "Y".
std::string StyleValue(const std::string& styleText, const std::string& name) {
    const std::string key = name + "=";
    const size_t at = styleText.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    const size_t end = styleText.find(';', start);
    std::string value =
        styleText.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return value == "'" ? std::string() : value;
}

TColor InverseColor(TColor color) {
    // Red is the low byte, green the next, blue the third: 0x0000FF (r = 255) becomes 0xFFFF00;
    // the high byte is not kept.
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<TColor>((255 - r) | ((255 - g) << 8) | ((255 - b) << 16));
}

void ApplyStyleText(TColorComponent& item, const std::string& styleText) {
    auto* control = As<TControl>(item.TargetControl);
    // Grids and non-controls are left alone here; their cells go through PaintGridCell.
    if (!control || IsDataGrid(control)) return;
    TFont* font = control->Font();
    try {
        font->SetStyle({});
        const std::string back = StyleValue(styleText, "bkcolor");
        // Only a control in a plain window colour takes a background: its own colour carries a
        // meaning of the form.
        if (!back.empty() && (item.SavedColor == clWhite || item.SavedColor == kSystemWindow ||
                              item.SavedColor == kSystemHighlightText))
            control->SetColor(ColourNumber(back));
        // Compared after the background may have changed: bkcolor=255 with colorx=255 gives the
        // font 0xFFFF00.
        const std::string fore = StyleValue(styleText, "colorx");
        if (!fore.empty()) {
            TColor colour = ColourNumber(fore);
            if (colour == control->Color()) colour = InverseColor(colour);
            font->SetColor(colour);
        }
        // The styles are rebuilt from scratch, so a bold left by an earlier style text goes when
        // the new one has none.
        TFontStyles styles;
        if (StyleIsYes(styleText, "bold")) styles.Include(fsBold);
        if (StyleIsYes(styleText, "italic")) styles.Include(fsItalic);
        font->SetStyle(styles);
    } catch (const EConvertError&) {
        // A colour that is no number: the control goes back to the look it had.
        control->SetColor(item.SavedColor);
        // Font colour and style come back from SavedFont, so SaveControls must have run first for
        // these to be the control's own.
        font->SetColor(item.SavedFont->GetColor());
        font->SetStyle(item.SavedFont->GetStyle());
    }
}

}  // namespace kz
