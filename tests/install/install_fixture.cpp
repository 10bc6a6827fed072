/*
 * Runs the installer's MAIN procedure against a scripted GUI and reads back what it did. The media
 * tree is built once per suite into a static temporary folder, and each test's D drive starts with
 * one file in it. Run maps C and D to the test's folders and puts the media on E, or copies it
 * onto C, depending on start_on_c_ and media_on_c_. It then feeds the script to the GUI driver and
 * returns the exit code and the transcript lines. Only, Messages and Tree filter those lines or
 * list files so tests can assert on them.
 */
#include "install_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/registration.h"
#include "app/script_lines.h"
#include "install/procedures.h"
#include "media_tree.h"
#include "platform/gui/script/script_gui.h"
#include "platform/runtime/session.h"
#include "tables/context.h"

namespace qv::install::testing {

namespace {

// Set in SetUpTestSuite and freed in TearDownTestSuite; Media and Run dereference it, so they need
// the suite to be set up.
qv::testing::TempDir* media_dir = nullptr;

// getline drops each newline, and text ending in a newline yields no empty last element.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace

void InstallTest::SetUpTestSuite() {
  media_dir = new qv::testing::TempDir();
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  // The media are built from the source tree's cd folder with a fixed build date, so every test
  // sees the same files.
  const Status built = media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/cd",
                                        media_dir->Sub("cd"), rt::Date::FromYmd(2026, 12, 11));
  ASSERT_TRUE(built.ok()) << built.ToString();
}

void InstallTest::TearDownTestSuite() {
  delete media_dir;
  media_dir = nullptr;
}

std::string InstallTest::Media(const std::string& rel) { return media_dir->Sub("cd/" + rel); }

InstallTest::InstallTest() {
  EXPECT_TRUE(host_->MakeDir(D()).ok());
  qv::testing::WriteHostFile(D("volume.txt"), "data drive");
}

std::vector<std::string> InstallTest::Outcome::Only(const std::vector<std::string>& events) const {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // The event is the text before the first tab; a line without a tab counts whole, because find
    // gives npos and substr then takes everything.
    const std::string event = line.substr(0, line.find('\t'));
    if (std::find(events.begin(), events.end(), event) != events.end()) out.push_back(line);
  }
  return out;
}

InstallTest::Outcome InstallTest::Run(const std::string& script) {
  EXPECT_TRUE(fs::PrepareDriveC(*host_, C(), windows_folder_).ok());
  fs::DriveMap map;
  map.roots = {{'C', dir_.Sub("c")}, {'D', dir_.Sub("d")}};
  const std::string media = media_root_.empty() ? media_dir->Sub("cd") : media_root_;
  // There are three starting points. With start_on_c_ the program starts in that folder on C and
  // the media stay on E. With media_on_c_ it starts in C:\SETUP. Otherwise it starts on E, the
  // media drive.
  if (!start_on_c_.empty()) {
    map.roots['E'] = media;
    map.current = 'C';
    map.current_dir = start_on_c_;
  } else if (media_on_c_) {
    // The media are copied only when SETUP is absent, so a second Run keeps whatever the first one
    // left there.
    if (!std::filesystem::exists(C("SETUP"))) {
      std::filesystem::copy(media_dir->Sub("cd"), C("SETUP"),
                            std::filesystem::copy_options::recursive);
    }
    map.current = 'C';
    map.current_dir = "SETUP";
  } else {
    map.roots['E'] = media;
    map.current = 'E';
  }
  fs::WinFs fs(faults_, map, windows_folder_);
  // setenv changes the whole process environment, so the value stays in place after this call
  // returns.
  setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
  // The clock is frozen at 09:00 (9 * 3600 seconds) on a fixed day, so dates and times in the
  // transcript repeat from run to run.
  rt::Session session(rt::Clock::Frozen(rt::Date::FromYmd(2026, 12, 11), 9 * 3600));
  std::ostringstream transcript;
  gui::GuiOptions options;
  options.windows_folder = windows_folder_;
  options.dates = &session.settings().dates;
  gui::ScriptGui gui(options, gui::ScriptOptions{&transcript});
  std::istringstream in(script);
  Outcome outcome;
  {
    tables::Context ctx(session, fs, gui);
    std::shared_ptr<shell::ShellState> state = app::RegisterAllProcedures(
        ctx, shell::StartupOptions{[this](const char* name) -> const char* {
                                     auto it = environment_.find(name);
                                     return it == environment_.end() ? nullptr : it->second.c_str();
                                   },
                                   nullptr});
    // When loader_ is set it replaces the install procedures' library loader, so a test can force
    // a load error code.
    if (loader_) RegisterInstallProcedures(ctx, *state)->load_library = loader_;
    app::ScriptRunner runner(gui, ctx, in);
    // Each time the GUI wants input, it asks the runner for the next script line.
    gui.SetDriver([&] { return runner.RunNext(); });
    // The exit code comes from the settings on a normal return, or from the QuitRequest when the
    // program quits.
    try {
      rt::Call(session, "MAIN", {});
      outcome.code = session.settings().exit_code;
    } catch (const rt::QuitRequest& request) {
      outcome.code = request.exit_code;
    }
    runner.SkipRest();
    gui.SetDriver(nullptr);
    (void)ctx.workspace().CloseAll();
  }
  // The transcript is read only after the inner block has closed every table and destroyed the
  // Context.
  outcome.lines = Split(transcript.str());
  return outcome;
}

// Returns regular files below dir as sorted relative paths with forward slashes; a missing dir
// gives an empty list, so before and after snapshots compare directly.
std::vector<std::string> InstallTest::Tree(const std::string& dir) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(dir)) return names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file())
      names.push_back(std::filesystem::relative(entry.path(), dir).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Checks that every regular file in from ending in suffix (every file when suffix is empty) exists
// in to with the same bytes. It fails when none match, so a wrong folder or suffix cannot pass
// unnoticed.
void InstallTest::ExpectCopied(const std::string& from, const std::string& to,
                               const std::string& suffix) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (!suffix.empty() &&
        (name.size() < suffix.size() || name.substr(name.size() - suffix.size()) != suffix))
      continue;
    ++seen;
    const std::string copy = to + "/" + name;
    EXPECT_TRUE(std::filesystem::exists(copy)) << name << " missing in " << to;
    EXPECT_TRUE(qv::testing::ReadHostFile(copy) == qv::testing::ReadHostFile(entry.path()))
        << name << " differs in " << to;
  }
  EXPECT_GT(seen, 0) << from;
}

std::vector<std::string> Messages(const std::vector<std::string>& lines) {
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    if (line.rfind("MESSAGE\t", 0) != 0) continue;
    // Keeps only the last tab-separated field, then undoes backslash escapes: backslash-n, -r and
    // -t become control characters, any other escaped character stands for itself, and a lone
    // trailing backslash is kept.
    const std::string field = line.substr(line.rfind('\t') + 1);
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
      if (field[i] != '\\' || i + 1 == field.size()) {
        text += field[i];
        continue;
      }
      const char next = field[++i];
      text += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace qv::install::testing
