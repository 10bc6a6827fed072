/*
 * Turns the outcome of each refilled table into text lines and sends every line to a sink while
 * keeping the run's totals. Each ConversionLog method ends in Line, which converts code page 1252
 * text to UTF-8 just before the sink. Table also adds to the table, record and problem counts and
 * collects converted tables until TakeConverted hands them over. AppendToFile builds a sink that
 * reopens the file for each line and writes the line at the file's end.
 */
#include "convert/conversion_log.h"

#include "platform/runtime/text.h"

namespace qv::convert {

namespace {

// kNone gives an empty text.
std::string IssueText(Issue issue) {
  switch (issue) {
    case Issue::kNoDate:
      return "no date (left empty)";
    case Issue::kNumberCut:
      return "number wider than the field";
    case Issue::kTextCut:
      return "text cut to the field's width";
    case Issue::kNotANumber:
      return "not a number (converted as far as it reads)";
    case Issue::kMemoLost:
      return "memo unreadable in the old memo file (left empty)";
    case Issue::kNone:
      break;
  }
  return "";
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  // Unlike the check's Join, an empty list reads "none", so the blank and dropped lines are never
  // empty.
  return out.empty() ? "none" : out;
}

// Lists the kept record numbers and adds ", ..." when the problem occurred more often: first {4,
// 9, 12} with count 5 gives "4, 9, 12, ...".
std::string Records(const FieldProblem& p) {
  std::string out;
  for (uint32_t r : p.first) out += (out.empty() ? "" : ", ") + std::to_string(r);
  if (p.count > p.first.size()) out += ", ...";
  return out;
}

}  // namespace

std::vector<std::string> TableLines(const TableReport& r) {
  std::vector<std::string> lines;
  lines.push_back("table " + r.target + " from " + r.source);
  // A skipped table gets only its heading and the reason; no counts or field lines follow.
  if (!r.converted) {
    lines.push_back("  skipped, target left as it was: " + r.skip_reason);
    return lines;
  }
  lines.push_back("  records read " + std::to_string(r.read) + ", deleted skipped " +
                  std::to_string(r.deleted) + ", written " + std::to_string(r.written) +
                  (r.seeded ? " (after the seed record)" : ""));
  lines.push_back("  target fields left blank: " + Join(r.blank_fields));
  lines.push_back("  source fields dropped: " + Join(r.dropped_fields));
  for (const FieldProblem& p : r.problems) {
    lines.push_back("  " + p.field + ": " + IssueText(p.issue) + " in " + std::to_string(p.count) +
                    " record(s): " + Records(p));
  }
  // The damage and stop lines come after the field problems, so the last lines of a table tell why
  // it ended early.
  if (!r.count_fault.empty()) lines.push_back("  source damaged: " + r.count_fault);
  if (!r.write_failure.empty()) {
    lines.push_back("  stopped: writing the new table failed (" + r.write_failure +
                    "); convert it again once the drive has room");
  }
  if (!r.damage.empty()) {
    lines.push_back("  stopped: the source is damaged (" + r.damage + "); the table got " +
                    std::to_string(r.written) + " record(s)");
  }
  return lines;
}

void ConversionLog::Line(std::string_view text) { sink_(rt::Cp1252ToUtf8(text)); }

void ConversionLog::Table(const TableReport& report) {
  // Skipped tables count as tables and add their problems, but only converted ones add records and
  // join the list for verification.
  ++tables_;
  if (report.converted) {
    records_ += report.written;
    converted_.push_back(ConvertedTable{report.source, report.target, report.written});
  }
  problems_ += report.ProblemCount();
  for (const std::string& line : TableLines(report)) Line(line);
}

void ConversionLog::Rule(std::string_view what, int64_t count) {
  Line("  " + std::string(what) + ": " + std::to_string(count));
}

void ConversionLog::Problem(std::string_view text) {
  ++problems_;
  Line("  problem: " + std::string(text));
}

ConversionLog::Sink AppendToFile(fs::Env& env, std::string host_path) {
  // env is held by reference, so it must outlive the sink and every log that uses it.
  return [&env, path = std::move(host_path)](std::string_view line) {
    // The file is opened anew for each line, read-write first and created only when that fails,
    // and each line is written at the current size. Lines already written therefore stay on disk
    // if the run stops.
    Result<std::unique_ptr<fs::File>> file = env.Open(path, fs::OpenMode::kReadWrite);
    if (!file.ok()) file = env.Open(path, fs::OpenMode::kCreate);
    if (!file.ok()) return;
    Result<uint64_t> size = (*file)->Size();
    if (!size.ok()) return;
    // A log line that cannot be written must not stop the run it describes.
    (void)(*file)->WriteAt(*size, std::string(line) + "\n");
  };
}

}  // namespace qv::convert
