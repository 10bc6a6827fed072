// A workstation for the printing and dictionary routines: the message
// routine's workstation (tests/shell/messages) whose data folder holds the
// product folder of the built media (filedict, datadict, DATAPREV, prrep1,
// the message table and the tables they describe), with the printing
// routines registered and start-up's fonts created.
#pragma once

#include <string>
#include <vector>

#include "message_fixture.h"

namespace qv::print::testing {

using shell::testing::Line;

class PrintTest : public shell::testing::MessageTest {
 protected:
  explicit PrintTest(bool printer_present = true, gui::Gui* front_end = nullptr);

  rt::Session& session() { return session_; }
  rt::Value Call(std::string_view name, std::initializer_list<rt::Value> args = {}) {
    return MessageTest::Call(name, args);
  }

  // Of lines, those of event, without the event's name.
  static std::vector<std::string> Events(const std::vector<std::string>& lines,
                                         const std::string& event);
  // Opens a table of the data folder in a new area under alias (its name
  // when "").
  void Open(const std::string& name, const std::string& alias = "");
  // Names of the files in the data folder, sorted.
  std::vector<std::string> DataFiles() const;
};

// A logical as .T. or .F., NIL as NIL, anything else as "?".
std::string Shown(const rt::Value& v);

}  // namespace qv::print::testing
