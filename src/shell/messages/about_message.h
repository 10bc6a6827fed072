// The about message: ABOUT shows it, and MSG shows it as the front end's
// about box (the program's picture beside the text) where there is one.
#pragma once

#include <cstdint>

namespace qv::shell {

inline constexpr int64_t kAboutMessage = 238;

}  // namespace qv::shell
