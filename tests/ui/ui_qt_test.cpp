// The prompt and wait dialogs through the windowed front end, offscreen:
// each dialog really opens and is closed by a simulated key or click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "platform/gui/qt/label_fit.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"
#include "ui/msg_get.h"
#include "ui/msg_wait.h"

namespace qv::ui {
namespace {

using gui::testing::SaveScreenshot;
using gui::testing::TestApp;
using gui::testing::WhenModalShown;

class UiQtTest : public ::testing::Test {
 protected:
  // The comma operator evaluates TestApp() and discards its result before QtGui is constructed, so
  // that call always comes first.
  UiQtTest() : gui((TestApp(), gui::GuiOptions{}), gui::QtOptions{}) {
    // The entry templates are registered before any test body runs, since each MsgGet below builds
    // its dialog from them.
    RegisterEntryTemplates(gui.templates());
  }
  gui::QtGui gui;
};

// Matches the whole button text, mnemonic ampersand included, so callers pass "&Cancel" rather
// than "Cancel". Returns nullptr when no button has that text.
QPushButton* ButtonNamed(QWidget* dialog, const char* text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST_F(UiQtTest, MsgGetTypedTextConfirmedWithEnter) {
  std::string title;
  // MsgGet blocks in the dialog's modal loop, so the simulated input is queued here first and runs
  // once the dialog is shown.
  WhenModalShown([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    auto* edit = modal->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasFocus() || modal->focusWidget() == edit);
    // Selecting all first makes the typed text replace the old value instead of being inserted
    // into it.
    edit->selectAll();
    QTest::keyClicks(edit, "Acme Supply");
    SaveScreenshot(modal, "msgget_dialog");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  rt::Value value("old company name");
  EXPECT_TRUE(MsgGet(gui, MsgGetRequest{"Company name", "Name:", "", EntryFont()}, value));
  EXPECT_EQ(title, "Company name");
  // The answer is padded to the width of the value passed in. "old company name" has 16
  // characters, so "Acme Supply" (11) gains 5 trailing spaces.
  EXPECT_EQ(value.str(), "Acme Supply     ");
}

// Where the dialog's texts do not fit the template's measures, labels
// wrap and take the height they need, or the dialog grows: no label is
// narrower or lower than its text, none overlaps another control, all stay
// inside the dialog. Each entry template, with a short and a long prompt;
// a screenshot of each in the build folder.
TEST_F(UiQtTest, MsgGetLabelsNeverClipTheirPrompt) {
  struct Case {
    const char* name;
    rt::Value value;
    const char* prompt;
  };
  const Case cases[] = {
      {"msgget3_code", rt::Value("001"), "Company code:"},
      {"msgget3_long", rt::Value("001"),
       "Code of the company whose tables are to be re-indexed now:"},
      {"msgget3_date", rt::Value(rt::Date::FromYmd(2026, 12, 11)),
       "Date of the first day of the new fiscal year:"},
      {"msgget2_number", rt::Value::Int(12), "Number of copies of every report to print:"},
      {"msgget1_text", rt::Value("A company name of some length"),
       "Name of the company as it is printed at the top of every report and statement:"},
      {"msgget1_word", rt::Value("A company name of some length"),
       "Supercalifragilisticexpialidociously-long-word:"},
  };
  // Each case queues its own modal callback, and faults and labels are reset per case.
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    int labels = 0;
    WhenModalShown([&](QWidget* modal) {
      // Pending events are handled before any geometry is read.
      QApplication::processEvents();
      // Child geometries are relative to the dialog, so the dialog's own area starts at the
      // origin.
      const QRect inside(QPoint(0, 0), modal->size());
      for (QLabel* label : modal->findChildren<QLabel*>()) {
        // Empty labels are neither checked nor counted toward the expected two.
        if (label->text().isEmpty()) continue;
        ++labels;
        const QString what = label->text();
        // TextNeeds gives the size the text requires at the label's current width. A label is
        // clipped when either dimension it needs exceeds what it has.
        const QSize needs = gui::TextNeeds(*label, label->width());
        if (needs.width() > label->width() || needs.height() > label->height()) {
          faults.push_back("clipped: " + what.toStdString());
        }
        if (!inside.contains(label->geometry())) faults.push_back("outside: " + what.toStdString());
        // Only visible direct children other than the label itself count as overlapping.
        for (QWidget* other : modal->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (other != label && other->isVisible() &&
              other->geometry().intersects(label->geometry())) {
            faults.push_back("overlaps: " + what.toStdString());
          }
        }
      }
      // Unlike the overlap check, every direct child must lie inside the dialog, visible or not.
      for (QWidget* other : modal->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!inside.contains(other->geometry())) faults.push_back("control outside");
      }
      SaveScreenshot(modal, c.name);
      QTest::keyClick(modal->findChild<QLineEdit*>(), Qt::Key_Return);
    });
    rt::Value value = c.value;
    EXPECT_TRUE(MsgGet(gui, MsgGetRequest{"Prompt", c.prompt, "", EntryFont()}, value)) << c.name;
    // Exactly two non-empty labels are expected per dialog.
    EXPECT_EQ(labels, 2) << c.name << ": the question and the prompt";
    // gtest builds the streamed message only when the expectation fails, so front() is read only
    // when faults holds an entry.
    EXPECT_TRUE(faults.empty()) << c.name << ": " << faults.front();
  }
}

// What a person sees of a value prompt: the question beside the field as
// well as in the title bar, a date whole (not "/13/26") and a long value
// from its start (not "heduler"). A screenshot of each in the build folder.
TEST_F(UiQtTest, MsgGetShowsTheQuestionAndTheValueFromItsStart) {
  struct Case {
    const char* name;
    rt::Value value;
    const char* question;
    const char* prompt;
  };
  // The value is 19 characters padded to 80, longer than the field can show, so only its start can
  // be checked.
  std::string folder = "Quorvanta_Scheduler";
  folder.resize(80, ' ');
  const Case cases[] = {
      {"msgget_working_date", rt::Value(rt::Date::FromYmd(2026, 12, 13)),
       "Working date of the new company", "Working date:"},
      {"msgget_company_code", rt::Value("   "), "Which company do you want to work with?",
       "Company code:"},
      {"msgget_long_value", rt::Value(folder), "Install in which folder?", "Folder:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    bool whole = false, from_start = false, question = false;
    WhenModalShown([&](QWidget* modal) {
      QApplication::processEvents();
      auto* edit = modal->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      shown = edit->text().toStdString();
      const QString trimmed = edit->text().trimmed();
      // The trimmed value must fit in the field with 8 pixels to spare, so trailing pad spaces do
      // not count against it.
      whole = edit->fontMetrics().horizontalAdvance(trimmed) <= edit->width() - 8;
      // Focus selects the value; it must run from the start, not from
      // wherever a cursor left at the end would scroll the field.
      from_start =
          edit->hasSelectedText() ? edit->selectionStart() == 0 : edit->cursorPosition() == 0;
      for (QLabel* label : modal->findChildren<QLabel*>()) {
        // Labels are matched by exact question text; the last matching label decides the result.
        if (label->text() != c.question) continue;
        question = label->isVisible() && !label->geometry().intersects(edit->geometry());
      }
      SaveScreenshot(modal, c.name);
      QTest::keyClick(edit, Qt::Key_Return);
    });
    rt::Value value = c.value;
    EXPECT_TRUE(MsgGet(gui, MsgGetRequest{c.question, c.prompt, "", EntryFont()}, value));
    EXPECT_TRUE(question) << "the question stands in the dialog, clear of the field";
    EXPECT_TRUE(from_start) << shown;
    // The 80-character folder cannot fit, so only from_start is checked for it.
    if (std::string(c.name) != "msgget_long_value") {
      EXPECT_TRUE(whole) << shown;
    }
  }
}

// The keyboard works in dialogs: Tab leaves the field for the next
// control, and each button answers its Alt+letter.
TEST_F(UiQtTest, MsgGetAnswersTabAndAltLetter) {
  bool tabbed = false;
  std::vector<std::string> mnemonics;
  WhenModalShown([&](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);
    tabbed = !edit->hasFocus();
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      // Buttons come back in creation order. "A&xcept" yields Alt+X and "&Cancel" yields Alt+C,
      // which the expected list mirrors.
      mnemonics.push_back(QKeySequence::mnemonic(b->text()).toString().toStdString());
    }
    QTest::mouseClick(ButtonNamed(modal, "&Cancel"), Qt::LeftButton);
  });
  rt::Value value("keep");
  // Cancel makes MsgGet return false and leaves the value as it was.
  EXPECT_FALSE(MsgGet(gui, MsgGetRequest{"Code", "", "", EntryFont()}, value));
  EXPECT_TRUE(tabbed);
  EXPECT_EQ(mnemonics, (std::vector<std::string>{"Alt+X", "Alt+C"}));
  EXPECT_EQ(value.str(), "keep");
}

TEST_F(UiQtTest, MsgGetEscapeConfirmsTheEditedValue) {
  WhenModalShown([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "42");
    // Escape here ends the dialog with the edited text: the 7 becomes 42 and MsgGet returns true.
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  rt::Value value = rt::Value::Int(7);
  EXPECT_TRUE(MsgGet(gui, MsgGetRequest{"Quantity", "", "", EntryFont()}, value));
  EXPECT_DOUBLE_EQ(value.num(), 42);
}

TEST_F(UiQtTest, MsgGetCancelButtonAndCloseBoxCancel) {
  WhenModalShown([](QWidget* modal) {
    // The typed "x" must not reach the value once the dialog is cancelled.
    QTest::keyClicks(modal->findChild<QLineEdit*>(), "x");
    QTest::mouseClick(ButtonNamed(modal, "&Cancel"), Qt::LeftButton);
  });
  rt::Value value("keep");
  EXPECT_FALSE(MsgGet(gui, MsgGetRequest{"T", "", "", EntryFont()}, value));
  EXPECT_EQ(value.str(), "keep");

  // Closing the window is treated like Cancel: false, value unchanged.
  WhenModalShown([](QWidget* modal) { modal->close(); });
  EXPECT_FALSE(MsgGet(gui, MsgGetRequest{"T", "", "", EntryFont()}, value));
  EXPECT_EQ(value.str(), "keep");
}

TEST_F(UiQtTest, MsgGetConfirmButtonKeepsAValueWithAPicture) {
  WhenModalShown([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "ab");
    QTest::mouseClick(ButtonNamed(modal, "A&xcept"), Qt::LeftButton);
  });
  rt::Value value("    ");
  // With the picture "@!", the typed "ab" becomes upper case and is padded to the 4-character
  // width of the initial value, giving "AB  ".
  EXPECT_TRUE(MsgGet(gui, MsgGetRequest{"Code", "", "@!", EntryFont()}, value));
  EXPECT_EQ(value.str(), "AB  ");
}

TEST_F(UiQtTest, MsgWaitClosesByItselfAndShowsItsText) {
  std::string text;
  // The callback never closes the note; it must close on its own timer for MsgWait to return. The
  // last non-empty label's text is kept.
  WhenModalShown([&](QWidget* modal) {
    for (QLabel* label : modal->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) text = label->text().toStdString();
    }
    SaveScreenshot(modal, "msgwait_note");
  });
  MsgWait(gui, WaitNote{rt::Value("Lock on CUST FAILED.\r\nWaiting..."), rt::Value("Alert"),
                        rt::Value(rt::Value::Num(0.2, 4, 2)), rt::Value()});
  // The text is shown unchanged, including its CR LF pair.
  EXPECT_EQ(text, "Lock on CUST FAILED.\r\nWaiting...");
}

// The note would stay 10 seconds; eXit closes it at once.
TEST_F(UiQtTest, MsgWaitExitButtonClosesItEarly) {
  bool clicked = false;
  WhenModalShown([&clicked](QWidget* modal) {
    QPushButton* exit = ButtonNamed(modal, "eXit");
    ASSERT_NE(exit, nullptr);
    QTest::mouseClick(exit, Qt::LeftButton);
    clicked = true;
  });
  const auto start = std::chrono::steady_clock::now();
  MsgWait(gui, WaitNote{rt::Value("x"), rt::Value(), rt::Value::Int(10), rt::Value()});
  // A duration well under the 10-second note shows the button ended it rather than the timer.
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(clicked);
  EXPECT_LT(waited, std::chrono::seconds(5)) << "closed by the button, not by its own timer";
  // Once MsgWait returns, no modal widget may remain active.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace qv::ui
