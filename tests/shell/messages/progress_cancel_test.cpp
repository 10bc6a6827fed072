// The progress message that is created once and reused, the cancel dialog and
// its counter, the cancel test and the routines that take the dialogs off the
// screen, through the headless front end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_fixture.h"
#include "platform/gui/units.h"
#include "shell/messages/cancel.h"
#include "shell/messages/msg.h"
#include "shell/messages/session_values.h"
#include "shell/startup/handles.h"

namespace qv::shell {
namespace {

using testing::Line;

class ProgressCancelTest : public testing::MessageTest {
 protected:
  // Calls Msg directly with only text and mode set, leaving every other MsgArgs field at its
  // default.
  void Show(const char* text, const char* mode) {
    MsgArgs args;
    args.text = text;
    args.mode = mode;
    Msg(ctx(), args);
  }
};

// The 13 blanks that follow every counter text in the expected lines.
const std::string kWipe(13, ' ');

TEST_F(ProgressCancelTest, ProgressDialogIsCreatedOnceAndShowsTheLatestMessage) {
  // The first progress message (mode "D") creates MSGCONT, shows it and then sets field 999 to the
  // text.
  Show("first", "D");
  EXPECT_EQ(Take(), (std::vector<std::string>{Line({"SHOW", "MSGCONT", "conversion of"}),
                                              Line({"FIELD", "999", "first"})}));
  // The dialog is kept in the public OCONTINUE; later progress messages must reuse this same
  // object.
  std::shared_ptr<gui::Dialog> dialog = DialogVar(session_, "OCONTINUE");
  ASSERT_NE(dialog, nullptr);
  // Placed at 6, 15, 166 x 69 dialog units, not centred, and taking no answers.
  EXPECT_EQ(dialog->rect, gui::DialogUnitsToPixels(gui::Rect{6, 15, 166, 69}));
  EXPECT_FALSE(dialog->centred);
  EXPECT_FALSE(dialog->TakesAnswers());
  const gui::Control* text = dialog->Find(999);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, gui::ControlKind::kMultiEdit);
  // The template's text place (12, 18, 154 x 20 units) starts over the
  // picture drawn at (10, 10) and ends at the dialog's edge: the text goes
  // beside the picture instead, inside the dialog with the same margin.
  const gui::Rect place = gui::DialogUnitsToPixels(gui::Rect{12, 18, 154, 20});
  const gui::Bitmap picture = gui::RelaxPicture();
  // The text keeps the template's row and height, starts at least 4 pixels right of the picture
  // drawn at x 10, and ends at least 4 pixels inside the dialog's right edge.
  EXPECT_EQ(text->rect.y, place.y);
  EXPECT_EQ(text->rect.height, place.height);
  EXPECT_GE(text->rect.x, 10 + picture.width + 4) << "overlaps the picture";
  EXPECT_LE(text->rect.x + text->rect.width, dialog->rect.width - 4) << "runs to the edge";
  EXPECT_EQ(text->font->face, "Arial");
  EXPECT_EQ(text->text_color, gui::kBlack);
  EXPECT_EQ(text->back_color, gui::kLightGrey);
  // OCONTGET holds a handle to that same control 999.
  const gui::ControlHandle* handle = gui::ControlOf(*session_.Find("OCONTGET"));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->control(), text);

  // Mode "X" on the existing dialog first sets the text of field 999 (the TEXT line), then shows
  // the dialog and sets the field as before.
  Show("second", "X");
  EXPECT_EQ(DialogVar(session_, "OCONTINUE"), dialog);
  EXPECT_EQ(Take(), (std::vector<std::string>{Line({"TEXT", "MSGCONT", "999", "second"}),
                                              Line({"SHOW", "MSGCONT", "conversion of"}),
                                              Line({"FIELD", "999", "second"})}));

  // Hidden by FCANCEL, shown again by the next progress message.
  EXPECT_TRUE(Call("FCANCEL", {}).logical());
  // After FCANCEL hid it (the HIDE line), the next progress message shows the same dialog again
  // rather than creating a new one.
  Show("third", "D");
  EXPECT_EQ(DialogVar(session_, "OCONTINUE"), dialog);
  EXPECT_EQ(Take(), (std::vector<std::string>{Line({"HIDE", "MSGCONT"}),
                                              Line({"SHOW", "MSGCONT", "conversion of"}),
                                              Line({"FIELD", "999", "third"})}));
}

TEST_F(ProgressCancelTest, CancelButtonSetsXcancelAndTheCounterIsWritten) {
  // Mode "C" opens MSGCANCEL centred and draws the text at text row 1.99, column 10; the counter
  // is drawn later at row 3 in the same column.
  Show("Copying tables", "C");
  const int text_row = gui::TextRowToPixels(1.99);
  const int counter_row = gui::TextRowToPixels(3);
  const int column = gui::TextColumnToPixels(10);
  EXPECT_EQ(Take(), (std::vector<std::string>{Line({"SHOW", "MSGCANCEL", "Working"}),
                                              Line({"DRAW", "MSGCANCEL", std::to_string(text_row),
                                                    std::to_string(column), "Copying tables"})}));
  std::shared_ptr<gui::Dialog> dialog = DialogVar(session_, "OKANCEL");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->centred);

  // Nothing is pressed, so the counter 4/20 is drawn and the call returns false;
  // PressCancelAfter(1) makes the press show up in the next call, which reports CANCEL_PRESSED
  // before drawing 5/20 and returns true.
  EXPECT_FALSE(Call("CANCEL_NOW", {rt::Value::Int(4), rt::Value::Int(20)}).logical());
  gui_.PressCancelAfter(1);
  EXPECT_TRUE(Call("CANCEL_NOW", {rt::Value::Int(5), rt::Value::Int(20)}).logical());
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        Line({"DRAW", "MSGCANCEL", std::to_string(counter_row),
                              std::to_string(column), "Item     4/    20" + kWipe}),
                        Line({"CANCEL_PRESSED", "MSGCANCEL"}),
                        Line({"DRAW", "MSGCANCEL", std::to_string(counter_row),
                              std::to_string(column), "Item     5/    20" + kWipe})}));
  EXPECT_FALSE(dialog->ended()) << "the button leaves the dialog open";

  // A new cancel dialog does not reset the request.
  Show("Next step", "C");
  // The new cancel dialog replaces the one in OKANCEL, but XCANCEL stays true from the earlier
  // press.
  EXPECT_NE(DialogVar(session_, "OKANCEL"), dialog);
  EXPECT_TRUE(SwitchVar(session_, "XCANCEL"));
}

TEST_F(ProgressCancelTest, CounterTexts) {
  // Item and total are each right-aligned in six columns around "/", so 5 and 20 give "     5/
  // 20"; a six-digit item fills its field with no space after "Item", and RecordCounter uses the
  // same widths after "Record:".
  EXPECT_EQ(ItemCounter(5, 20), "Item     5/    20" + kWipe);
  EXPECT_EQ(ItemCounter(123456, 1), "Item123456/     1" + kWipe);
  EXPECT_EQ(RecordCounter(3, 10), "Record:     3/    10" + kWipe);

  // Without an item number: the selected table's key position and count.
  WriteTable("cust", "field NAME C 4\nrows ~\nA\nB\nC\nD\nE\n");
  Open("cust");
  // Five rows with record 3 selected: CANCEL_NOW with no item number writes position 3 of 5.
  ASSERT_TRUE(ws().Area()->GoTo(3).ok());
  Show("Reading", "C");
  Take();
  Call("CANCEL_NOW", {});
  const std::vector<std::string> lines = Take();
  ASSERT_EQ(lines.size(), 1u);
  // Only the text after the last tab, the counter itself, is compared.
  EXPECT_EQ(lines[0].substr(lines[0].rfind('\t') + 1), "Record:     3/     5" + kWipe);
}

TEST_F(ProgressCancelTest, CancelNowWithoutCancelDialogWritesNothing) {
  // With no cancel dialog, CANCEL_NOW returns XCANCEL as it stands and draws nothing, with or
  // without an item number.
  session_.Assign("XCANCEL", true);
  EXPECT_TRUE(Call("CANCEL_NOW", {rt::Value::Int(1), rt::Value::Int(2)}).logical());
  session_.Assign("XCANCEL", false);
  EXPECT_FALSE(Call("CANCEL_NOW", {}).logical());
  EXPECT_TRUE(Take().empty());
}

TEST_F(ProgressCancelTest, CancelItTellsAndShowsCancelledUnlessAskedNotTo) {
  // CANCELIT returns XCANCEL; when it is true it shows "Cancelled..." followed by its argument,
  // except for "NO MESSAGE", which shows nothing.
  EXPECT_FALSE(Call("CANCELIT", {"copy"}).logical());
  session_.Assign("XCANCEL", true);
  EXPECT_TRUE(Call("CANCELIT", {"copy"}).logical());
  EXPECT_TRUE(Call("CANCELIT", {"NO MESSAGE"}).logical());
  EXPECT_TRUE(Call("CANCELIT", {}).logical());
  // With Escape held, CANCELIT returns false and shows nothing, yet XCANCEL is still true
  // afterwards.
  gui_.keys().Set(gui::Key::kEscape, true);
  EXPECT_FALSE(Call("CANCELIT", {"copy"}).logical());
  gui_.keys().Set(gui::Key::kEscape, false);
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        Line({"MESSAGE", "information", "Information", "Cancelled...copy"}),
                        Line({"MESSAGE", "information", "Information", "Cancelled..."})}));
  EXPECT_TRUE(SwitchVar(session_, "XCANCEL"));
}

TEST_F(ProgressCancelTest, ClearItTakesBothDialogsOffTheScreen) {
  // With neither dialog open, CLEARIT returns true and writes nothing.
  EXPECT_TRUE(Call("CLEARIT", {"any", rt::Value::Int(1)}).logical());
  EXPECT_TRUE(Take().empty()) << "nothing to clear";

  int repaints = 0;
  gui::MainWindow window;
  window.title = "main";
  window.on_paint = [&repaints](gui::Canvas&) { ++repaints; };
  gui_.OpenMainWindow(window);
  // OWNDMAIN refers to a window object, and the test checks that CLEARIT repaints the main window
  // once.
  session_.Assign("OWNDMAIN", rt::ObjectRef(std::make_shared<WindowObject>()));
  Show("progress", "D");
  Show("cancel", "C");
  Take();
  // The progress note is hidden and can be shown again, while the cancel dialog is closed for
  // good.
  EXPECT_TRUE(Call("CLEARIT", {}).logical());
  EXPECT_EQ(Take(),
            (std::vector<std::string>{Line({"HIDE", "MSGCONT"}), Line({"CLOSE", "MSGCANCEL"})}));
  EXPECT_EQ(repaints, 1);
  std::shared_ptr<gui::Dialog> closed = DialogVar(session_, "OKANCEL");
  // OKANCEL keeps referring to the closed dialog.
  ASSERT_NE(closed, nullptr) << "OKANCEL still refers to the closed dialog";
  EXPECT_TRUE(closed->ended());

  // A closed cancel dialog shows no counter, and a second FCANCEL does no harm.
  Call("CANCEL_NOW", {rt::Value::Int(1), rt::Value::Int(2)});
  EXPECT_TRUE(Call("FCANCEL", {"unused"}).logical());
  EXPECT_TRUE(Take().empty());
}

TEST_F(ProgressCancelTest, ErrMsgBeepsAndShowsAShortAlert) {
  EXPECT_TRUE(Call("ERRMSG", {"Setit ERROR"}).logical());
  EXPECT_TRUE(Call("ERRMSG", {"Longer", rt::Value::Int(1)}).logical());
  // Each ERRMSG beeps and then shows an Alert note whose last field is 0.2 by default and 1 when
  // the second argument is 1.
  EXPECT_EQ(Take(), (std::vector<std::string>{"BEEP", Line({"NOTE", "Alert", "Setit ERROR", "0.2"}),
                                              "BEEP", Line({"NOTE", "Alert", "Longer", "1"})}));
}

}  // namespace
}  // namespace qv::shell
