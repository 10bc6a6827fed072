/*
 * Builds and queries nested menus and places windows on a work area. MenuBuilder takes Begin, Add,
 * Separator and End in the order a menu is declared. The first Begin opens the top level, and each
 * later Begin opens the submenu of the last item added at the current level. Finish returns the
 * tree only when the calls paired up. PlainCaption, SplitMenuPath and FindMenuItem find a leaf
 * from a path of shown captions such as "File > Open". AddAccelerators marks a free letter in
 * every caption that has none.
 */
#include "platform/gui/main_window.h"

#include <cctype>

#include "platform/runtime/text.h"

namespace qv::gui {

void MenuBuilder::Begin() {
  if (!begun_) {
    begun_ = true;
    open_.push_back(&root_);
    return;
  }
  // A nested Begin with no open level, or no item at that level to hang a submenu on, only sets
  // broken_. The fault surfaces later from Finish.
  if (open_.empty() || open_.back()->empty()) {
    broken_ = true;
    return;
  }
  // Later Adds go into the items of the last item at the enclosing level, until the matching End.
  open_.push_back(&open_.back()->back().items);
}

void MenuBuilder::Add(std::string caption, std::string message, std::function<void()> action) {
  if (open_.empty()) {
    broken_ = true;
    return;
  }
  open_.back()->push_back(
      MenuItem{std::move(caption), std::move(message), std::move(action), false, {}});
}

void MenuBuilder::Separator() {
  if (open_.empty()) {
    broken_ = true;
    return;
  }
  MenuItem sep;
  sep.separator = true;
  open_.back()->push_back(std::move(sep));
}

void MenuBuilder::End() {
  if (open_.empty()) {
    broken_ = true;
    return;
  }
  open_.pop_back();
}

// Finish needs at least one Begin, every level closed by End, and no misuse along the way. The
// tree is moved out.
Result<std::vector<MenuItem>> MenuBuilder::Finish() {
  if (broken_ || !begun_ || !open_.empty()) {
    return Status::InvalidArgument("menu begin/end calls do not pair up");
  }
  return std::move(root_);
}

// Example: "&File" gives "File" and "A&&B" gives "A&B". A trailing "&" is kept. The result is
// trimmed, so it matches the trimmed parts from SplitMenuPath.
std::string PlainCaption(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    out.push_back(caption[i]);
    if (caption[i] == '&') ++i;  // "&&" is a literal ampersand
  }
  return std::string(rt::AllTrim(out));
}

// Each caption is matched case-insensitively against the plain captions of one level, and the
// search descends into the item it found. Only a leaf is returned, so naming a submenu itself or
// passing no captions gives nullptr.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& menu,
                             const std::vector<std::string>& captions) {
  const std::vector<MenuItem>* level = &menu;
  const MenuItem* found = nullptr;
  for (const std::string& caption : captions) {
    found = nullptr;
    for (const MenuItem& item : *level) {
      if (!item.separator && rt::EqualsNoCase(PlainCaption(item.caption), caption)) {
        found = &item;
        break;
      }
    }
    if (found == nullptr) return nullptr;
    level = &found->items;
  }
  if (found == nullptr || !found->items.empty()) return nullptr;
  return found;
}

// "File > Save As" gives {"File", "Save As"}. A path with no '>' gives one part, and an empty path
// gives {""}.
std::vector<std::string> SplitMenuPath(std::string_view path) {
  std::vector<std::string> out;
  while (true) {
    const size_t gt = path.find('>');
    out.emplace_back(rt::AllTrim(path.substr(0, gt)));
    if (gt == std::string_view::npos) break;
    path.remove_prefix(gt + 1);
  }
  return out;
}

// Centres on the area, then raises the top edge to the area's top. Example: height 500 on an area
// at y 0 with height 400 gives y -50, which becomes 0.
Rect PlaceOnWorkArea(int width, int height, const Rect& work_area) {
  Rect placed{work_area.x + (work_area.width - width) / 2,
              work_area.y + (work_area.height - height) / 2, width, height};
  if (placed.y < work_area.y) placed.y = work_area.y;
  return placed;
}

char AcceleratorOf(std::string_view caption) {
  // The loop stops one short of the end, so a trailing "&" marks nothing. A return of 0 means no
  // mark.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&')
      return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    ++i;  // "&&" is a literal ampersand
  }
  return 0;
}

namespace {

bool Marks(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The position of the letter to mark in caption, npos when all are taken.
size_t FreeLetter(std::string_view caption, const std::string& taken) {
  const auto free = [&](size_t i) {
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
    return Marks(caption[i]) && taken.find(up) == std::string::npos;
  };
  for (size_t i = 0; i < caption.size(); ++i) {
    const bool word_start = i == 0 || caption[i - 1] == ' ';
    if (word_start && free(i)) return i;
  }
  for (size_t i = 0; i < caption.size(); ++i) {
    if (free(i)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Marks already present at this level are collected first, so new marks avoid them. Each submenu
// gets its own set through recursion. Example: "&File" and "Find" leave "Find" as "F&ind".
void AddAccelerators(std::vector<MenuItem>& menu) {
  std::string taken;
  for (const MenuItem& item : menu) {
    if (const char key = AcceleratorOf(item.caption)) taken.push_back(key);
  }
  for (MenuItem& item : menu) {
    AddAccelerators(item.items);
    if (item.separator || AcceleratorOf(item.caption) != 0) continue;
    // Leading blanks are not part of what is shown; marks go after them.
    const size_t start = item.caption.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const size_t at = FreeLetter(std::string_view(item.caption).substr(start), taken);
    if (at == std::string_view::npos) continue;
    item.caption.insert(start + at, "&");
    // The character recorded is the one just after the inserted "&", upper-cased to match
    // AcceleratorOf.
    taken.push_back(
        static_cast<char>(std::toupper(static_cast<unsigned char>(item.caption[start + at + 1]))));
  }
}

}  // namespace qv::gui
