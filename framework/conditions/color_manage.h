// Colour management: the rules an administrator stores per program ("colormanager" XML) that
// colour controls and grid cells, and the painting from the style texts the server computes
// for each record ("bkcolor=255;colorx=0;bold=Y;italic=Y").
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/collection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/vcl/graphics.h"

namespace kz {

class TComponent;
class TControl;
class TDataSet;
class TField;

// The colour XML could not be read at all.
KZ_EXCEPTION_CLASS(EColorManageError, Exception);

// One rule: records whose value matches are shown in these colours while the user has it on.
class TColorCondition : public TCollectionItem {
    KZ_CLASS(TColorCondition, TCollectionItem)
  public:
    using TCollectionItem::TCollectionItem;
    std::string MatchValue;  // "value"
    std::string FontColor;   // "colorx", a decimal colour number
    std::string BackColor;   // "bkcolor", a decimal colour number
    std::string MsgText;     // "msg", the rule's caption
    bool IsOn = false;
    void Assign(const TPersistent* src) override;
};

class TColorConditions : public TOwnedCollection<TColorCondition> {
    KZ_CLASS(TColorConditions, TCollection)
  public:
    TColorConditions() = default;
};

class TColorComponents;

// A coloured component of the form with its rules.
class TColorComponent : public TCollectionItem {
    KZ_CLASS(TColorComponent, TCollectionItem)
  public:
    explicit TColorComponent(TCollection* collection = nullptr);
    ~TColorComponent() override;
    TComponent* TargetControl = nullptr;
    std::unique_ptr<TColorConditions> Conditions;
    std::string ComponentName;
    std::unique_ptr<TFont> SavedFont;
    TColor SavedColor = 0xFFFFFF;
    // For body rules: the field of gdBody1 whose cells are coloured.
    std::string FieldName;
};

class TColorComponents : public TOwnedCollection<TColorComponent> {
    KZ_CLASS(TColorComponents, TCollection)
  public:
    explicit TColorComponents(TComponent* ownerForm);
    // The components of one part ("head", "body") of the colour XML; EColorManageError when
    // the text is refused outright, an empty collection when it does not parse.
    static std::unique_ptr<TColorComponents> LoadFromXml(TComponent* ownerForm,
                                                         const std::string& part,
                                                         const std::string& xmlText);

    TComponent* OwnerForm() const { return ownerForm_; }

    TColorComponent* FindColourComponent(const std::string& name,
                                         const std::string& fieldName) const;
    TColorComponent* FindByField(const std::string& fieldName) const;
    // Keeps (and gives back) the font and colour of every coloured control but the grids.
    void SaveControls();
    void RestoreControls();
    // Each control takes the style of the colour record's column named like it.
    void ApplyToControls(TDataSet* colours);
    // The colours of one grid cell from the colour record of the row's keys; false when a rule
    // failed (the others still apply).
    bool PaintGridCell(TComponent* grid, TField* cellField, TColor& brush, TFont* font,
                       TDataSet* colours, const Variant& keyValues, const std::string& keyFields);

  private:
    TComponent* ownerForm_;
};

// The value of one style in a style text: the text after "name=" up to the next ";"; empty
// when the name is missing or the value is "'".
std::string StyleValue(const std::string& styleText, const std::string& name);
// Each of red, green and blue replaced by 255 minus its value.
TColor InverseColor(TColor color);
// A control's colours and font from a style text; its background only while it keeps one of
// the plain window colours.
void ApplyStyleText(TColorComponent& item, const std::string& styleText);

}  // namespace kz
