// The message table: every numbered message the program shows evaluates to
// its wording, with the caller's text where the caller passes it (MSG's
// arguments are visible by name while TITLE is evaluated).
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "cell_value.h"
#include "media_sources.h"
#include "platform/runtime/session.h"
#include "platform/xbase/expr.h"
#include "source_text.h"

namespace qv::media {
namespace {

using testing::MediaSources;

// Evaluates record recno's TITLE as MSG does, with EMESSAGE = passed.
std::string MessageText(const TableSource& message, size_t recno, const std::string& passed) {
  // The test expects the table to have a TITLE column holding each message's expression.
  int title = message.FieldIndex("TITLE");
  EXPECT_GE(title, 0);
  // Records are numbered from 1; at() makes a record number past the end throw rather than read
  // out of bounds.
  std::string text(TrimRight(CellOf(message.rows.at(recno - 1), title)));
  // A blank TITLE returns a marker rather than compiling, so a blank record shows up as a readable
  // mismatch.
  if (text.empty()) return "(empty record)";
  rt::Session session;
  // A frame named MSG with NUM, EMESSAGE and ANSWER as privates gives the expression the names it
  // reads while it is evaluated.
  rt::FrameGuard frame(session, "MSG");
  session.DeclarePrivate("NUM", rt::Value::Int(static_cast<int64_t>(recno)));
  session.DeclarePrivate("EMESSAGE", rt::Value(passed));
  session.DeclarePrivate("ANSWER", rt::Value("F"));
  // The about box's text comes from the program, which registers it.
  session.procedures().Register("ABOUTTEXT", [](rt::Session&, std::span<rt::Value>) {
    return rt::Value("Quorvanta setup (about)");
  });
  xb::Host host{session};
  // Compile and evaluation failures return marker strings, so the calling test reports which
  // message went wrong.
  Result<xb::Expr> expr = xb::Expr::Compile(text);
  EXPECT_TRUE(expr.ok()) << recno << ": " << expr.status().ToString();
  if (!expr.ok()) return "(does not compile)";
  rt::Value v = expr->Eval(host);
  EXPECT_TRUE(v.IsString()) << recno;
  return v.IsString() ? v.str() : "(not a string)";
}

TEST(MessageTable, EveryNumberedMessageGivesItsWording) {
  MediaSources media("cd");
  const TableSource* message = media.Table("", "message");
  ASSERT_NE(message, nullptr);
  struct Case {
    size_t number;
    std::string passed;    // what the caller passes as the text argument
    std::string expected;  // what the message shows
  };
  const std::string lock = "Lock on INVEN FAILED...Retry Y/N";
  const std::string excl = "1.co\\inven In use TOTALLY EXCLUSIVELY...RETRY Y/N";
  // Most messages pass the caller's text through unchanged. 196 and 200 show their own wording
  // when given no text, 234 replaces the caller's wording in both cases, and 238 takes its text
  // from ABOUTTEXT.
  const Case cases[] = {
      {193, "Waiting for the year-end closing", "Waiting for the year-end closing"},
      {195, lock, lock},
      {196, "", "Leaving ZENTHOR..."},
      {198, excl, excl},
      {199, "tftemm1 In use TOTALLY EXCLUSIVELY...RETRY Y/N",
       "tftemm1 In use TOTALLY EXCLUSIVELY...RETRY Y/N"},
      {200, "", "You will now restart ZENTHOR..."},
      {208, "Quantity must not be negative", "Quantity must not be negative"},
      {234, "Exit ZENTHOR Now. Y/N", "Exit Quorvanta setup?"},
      {234, "", "Exit Quorvanta setup?"},
      {238, "A nice picture of TEAM ZENTHOR will be shown", "Quorvanta setup (about)"},
      {471, "Copy from: 2  to 1. ", "Copy from: 2  to 1. "},
      {472, "From: 2 append to 1. ", "From: 2 append to 1. "},
      {475, "Warning...inven not reindexed.", "Warning...inven not reindexed."},
      {480, "Printing Structure for Inventory                  ",
       "Printing Structure for Inventory                  "},
  };
  for (const Case& c : cases) {
    // This guard keeps MessageText's at() from throwing on a number beyond the table.
    ASSERT_LE(c.number, message->rows.size());
    EXPECT_EQ(MessageText(*message, c.number, c.passed), c.expected) << "message " << c.number;
  }
}

TEST(MessageTable, OnlyTheNumberedMessagesHaveText) {
  MediaSources media("cd");
  const TableSource* message = media.Table("", "message");
  ASSERT_NE(message, nullptr);
  // These are the message numbers used by the cases above. With 480 records, each record number is
  // also its message number.
  const size_t numbered[] = {193, 195, 196, 198, 199, 200, 208, 234, 238, 471, 472, 475, 480};
  EXPECT_EQ(message->rows.size(), 480u);
  int title = message->FieldIndex("TITLE");
  // Every record must hold text exactly when its number is in the list, so no stray or missing
  // message goes unnoticed.
  for (size_t recno = 1; recno <= message->rows.size(); ++recno) {
    bool is_numbered =
        std::find(std::begin(numbered), std::end(numbered), recno) != std::end(numbered);
    bool has_text = !TrimRight(CellOf(message->rows[recno - 1], title)).empty();
    EXPECT_EQ(has_text, is_numbered) << "record " << recno;
  }
}

// The root copies and the QUORVA~1 copies of message and menuset must match row for row, cell by
// cell.
TEST(MessageTable, TheInstalledFolderHasTheSameTables) {
  MediaSources media("cd");
  for (const char* name : {"message", "menuset"}) {
    const TableSource* start = media.Table("", name);
    const TableSource* installed = media.Table("QUORVA~1", name);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(installed, nullptr);
    ASSERT_EQ(start->rows.size(), installed->rows.size()) << name;
    for (size_t i = 0; i < start->rows.size(); ++i) {
      EXPECT_EQ(start->rows[i].cells, installed->rows[i].cells) << name << " row " << i + 1;
    }
  }
}

}  // namespace
}  // namespace qv::media
