/*
 * Checks the UI routines as the program calls them by name through a session: that each is
 * registered, that by-reference arguments passed in a span are written back, that MSGGET takes its
 * font from OFONTMS12 when declared, and what the small text helpers return or throw. The
 * fixture's headless front end answers dialogs from queued answers and records transcript lines.
 */
#include "ui/procedures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/runtime/session.h"
#include "ui/colors.h"
#include "ui_fixture.h"

namespace qv::ui {
namespace {

using testing::UiFixture;

class UiProceduresTest : public ::testing::Test {
 protected:
  // The routines are bound to this fixture's front end, so its queued answers drive every call
  // below.
  UiProceduresTest() { RegisterUiProcedures(session.procedures(), f.gui); }
  rt::Value Call(std::string_view name, std::initializer_list<rt::Value> args) {
    return rt::Call(session, name, args);
  }
  UiFixture f;
  rt::Session session;
};

TEST_F(UiProceduresTest, EveryRoutineIsRegistered) {
  for (const char* name : {"MSGGET", "MSGGETCH", "MSGGETSTART", "MSGINFORMATION", "MSGWAIT",
                           "HHCTRL", "LISTSELALL", "Y_N", "T_F", "PROPER", "DOTS"}) {
    EXPECT_TRUE(session.procedures().Contains(name)) << name;
  }
  for (std::string_view name : kColorSchemeNames) {
    // Each colour scheme routine is expected to return an empty string when called with no
    // arguments.
    EXPECT_EQ(Call(name, {}).str(), "") << name;
  }
}

TEST_F(UiProceduresTest, MsgGetWritesTheByReferenceArgument) {
  f.Queue("value 7");
  f.Queue("ok");
  // Passing args as a span lets MSGGET write its third element back, as the program's by-reference
  // argument.
  std::vector<rt::Value> args{rt::Value("Qty"), rt::Value("How many"), rt::Value::Int(1)};
  EXPECT_TRUE(rt::Call(session, "MSGGET", std::span<rt::Value>(args)).logical());
  EXPECT_DOUBLE_EQ(args[2].num(), 7);
  f.Queue("cancel");
  // Cancel returns false and leaves the earlier 7 in place.
  EXPECT_FALSE(rt::Call(session, "MSGGET", std::span<rt::Value>(args)).logical());
  EXPECT_DOUBLE_EQ(args[2].num(), 7);
}

// A headless front end that keeps the font of each dialog it runs.
class FontWatchingGui : public gui::ScriptGui {
 public:
  using ScriptGui::ScriptGui;
  // The font is kept before the dialog runs, so it shows what MSGGET chose for it.
  void RunModal(gui::Dialog& dialog) override {
    fonts.push_back(dialog.font);
    ScriptGui::RunModal(dialog);
  }
  std::vector<gui::Font> fonts;
};

TEST(UiProceduresFontTest, MsgGetUsesTheEntryFontVariable) {
  std::ostringstream out;
  FontWatchingGui gui(gui::GuiOptions{}, gui::ScriptOptions{&out, true, nullptr});
  RegisterEntryTemplates(gui.templates());
  rt::Session session;
  RegisterUiProcedures(session.procedures(), gui);
  std::vector<rt::Value> args{rt::Value("T"), rt::Value(), rt::Value("abc")};
  EXPECT_TRUE(rt::Call(session, "MSGGET", std::span<rt::Value>(args)).logical());
  const gui::Font entry{"Arial", 0, -16, false};
  // Declaring OFONTMS12 as a font object makes the second MSGGET use that font instead of
  // EntryFont.
  session.DeclarePublic("OFONTMS12") = rt::Value(std::make_shared<gui::FontObject>(entry));
  EXPECT_TRUE(rt::Call(session, "MSGGET", std::span<rt::Value>(args)).logical());
  ASSERT_EQ(gui.fonts.size(), 2u);
  EXPECT_EQ(gui.fonts[0], EntryFont()) << "without the variable";
  EXPECT_EQ(gui.fonts[1], entry);
}

TEST_F(UiProceduresTest, ListSelAllFlipsItsByReferenceFlag) {
  auto dialog = f.gui.NewDialog("DX").value();
  dialog->Find(101)->items = {"a", "b"};
  rt::Value list(std::make_shared<gui::ControlHandle>(dialog, 101));
  std::vector<rt::Value> args{list, rt::Value::Array({rt::Value("a"), rt::Value("b")}),
                              rt::Value()};
  rt::Call(session, "LISTSELALL", std::span<rt::Value>(args));  // NIL flag counts as true
  // The first call selects both items, 1 and 2, and turns the flag false; the second clears the
  // selection and turns it true.
  EXPECT_FALSE(args[2].logical());
  EXPECT_EQ(dialog->Find(101)->Selections(), (std::vector<int>{1, 2}));
  rt::Call(session, "LISTSELALL", std::span<rt::Value>(args));
  EXPECT_TRUE(args[2].logical());
  EXPECT_TRUE(dialog->Find(101)->Selections().empty());
}

TEST_F(UiProceduresTest, TextHelpersByName) {
  EXPECT_EQ(Call("Y_N", {rt::Value(true)}).str(), "Y");
  EXPECT_TRUE(Call("T_F", {rt::Value("Yes")}).logical());
  // "Yes" counts as true, but the number 1 does not.
  EXPECT_FALSE(Call("T_F", {rt::Value::Int(1)}).logical());
  // PROPER capitalises each word, and "nw" comes out as "NW".
  EXPECT_EQ(Call("PROPER", {rt::Value("main st nw")}).str(), "Main St NW");
  EXPECT_EQ(Call("DOTS", {rt::Value("A B")}).str(), "A.B");
}

TEST_F(UiProceduresTest, YNOfANonLogicalIsAnArgumentError) {
  try {
    Call("Y_N", {rt::Value("Y")});
    FAIL() << "expected a run-time error";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.info().description, "Argument error");
    EXPECT_EQ(e.info().operation, "Y_N");
  }
}

TEST_F(UiProceduresTest, MsgWaitAndMsgInformationByName) {
  EXPECT_TRUE(Call("MSGWAIT", {}).IsNil());
  EXPECT_TRUE(Call("MSGINFORMATION", {rt::Value("hi")}).logical());
  // MSGWAIT leaves a two-second NOTE and returns NIL; MSGINFORMATION shows an information message
  // and returns true.
  EXPECT_EQ(f.Lines(), (std::vector<std::string>{"NOTE\tWAIT!\tWaiting for 2 seconds.\t2",
                                                 "MESSAGE\tinformation\tInformation\thi"}));
}

}  // namespace
}  // namespace qv::ui
