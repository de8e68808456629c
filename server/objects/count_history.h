// The record-count history: each exact count of a company's table is kept (KZCOUNTLOG, one
// row per company, table and run), so that the next count can show how much the table grew.
// Rows older than the server's setting are pruned after each run; a setting of 0 days keeps
// no history at all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kz {

class IServerDatabase;

// The kept days of history (kzappserver --count-history-days; default 365, 0: none).
void SetCountHistoryDays(int days);
int CountHistoryDays();

struct TKeptCount {
    int64_t Rows = 0;
    std::string CountedAt;  // YYYYMMDDhhmmss
};

class TCountHistory {
  public:
    explicit TCountHistory(IServerDatabase& db) : db_(db) {}

    // Creates the table where an older database lacks it; false when it cannot be made
    // (the counts then go without history).
    bool Ensure();
    // The latest kept count of each of the tables that has one, by upper-case table name.
    std::map<std::string, TKeptCount> Latest(const std::string& company,
                                             const std::vector<std::string>& tables);
    // Keeps one run's counts (table, rows) in one transaction with bound values, then removes
    // the company's rows older than the setting.
    void Record(const std::string& company,
                const std::vector<std::pair<std::string, int64_t>>& counts);

  private:
    IServerDatabase& db_;
};

// A run's counts are kept after they were answered: the writes run one at a time on a thread
// of their own, each on the connection it is given, which goes to giveBack after (or is closed
// without one). A failed write is dropped: the counts were answered already.
void QueueCountHistoryWrite(std::unique_ptr<IServerDatabase> db, std::string company,
                            std::vector<std::pair<std::string, int64_t>> counts,
                            std::function<void(std::unique_ptr<IServerDatabase>)> giveBack = {});
// Waits until every queued write has ended: before the history is read, and before the server
// stops.
void WaitForCountHistoryWrites();

}  // namespace kz
