// The check of the old data before a conversion, alone from its menu row or
// as the conversion's first step. It reads every old table of the data root
// and of each company read-only and changes nothing: damaged files (header,
// memo, record count against the file size), tables the new generation has
// no template for, fields that will be dropped or left blank, the record
// totals, and the space the converted data will need on the destination
// drive against what it has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/context.h"

namespace qv::convert {

struct OldDataCheck {
  uint32_t companies = 0;
  uint32_t tables = 0;
  uint64_t records = 0;
  std::vector<std::string> damaged;      // "1.co\inven.dbf: what is wrong"
  std::vector<std::string> untemplated;  // old tables that will not be converted
  std::vector<std::string> fields;       // "1.co\glm.dbf: dropped A, B; left blank C"
  uint64_t bytes_needed = 0;             // an estimate: tables, memos, and as much again for bags
  uint64_t bytes_free = 0;
  char destination = 'C';

  bool short_of_space() const { return bytes_free < bytes_needed; }
  // The report as lines of text, the longest lists shortened.
  std::vector<std::string> Lines() const;
};

struct OldDataPlace {
  std::string drive = "C";  // holding \ZENTHOR
  std::string templates;    // folder of the new generation's tables (Windows name)
  char destination = 'C';   // the drive the converted data go to
};

// companies: the old company folders ("1.co").
OldDataCheck CheckOldData(tables::Context& ctx, const OldDataPlace& place,
                          const std::vector<std::string>& companies);

// The templates of a run started from the installation media: its main folder.
std::string MediaTemplates(tables::Context& ctx);

// Lines joined for a message box.
std::string LinesText(const std::vector<std::string>& lines);

// CHECKOLD: the check of C:\ZENTHOR for the companies of COMPANIES against
// the media's templates and drive C, shown in one information box. True
// when no damaged file was found.
bool CheckOld(tables::Context& ctx);

}  // namespace qv::convert
