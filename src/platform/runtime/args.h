// Reading a routine's positional arguments beyond ArgAt (procedures.h).
#pragma once

#include <span>
#include <string>

#include "platform/runtime/procedures.h"

namespace qv::rt {

// Positional argument i when it holds text, else "".
inline std::string TextArgAt(std::span<const Value> args, size_t i) {
  const Value& v = ArgAt(args, i);
  return v.IsString() ? v.str() : std::string();
}

}  // namespace qv::rt
