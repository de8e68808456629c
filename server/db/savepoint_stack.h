// TSavepointStack: the savepoints of the open transaction, kept by the connection so that a
// mistaken name raises the same error on every engine — on PostgreSQL a ROLLBACK TO an unknown
// savepoint would abort the whole transaction.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/db/db_types.h"

namespace kz {

class TSavepointStack {
  public:
    void Push(const std::string& name) { names_.push_back(name); }
    // The savepoints made after the one named are gone; it stays.
    void RollBackTo(const std::string& name) { names_.erase(Find(name) + 1, names_.end()); }
    // The one named goes too.
    void Release(const std::string& name) { names_.erase(Find(name), names_.end()); }
    void Clear() { names_.clear(); }

  private:
    // The newest savepoint of the name, as the engines take it.
    std::vector<std::string>::iterator Find(const std::string& name) {
        auto it = std::find(names_.rbegin(), names_.rend(), name);
        if (it == names_.rend()) DatabaseError("No savepoint '" + name + "' in this transaction");
        return std::prev(it.base());
    }
    std::vector<std::string> names_;
};

}  // namespace kz
