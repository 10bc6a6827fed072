// xbtool convert: one table refilled from an older one by field name, as
// the conversion does it, with the conversion log's lines on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "convert/conversion_log.h"
#include "convert/table_convert.h"
#include "platform/runtime/clock.h"
#include "verbs.h"

namespace qv::xbtool {

namespace {

const char kConvertUsage[] =
    "usage: xbtool convert OLD.dbf NEW.dbf\n"
    "  refills NEW (its structure stays) from OLD, field by field by name;\n"
    "  exit 0 when converted, 1 when NEW was left untouched or OLD is damaged\n";

// Cuts after the last '/', '\\' or ':', so "C:\DATA\CUST.DBF" gives "CUST.DBF".
std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int VerbConvert(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // Exactly OLD and NEW are required; anything else exits 2.
  if (args.size() != 2) {
    std::fputs(kConvertUsage, stderr);
    return 2;
  }
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  Result<std::string> source = ToolHostPath(*env, args[0]);
  Result<std::string> target = ToolHostPath(*env, args[1]);
  if (!source.ok() || !target.ok()) {
    // When both paths fail, the source's error is the one reported.
    std::fprintf(stderr, "xbtool: %s\n",
                 (source.ok() ? target : source).status().ToString().c_str());
    return 1;
  }
  Result<rt::Clock> clock = rt::Clock::FromEnvironment();
  convert::ConvertOptions options;
  // The date epoch is today's year minus kEpochYearsBack, using the environment's clock when it
  // parses and the host clock otherwise.
  options.dates.epoch = (clock.ok() ? *clock : rt::Clock::Host()).Today().Year() - kEpochYearsBack;
  // The seed comes from NEW's name as typed, without its folder.
  options.seed = convert::SeedFor(BaseName(args[1]));
  rdd::Workspace ws(*env);
  const convert::TableReport report =
      convert::ConvertTable(ws, *source, *target, options, args[0], args[1]);
  // Each log line goes to stderr followed by a newline.
  convert::ConversionLog log([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  });
  log.Table(report);
  // Exits 0 only when the table was converted and no damage was reported.
  return report.converted && report.damage.empty() ? 0 : 1;
}

}  // namespace qv::xbtool
