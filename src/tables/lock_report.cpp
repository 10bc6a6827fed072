/*
 * Builds the lock report and writes it to the lock log, then tells the user the lock was refused.
 * The report is put together from the refusal text, the call frames outside USIT, the date and
 * time, the company code, the user mode, the current table, a handle count and a closing support
 * line. Each line ends in CR LF.
 */
#include "tables/lock_report.h"

#include <cstdio>

#include "platform/runtime/date.h"
#include "platform/runtime/number.h"
#include "platform/runtime/text.h"
#include "tables/data_folder.h"
#include "tables/notices.h"
#include "tables/session_state.h"

namespace qv::tables {

namespace {

constexpr char kEol[] = "\r\n";
constexpr char kSupportLine[] = "Please keep this report for your Quorvanta support contact.";

std::string RefusalText(std::string_view name) {
  return "LOCK required on " + std::string(name) +
         " ...but can NOT be granted...some Work Station must complete first";
}

// The routines that led here, from the one that called USIT outward.
std::string CallFrames(Context& ctx) {
  const bool methods = SwitchVar(ctx.session(), "DEBUGGER");
  const std::vector<rt::CallFrame> frames = ctx.session().Frames();
  size_t first = 0;
  // Leading frames named USIT_ERR or USIT are skipped, so the list starts at the routine that
  // called them.
  while (first < frames.size() &&
         (frames[first].procedure == "USIT_ERR" || frames[first].procedure == "USIT")) {
    ++first;
  }
  std::string text;
  int number = 0;
  for (size_t i = first; i < frames.size(); ++i) {
    const rt::CallFrame& f = frames[i];
    // Frames whose name holds a colon are left out unless the DEBUGGER switch is on; a skipped
    // frame takes no number.
    if (f.procedure.find(':') != std::string::npos && !methods) continue;
    char count[16];
    // Numbers have two digits, so the third listed frame reads "03  Called from NAME(LINE)".
    std::snprintf(count, sizeof count, "%02d", ++number);
    text += std::string(count) + "  Called from " + f.procedure + "(" + std::to_string(f.line) +
            ")" + kEol;
  }
  return text;
}

std::string CompanyCode(rdd::Workspace& ws) {
  const int area = ws.AreaOf("COMPANY");
  // With no COMPANY area open, or an MSCO value that is not text, the code is empty.
  if (area == 0) return std::string();
  Result<rt::Value> code = ws.Area(area)->Get("MSCO");
  return code.ok() && code->IsString() ? code->str() : std::string();
}

std::string CurrentTable(rdd::Workspace& ws) {
  rdd::WorkArea* area = ws.Area();
  if (area == nullptr) return "Current DataBase: ***NO DATABASE SELECTED******************";
  return "Current DataBase: " + area->alias() + "; Record # " + std::to_string(area->RecNo()) +
         " EOF:" + (area->Eof() ? "Y" : "N");
}

}  // namespace

std::string BuildLockReport(Context& ctx, std::string_view name) {
  rt::Session& session = ctx.session();
  std::string r = RefusalText(name) + kEol;
  r += CallFrames(ctx);
  r += kEol;
  r += "Run-time locking problem on: " + rt::Dtoc(session.clock().Today()) + ", " +
       session.clock().TimeText() + "   Company# " + CompanyCode(ctx.workspace()) + kEol;
  r += (MultiUser(session) ? "MULTI-USER Work Station " + TermNo(session) : "SINGLE-USER") +
       std::string(kEol);
  r += CurrentTable(ctx.workspace()) + kEol;
  // SetHandleCount(0) answers 0 on 32-bit Windows; nothing here limits handles.
  r += "Maximum file handles: ( SetHandleCount() ) " + rt::Str(0, 3, 0) + kEol;
  r += kEol;
  r += std::string(kSupportLine) + kEol;
  return r;
}

bool UsitErr(Context& ctx, std::string_view name) {
  const std::string report = BuildLockReport(ctx, name);
  // An empty host means no place could be had; the report is then not written, but the refusal is
  // still shown.
  if (const std::string host = LogFileHost(ctx, kLockLogName); !host.empty()) {
    (void)fs::WriteWholeFile(ctx.env(), host, report, true);
  }
  Inform(ctx, RefusalText(name));
  // The result is always false.
  return false;
}

}  // namespace qv::tables
