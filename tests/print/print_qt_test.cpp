// The protocol and a structure report printed to PDF by the Qt front end,
// offscreen: the PDF holds the lines as real text, in order (pdftotext,
// Debian's poppler-utils), and a picture of each page goes to the build
// folder for a person to look at (pdftoppm).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/gui/answers.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"
#include "platform/runtime/text.h"
#include "print/protocol.h"
#include "print_fixture.h"

namespace qv::print {
namespace {

using testing::PrintTest;
using testing::Shown;

// Built before the workstation, which prints through it.
class QtFrontEnd {
 protected:
  QtFrontEnd()
      : qt_((gui::testing::TestApp(), gui::GuiOptions{}), gui::QtOptions{true, pdf_.path()}) {}
  qv::testing::TempDir pdf_;
  gui::QtGui qt_;
};

// Blanks collapsed, ends trimmed: how a line reads, whatever spacing the
// text extraction chose.
std::string Words(std::string_view text) {
  std::string out;
  for (char c : rt::AllTrim(text)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

class PdfTest : public QtFrontEnd, public PrintTest {
 protected:
  PdfTest() : PrintTest(true, &qt_) {}

  // The PDF's text lines (words as Words() gives them), and a PNG of each
  // page as NAME-N.png in the build folder.
  std::vector<std::string> TextOf(const std::string& pdf, const std::string& name) {
    const std::string path = pdf_.Sub(pdf);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    const std::string text = pdf_.Sub("text.txt");
    EXPECT_EQ(std::system(("pdftotext -layout '" + path + "' '" + text + "'").c_str()), 0);
    EXPECT_EQ(
        std::system(("pdftoppm -r 60 -png '" + path + "' '" + QV_SCREENSHOT_DIR + "/" + name + "'")
                        .c_str()),
        0);
    std::vector<std::string> lines;
    std::istringstream in(qv::testing::ReadHostFile(text));
    std::string line;
    while (std::getline(in, line)) {
      if (!Words(line).empty()) lines.push_back(Words(line));
    }
    return lines;
  }
};

// Each of want is a line of got, in this order.
void ExpectInOrder(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& w : want) {
    while (at < got.size() && got[at] != w) ++at;
    ASSERT_LT(at, got.size()) << "missing or out of order: " << w;
    ++at;
  }
}

TEST_F(PdfTest, TheProtocolAsText) {
  qt_.answers().Push(gui::ParseAnswer("no").value());
  EXPECT_EQ(Shown(Call("PROTOCOL")), ".F.");
  std::vector<std::string> want;
  for (std::string_view line : ProtocolLines()) {
    if (!Words(line).empty()) want.push_back(Words(line));
  }
  ExpectInOrder(TextOf("Conversion Protocol.pdf", "protocol_pdf"), want);
}

TEST_F(PdfTest, AStructureReportAsText) {
  Open("glm");
  EXPECT_EQ(Shown(Call("PRINTSTRU")), ".T.");
  // The report's own lines, as the headless front end would place them.
  std::vector<std::string> want = {"STRUCTURE for database GLM Chart of Accounts",
                                   "Number of records"};
  rdd::WorkArea* glm = ws().Area(ws().AreaOf("GLM"));
  ASSERT_NE(glm, nullptr);
  for (int i = 1; i <= glm->FieldCount(); ++i) want.push_back(glm->FieldName(i));
  want.push_back("** Total **");
  std::vector<std::string> got = TextOf("Database Structure.pdf", "structure_pdf");
  // Lines begin with these texts.
  for (std::string& line : got) {
    for (const std::string& w : want) {
      if (line.rfind(w, 0) == 0) line = w;
    }
  }
  ExpectInOrder(got, want);
  // Report 27's own job printed nothing: one document only.
  EXPECT_FALSE(std::filesystem::exists(pdf_.Sub("Database Structure-2.pdf")));
}

}  // namespace
}  // namespace qv::print
