// What the converter's routines share for the whole program run: the log of
// the conversion run in progress (FINALIZE opens it, CONVERTDBF writes to
// it, the whole conversion reads its problem count) and the count of the
// last finished run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/conversion_log.h"

namespace qv::convert {

struct RunState {
  std::unique_ptr<ConversionLog> log;  // null between runs
  std::string log_name;                // the log's Windows path, for messages
  uint32_t last_problems = 0;          // of the last finished run
  uint32_t last_tables = 0;
};

}  // namespace qv::convert
