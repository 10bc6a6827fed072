// The conversion protocol: one page of instructions for whoever converts an
// installation of the older generation, printed on the default printer,
// then the question whether to go on with the conversion.
#pragma once

#include <span>
#include <string_view>

#include "print/print_jobs.h"
#include "tables/context.h"

namespace qv::print {

// The sixteen lines of the page, in order (" " is a blank line).
std::span<const std::string_view> ProtocolLines();

// The page being printed: line k goes to k row steps down, at the left edge.
struct ProtocolPage {
  double row_step = 0;
  int line = 1;
};

// PROTLINE: prints text on OPRN's page at the current line and moves on.
// True.
bool ProtLine(tables::Context& ctx, ProtocolPage& page, std::string_view text);

// PROTOCOL: prints the page into a job held in the public OPRN, then asks
// "Read CONVERSION PROTOCOL which is printing.\r\nContinue with Conversion"
// (default Yes). True when the answer is Yes. Without a printer device
// nothing is printed and the question is still asked.
bool Protocol(tables::Context& ctx, PrintJobs& jobs, ProtocolPage& page);

}  // namespace qv::print
