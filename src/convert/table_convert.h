// Refilling one current table from an older table of the same name, field
// by field by name, below the product's dialogs: CONVERTDBF (convert_dbf.h)
// and `xbtool convert` both run this. Fields are matched once per table into
// a plan; each record then costs a byte copy for fields whose type and size
// agree and the conversion matrix (field_convert.h) for the rest.
//
// Order of one refill, chosen so that a source that cannot be read never
// costs the target its records:
//   open the source (exclusive, read-only: the old data stay byte for byte)
//   -> open the target (exclusive, its structural bag with it)
//   -> zap the target -> seed record -> copy the visible source records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/field_convert.h"
#include "platform/fs/status.h"
#include "platform/rdd/workspace.h"
#include "platform/runtime/date.h"

namespace qv::convert {

// A record the target receives before the copied ones: field name -> text.
struct SeedRecord {
  bool present = false;
  std::vector<std::pair<std::string, std::string>> fields;
};

// The seed of a table by its file name: GLM and TYPES in any case, CREDCRD
// only in upper case, each by leading characters (the program's non-exact
// comparison: "GLM.DBF" matches a name that begins with it).
SeedRecord SeedFor(std::string_view file_name);

// Values of one target field that did not convert cleanly.
struct FieldProblem {
  std::string field;
  Issue issue = Issue::kNone;
  uint32_t count = 0;
  std::vector<uint32_t> first;  // source record numbers, at most kFirstRecords
};
inline constexpr size_t kFirstRecords = 5;

struct TableReport {
  std::string source;  // as the caller names them
  std::string target;
  bool converted = false;  // false: skipped, target untouched (skip_reason says why)
  std::string skip_reason;
  std::string damage;         // the source turned out damaged part-way: what the engine said
  std::string count_fault;    // the header's record count disagrees with the file: read past
  std::string write_failure;  // writing the new table failed (a full disk): what the engine said
  bool seeded = false;
  uint32_t read = 0;                      // source records looked at, deleted ones included
  uint32_t deleted = 0;                   // of those, skipped as deleted
  uint32_t written = 0;                   // records the target got from the source (the seed aside)
  std::vector<std::string> blank_fields;  // target fields without a source field
  std::vector<std::string> dropped_fields;  // source fields without a target field
  std::vector<FieldProblem> problems;
  // Values that did not convert cleanly, tables skipped and damage: what the
  // run's summary counts as problems.
  uint32_t ProblemCount() const;
};

struct ConvertOptions {
  rt::DateSettings dates;  // the two-digit-year window for texts read as dates
  SeedRecord seed;
  // Called before copying each visible record whose number leaves 1 on
  // division by 100, with the number and the source's record count.
  std::function<void(uint32_t recno, uint32_t count)> counter;
  // A source read that failed part-way (corruption, I/O): true retries the
  // read, false stops the table there. Unset: stop.
  std::function<bool(const Status&)> on_damage;
  // A write of the target that failed (a full disk): true writes again,
  // false stops the table there. Unset: stop.
  std::function<bool(const Status&)> on_write_failure;
};

// Refills target_path from source_path (host paths; names for the report
// come from source_name and target_name). Never fails: what went wrong is in
// the report.
TableReport ConvertTable(rdd::Workspace& ws, const std::string& source_path,
                         const std::string& target_path, const ConvertOptions& options,
                         std::string source_name = "", std::string target_name = "");

}  // namespace qv::convert
