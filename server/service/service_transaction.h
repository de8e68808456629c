// A transaction of the service object's writes: committed when the work completes, rolled back
// when it raises.
#pragma once

#include "server/db/server_database.h"

namespace kz {

class TServiceTransaction {
  public:
    explicit TServiceTransaction(IServerDatabase& db) : db_(db) { db_.StartTransaction(); }
    ~TServiceTransaction() {
        if (!done_) {
            try {
                db_.Rollback();
            } catch (...) {
                // The failure that brought us here is the one the caller must see.
            }
        }
    }
    TServiceTransaction(const TServiceTransaction&) = delete;
    TServiceTransaction& operator=(const TServiceTransaction&) = delete;
    void Commit() {
        db_.Commit();
        done_ = true;
    }

  private:
    IServerDatabase& db_;
    bool done_ = false;
};

}  // namespace kz
