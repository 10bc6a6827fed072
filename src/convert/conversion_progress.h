// The one window of a conversion run: the cancel dialog naming the company
// (i of N) and the table (j of M), with the records done, the time spent
// and an estimate of the time left. Its Cancel asks, and a confirmed Cancel
// stops the run at the next table boundary.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/context.h"

namespace qv::convert {

class RunProgress {
 public:
  // total_records: the old data's record count, for the estimate.
  RunProgress(tables::Context& ctx, uint32_t companies, uint64_t total_records);
  ~RunProgress();  // the window goes
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  void StartCompany(const std::string& company);
  void StartTable(const std::string& table, uint32_t index, uint32_t count);
  // done records of the table being refilled.
  void Records(uint32_t done);
  // True once the user pressed Cancel and confirmed it; looks for a press.
  bool Stopping();
  bool stopped() const { return stopped_; }

 private:
  void Draw();

  tables::Context& ctx_;
  uint32_t companies_;
  uint64_t total_records_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  uint32_t company_index_ = 0;
  std::string company_;
  std::string table_;
  uint32_t table_index_ = 0;
  uint32_t table_count_ = 0;
  uint64_t records_before_ = 0;  // of the tables finished
  uint32_t records_ = 0;         // of the table being refilled
  bool stopped_ = false;
  std::chrono::steady_clock::time_point drawn_;
};

// The records of the old tables the run converts (the product-wide terms
// and every table of each company folder), from their headers.
uint64_t OldRecordCount(tables::Context& ctx, const std::string& drive,
                        const std::vector<std::string>& companies);

}  // namespace qv::convert
