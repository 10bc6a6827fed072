/*
 * Builds the workstation the message-routine tests run on, and the helpers they drive it with. The
 * constructor maps a temporary folder as drive C with its "data" folder current. It makes the
 * scripted front end, or one the caller passes, the session's error handler and the table
 * context's front end. It then registers the ui, table and message routines and declares the
 * public variables they read. A test writes tables with WriteMessageTable or WriteTable, opens
 * them with Open, queues dialog answers with Queue, runs routines through Call and reads the
 * transcript with Take, which empties it.
 */
#include "message_fixture.h"

#include <filesystem>

#include "platform/gui/answers.h"
#include "shell/messages/procedures.h"
#include "table_source.h"
#include "table_writer.h"
#include "tables/procedures.h"
#include "ui/procedures.h"

namespace qv::shell::testing {

// Members are built in declaration order, so out_ exists before gui_ is given its address; the
// frozen clock keeps date- and time-dependent output the same on every run.
MessageTest::MessageTest(bool printer_present, gui::Gui* front_end)
    : gui_(gui::GuiOptions{}, gui::ScriptOptions{&out_, printer_present, nullptr}),
      env_(fs::NewHostEnv()),
      session_(rt::Clock::Frozen(rt::Date::FromYmd(2026, 3, 4), 10 * 3600)) {
  // The data folder is created before the drive map names it as the current directory of C.
  std::filesystem::create_directories(dir_.Sub("data"));
  fs::DriveMap map;
  map.roots['C'] = dir_.path();
  map.current = 'C';
  map.current_dir = "data";
  fs_ = std::make_unique<fs::WinFs>(*env_, map);
  gui_.SetNotesInstant(true);
  // A passed front end receives the routines' dialogs and errors, but Queue and Take still act on
  // gui_, so with another front end they see only gui_'s answers and transcript.
  gui::Gui& gui = front_end != nullptr ? *front_end : gui_;
  session_.SetErrorHandler(&gui);
  ctx_ = std::make_unique<tables::Context>(session_, *fs_, gui);
  ui::RegisterUiProcedures(session_.procedures(), gui);
  tables::RegisterTableProcedures(*ctx_);
  RegisterMessageProcedures(*ctx_);
  // What start-up creates, as far as these routines read it.
  session_.DeclarePublic("XXCO") = rt::Value("");
  session_.DeclarePublic("XXVCO") = rt::Value("");
  session_.DeclarePublic("XXVTERMNO") = rt::Value("1");
  session_.DeclarePublic("XXVMLTUSR") = rt::Value("");
  session_.DeclarePublic("XXVDEAD") = rt::Value::Int(1);
  session_.DeclarePublic("DEBUGGER") = rt::Value(true);
  // Declared with no value, which the routines read as false.
  for (const char* name : {"XCANCEL", "OCONTINUE", "OCONTGET", "OKANCEL", "OWNDMAIN"}) {
    session_.DeclarePublic(name);  // false
  }
}

void MessageTest::Queue(const char* answer) {
  // The answer text must be one ParseAnswer accepts, such as "yes", "button 103" or "value 12".
  gui_.answers().Push(gui::ParseAnswer(answer).value());
}

rt::Value MessageTest::Call(std::string_view name, std::initializer_list<rt::Value> args) {
  return rt::Call(session_, name, args);
}

std::vector<std::string> MessageTest::Take() {
  // Splits the transcript at newlines and then clears out_, so the next Take returns only later
  // events; an empty transcript gives an empty vector.
  std::vector<std::string> lines;
  std::istringstream in(out_.str());
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  out_.str("");
  return lines;
}

void MessageTest::WriteMessageTable() {
  // ASSERT_ in a void helper returns only from the helper, so the calling test goes on after a
  // failure here.
  const std::string text = qv::testing::ReadHostFile(QV_MEDIA_DIR "/cd/message.tbl");
  ASSERT_FALSE(text.empty());
  Result<media::TableSource> source = media::ParseTableSource(text, "cd/message.tbl");
  ASSERT_TRUE(source.ok()) << source.status().ToString();
  ASSERT_TRUE(
      media::WriteTable(*env_, *source, DataFile("message.dbf"), rt::Date::FromYmd(2026, 1, 1))
          .ok());
}

void MessageTest::WriteTable(const std::string& name, const std::string& source_text) {
  // The source name "test/<name>.tbl" is passed along with the text, and a parse failure prints
  // the status text.
  Result<media::TableSource> source = media::ParseTableSource(source_text, "test/" + name + ".tbl");
  ASSERT_TRUE(source.ok()) << source.status().ToString();
  ASSERT_TRUE(
      media::WriteTable(*env_, *source, DataFile(name + ".dbf"), rt::Date::FromYmd(2026, 1, 1))
          .ok());
}

void MessageTest::Open(const std::string& name) {
  rdd::UseArgs use;
  use.file = name;
  use.new_area = true;
  ASSERT_TRUE(ws().Use(use).ok()) << name;
}

// Joins the fields with tabs and puts none before the first, so Line({"A", "B"}) is "A\tB" and a
// single field comes back unchanged.
std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  return line;
}

}  // namespace qv::shell::testing
