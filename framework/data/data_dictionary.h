// TDDObject and TDDField: the generation-6 data dictionary, a cache of field attributes kept as
// local data files in the client data folder ("<client path>C_DATA/"):
//   DDFM<name>.cds   field master: MN001 owner, MN002 dictionary name, MN003 field name,
//                    MN004 field number, MN005 kind ("DATE", "PERCENT", ...), MN006 display
//                    label, MN007 display width ("0" hides the field), MN008 size, MN009 note;
//   DDFD<name>.cds   field detail: MP001..MP003 the master's MN001, MN002, MN004, MP004 line
//                    number, MP005 value, MP006 text of one of the field's values;
//   DDOBJ<name>.cds  the dictionary's objects, carried for the program's own use.
// The dictionary applies only when both the master and the detail file are there.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/rtl/component.h"

namespace kz {

class TClientDataSet;
class TDataSet;
class TdmRadical;

// One field of the dictionary.
class TDDField : public TObject {
    KZ_CLASS(TDDField, TObject)
  public:
    std::string FieldName;
    std::string Kind;
    std::string DisplayLabel;
    std::string DisplayWidth;
    // The MP005 and MP006 values of the field's detail lines in line order, each joined
    // with ";".
    std::string Values;
    std::string Texts;
};

class TDDObject : public TComponent {
    KZ_CLASS(TDDObject, TComponent)
  public:
    explicit TDDObject(TComponent* owner);
    ~TDDObject() override;

    TClientDataSet* cdsFieldMaster = nullptr;
    TClientDataSet* cdsFieldDetail = nullptr;
    TClientDataSet* cdsObject = nullptr;

    // The client data folder: the client settings' client path followed by "C_DATA/" (or the
    // lower-case "c_data/" when only that exists).
    static std::string CacheFolder();
    // Reads the dictionary name from folder; true when both the master and the detail file
    // were there and read. A damaged file counts as missing.
    bool Load(const std::string& folder, const std::string& name);
    bool Loaded() const { return loaded_; }
    const std::string& DictionaryName() const { return name_; }
    // The dictionary's entry of a field (the name compared without regard to case), or null.
    const TDDField* FindField(const std::string& fieldName) const;
    // Gives the data set's fields their label, width and visibility, and date and percentage
    // fields the module's edit masks (when a module is given); the number of fields changed.
    int ApplyTo(TDataSet* dataSet, TdmRadical* module) const;

  private:
    void BuildFields();
    std::string name_;
    bool loaded_ = false;
    std::map<std::string, std::unique_ptr<TDDField>> fields_;
};

}  // namespace kz
