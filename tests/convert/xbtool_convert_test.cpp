// xbtool convert run as an administrator runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "testing/testing.h"

namespace qv::convert {
namespace {

using testing::MakeTable;
using testing::Row;
using testing::Rows;

// Holds the exit status and all text the tool wrote to standard error; code stays -1 when the pipe
// could not be opened or the child did not exit normally.
struct Ran {
  int code = -1;
  std::string err;
};

Ran RunTool(const std::string& dir, const std::string& args) {
  // The redirections apply left to right: 2>&1 first points stderr at the pipe, then >/dev/null
  // sends stdout away, so the captured text is the log alone; the tool's today variable is pinned
  // so date checks repeat.
  const std::string command = "cd '" + dir +
                              "' && QUORVANTA_TODAY=2026-03-04 " XBTOOL_PATH " convert " + args +
                              " 2>&1 >/dev/null";
  Ran ran;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[256];
  while (pipe != nullptr && std::fgets(buf, sizeof buf, pipe) != nullptr) ran.err += buf;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  // pclose gives a wait status, and WIFEXITED rules out a child killed by a signal, which reports
  // -1 just as a failed popen does.
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// The deleted third row is skipped and the other two follow the target's seed row: 01/15/85
// becomes 19850115, and the impossible 02/30/85 leaves WHEN blank and is reported as record 2.
TEST(XbtoolConvertTest, RefillsByNameWithTheLogOnStandardError) {
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  rdd::Workspace ws(*env);
  MakeTable(ws, dir.Sub("old.dbf"), {{"WHEN", 'C', 8}, {"GONE", 'C', 2}},
            {Row{{"01/15/85"}}, Row{{"02/30/85"}}, Row{{"x"}, true}});
  MakeTable(ws, dir.Sub("GLM.DBF"), {{"MSCAT", 'C', 6}, {"MSTYPE", 'C', 7}, {"WHEN", 'D', 8}});
  const Ran ran = RunTool(dir.path(), "old.dbf GLM.DBF");
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(Rows(ws, dir.Sub("GLM.DBF")),
            (std::vector<std::string>{"Asset|Account|", "||19850115", "||"}));
  // Each log line is looked up as a substring, so their order and any extra lines do not matter.
  for (const char* line :
       {"table GLM.DBF from old.dbf\n",
        "  records read 3, deleted skipped 1, written 2 (after the seed record)\n",
        "  target fields left blank: MSCAT, MSTYPE\n", "  source fields dropped: GONE\n",
        "  WHEN: no date (left empty) in 1 record(s): 2\n"}) {
    EXPECT_NE(ran.err.find(line), std::string::npos) << line << ran.err;
  }
}

// A missing source gives exit code 1 and leaves the target's rows as they were; a single argument
// gives exit code 2.
TEST(XbtoolConvertTest, MissingSourceLeavesTheTargetAndFails) {
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  rdd::Workspace ws(*env);
  MakeTable(ws, dir.Sub("new.dbf"), {{"F", 'C', 4}}, {Row{{"KEEP"}}});
  const Ran ran = RunTool(dir.path(), "missing.dbf new.dbf");
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find("skipped, target left as it was"), std::string::npos) << ran.err;
  EXPECT_EQ(Rows(ws, dir.Sub("new.dbf")), std::vector<std::string>{"KEEP"});
  EXPECT_EQ(RunTool(dir.path(), "one-argument").code, 2);
}

}  // namespace
}  // namespace qv::convert
