// The conversion protocol and the print-job routines, headless on the
// built media: the printed page (its lines, their places, how it reads),
// the question after it, a missing printer.
#include "print/protocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/gui/print_job.h"
#include "print_fixture.h"

namespace qv::print {
namespace {

using testing::Line;
using testing::PrintTest;
using testing::Shown;

const char kQuestion[] =
    "Read CONVERSION PROTOCOL which is printing.\\r\\nContinue with Conversion";

// A PRINT event of the headless transcript: page, row and column in device
// pixels, and the text.
struct Printed {
  int page = 0;
  int row = 0;
  int column = 0;
  std::string text;
};

std::vector<Printed> ParsePrinted(const std::vector<std::string>& events) {
  std::vector<Printed> out;
  for (const std::string& e : events) {
    const size_t a = e.find('\t');
    const size_t b = e.find('\t', a + 1);
    const size_t c = e.find('\t', b + 1);
    EXPECT_NE(c, std::string::npos) << e;
    if (c == std::string::npos) continue;
    out.push_back({std::stoi(e.substr(0, a)), std::stoi(e.substr(a + 1, b - a - 1)),
                   std::stoi(e.substr(b + 1, c - b - 1)), e.substr(c + 1)});
  }
  return out;
}

class ProtocolTest : public PrintTest {
 protected:
  // Runs PROTOCOL, declining to go on; what it printed.
  std::vector<Printed> PrintProtocol() {
    Queue("no");
    EXPECT_EQ(Shown(Call("PROTOCOL")), ".F.");
    return ParsePrinted(Events(Take(), "PRINT"));
  }
};

TEST_F(ProtocolTest, PrintsThePageThenAsks) {
  for (const auto& [answer, result] : {std::pair{"no", false}, std::pair{"yes", true}}) {
    const std::vector<std::string> files = DataFiles();
    const std::vector<std::string> aliases = {ws().Alias(1), ws().Alias(2)};
    Queue(answer);
    EXPECT_EQ(Shown(Call("PROTOCOL")), result ? ".T." : ".F.") << answer;
    const std::vector<std::string> t = Take();
    std::vector<std::string> expected = {Line({"Conversion Protocol", "ready"})};
    ASSERT_EQ(Events(t, "PRINT_BEGIN"), expected);
    EXPECT_EQ(Events(t, "PAGE"), std::vector<std::string>{"1"});
    // Every line of the page, in order, on page 1.
    const std::vector<Printed> printed = ParsePrinted(Events(t, "PRINT"));
    const auto lines = ProtocolLines();
    ASSERT_EQ(printed.size(), lines.size());
    for (size_t k = 0; k < printed.size(); ++k) {
      EXPECT_EQ(printed[k].page, 1) << k;
      EXPECT_EQ(printed[k].text, lines[k]) << k;
    }
    EXPECT_EQ(Events(t, "PRINT_END"), std::vector<std::string>{Line({"Conversion Protocol", "1"})});
    // The page is printed before the question is asked, with Yes as default.
    const auto print_end = std::find(t.begin(), t.end(), "PRINT_END\tConversion Protocol\t1");
    const auto question = std::find_if(
        t.begin(), t.end(), [](const std::string& l) { return l.rfind("QUESTION\t", 0) == 0; });
    ASSERT_NE(question, t.end());
    EXPECT_LT(print_end, question);
    EXPECT_EQ(*question, Line({"QUESTION", "Select an option", kQuestion, "yes", answer}));
    // Nothing else changes: no file, no table opened or closed.
    EXPECT_EQ(DataFiles(), files);
    EXPECT_EQ((std::vector<std::string>{ws().Alias(1), ws().Alias(2)}), aliases);
    // The job stays reachable in the public OPRN.
    const rt::Value* job = session().Find("OPRN");
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->IsObject());
    EXPECT_EQ(job->object()->ClassName(), "PRINTER");
  }
}

TEST_F(ProtocolTest, LinesGoDownThePageAtTheLeftEdge) {
  const std::vector<Printed> printed = PrintProtocol();
  ASSERT_FALSE(printed.empty());
  // The headless page is 6600 pixels high: a row is a 66th of that plus
  // two pixels, and line k stands k rows down, blank lines included.
  for (size_t k = 0; k < printed.size(); ++k) {
    EXPECT_EQ(printed[k].row, 102 * static_cast<int>(k + 1)) << printed[k].text;
    EXPECT_EQ(printed[k].column, 0) << printed[k].text;
  }
  EXPECT_LT(printed.back().row, 6600) << "the page holds every line";
}

TEST_F(ProtocolTest, ThePageReadsAsNumberedInstructions) {
  const std::vector<Printed> printed = PrintProtocol();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.front().text, "CONVERSION PROTOCOL");
  // Steps 1 to 6 in order, each opening a line; a step's further lines are
  // indented by three blanks under its text; a blank line is one blank, so
  // that it takes its row on every printer.
  std::string steps;
  bool in_step = false;
  for (const Printed& p : printed) {
    const std::string& text = p.text;
    if (text.find_first_not_of(' ') == std::string::npos) {
      EXPECT_EQ(text, " ") << "row " << p.row;
    } else if (text.size() > 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
               text[1] == '.') {
      steps += text[0];
      in_step = true;
    } else if (text.rfind("   ", 0) == 0) {
      EXPECT_TRUE(in_step) << "an indented line follows a step: " << text;
      EXPECT_NE(text[3], ' ') << text;
    } else if (in_step) {
      ADD_FAILURE() << "only steps follow the first step: " << text;
    }
  }
  EXPECT_EQ(steps, "123456");
  // It ends with the support number, from the range reserved for fiction,
  // so a printed protocol reaches no one by mistake.
  EXPECT_NE(printed.back().text.find("(312) 555-01"), std::string::npos) << printed.back().text;
}

TEST_F(ProtocolTest, PrintInitAndPrintStop) {
  EXPECT_EQ(Shown(Call("PRINTINIT")), ".T.");
  EXPECT_EQ(Shown(Call("PRINTINIT", {rt::Value("Lock Report"), rt::Value::Int(28)})), ".T.");
  EXPECT_EQ(Shown(Call("PROTLINE", {rt::Value("a line")})), ".T.");
  EXPECT_EQ(Shown(Call("PRINTSTOP")), ".T.");
  EXPECT_EQ(Shown(Call("PRINTSTOP")), ".T.");  // ending again sends nothing more
  const std::vector<std::string> t = Take();
  EXPECT_EQ(Events(t, "PRINT_BEGIN"),
            (std::vector<std::string>{Line({"Print", "ready"}), Line({"Lock Report", "ready"})}));
  EXPECT_EQ(Events(t, "PRINT_END"), std::vector<std::string>{Line({"Lock Report", "1"})});
  EXPECT_TRUE(Events(t, "MESSAGE").empty());
}

class NoPrinterTest : public PrintTest {
 protected:
  NoPrinterTest() : PrintTest(false) {}
};

TEST_F(NoPrinterTest, PrintInitSaysThePrinterIsNotReady) {
  EXPECT_EQ(Shown(Call("PRINTINIT", {rt::Value("Database Structure")})), "NIL");
  EXPECT_EQ(Shown(Call("PRINTSTOP")), ".T.");
  const std::vector<std::string> t = Take();
  EXPECT_EQ(Events(t, "MESSAGE"),
            std::vector<std::string>{Line({"stop", "Stop", "Printer not ready!"})});
  EXPECT_TRUE(Events(t, "PRINT").empty());
  EXPECT_TRUE(Events(t, "PRINT_END").empty());
}

TEST_F(NoPrinterTest, ProtocolStillAsks) {
  Queue("yes");
  EXPECT_EQ(Shown(Call("PROTOCOL")), ".T.");
  const std::vector<std::string> t = Take();
  EXPECT_EQ(Events(t, "PRINT_BEGIN"),
            std::vector<std::string>{Line({"Conversion Protocol", "no printer"})});
  EXPECT_TRUE(Events(t, "PRINT").empty());
  EXPECT_EQ(Events(t, "QUESTION").size(), 1u);
  EXPECT_TRUE(Events(t, "MESSAGE").empty());
}

}  // namespace
}  // namespace qv::print
