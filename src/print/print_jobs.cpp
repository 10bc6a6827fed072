/*
 * Begins print jobs and keeps them reachable. PrintJobs holds the job begun last, and the session
 * variable OPRN holds one as an object that program code can see. PRINTINIT begins a job and then
 * holds it; PRINTSTOP ends both, which may be the same job.
 */
#include "print/print_jobs.h"

namespace qv::print {

namespace {

constexpr char kJobVariable[] = "OPRN";

}  // namespace

std::shared_ptr<gui::PrintJob> PrintJobs::Begin(tables::Context& ctx, std::string_view title) {
  last_ = ctx.gui().BeginPrint(title);
  return last_;
}

gui::PrintJob* CurrentJob(tables::Context& ctx) {
  const rt::Value* held = ctx.session().Find(kJobVariable);
  if (held == nullptr || !held->IsObject()) return nullptr;
  // dynamic_cast yields nullptr when OPRN holds an object of another class, so callers see no job.
  return dynamic_cast<gui::PrintJob*>(held->object().get());
}

void HoldJob(tables::Context& ctx, std::shared_ptr<gui::PrintJob> job) {
  // A job kept in a variable of the calling routine would be gone on return.
  if (ctx.session().Find(kJobVariable) == nullptr) ctx.session().DeclarePublic(kJobVariable);
  ctx.session().Assign(kJobVariable, rt::ObjectRef(std::move(job)));
}

rt::Value PrintInit(tables::Context& ctx, PrintJobs& jobs, std::string_view title) {
  std::shared_ptr<gui::PrintJob> job = jobs.Begin(ctx, title);
  HoldJob(ctx, job);
  if (job->ready()) return true;
  ctx.gui().ShowMessage(gui::MessageKind::kStop, "Printer not ready!");
  return rt::Value();
}

bool PrintStop(tables::Context& ctx, PrintJobs& jobs) {
  if (jobs.last()) jobs.last()->End();
  if (gui::PrintJob* job = CurrentJob(ctx)) job->End();
  return true;
}

}  // namespace qv::print
