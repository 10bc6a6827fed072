/*
 * Gives each print test a data folder holding a copy of the built media's product folder, with the
 * printing procedures registered and the fonts created. The media tree is built once into a
 * temporary directory and reused by every test in the binary. Helpers pick transcript lines by
 * event, open tables in new areas and list the data folder.
 */
#include "print_fixture.h"

#include <algorithm>
#include <filesystem>

#include "media_tree.h"
#include "print/procedures.h"
#include "shell/startup/fonts.h"

namespace qv::print::testing {

namespace {

namespace fsys = std::filesystem;

// The media's product folder, built once per test binary.
const std::string& BuiltProductFolder() {
  // The lambda runs once; the directory is heap-allocated and never deleted, so it outlives every
  // test.
  static qv::testing::TempDir* built = [] {
    auto* dir = new qv::testing::TempDir;
    std::unique_ptr<fs::Env> env = fs::NewHostEnv();
    const Status s =
        media::BuildTree(*env, QV_MEDIA_DIR "/cd", dir->Sub("cd"), rt::Date::FromYmd(2026, 1, 1));
    EXPECT_TRUE(s.ok()) << s.ToString();
    return dir;
  }();
  static const std::string kFolder = built->Sub("cd/QUORVA~1");
  return kFolder;
}

}  // namespace

PrintTest::PrintTest(bool printer_present, gui::Gui* front_end)
    : MessageTest(printer_present, front_end) {
  // overwrite_existing lets the copy replace files already in the data folder.
  fsys::copy(BuiltProductFolder(), DataFile(""),
             fsys::copy_options::recursive | fsys::copy_options::overwrite_existing);
  RegisterPrintProcedures(ctx());
  shell::CreateFonts(session_);
}

std::vector<std::string> PrintTest::Events(const std::vector<std::string>& lines,
                                           const std::string& event) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    // The tab after the name keeps "PRINT" from matching "PRINT_END" lines.
    if (line.rfind(event + "\t", 0) == 0) found.push_back(line.substr(event.size() + 1));
  }
  return found;
}

void PrintTest::Open(const std::string& name, const std::string& alias) {
  rdd::UseArgs use;
  use.file = name;
  use.alias = alias;
  use.new_area = true;
  ASSERT_TRUE(ws().Use(use).ok()) << name;
}

std::vector<std::string> PrintTest::DataFiles() const {
  std::vector<std::string> names;
  for (const auto& e : fsys::directory_iterator(DataFile(""))) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Shown(const rt::Value& v) {
  if (v.IsLogical()) return v.logical() ? ".T." : ".F.";
  return v.IsNil() ? "NIL" : "?";
}

}  // namespace qv::print::testing
