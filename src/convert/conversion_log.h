// The conversion log: what a conversion did, table by table and rule by
// rule, as plain UTF-8 lines written while the run goes (convert.log in the
// new data root; `xbtool convert` writes the same lines to standard error).
// The log counts problems: values that did not convert cleanly, tables
// skipped, tables cut short by damage.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/table_convert.h"
#include "platform/fs/env.h"

namespace qv::convert {

// The lines that describe one refilled (or skipped) table.
std::vector<std::string> TableLines(const TableReport& report);

// A table the run refilled, for the verification at the end of its pass.
struct ConvertedTable {
  std::string source;  // as the caller named them
  std::string target;
  uint32_t written = 0;  // records from the source, the seed aside
};

class ConversionLog {
 public:
  // Each line (without its line feed) goes to sink.
  using Sink = std::function<void(std::string_view line)>;
  explicit ConversionLog(Sink sink) : sink_(std::move(sink)) {}

  void Line(std::string_view text);  // text in code page 1252
  void Table(const TableReport& report);
  // One rule of the post-conversion fixes: "  glm MSTYPE codes translated: 12".
  void Rule(std::string_view what, int64_t count);
  void AddProblems(uint32_t n) { problems_ += n; }
  // A problem the run met outside a table's refill: "  problem: " + text.
  void Problem(std::string_view text);

  uint32_t problems() const { return problems_; }
  uint32_t tables() const { return tables_; }
  uint64_t records() const { return records_; }
  // The tables refilled since the last call, handed over.
  std::vector<ConvertedTable> TakeConverted() { return std::exchange(converted_, {}); }

 private:
  Sink sink_;
  std::vector<ConvertedTable> converted_;
  uint64_t records_ = 0;
  uint32_t problems_ = 0;
  uint32_t tables_ = 0;
};

// A sink appending lines to the file at host path (created when missing).
// A line that cannot be written is dropped: the log must never stop a run.
ConversionLog::Sink AppendToFile(fs::Env& env, std::string host_path);

}  // namespace qv::convert
