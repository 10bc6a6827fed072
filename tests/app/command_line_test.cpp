// The command line's forms and faults.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace qv::app {
namespace {

// One command line with its expected outcome. When ok is false, the remaining fields are not
// checked.
struct CommandLineCase {
  std::vector<std::string> args;
  bool ok;
  bool headless = false;
  std::string script;
  std::string transcript;
};

TEST(CommandLine, FormsAndFaults) {
  // The failing rows cover an unknown option, a bare file name, a missing or empty script value, a
  // repeated script, and a transcript without a headless form.
  const CommandLineCase cases[] = {
      {{}, true, false, "", ""},
      {{"--headless"}, true, true, "", ""},
      {{"--script", "s.txt"}, true, true, "s.txt", ""},
      {{"--script=s.txt", "--transcript", "t.txt"}, true, true, "s.txt", "t.txt"},
      {{"--transcript", "t.txt", "--headless"}, true, true, "", "t.txt"},
      {{"--bogus"}, false, false, "", ""},
      {{"menuset.dbf"}, false, false, "", ""},
      {{"--script"}, false, false, "", ""},
      {{"--script="}, false, false, "", ""},
      {{"--script", "a", "--script", "b"}, false, false, "", ""},
      {{"--transcript", "t.txt"}, false, false, "", ""},  // a transcript needs a headless form
  };
  for (const CommandLineCase& c : cases) {
    std::string joined;
    // The arguments, joined with spaces, label each failure message with the case that caused it.
    for (const std::string& a : c.args) joined += a + " ";
    Result<CommandLine> line = ParseCommandLine(c.args);
    ASSERT_EQ(line.ok(), c.ok) << joined;
    if (!c.ok) continue;
    EXPECT_EQ(line->headless, c.headless) << joined;
    EXPECT_EQ(line->script_file, c.script) << joined;
    EXPECT_EQ(line->transcript_file, c.transcript) << joined;
    // No valid form in the table asks for help.
    EXPECT_FALSE(line->help);
  }
}

TEST(CommandLine, HelpWinsAndTellsTheForms) {
  // On its own, "--transcript t" fails (see the cases above), yet adding --help makes the parse
  // succeed with help set.
  Result<CommandLine> line = ParseCommandLine({"--transcript", "t", "--help"});
  ASSERT_TRUE(line.ok());
  EXPECT_TRUE(line->help);
  const std::string usage = UsageText();
  for (const char* part : {"--headless", "--script FILE", "--transcript FILE", "choose CAPTION",
                           "press cancel after N", "QUORVANTA_DRIVES", "  3 "}) {
    // The usage text must mention each form and phrase listed.
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace qv::app
