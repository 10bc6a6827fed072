/*
 * Rewrites the two older consignment prefixes into the current ".code." form.
 */
#include "convert/consignment_key.h"

#include "platform/runtime/number.h"
#include "platform/runtime/text.h"

namespace qv::convert {

std::optional<std::string> NewConsignmentKey(std::string_view old_key) {
  if (old_key.empty()) return std::nullopt;
  if (old_key[0] == '9') {
    const rt::Number n = rt::Val(old_key.substr(1, 6));
    const std::string code(rt::AllTrim(rt::Str(n)));
    // For example, "9000123ABC" reads "000123" as 123 and gives ".123.ABC". A key of seven
    // characters or fewer leaves an empty tail.
    return "." + code + "." + std::string(old_key.substr(std::min<size_t>(7, old_key.size())));
  }
  if (old_key[0] == '(') {
    const size_t close = old_key.find(')');
    if (close == std::string_view::npos) return ".." + std::string(old_key);
    // For example, "(AB)X" gives ".AB.X".
    return "." + std::string(old_key.substr(1, close - 1)) + "." +
           std::string(old_key.substr(close + 1));
  }
  return std::nullopt;
}

}  // namespace qv::convert
