/*
 * Parses and checks Windows-style paths and names for the file layer. ParseWinPath splits a path
 * into drive letter, rootedness and components, trims trailing blanks and dots, and rejects
 * forbidden characters. JoinParts then resolves "." and ".." against a base list of components.
 * NameFault judges one name before it is created. EqualsNoCase and LessNoCase give the ASCII
 * case-insensitive comparison and order used to match and sort names.
 */
#include "platform/fs/win_path.h"

#include <algorithm>

namespace qv::fs {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < 32 || c == '<' || c == '>' || c == ':' || c == '"' ||
         c == '|';
}

}  // namespace

Result<WinPath> ParseWinPath(std::string_view path) {
  WinPath out;
  std::string_view rest = path;
  // A drive is recognised only by a colon at index 1; "1:x" is rejected, and a colon anywhere else
  // reaches IsForbidden.
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = UpperAscii(rest[0]);
    if (letter < 'A' || letter > 'Z') {
      return Status::InvalidArgument("path: bad drive in \"" + std::string(path) + "\"");
    }
    out.drive = letter;
    rest.remove_prefix(2);
  }
  out.rooted = !rest.empty() && IsSeparator(rest[0]);
  size_t pos = 0;
  // Running pos up to rest.size() inclusive reads the component after the last separator. Empty
  // components from doubled, leading or trailing separators are dropped, so "\a\\b\" gives the
  // parts "a" and "b".
  while (pos <= rest.size()) {
    size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string part(rest.substr(pos, end - pos));
    // "." and ".." keep their dots. "a. " becomes "a", and "..." trims to empty and disappears.
    if (part != "." && part != "..") {
      while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.pop_back();
    }
    // The check runs after trimming. "?" and "*" are not in IsForbidden, so they pass.
    if (std::any_of(part.begin(), part.end(), IsForbidden)) {
      return Status::InvalidArgument("path: character not allowed in \"" + std::string(path) +
                                     "\"");
    }
    if (!part.empty()) out.parts.push_back(std::move(part));
    pos = end + 1;
  }
  return out;
}

Result<std::vector<std::string>> JoinParts(std::vector<std::string> base,
                                           const std::vector<std::string>& rel) {
  for (const std::string& part : rel) {
    if (part == ".") continue;
    if (part == "..") {
      // Example: base {"x"} with rel {"..", ".."} pops "x" on the first "..", then fails on the
      // second.
      if (base.empty()) return Status::InvalidArgument("path: \"..\" leaves the drive's root");
      base.pop_back();
      continue;
    }
    base.push_back(part);
  }
  return base;
}

std::optional<std::string> NameFault(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32) return std::string("a control character");
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      return std::string("the character ") + c;
    }
  }
  // This check runs after the character scan, so a name with both faults reports the character.
  if (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
    return std::string("a name ending in a dot or blank");
  }
  // A device name stays one with any extension: "con.txt" opens the console.
  const std::string_view base = name.substr(0, name.find('.'));
  const auto is = [&base](std::string_view device) { return EqualsNoCase(base, device); };
  // Only digits 1 to 9 count, so "COM0" and "COM10" are ordinary names.
  const bool numbered =
      base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
      (EqualsNoCase(base.substr(0, 3), "COM") || EqualsNoCase(base.substr(0, 3), "LPT"));
  if (is("CON") || is("PRN") || is("AUX") || is("NUL") || numbered) {
    return std::string(base) + " is the name of a device";
  }
  return std::nullopt;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// Upper-cased bytes compare as unsigned, so bytes above 127 sort after ASCII.
bool LessNoCase(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(UpperAscii(a[i]));
    unsigned char y = static_cast<unsigned char>(UpperAscii(b[i]));
    if (x != y) return x < y;
  }
  // A proper prefix sorts first. Names equal apart from case fall back to a raw byte comparison,
  // so "ABC" sorts before "abc" and the order is total.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace qv::fs
