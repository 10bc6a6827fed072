/*
 * Tests SETIT, RECLAIM, FILLIT and the utility routines (ERASEFL, the MG family, CHECKIT,
 * CHECKDATA, READIT) against a Workstation on a fresh temporary folder. Each test calls a routine
 * through the workstation's Context or by name through the registry. It then checks the
 * 13-character status string, session publics, the selected work area, the MSG and shell doubles,
 * and the GUI transcript. UtilityTest reuses the same fixture so the utility tests start from the
 * same workstation.
 */
#include "tables/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/runtime/procedures.h"
#include "tables/tables_fixture.h"
#include "tables/usit.h"
#include "tables/utilities.h"

namespace qv::tables {
namespace {

using rt::Value;
using testing::MakeTable;
using testing::Workstation;

class SettingsTest : public ::testing::Test {
 protected:
  // The status string: 13 characters, one slot per setting, with the margin in slots 12 and 13. An
  // unknown SET word leaves it all blanks.
  std::string Status() { return StatusString(w.session()); }

  qv::testing::TempDir dir;
  Workstation w{dir.path()};
};

TEST_F(SettingsTest, SetItRecordsEachCommandAtItsPosition) {
  // Positions are 1-based, so substr starts at position - 1 and reads as many characters as the
  // recorded text. For example, "margin to 5" must leave " 5" in slots 12 and 13, right-aligned in
  // two characters.
  struct Case {
    const char* command;
    size_t position;
    const char* recorded;
  };
  const Case cases[] = {
      {"delimiters on", 1, "1"},    {"  DELIMITERS OFF", 1, "0"}, {"confirm on", 3, "1"},
      {"deleted on", 4, "1"},       {"console off", 7, "0"},      {"intensity on", 8, "1"},
      {"key on", 9, "1"},           {"bell on", 10, "1"},         {"exact on", 11, "1"},
      {"margin to 10", 12, "10"},   {"margin to 5", 12, " 5"},    {"device to printer", 2, "P"},
      {"device to screen", 2, "S"}, {"printer on", 6, "1"},       {"printer to", 6, "0"},
  };
  // All cases share one workstation, so later commands overwrite earlier slots. Leading blanks and
  // upper case ("  DELIMITERS OFF") are accepted.
  for (const Case& c : cases) {
    EXPECT_TRUE(SetIt(w.ctx(), c.command));
    EXPECT_EQ(Status().substr(c.position - 1, std::string(c.recorded).size()), c.recorded)
        << c.command;
  }
  // SETIT reaches three places: the work-area settings (deleted), the session settings (exact),
  // and the NMARGIN public, which holds the last margin, 5.
  EXPECT_TRUE(w.ws().settings().deleted);
  EXPECT_TRUE(w.session().settings().exact);
  EXPECT_EQ(w.session().Find("NMARGIN")->num(), 5);
  EXPECT_EQ(w.ctx().set_flags().margin, 0) << "SETIT leaves the runtime margin alone";
  // No shell routine such as ERRMSG was called for any known word.
  EXPECT_TRUE(w.shell_calls().empty());
}

TEST_F(SettingsTest, PrintWordsStartAndDropTheBuffer) {
  // "device to printer" creates the APRINT array and sets PRROW to 0. "printer to" resets APRINT
  // to nil and blanks HEADER1, even though the test set HEADER1 by hand.
  SetIt(w.ctx(), "device to printer");
  ASSERT_NE(w.session().Find("APRINT"), nullptr);
  EXPECT_TRUE(w.session().Find("APRINT")->IsArray());
  EXPECT_EQ(w.session().Find("PRROW")->num(), 0);
  w.session().DeclarePublic("HEADER1") = Value("Title");
  SetIt(w.ctx(), "printer to");
  EXPECT_TRUE(w.session().Find("APRINT")->IsNil());
  EXPECT_EQ(w.session().Find("HEADER1")->str(), "");
}

TEST_F(SettingsTest, UnknownWordIsAnErrorNoteAndStillTrue) {
  // An unknown word calls ERRMSG once, sets MESSAGE, returns true and leaves every status slot
  // blank.
  EXPECT_TRUE(SetIt(w.ctx(), "colour to red"));
  EXPECT_EQ(w.shell_calls(), std::vector<std::string>{"ERRMSG"});
  EXPECT_EQ(w.session().Find("MESSAGE")->str(), "Setit ERROR");
  EXPECT_EQ(Status(), std::string(13, ' '));
}

TEST_F(SettingsTest, OrderWordSetsTheControllingOrder) {
  MakeTable(w, "cust", {{"CODE", 'C', 4}}, {{Value("B")}, {Value("A")}});
  // cust gets an order bag keyed on CODE and is opened with that bag. "order to 0" removes the
  // controlling order and "order to 1" restores one.
  testing::MakeBag(w, "cust", "cust", "CODE");
  ASSERT_TRUE(Usit(w.ctx(), "cust", Value(), {Value("cust")}));
  SetIt(w.ctx(), "order to 0");
  EXPECT_EQ(w.ws().Area()->order(), nullptr);
  SetIt(w.ctx(), "order to 1");
  EXPECT_NE(w.ws().Area()->order(), nullptr);
}

TEST_F(SettingsTest, ReclaimAppliesASavedString) {
  // The slots follow SETIT's layout: 1 delimiters '1', 3 confirm '1', 4 deleted '1', 6 printer
  // '1', 7 console ' ', 8 intensity '0', 10 bell '1', 11 exact '1', 12–13 margin " 7" giving 7.
  EXPECT_TRUE(Reclaim(w.ctx(), "1S11 1 0011 7"));
  const SetFlags& f = w.ctx().set_flags();
  EXPECT_TRUE(f.delimiters);
  EXPECT_TRUE(f.confirm);
  EXPECT_TRUE(w.ws().settings().deleted);
  EXPECT_TRUE(f.printer);
  EXPECT_TRUE(f.console) << "blank position 7 switches the console on";
  EXPECT_FALSE(f.intensity);
  EXPECT_TRUE(f.bell);
  EXPECT_TRUE(w.session().settings().exact);
  EXPECT_EQ(f.margin, 7);
  // XXVSTATUS keeps the string exactly as given.
  EXPECT_EQ(w.session().Find("XXVSTATUS")->str(), "1S11 1 0011 7");
  // Here slot 7 is '0' rather than blank, so the console goes off.
  Reclaim(w.ctx(), "0S00 0001000 0");
  EXPECT_FALSE(w.ctx().set_flags().console);
}

TEST(FillItTest, PadsOrCuts) {
  // FillIt pads with blanks or cuts to the width. Width 0 or less gives "", as -1 shows.
  EXPECT_EQ(FillIt("ABC", 5), "ABC  ");
  EXPECT_EQ(FillIt("ABC", 2), "AB");
  EXPECT_EQ(FillIt("", 3), "   ");
  EXPECT_EQ(FillIt("ABC", -1), "");
}

class UtilityTest : public SettingsTest {};

TEST_F(UtilityTest, EraseFlErasesMatchesInThePatternsFolder) {
  // The workstation's current folder is data, so patterns resolve from there. "1.co\\*.tmp" erases
  // only inside 1.co and leaves data/c.tmp and the .dbf. Then "*.tmp" erases in data.
  for (const char* f : {"data/1.co/a.tmp", "data/1.co/b.tmp", "data/c.tmp", "data/1.co/keep.dbf"}) {
    qv::testing::WriteHostFile(w.Host(f), "x");
  }
  EraseFl(w.ctx(), "1.co\\*.tmp");
  EXPECT_FALSE(std::filesystem::exists(w.Host("data/1.co/a.tmp")));
  EXPECT_FALSE(std::filesystem::exists(w.Host("data/1.co/b.tmp")));
  EXPECT_TRUE(std::filesystem::exists(w.Host("data/c.tmp")));
  EXPECT_TRUE(std::filesystem::exists(w.Host("data/1.co/keep.dbf")));
  EraseFl(w.ctx(), "*.tmp");
  EXPECT_FALSE(std::filesystem::exists(w.Host("data/c.tmp")));
  // A pattern that matches nothing is called only to show it does not stop the test.
  EraseFl(w.ctx(), "*.nothing");
}

// The notes go to the message bar and the note log, never to a box that
// waits for a click, unless QUORVANTA_NOTES=boxes asks for the boxes.
TEST_F(UtilityTest, DiagnosticNotes) {
  MakeTable(w, "cust", {{"CODE", 'C', 4}}, {{Value("B")}, {Value("A")}});
  ASSERT_TRUE(Usit(w.ctx(), "cust"));
  std::vector<std::string> logged;
  w.ctx().set_note_log([&](std::string_view note) { logged.emplace_back(note); });
  // In order, these are MG of plain text (blanks shown as dots), MG of a leading-dot expression
  // (evaluated, so 'a'+'b' becomes "ab"), MG of a number, MG of nothing inside two frames, then
  // MALIAS, MGALIAS and MGD.
  const std::vector<std::string> expected = {"look.here.now",
                                             "Debug...ab",
                                             "42",
                                             "Debug...Called from MSB_F  345 MSC   12",
                                             "CUST Record:          1",
                                             "look.at.CUST",
                                             "look at CUST"};
  // Runs the same seven calls twice, once in default mode and once in box mode, so both
  // transcripts can be checked against one list.
  const auto show_all = [&] {
    Mg(w.ctx(), Value("look here now"));
    Mg(w.ctx(), Value(".'a'+'b'"));
    Mg(w.ctx(), Value(rt::Number{42, 10, 0}));
    {
      rt::FrameGuard outer(w.session(), "MSC", 12);
      // The inner frame is the newer one and is listed first in the "Called from" note, each with
      // its line number.
      rt::FrameGuard inner(w.session(), "MSB_F", 345);
      Mg(w.ctx(), Value());
    }
    MAlias(w.ctx());
    MgAlias(w.ctx());
    MgD(w.ctx());
  };

  show_all();
  // By default no MESSAGE box appears. Each note becomes a STATUS line, and the note log receives
  // the same texts in the same order.
  EXPECT_TRUE(w.Transcript("MESSAGE").empty());
  const auto bar = w.Transcript("STATUS");
  ASSERT_EQ(bar.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(bar[i], "STATUS\t" + expected[i]);
  EXPECT_EQ(logged, expected);
  EXPECT_EQ(w.ws().Alias(), "CUST");

  logged.clear();
  ::setenv("QUORVANTA_NOTES", "boxes", 1);
  show_all();
  ::unsetenv("QUORVANTA_NOTES");
  // With the environment variable set, every note becomes a MESSAGE box holding the text after a
  // tab, and nothing reaches the note log.
  const auto boxes = w.Transcript("MESSAGE");
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(boxes[i].find("\t" + expected[i]), std::string::npos) << boxes[i];
  }
  EXPECT_TRUE(logged.empty());

  // An evaluated expression that selects another area leaves none selected.
  Mg(w.ctx(), Value(".DBSELECTAREA(0)"));
  // After evaluating the expression, MG restores the area, so CUST is still selected.
  EXPECT_EQ(w.ws().Alias(), "CUST");
}

TEST_F(UtilityTest, ChecksShowTheirNotesOnlyWhenFalse) {
  // A true check adds no note. A false CheckIt writes one NOTE with "Alert", the text and its
  // number. CheckData evaluates its expression text and, when false, calls MSG with number 208.
  EXPECT_TRUE(CheckIt(w.ctx(), Value(true), "fine").logical());
  EXPECT_FALSE(CheckIt(w.ctx(), Value(false), "Out of range", 3).logical());
  ASSERT_EQ(w.Transcript("NOTE").size(), 1u);
  EXPECT_EQ(w.Transcript("NOTE")[0], "NOTE\tAlert\tOut of range\t3");

  EXPECT_TRUE(CheckData(w.ctx(), "1 < 2", "never").logical());
  EXPECT_FALSE(CheckData(w.ctx(), "1 > 2", "Total too small").logical());
  ASSERT_EQ(w.msgs().size(), 1u);
  EXPECT_EQ(w.msgs()[0].number, 208);
  EXPECT_EQ(w.msgs()[0].text, "Total too small");
}

TEST_F(UtilityTest, ReadItKeepsTheProcessNumberInStep) {
  // The readit row pairs the SALE dialog with PREPROCESS S100 and PROCESS S199. The queued "ok"
  // answer closes the dialog without interaction.
  MakeTable(w, "1.co\\readit",
            {{"RD_DIALOG", 'C', 10}, {"PREPROCESS", 'C', 4}, {"PROCESS", 'C', 4}},
            {{Value("SALE"), Value("S100"), Value("S199")}});
  MakeTable(w, "cust", {{"CODE", 'C', 4}});
  ASSERT_TRUE(Usit(w.ctx(), "cust"));
  w.session().DeclarePublic("PROCESSNO") = Value("none");
  Result<std::shared_ptr<gui::Dialog>> made = w.gui().NewDialog("MSGGET1");
  ASSERT_TRUE(made.ok());
  std::string seen;
  (*made)->on_init = [&](gui::Dialog&) { seen = w.session().Find("PROCESSNO")->str(); };
  w.gui().answers().Push(gui::ParseAnswer("ok").value());
  EXPECT_TRUE(ReadIt(w.ctx(), Value(rt::ObjectRef(*made)), 1, false, Value(), Value()));
  // PROCESSNO holds the PREPROCESS value while the dialog starts and the PROCESS value afterwards.
  // The selected work area is unchanged.
  EXPECT_EQ(seen, "S100");
  EXPECT_EQ(w.session().Find("PROCESSNO")->str(), "S199");
  EXPECT_EQ(w.ws().Alias(), "CUST");

  // Reset to a marker so the record-0 call shows whether ReadIt writes PROCESSNO at all.
  w.session().Assign("PROCESSNO", Value("none"));
  w.gui().answers().Push(gui::ParseAnswer("ok").value());
  ReadIt(w.ctx(), Value(rt::ObjectRef(*made)), 0, false, Value(), Value());
  EXPECT_EQ(w.session().Find("PROCESSNO")->str(), "none") << "record 0 reads empty fields";

  // Called by name: an empty third position is no request to centre.
  struct Centring {
    std::vector<Value> args;
    bool centred;
  };
  const Value dialog{rt::ObjectRef(*made)};
  // Only a logical in the third position centres, and false centres too. A missing or nil third
  // argument does not.
  const Centring cases[] = {
      {{dialog, Value::Int(1)}, false},
      {{dialog, Value::Int(1), Value(), Value()}, false},
      {{dialog, Value::Int(1), Value(true)}, true},
      {{dialog, Value::Int(1), Value(false)}, true},
  };
  for (const Centring& c : cases) {
    (*made)->centred = !c.centred;
    w.gui().answers().Push(gui::ParseAnswer("ok").value());
    std::vector<Value> args = c.args;
    // rt::Call takes a span of mutable values, so the const case arguments are copied first.
    EXPECT_TRUE(rt::Call(w.session(), "READIT", std::span<Value>(args)).logical());
    EXPECT_EQ((*made)->centred, c.centred) << c.args.size();
  }
}

}  // namespace
}  // namespace qv::tables
