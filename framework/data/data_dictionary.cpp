// TDDObject: the data dictionary read from the client's cache files.
#include "framework/data/data_dictionary.h"

#include <algorithm>
#include <utility>

#include "framework/data/dm_radical.h"
#include "framework/data/keystone_ini.h"
#include "platform/db/client_data_set.h"
#include "platform/db/field.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Upper limit of a dictionary display width; larger widths are cut down to it.
constexpr int kWidestColumn = 1000;
// The detail set is ordered on these fields, so BuildFields visits each master key's lines in
// MP005/MP006 order and lists them in that order.
constexpr const char* kDetailIndex = "MP001;MP002;MP003;MP004;MP005;MP006";

// A field missing from the data set gives empty text rather than an error.
std::string Text(TDataSet* dataSet, const char* field) {
    TField* f = dataSet->FindField(field);
    return f ? f->AsString() : std::string();
}

// The master line's key as the detail lines carry it (MN001, MN002, MN004).
std::string LinkKey(const std::string& a, const std::string& b, const std::string& c) {
    // The separator keeps the parts apart: ("A","BC","D") and ("AB","C","D") give different keys.
    // Detail lines build the key from MP001 to MP003, and master lines from MN001, MN002 and
    // MN004.
    return a + '\x1f' + b + '\x1f' + c;
}

// For example, "1" then "2" gives "1;2". Because the test is on the list, a leading empty value
// leaves no trace, while a later empty value gives ";;".
void AppendListed(std::string& list, const std::string& value) {
    if (!list.empty()) list += ';';
    list += value;
}

}  // namespace

KZ_DEFINE_CLASS(TDDField, TObject)
void TDDField::DescribeClass(TClassBuilder<TDDField>&) {}

KZ_DEFINE_CLASS(TDDObject, TComponent)
void TDDObject::DescribeClass(TClassBuilder<TDDObject>&) {}

namespace {
// Runs once during static initialization, so both classes are registered before any code looks
// them up.
const bool kDictionaryRegistered = [] {
    RegisterClass(TDDField::StaticClass());
    RegisterClass(TDDObject::StaticClass());
    return true;
}();
}  // namespace

// The three data sets are created with this object as their owner, so their lifetime is tied to
// it.
TDDObject::TDDObject(TComponent* owner) : TComponent(owner) {
    cdsFieldMaster = new TClientDataSet(this);
    cdsFieldMaster->SetName("cdsFieldMaster");
    cdsFieldDetail = new TClientDataSet(this);
    cdsFieldDetail->SetName("cdsFieldDetail");
    cdsObject = new TClientDataSet(this);
    cdsObject->SetName("cdsObject");
}

TDDObject::~TDDObject() = default;

// The upper-case folder is preferred. The lower-case one is used only when the upper-case one is
// missing and it exists; otherwise C_DATA is returned whether or not it exists.
std::string TDDObject::CacheFolder() {
    TKeystoneIniC settings;
    std::string base = NormalizePath(settings.ClientPath);
    if (!base.empty() && base.back() != '/') base += '/';
    if (!DirectoryExists(base + "C_DATA") && DirectoryExists(base + "c_data"))
        return base + "c_data/";
    return base + "C_DATA/";
}

// The old state is cleared first, so a failed load leaves loaded_ false and no fields. The master
// and detail files are required, and the object file is optional. For example, folder "x" and name
// "AB" need "x/DDFMAB.cds" and "x/DDFDAB.cds".
bool TDDObject::Load(const std::string& folder, const std::string& name) {
    loaded_ = false;
    fields_.clear();
    name_ = name;
    cdsFieldMaster->Close();
    cdsFieldDetail->Close();
    cdsObject->Close();
    std::string dir = NormalizePath(folder);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string master = dir + "DDFM" + name + ".cds";
    const std::string detail = dir + "DDFD" + name + ".cds";
    const std::string objects = dir + "DDOBJ" + name + ".cds";
    if (name.empty() || !FileExists(master) || !FileExists(detail)) return false;
    // If any file fails to load, all three sets are closed so no partly loaded data remains.
    try {
        cdsFieldMaster->LoadFromFile(master);
        cdsFieldDetail->LoadFromFile(detail);
        cdsFieldDetail->SetIndexFieldNames(kDetailIndex);
        if (FileExists(objects)) cdsObject->LoadFromFile(objects);
    } catch (const std::exception&) {
        cdsFieldMaster->Close();
        cdsFieldDetail->Close();
        cdsObject->Close();
        return false;
    }
    BuildFields();
    loaded_ = true;
    return true;
}

// Works in two passes: first every detail line is grouped under its link key, then the matching
// master lines become fields. Both cursors are rewound at the end.
void TDDObject::BuildFields() {
    // The detail lines of each master key, in index order.
    std::map<std::string, std::pair<std::string, std::string>> lists;
    TClientDataSet* d = cdsFieldDetail;
    for (d->First(); !d->Eof(); d->Next()) {
        auto& [values, texts] =
            lists[LinkKey(Text(d, "MP001"), Text(d, "MP002"), Text(d, "MP003"))];
        AppendListed(values, Text(d, "MP005"));
        AppendListed(texts, Text(d, "MP006"));
    }
    d->First();
    // The master lines of this dictionary: UPPER(MN002) = the upper-cased name.
    const std::string wanted = UpperCase(name_);
    TClientDataSet* m = cdsFieldMaster;
    for (m->First(); !m->Eof(); m->Next()) {
        // Master lines of other dictionaries are skipped by a case-insensitive comparison with the
        // loaded name.
        if (UpperCase(Text(m, "MN002")) != wanted) continue;
        const std::string fieldName = Trim(Text(m, "MN003"));
        if (fieldName.empty()) continue;
        auto field = std::make_unique<TDDField>();
        field->FieldName = fieldName;
        field->Kind = UpperCase(Trim(Text(m, "MN005")));
        field->DisplayLabel = Text(m, "MN006");
        field->DisplayWidth = Trim(Text(m, "MN007"));
        if (auto it = lists.find(LinkKey(Text(m, "MN001"), Text(m, "MN002"), Text(m, "MN004")));
            it != lists.end()) {
            field->Values = it->second.first;
            field->Texts = it->second.second;
        }
        // Fields are keyed upper-case, so a later master line with the same field name replaces an
        // earlier one.
        fields_[UpperCase(fieldName)] = std::move(field);
    }
    m->First();
}

const TDDField* TDDObject::FindField(const std::string& fieldName) const {
    auto it = fields_.find(UpperCase(fieldName));
    return it == fields_.end() ? nullptr : it->second.get();
}

// Returns the number of data-set fields that have a dictionary entry, whether or not anything was
// actually changed. For example, a width of "2000" becomes 1000, and "0" hides the field. A
// negative or non-numeric width is ignored.
int TDDObject::ApplyTo(TDataSet* dataSet, TdmRadical* module) const {
    if (!loaded_ || !dataSet) return 0;
    int changed = 0;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields()[i];
        const TDDField* entry = FindField(f->FieldName());
        if (!entry) continue;
        if (!entry->DisplayLabel.empty()) f->SetDisplayLabel(entry->DisplayLabel);
        if (!entry->DisplayWidth.empty()) {
            int width = 0;
            // A width beyond any screen is taken as the widest a column may be.
            if (TryStrToInt(entry->DisplayWidth, width) && width >= 0) {
                width = std::min(width, kWidestColumn);
                if (width == 0)
                    f->SetVisible(false);
                else
                    f->SetDisplayWidth(width);
            }
        }
        // The edit masks are applied only when a module is given, and the kind must match "DATE"
        // or "PERCENT" exactly after upper-casing.
        if (module && entry->Kind == "DATE") module->DateFieldEditMask(f);
        if (module && entry->Kind == "PERCENT") module->PercentFieldEditMask(f);
        ++changed;
    }
    return changed;
}

}  // namespace kz
