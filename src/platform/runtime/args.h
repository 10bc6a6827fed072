// Reading a routine's positional arguments beyond ArgAt (procedures.h).
#pragma once

#include <span>
#include <string>
#include <utility>

#include "platform/runtime/procedures.h"

namespace qv::rt {

// Positional argument i when it holds text, else fallback.
inline std::string TextArgAt(std::span<const Value> args, size_t i, std::string fallback = {}) {
  const Value& v = ArgAt(args, i);
  return v.IsString() ? v.str() : std::move(fallback);
}

}  // namespace qv::rt
