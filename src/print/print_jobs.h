// The print-job routines the protocol and the structure report share:
// PRINTINIT opens a job on the default printer (no dialog, no preview) and
// keeps it in OPRN; PRINTSTOP ends the job begun last, then OPRN's. Page
// positions are device pixels measured in row and column steps.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gui/print_job.h"
#include "platform/runtime/value.h"
#include "tables/context.h"

namespace qv::print {

// Remembers the job begun last, which PRINTSTOP ends even when OPRN has
// been given another one since.
class PrintJobs {
 public:
  // A job titled title on the default printer; it becomes the last one.
  std::shared_ptr<gui::PrintJob> Begin(tables::Context& ctx, std::string_view title);
  const std::shared_ptr<gui::PrintJob>& last() const { return last_; }

 private:
  std::shared_ptr<gui::PrintJob> last_;
};

// The job OPRN holds; nullptr when it holds none.
gui::PrintJob* CurrentJob(tables::Context& ctx);

// OPRN := job; OPRN is made public when no such variable is visible.
void HoldJob(tables::Context& ctx, std::shared_ptr<gui::PrintJob> job);

// PRINTINIT: a job titled title in OPRN (HoldJob). True; NIL after "Printer not ready!" in a stop
// box when there is no printer device.
rt::Value PrintInit(tables::Context& ctx, PrintJobs& jobs, std::string_view title);

// PRINTSTOP: ends the job begun last, then OPRN's (ending twice does
// nothing). True.
bool PrintStop(tables::Context& ctx, PrintJobs& jobs);

// A page of 66 rows, each two pixels more than a 66th of the height, and
// 80 columns across. Fractions are kept; a position is cut to whole pixels
// only when placed, as the printer takes it.
struct PageGrid {
  double row_step = 0;
  double column_step = 0;

  explicit PageGrid(const gui::PrintJob& job)
      : row_step(job.vert_res() / 66.0 + 2), column_step(job.horz_res() / 80.0) {}
  int Row(double rows) const { return static_cast<int>(rows * row_step); }
  int Column(double columns) const { return static_cast<int>(columns * column_step); }
};

}  // namespace qv::print
