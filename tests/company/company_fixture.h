// A data folder for company tests: the installation media built from media/
// into a temporary drive D, its product folder "D:\QUORVA~1" current (it
// holds the file dictionary and every template), drive C a prepared
// Windows drive, a session with start-up's variables and every routine of
// the program registered, run through the headless front end (or a front
// end the test gives). Helpers read and fill tables by host path.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/win_fs.h"
#include "platform/gui/script/script_gui.h"
#include "platform/rdd/dbf_format.h"
#include "platform/runtime/session.h"
#include "tables/context.h"
#include "testing/testing.h"

namespace qv::company::testing {

// One record as read back: deleted flag and fields by name.
struct Record {
  bool deleted = false;
  std::map<std::string, rt::Value> fields;
  std::string Text(const std::string& field) const;
  double Num(const std::string& field) const;
};

class CompanyFixture {
 public:
  // gui: the front end to use; nullptr makes a headless one. media_folder: the
  // folder of media already built (its data folder "QUORVA~1" is used as
  // it is); "" builds the media into a new temporary folder. env: every
  // file goes through it (a crash test's fault-injecting Env); nullptr: the
  // host's.
  explicit CompanyFixture(gui::Gui* gui = nullptr, const std::string& media_folder = "",
                          fs::Env* env = nullptr);
  ~CompanyFixture();

  // Host path below the data folder ("7.co/glm.dbf").
  std::string Data(const std::string& rel) const { return data + "/" + rel; }
  rt::Session& session() { return session_; }
  tables::Context& ctx() { return *ctx_; }
  gui::Gui& gui() { return *gui_; }
  gui::ScriptGui& script() { return *script_; }  // REQUIRES: headless

  // Sets ID and XXVDATE and runs MSC.
  void SetUpCompany(const std::string& code, rt::Date working_date);
  // ALLFLAG := mode, then MSB_F.
  void Reindex(const std::string& mode);

  // Transcript lines starting with event + tab (all lines when event is "").
  std::vector<std::string> Lines(const std::string& event = "") const;

  qv::testing::TempDir dir;
  std::string media;  // the media's start folder (drive D)
  std::string data;

 private:
  std::ostringstream transcript_;
  std::unique_ptr<gui::ScriptGui> script_;
  gui::Gui* gui_;
  std::unique_ptr<fs::Env> host_;
  fs::Env* env_;
  std::unique_ptr<fs::WinFs> fs_;
  rt::Session session_;
  std::unique_ptr<tables::Context> ctx_;
};

// Every record of the table at host path, in record order.
std::vector<Record> ReadTable(const std::string& path);
// Appends rows (values by field name) to the table at host path; rows whose
// "*" entry is logical true are deleted afterwards.
void AppendRows(const std::string& path, const std::vector<std::map<std::string, rt::Value>>& rows);
// n generated rows for the table: each character field gets a text made of
// the row number (mixed with a seed so keys are not in record order),
// numbers the row number, dates a day of 2026; every third row deleted
// when delete_some.
void AppendGenerated(const std::string& path, int n, bool delete_some, uint32_t seed = 1);
// Faults rdd::CheckTable finds (the structural bag's tags included); a
// failure to check is one fault.
std::vector<std::string> CheckFaults(const std::string& path);
// Tags of the bag at host path: name and key expression, in order.
std::vector<std::pair<std::string, std::string>> BagTags(const std::string& path);
// Whether the table's header marks a structural bag.
bool HasStructuralBag(const std::string& path);

}  // namespace qv::company::testing
