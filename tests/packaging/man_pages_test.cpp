// The manual pages cannot drift from the programs: every option, verb,
// script line and answer the installed programs list in their --help is
// in their installed page.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "installed_tree.h"

namespace qv::packaging {
namespace {

bool WordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The run of a-z at text[pos] ("" when none).
std::string LowerWordAt(const std::string& text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') ++end;
  return text.substr(pos, end - pos);
}

// The page as man shows its words: roff's "\-" is "-", "\e" a backslash,
// font changes ("\fB") go.
std::string PageText(const InstalledTree& tree, const std::string& page) {
  const RunResult run =
      tree.Run("gzip -dc '" + tree.Path("usr/share/man/man1/" + page + ".gz") + "'");
  EXPECT_EQ(run.code, 0) << run.err;
  const std::string& roff = run.out;
  std::string text;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size()) {
      const char next = roff[i + 1];
      if (next == '-' || next == 'e') {
        text += next == '-' ? '-' : '\\';
        ++i;
        continue;
      }
      if (next == 'f' && i + 2 < roff.size()) {
        i += 2;
        continue;
      }
    }
    text += roff[i];
  }
  return text;
}

// Every "--option" in text.
std::set<std::string> Options(const std::string& text) {
  std::set<std::string> found;
  for (size_t pos = text.find("--"); pos != std::string::npos; pos = text.find("--", pos + 2)) {
    size_t end = pos + 2;
    while (end < text.size() && WordChar(text[end])) ++end;
    if (end > pos + 2) found.insert(text.substr(pos, end - pos));
  }
  return found;
}

// The first word of each line indented by exactly two blanks in the
// section that starts with heading (up to the next empty line).
std::set<std::string> Words(const std::string& text, const std::string& heading) {
  std::set<std::string> found;
  std::istringstream in(text.substr(text.find(heading) + heading.size()));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) {
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] >= 'a' && line[2] <= 'z') {
      found.insert(LowerWordAt(line, 2));
    }
  }
  return found;
}

// word stands in page as a whole word.
bool InPage(const std::string& page, const std::string& word) {
  for (size_t pos = page.find(word); pos != std::string::npos; pos = page.find(word, pos + 1)) {
    const size_t end = pos + word.size();
    if ((pos == 0 || !WordChar(page[pos - 1])) && (end == page.size() || !WordChar(page[end]))) {
      return true;
    }
  }
  return false;
}

TEST(ManPages, EveryOptionVerbAndScriptLineOfTheHelpIsInThePage) {
  const InstalledTree& tree = InstalledTree::Get();
  ASSERT_EQ(tree.error(), "");
  struct Program {
    std::string name;
    std::string section;  // where --help lists its words ("" : options only)
  };
  for (const Program& program :
       {Program{"quorvanta-setup", "Script lines"}, Program{"xbtool", "Verbs:"}}) {
    const RunResult help = tree.Run("'" + tree.Path("usr/bin/" + program.name) + "' --help");
    ASSERT_EQ(help.code, 0) << program.name << help.err;
    const std::string page = PageText(tree, program.name + ".1");
    std::set<std::string> words = Options(help.out);
    for (const std::string& word : Words(help.out, program.section)) words.insert(word);
    ASSERT_GT(words.size(), 5u) << program.name << ": --help lists too little:\n" << help.out;
    for (const std::string& word : words) {
      EXPECT_TRUE(InPage(page, word)) << program.name << ".1 lacks " << word;
    }
  }
}

TEST(ManPages, EveryAnswerOfTheHelpIsInThePage) {
  const InstalledTree& tree = InstalledTree::Get();
  ASSERT_EQ(tree.error(), "");
  const RunResult help = tree.Run("'" + tree.Path("usr/bin/quorvanta-setup") + "' --help");
  const std::string page = PageText(tree, "quorvanta-setup.1");
  // "answer WORD [TEXT]  queue an answer ...: yes, no, ok, ..., quit" up to
  // the next script line; each item's first word is an answer.
  const size_t from = help.out.find(':', help.out.find("answer WORD"));
  const size_t to = help.out.find("\n  set ", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::istringstream items(help.out.substr(from + 1, to - from - 1));
  std::string item;
  std::set<std::string> answers;
  while (std::getline(items, item, ',')) {
    const size_t first = item.find_first_not_of(" \n");
    const std::string answer = first == std::string::npos ? "" : LowerWordAt(item, first);
    if (!answer.empty()) answers.insert(answer);
  }
  EXPECT_TRUE(answers.count("quit") && answers.count("yes")) << help.out;
  for (const std::string& answer : answers) {
    EXPECT_TRUE(InPage(page, answer)) << "quorvanta-setup.1 lacks the answer " << answer;
  }
}

}  // namespace
}  // namespace qv::packaging
