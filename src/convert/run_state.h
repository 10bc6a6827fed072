// What the converter's routines share for the whole program run: the log of
// the conversion run in progress (FINALIZE opens it, CONVERTDBF writes to
// it), when the whole conversion began, and what the last finished run did.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/conversion_log.h"

namespace qv::convert {

class RunProgress;

// What a finished run did, for its summary.
struct RunSummary {
  uint32_t companies = 0;
  uint32_t tables = 0;
  uint64_t records = 0;
  uint32_t problems = 0;
  bool cancelled = false;  // stopped by the user before its end
};

struct RunState {
  std::unique_ptr<ConversionLog> log;  // null between runs
  std::string log_name;                // the log's Windows path, for messages
  std::string run_started;             // date and time the whole conversion began ("": now)
  std::vector<std::string> notes;      // diagnostic notes shown before the log was open
  RunProgress* progress = nullptr;     // the run's window while FINALIZE runs
  RunSummary last;                     // of the last finished run
};

}  // namespace qv::convert
