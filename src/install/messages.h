// How the installer talks to the user: MSG with text, no message number.
#pragma once

#include <string>

#include "tables/context.h"

namespace qv::install {

// MSG(0, text, mode): an information box for "F", the progress message for "D".
void Inform(tables::Context& ctx, const std::string& text, const char* mode = "F");
// MSG(0, text, "T", "N"): a question with No as its default; true for Yes.
bool AskNoByDefault(tables::Context& ctx, const std::string& text);
// A session variable's text; "" when it is missing or no string.
std::string TextOf(rt::Session& session, const char* name);

}  // namespace qv::install
