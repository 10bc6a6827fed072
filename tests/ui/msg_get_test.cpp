/*
 * Checks the single-value entry dialog: which of the three entry templates a value's type picks,
 * the measures of those templates, what each way of closing does to the result and to the value,
 * the headless transcript it leaves, and how the prompt label and question band are placed in a
 * dialog. UiFixture supplies a headless front end with queued answers and the transcript lines,
 * and a fresh one is used wherever state must not carry over.
 */
#include "ui/msg_get.h"

#include <gtest/gtest.h>

#include "platform/gui/units.h"
#include "ui_fixture.h"

namespace qv::ui {
namespace {

using testing::UiFixture;

// A nine-character string takes MSGGET1 and an eight-character one MSGGET3, so the boundary lies
// between 8 and 9; numbers take MSGGET2, dates MSGGET3, and logical or NIL values none.
TEST(MsgGetTest, TemplateFollowsTheValueType) {
  struct Case {
    rt::Value value;
    const char* name;
  };
  const Case cases[] = {
      {rt::Value("123456789"), "MSGGET1"},
      {rt::Value("12345678"), "MSGGET3"},
      {rt::Value(""), "MSGGET3"},
      {rt::Value::Int(7), "MSGGET2"},
      {rt::Value(rt::Date::FromYmd(2026, 12, 11)), "MSGGET3"},
      {rt::Value(true), ""},
      {rt::Value(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryTemplateFor(c.value), c.name);
}

TEST(MsgGetTest, EntryTemplatesHoldTheirMeasures) {
  gui::TemplateRegistry registry;
  RegisterEntryTemplates(registry);
  // Lowercase "msgget1" and uppercase "MSGGET2" are both found, so lookups ignore case.
  const gui::DialogTemplate* t = registry.Find("msgget1");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->units, (gui::Rect{0, 0, 301, 59}));
  ASSERT_EQ(t->controls.size(), 3u);
  EXPECT_EQ(t->controls[0].caption, "A&xcept");
  EXPECT_TRUE(t->controls[0].default_button);
  EXPECT_EQ(t->controls[2].units, (gui::Rect{55, 14, 230, 12}));
  EXPECT_EQ(registry.Find("MSGGET2")->controls[1].units, (gui::Rect{63, 29, 50, 14}));
  EXPECT_EQ(registry.Find("MSGGET3")->controls[2].units, (gui::Rect{52, 7, 25, 12}));
}

// Each case gets its own fixture so queued answers and key pulses cannot leak between cases.
TEST(MsgGetTest, OutcomesOfEveryWayOfClosing) {
  struct Case {
    std::vector<const char*> answers;
    bool result;
    const char* value;
  };
  const Case cases[] = {
      {{"value abc", "ok"}, true, "abc      "},
      {{"value abc", "esc"}, true, "abc      "},  // Escape stores the edited value
      {{"value abc", "cancel"}, false, "old value"},
      {{"value abc", "close"}, false, "old value"},
      {{}, true, "old value"},  // unattended: the value unchanged, confirmed
  };
  for (const Case& c : cases) {
    UiFixture f;
    for (const char* a : c.answers) f.Queue(a);
    rt::Value value("old value");
    EXPECT_EQ(MsgGet(f.gui, MsgGetRequest{"Title", "", "", EntryFont()}, value), c.result)
        << c.answers.size();
    EXPECT_EQ(value.str(), c.value);
    EXPECT_FALSE(f.gui.KeyDown(gui::Key::kEscape));  // the pulse was read
  }
}

TEST(MsgGetTest, EnterInTheFieldConfirmsEvenWhenTheCloseBoxEndsIt) {
  UiFixture f;
  // Enter held down while the close box ends the dialog still counts as confirming, so 42 is
  // stored and the call returns true.
  f.gui.keys().Set(gui::Key::kEnter, true);
  f.Queue("value 42");
  f.Queue("close");
  rt::Value value = rt::Value::Int(1);
  EXPECT_TRUE(MsgGet(f.gui, MsgGetRequest{"Qty", "", "", EntryFont()}, value));
  EXPECT_DOUBLE_EQ(value.num(), 42);
}

TEST(MsgGetTest, TranscriptShowsTitleLabelAndValueBeforeAndAfter) {
  UiFixture f;
  f.Queue("value 01/02/27");
  f.Queue("ok");
  rt::Value value(rt::Date::FromYmd(2026, 12, 11));
  EXPECT_TRUE(MsgGet(f.gui, MsgGetRequest{"Enter the date", "Date:", "", EntryFont()}, value));
  EXPECT_EQ(value.date(), rt::Date::FromYmd(1927, 1, 2));  // default window starts 1900
  // FIELD and LABEL lines appear twice, once as the dialog opens and once after it closes, with
  // the field showing the value before and after.
  EXPECT_EQ(f.Lines(), (std::vector<std::string>{
                           "DIALOG\tMSGGET3\tEnter the date", "FIELD\t101\t12/11/26",
                           "LABEL\t0\tDate:", "LABEL\t0\tEnter the date", "ANSWER\tvalue 01/02/27",
                           "ANSWER\tok", "CLOSED\tMSGGET3\tbutton 1", "FIELD\t101\t01/02/27",
                           "LABEL\t0\tDate:", "LABEL\t0\tEnter the date"}));
}

TEST(MsgGetTest, PictureAppliesToTypedText) {
  UiFixture f;
  f.Queue("value ab-12");
  f.Queue("ok");
  // The ten blanks set the width, so the uppercased "AB-12" comes back padded to ten.
  rt::Value value("          ");
  EXPECT_TRUE(MsgGet(f.gui, MsgGetRequest{"Code", "", "@!", EntryFont()}, value));
  EXPECT_EQ(value.str(), "AB-12     ");
}

TEST(MsgGetTest, BlankPromptShowsNoLabelAndOtherTypesShowNothing) {
  UiFixture f;
  rt::Value value("x");
  EXPECT_TRUE(MsgGet(f.gui, MsgGetRequest{"   ", "   ", "", EntryFont()}, value));
  for (const std::string& line : f.Lines()) EXPECT_NE(line.rfind("LABEL", 0), 0u) << line;

  UiFixture g;
  rt::Value logical(true);
  // A logical has no entry template, so MsgGet shows nothing, returns false and leaves the value
  // alone.
  EXPECT_FALSE(MsgGet(g.gui, MsgGetRequest{"T", "", "", EntryFont()}, logical));
  EXPECT_TRUE(logical.logical());
  EXPECT_TRUE(g.Lines().empty());
}

TEST(MsgGetStartTest, LabelSitsAtRowPoint45ColumnOneBeforeTheField) {
  gui::TemplateRegistry registry;
  RegisterEntryTemplates(registry);
  gui::Dialog d(*registry.Find("MSGGET1"));
  MsgGetStart(d, "Name:");
  const gui::Control& label = d.controls().back();
  EXPECT_EQ(label.caption, "Name:");
  EXPECT_EQ(label.rect.x, 6);
  EXPECT_EQ(label.rect.y, 8);
  // The label must end at or before the field with id 101, so it never covers it.
  EXPECT_LE(label.rect.x + label.rect.width, d.Find(101)->rect.x);
  const size_t count = d.controls().size();
  // An empty prompt adds no control.
  MsgGetStart(d, "");
  EXPECT_EQ(d.controls().size(), count);
}

// The question stands above the field as well as in the title bar: its band
// pushes the prompt, the field and the buttons down without overlapping them.
TEST(MsgGetStartTest, TheQuestionGetsABandAboveThePromptAndTheField) {
  gui::TemplateRegistry registry;
  RegisterEntryTemplates(registry);
  // The same layout rules hold for all three templates.
  for (const char* name : {"MSGGET1", "MSGGET2", "MSGGET3"}) {
    SCOPED_TRACE(name);
    gui::Dialog d(*registry.Find(name));
    const gui::Rect field = d.Find(101)->rect;
    const int height = d.rect.height;
    MsgGetStart(d, "Code:");
    ShowQuestion(d, "  Which company do you want to work with?  ");
    const gui::Control& question = d.controls().back();
    EXPECT_EQ(question.caption, "Which company do you want to work with?");
    const int band_end = question.rect.y + question.rect.height;
    // The band is how much the dialog grew; the field must move down by exactly that much and
    // every other control must start below the question.
    const int band = d.rect.height - height;
    EXPECT_GT(band, 0);
    EXPECT_EQ(d.Find(101)->rect.y, field.y + band);
    for (const gui::Control& c : d.controls()) {
      if (&c != &question) {
        EXPECT_GE(c.rect.y, band_end) << c.caption;
      }
    }
    EXPECT_LE(question.rect.x + question.rect.width, d.rect.width);
  }
  gui::Dialog blank(*registry.Find("MSGGET3"));
  const size_t count = blank.controls().size();
  // A blank question adds no control.
  ShowQuestion(blank, "   ");
  EXPECT_EQ(blank.controls().size(), count);
}

TEST(MsgGetChTest, OnlyEnterDownClosesAndClearsTheFlag) {
  UiFixture f;
  gui::Dialog d(gui::Rect{0, 0, 10, 10}, "t");
  bool cancel = true;
  // Without Enter down, MsgGetCh returns true and leaves both the flag and the dialog untouched.
  EXPECT_TRUE(MsgGetCh(f.gui, d, cancel));
  EXPECT_TRUE(cancel);
  EXPECT_FALSE(d.ended());
  f.gui.keys().Set(gui::Key::kEnter, true);
  MsgGetCh(f.gui, d, cancel);
  EXPECT_FALSE(cancel);
  EXPECT_TRUE(d.ended());
}

}  // namespace
}  // namespace qv::ui
