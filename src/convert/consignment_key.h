// Consignment item keys: the older generation put the consignment prefix in
// front of the item key as "9" + six digits or as "(code)"; the current one
// writes ".code.".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::convert {

// The key with the current prefix, followed by the rest of the old key
// (unpadded: the field pads or cuts it). nullopt when the key stays: it
// already begins with "." or begins with no prefix the older generation
// wrote. "9" + positions 2-7 read as a number (0 without one) written
// without leading zeros; "(" + the code up to the first ")", or, without a
// ")", two full stops in front of the whole old key.
std::optional<std::string> NewConsignmentKey(std::string_view old_key);

}  // namespace qv::convert
