// ASCII case as names, paths and index keys use it: only a-z and A-Z
// change, whatever the locale (std::toupper follows it). The one home of
// this mapping; the runtime's text functions build on it.
#pragma once

#include <string>
#include <string_view>

namespace qv::fs {

// Inline: index keys map every byte of every record through these.
inline char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

inline std::string ToLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

}  // namespace qv::fs
