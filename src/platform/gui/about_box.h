// What a front end with a window toolkit adds for the program's about box:
// the toolkit's version, and an information box that shows the program's
// picture beside its text. A front end without a toolkit (the headless
// one) does not implement it: callers ask with AboutBoxOf and fall back to
// a plain information box and "none".
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/gui.h"

namespace qv::gui {

class AboutBox {
 public:
  virtual ~AboutBox() = default;
  // The toolkit's version ("6.4.2").
  virtual std::string ToolkitVersion() const = 0;
  // The information box of the program's about message, with its picture.
  virtual void ShowAbout(std::string_view text) = 0;
};

// gui's about box; nullptr when the front end has none.
inline AboutBox* AboutBoxOf(Gui& gui) { return dynamic_cast<AboutBox*>(&gui); }

// ToolkitVersion of gui's about box; "none" without one.
inline std::string ToolkitVersionOf(Gui& gui) {
  const AboutBox* box = AboutBoxOf(gui);
  return box != nullptr ? box->ToolkitVersion() : "none";
}

}  // namespace qv::gui
