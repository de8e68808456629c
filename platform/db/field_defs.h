// TFieldDef and TFieldDefs: the physical description of a data set's columns, as packets carry
// it and as default fields are created from it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"

namespace kz {

class TDataSet;
class TFieldDefs;

class TFieldDef {
  public:
    TFieldDef();
    TFieldDef(std::string name, TFieldType type, int size = 0, bool required = false);
    TFieldDef(const TFieldDef& other);
    TFieldDef& operator=(const TFieldDef& other);
    ~TFieldDef();

    std::string Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;
    bool InKey = false;  // part of the key the provider matches rows by
    // 1-based position among the defs of its level.
    int FieldNo = 0;

    // Column descriptions of a nested data set (ftDataSet).
    TFieldDefs& ChildDefs();
    const TFieldDefs& ChildDefs() const;
    bool HasChildDefs() const;

    friend bool operator==(const TFieldDef& a, const TFieldDef& b);

  private:
    std::unique_ptr<TFieldDefs> childDefs_;
};

class TFieldDefs {
  public:
    TFieldDefs() = default;
    TFieldDefs(const TFieldDefs& other) { Assign(other); }
    TFieldDefs& operator=(const TFieldDefs& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    TFieldDef& operator[](int index) { return *items_.at(static_cast<size_t>(index)); }
    const TFieldDef& operator[](int index) const { return *items_.at(static_cast<size_t>(index)); }
    TFieldDef& Add(std::string name, TFieldType type, int size = 0, bool required = false);
    TFieldDef& AddDef(const TFieldDef& def);
    // Names compare without regard to case; -1 / nullptr when absent.
    int IndexOf(std::string_view name) const;
    const TFieldDef* Find(std::string_view name) const;
    void Clear() { items_.clear(); }
    // Copies the definitions; the data set they describe stays this list's own.
    void Assign(const TFieldDefs& other);
    // Brings the definitions up to date from the data set's source without opening it: a
    // client data set with a provider asks it for the field descriptions only, no records.
    void Update();
    bool Updated = false;

    friend bool operator==(const TFieldDefs& a, const TFieldDefs& b);

  private:
    friend class TDataSet;
    std::vector<std::unique_ptr<TFieldDef>> items_;
    TDataSet* dataSet_ = nullptr;
};

}  // namespace kz
