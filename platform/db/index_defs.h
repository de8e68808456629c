// TIndexDef and TIndexDefs: named orders of a client data set's records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db_types.h"

namespace kz {

class TIndexDef {
  public:
    std::string Name;
    // ";"-separated field names; DescFields and CaseInsFields name the fields among them that
    // sort descending / without regard to case (ixDescending and ixCaseInsensitive: all).
    std::string Fields;
    std::string DescFields;
    std::string CaseInsFields;
    TIndexOptions Options;
};

class TIndexDefs {
  public:
    int Count() const { return static_cast<int>(items_.size()); }
    TIndexDef& operator[](int index) { return items_.at(static_cast<size_t>(index)); }
    const TIndexDef& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
    // EDatabaseError for an empty or repeated name.
    TIndexDef& Add(std::string_view name, std::string_view fields, TIndexOptions options = {});
    // Names compare without regard to case; -1 / nullptr when absent.
    int IndexOf(std::string_view name) const;
    TIndexDef* Find(std::string_view name);
    const TIndexDef* Find(std::string_view name) const;
    void Delete(int index) { items_.erase(items_.begin() + index); }
    void Clear() { items_.clear(); }
    // The definition whose fields are exactly these, or nullptr.
    const TIndexDef* FindIndexForFields(std::string_view fields) const;

  private:
    std::vector<TIndexDef> items_;
};

}  // namespace kz
