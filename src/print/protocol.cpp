/*
 * Prints the conversion instructions as one page, then asks whether to go on. Protocol begins a
 * job, holds it in OPRN, takes the row step from the page grid, and sends each line through
 * ProtLine. ProtocolPage carries the step and the line count, so PROTLINE calls from program code
 * continue on the same page.
 */
#include "print/protocol.h"

#include "tables/notices.h"

namespace qv::print {

namespace {

constexpr std::string_view kLines[] = {
    "CONVERSION PROTOCOL",
    " ",
    " ",
    "If we have created MACROs for you or we have done special programming for you,",
    "please call us before proceeding.",
    " ",
    " ",
    "1. Make all deposits first.",
    "2. Backup all ZENTHOR data.",
    "3. Must be NO ONE using ZENTHOR for the duration.",
    "4. Allow a large block of time for the conversion. ",
    "   We suggest letting the conversion run overnight.",
    "5. Do NOT interrupt. This is a slow process. If interrupted",
    "   it must begin all over again.",
    "6. After the conversion call us about how to change Cost of Sales",
    // Ends with the support line: a number reserved for fiction, so a
    // printed protocol can reach no one by mistake.
    "   G/L accounts from Expense to Cost. (312) 555-0142",
};

}  // namespace

std::span<const std::string_view> ProtocolLines() { return kLines; }

bool ProtLine(tables::Context& ctx, ProtocolPage& page, std::string_view text) {
  if (gui::PrintJob* job = CurrentJob(ctx)) {
    job->Say(static_cast<int>(page.line * page.row_step), 0, text, nullptr);
  }
  ++page.line;
  return true;
}

bool Protocol(tables::Context& ctx, PrintJobs& jobs, ProtocolPage& page) {
  std::shared_ptr<gui::PrintJob> job = jobs.Begin(ctx, "Conversion Protocol");
  HoldJob(ctx, job);
  page.row_step = PageGrid(*job).row_step;
  job->PageBegin();
  // The count restarts at 1 on each PROTOCOL, so the first line sits one row step down rather than
  // at the top edge.
  page.line = 1;
  for (std::string_view line : kLines) ProtLine(ctx, page, line);
  job->PageEnd();
  job->End();
  // The question is asked even when nothing printed, and Yes is the default answer.
  return tables::Ask(ctx, "Read CONVERSION PROTOCOL which is printing.\r\nContinue with Conversion",
                     true);
}

}  // namespace qv::print
