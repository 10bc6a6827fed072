// The conversion protocol and the print-job routines, headless on the
// built media: the page's lines and positions, the question, a missing
// printer.
#include <gtest/gtest.h>

#include "platform/gui/print_job.h"
#include "print/protocol.h"
#include "print_fixture.h"

namespace qv::print {
namespace {

using testing::Line;
using testing::PrintTest;
using testing::Shown;

const char kQuestion[] = "Read CONVERSION PROTOCOL which is printing.\\r\\nContinue with Conversion";

// The printed page, line by line, with our support number.
const std::vector<std::string> kPage = {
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
    "   G/L accounts from Expense to Cost. (312) 555-0142",
};

class ProtocolTest : public PrintTest {};

TEST_F(ProtocolTest, PrintsTheSixteenLinesThenAsks) {
  for (const auto& [answer, result] : {std::pair{"no", false}, std::pair{"yes", true}}) {
    const std::vector<std::string> files = DataFiles();
    const std::vector<std::string> aliases = {ws().Alias(1), ws().Alias(2)};
    Queue(answer);
    EXPECT_EQ(Shown(Call("PROTOCOL")), result ? ".T." : ".F.") << answer;
    const std::vector<std::string> t = Take();
    std::vector<std::string> expected = {Line({"Conversion Protocol", "ready"})};
    ASSERT_EQ(Events(t, "PRINT_BEGIN"), expected);
    EXPECT_EQ(Events(t, "PAGE"), std::vector<std::string>{"1"});
    std::vector<std::string> printed;
    for (size_t k = 1; k <= kPage.size(); ++k) {
      printed.push_back(Line({"1", std::to_string(102 * k), "0", kPage[k - 1]}));
    }
    EXPECT_EQ(Events(t, "PRINT"), printed);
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

TEST_F(ProtocolTest, TheTextsKeepTheirBlanks) {
  const auto lines = ProtocolLines();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[10].back(), ' ');
  EXPECT_EQ(lines[11].substr(0, 4), "   W");
  EXPECT_EQ(lines[13].substr(0, 4), "   i");
  // The support number can reach no one.
  EXPECT_NE(lines[15].find(" 555-01"), std::string_view::npos);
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
  EXPECT_EQ(Events(t, "MESSAGE"), std::vector<std::string>{Line({"stop", "Stop", "Printer not ready!"})});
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
