/*
 * Tests of the Qt front end on the offscreen platform that TestApp sets up. They open main windows
 * built from MenuBuilder tables and check the menu, message bar, keyboard access and where notes
 * and meters are placed. They run modal dialogs and message boxes that are closed by clicks, keys
 * or queued answers, and print jobs that end up as PDF files. A modal window blocks the call that
 * shows it, so each test schedules its WhenModalShown action before making that call.
 */
#include "platform/gui/qt/qt_gui.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/qt/dialog_window.h"
#include "platform/gui/qt/main_frame.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_fonts.h"
#include "platform/gui/qt/qt_print.h"
#include "platform/gui/script/script_gui.h"
#include "qt_test_app.h"
#include "testing/testing.h"

namespace qv::gui {
namespace {

using testing::SaveScreenshot;
using testing::TestApp;
using testing::WhenModalShown;

// Each test gets one QtGui with default options; the shared QApplication must exist before the
// QtGui builds any widget.
class QtGuiTest : public ::testing::Test {
 protected:
  // The comma operator calls TestApp() first and then passes GuiOptions{}, so the application
  // object is created before the gui member.
  QtGuiTest() : gui((TestApp(), GuiOptions{}), QtOptions{}) {}
  QtGui gui;
};

// Lets the event loop run until done() holds (about two seconds at most).
bool WaitFor(const std::function<bool()>& done) {
  // Waits at most 200 times 10 ms while events run; done() is checked once more at the end, so a
  // condition that becomes true during the last wait still counts.
  for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
  return done();
}

// Builds an Install popup holding Demo data, a separator and Update, plus an Exit item; only Demo
// data has an action, which increments *chosen, so chosen must outlive the window.
MainWindow SampleWindow(int* chosen) {
  MenuBuilder b;
  b.Begin();
  b.Add("&Install", "", nullptr);
  b.Begin();
  b.Add("&Demo data", "Install Quorvanta with demo data", [chosen] { ++*chosen; });
  b.Separator();
  b.Add("&Update", "Update an installation", nullptr);
  b.End();
  b.Add("&Exit", "Leave the program", nullptr);
  b.End();
  MainWindow w;
  // The 416 by 416 size is checked against the frame's size in the first test.
  w.rect = Rect{200, 96, 416, 416};
  // The runs of spaces are kept on purpose: the tests expect the title to come through verbatim.
  w.title = "  Install    Quorvanta Scheduler";
  w.menu = b.Finish().value();
  // This text is shown whenever the message bar is set to an empty string.
  w.message_bar_default = "Quorvanta Setup";
  w.brush = RelaxPicture();
  w.on_paint = [](Canvas& canvas) {
    canvas.DrawBitmap(0, 0,
                      Bitmap{"logo",
                             EncodeBmp(96, 48,
                                       [](int x, int y) {
                                         // A checkerboard of 12-pixel squares: at x=13, y=0,
                                         // (1+0)%2 is 1 and gives 0xFFFFFF; at x=0, y=0 the sum is
                                         // even and gives 0xC00000.
                                         return (x / 12 + y / 12) % 2 ? 0xFFFFFFu : 0xC00000u;
                                       }),
                             96, 48});
  };
  return w;
}

TEST_F(QtGuiTest, MainWindowShowsMenuMessageBarAndPaint) {
  int chosen = 0;
  gui.OpenMainWindow(SampleWindow(&chosen));
  MainFrame* frame = gui.main_frame();
  ASSERT_NE(frame, nullptr);
  frame->show();
  EXPECT_EQ(frame->windowTitle().toStdString(), "  Install    Quorvanta Scheduler");
  EXPECT_EQ(frame->size(), QSize(416, 416));
  // The message bar text is read from the QLabel inside the status bar.
  auto* message = frame->statusBar()->findChild<QLabel*>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text().toStdString(), "Quorvanta Setup");
  gui.SetMessageBar(" Report 3");
  EXPECT_EQ(message->text().toStdString(), " Report 3");
  // An empty message restores message_bar_default rather than blanking the bar.
  gui.SetMessageBar("");
  EXPECT_EQ(message->text().toStdString(), "Quorvanta Setup");

  // Highlighting an item shows its message; choosing it runs its action.
  QAction* demo = nullptr;
  // Actions are found by their caption with its & marker, because marks from the menu table are
  // kept.
  for (QAction* a : frame->findChildren<QAction*>()) {
    if (a->text() == "&Demo data") demo = a;
  }
  ASSERT_NE(demo, nullptr);
  // Hovering an action is what shows its message; triggering it runs the MenuBuilder action.
  demo->hover();
  EXPECT_EQ(message->text().toStdString(), "Install Quorvanta with demo data");
  demo->trigger();
  EXPECT_EQ(chosen, 1);
  // Disabling the menu disables the whole menu bar; it is enabled again so the screenshot shows a
  // live menu.
  gui.EnableMenu(false);
  EXPECT_FALSE(frame->menuBar()->isEnabled());
  gui.EnableMenu(true);

  // Pending paint events run before the frame is grabbed.
  QApplication::processEvents();
  SaveScreenshot(frame, "main_window");
  gui.CloseMainWindow();
  EXPECT_FALSE(gui.MainWindowOpen());
}

// The keyboard reaches every menu: each menu and item has an Alt+letter of
// its own (given where the menu table has none), F10 opens the first menu,
// Alt+letter another, and a letter in an open menu runs its item.
TEST_F(QtGuiTest, KeyboardOpensTheMenusAndChoosesItems) {
  int about = 0;
  MenuBuilder b;
  b.Begin();
  b.Add("Install", "", nullptr);
  b.Begin();
  b.Add("Install with demo data", "", nullptr);
  b.Add("New installation", "", nullptr);
  b.End();
  b.Add("Help", "", nullptr);
  b.Begin();
  b.Add("About", "", [&about] { ++about; });
  b.Add("E&xit", "", nullptr);
  b.End();
  b.End();
  // SampleWindow supplies the title, size and paint callback; its menu, including the Demo action
  // that would also count into about, is replaced by a table with one mark only.
  MainWindow w = SampleWindow(&about);
  w.menu = b.Finish().value();
  gui.OpenMainWindow(std::move(w));
  MainFrame* frame = gui.main_frame();
  frame->show();
  // Key clicks reach only the active window, so the frame is activated and the test waits for that
  // to happen.
  QApplication::setActiveWindow(frame);
  (void)QTest::qWaitForWindowActive(frame);
  QMenuBar* bar = frame->menuBar();
  std::vector<std::string> captions;
  for (QAction* a : bar->actions()) {
    captions.push_back(a->text().toStdString());
    for (QAction* item : a->menu()->actions()) captions.push_back(item->text().toStdString());
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"&Install", "&Install with demo data",
                                                "&New installation", "&Help", "&About", "E&xit"}));

  // F10 goes to the window handle and must make the first bar action the active one.
  QTest::keyClick(frame->windowHandle(), Qt::Key_F10);
  EXPECT_EQ(bar->activeAction(), bar->actions().first());
  QMenu* install = bar->actions().first()->menu();
  // The popup may not be visible at once, so the test polls for it.
  ASSERT_TRUE(WaitFor([&] { return install->isVisible(); })) << "F10 opened no menu";
  testing::SaveScreen("menu_opened_by_f10");
  // The first Escape closes the popup and the second leaves the menu bar, so the Alt+H that
  // follows starts from a closed menu.
  QTest::keyClick(install, Qt::Key_Escape);
  QTest::keyClick(bar, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !install->isVisible(); }));

  // Alt+H matches the generated &Help on the last bar action.
  QTest::keyClick(frame->windowHandle(), Qt::Key_H, Qt::AltModifier);
  QMenu* help = bar->actions().last()->menu();
  ASSERT_TRUE(WaitFor([&] { return help->isVisible(); })) << "Alt+H opened no menu";
  testing::SaveScreen("menu_opened_by_alt_h");
  // A matches &About in the open menu and runs its action, which raises about to 1.
  QTest::keyClick(help, Qt::Key_A);
  EXPECT_TRUE(WaitFor([&] { return about == 1; })) << "A in the open menu chose no item";
  gui.CloseMainWindow();
}

// Notes and meters sit centred on the main window, below its menu bar, so
// the menu stays within reach; even a note whose template places it at the
// screen's corner (as the progress note's does).
TEST_F(QtGuiTest, NotesAndMetersSitOnTheMainWindowBelowItsMenu) {
  int chosen = 0;
  gui.OpenMainWindow(SampleWindow(&chosen));
  MainFrame* frame = gui.main_frame();
  frame->show();
  QApplication::processEvents();
  // The work area is the central widget in global coordinates, so it lies below the menu bar; the
  // menu rectangle is kept to check for overlap.
  const QWidget* area = frame->centralWidget();
  const QRect work(area->mapToGlobal(QPoint(0, 0)), area->size());
  const QRect menu(frame->menuBar()->mapToGlobal(QPoint(0, 0)), frame->menuBar()->size());
  // A placement passes when it avoids the menu bar and its centre lies within 8 pixels of the work
  // area's centre on both axes.
  const auto expect_placed = [&](const QRect& placed) {
    EXPECT_FALSE(placed.intersects(menu)) << "over the menu bar";
    // Centred as placed; a label that needed more room may grow it a little.
    EXPECT_NEAR(placed.center().x(), work.center().x(), 8);
    EXPECT_NEAR(placed.center().y(), work.center().y(), 8);
  };

  // Given its own rectangle and centred set to false, the note would sit near the screen's corner;
  // the test checks it is moved onto the work area anyway.
  auto note = std::make_shared<Dialog>(Rect{9, 24, 249, 112}, "conversion of");
  note->centred = false;
  Control text;
  text.kind = ControlKind::kMultiEdit;
  text.rect = Rect{52, 29, 187, 33};
  text.value = rt::Value("Installing MsBackup....");
  text.back_color = kLightGrey;
  note->Add(std::move(text));
  note->DrawBitmap(10, 10, RelaxPicture());
  gui.ShowNonModal(note);
  QApplication::processEvents();
  // WindowOf maps the Dialog to the Qt window that shows it; a null result means it was never
  // shown.
  DialogWindow* window = gui.WindowOf(*note);
  ASSERT_NE(window, nullptr);
  expect_placed(window->geometry());
  testing::SaveScreen("note_on_main_window");

  QRect meter;
  // RunMeter calls the lambda while the meter is up as a modal widget, so its geometry is read
  // from activeModalWidget there.
  gui.RunMeter("Installing Quorvanta Scheduler", "Copy", [&](Meter& m) {
    m.SetTotal(10);
    m.Set(4);
    QApplication::processEvents();
    if (QWidget* modal = QApplication::activeModalWidget()) meter = modal->geometry();
    testing::SaveScreen("meter_on_main_window");
  });
  // An empty rectangle would mean no modal widget was found during the run.
  ASSERT_FALSE(meter.isEmpty());
  expect_placed(meter);
  gui.CloseDialog(*note);
  gui.CloseMainWindow();
}

// A page written to its corners prints inside the printable area a quarter
// inch in from each edge: the headless front end's full letter page is
// scaled into it, and the windowed front end's PDF job reports its size.
TEST(PdfMarginsTest, PrintedTextStaysInsideThePrintableArea) {
  // The application object must exist before any Qt-backed printing or fonts are used.
  TestApp();
  qv::testing::TempDir dir;
  PdfFolderSink sink(dir.path());
  // A headless gui whose finished print jobs go to the PDF sink in the temporary folder, with no
  // transcript stream.
  ScriptGui headless(GuiOptions{}, ScriptOptions{nullptr, true, &sink});
  std::shared_ptr<PrintJob> job = headless.BeginPrint("corners");
  job->PageBegin();
  job->Say(0, 0, "TOPLEFT", nullptr);
  // Say takes the vertical position first: the word goes 100 units above the bottom and 700 units
  // in from the right, so it ends near the lower right corner.
  job->Say(job->vert_res() - 100, job->horz_res() - 700, "LOWRIGHT", nullptr);
  job->PageEnd();
  job->End();
  const std::string bbox = dir.Sub("corners.html");
  // pdftotext -bbox writes an HTML file with one <word> element and its box per word; the tool
  // must be installed and must exit with 0.
  ASSERT_EQ(
      std::system(("pdftotext -bbox '" + dir.Sub("corners.pdf") + "' '" + bbox + "'").c_str()), 0);
  const std::string html = qv::testing::ReadHostFile(bbox);
  // Letter paper is 8.5 by 11 inches at 72 points an inch, so 612 by 792, and a quarter inch is 18
  // points.
  constexpr double kPage[] = {612, 792};  // letter, points
  constexpr double kMargin = 18;          // a quarter inch
  int words = 0;
  // Each pass parses the four box coordinates of one <word> element and allows half a point of
  // rounding on each edge.
  for (size_t at = html.find("<word "); at != std::string::npos;
       at = html.find("<word ", at + 1), ++words) {
    double box[4] = {0, 0, 0, 0};  // xMin yMin xMax yMax
    ASSERT_EQ(std::sscanf(html.c_str() + at, R"(<word xMin="%lf" yMin="%lf" xMax="%lf" yMax="%lf")",
                          &box[0], &box[1], &box[2], &box[3]),
              4);
    SCOPED_TRACE(html.substr(at, 100));
    EXPECT_GE(box[0], kMargin - 0.5);
    EXPECT_GE(box[1], kMargin - 0.5);
    EXPECT_LE(box[2], kPage[0] - kMargin + 0.5);
    EXPECT_LE(box[3], kPage[1] - kMargin + 0.5);
  }
  // Exactly the two words written, TOPLEFT and LOWRIGHT, must appear.
  EXPECT_EQ(words, 2);

  // The windowed front end with a PDF folder gives jobs the fixed printable size of a letter page
  // inside its margins.
  QtGui windowed(GuiOptions{}, QtOptions{true, dir.path()});
  std::shared_ptr<PrintJob> pdf_job = windowed.BeginPrint("sizes");
  EXPECT_EQ(pdf_job->horz_res(), kPdfPrintableWidth);
  EXPECT_EQ(pdf_job->vert_res(), kPdfPrintableHeight);
}

TEST_F(QtGuiTest, RunMainWindowReturnsWhenTheWindowCloses) {
  int chosen = 0;
  gui.OpenMainWindow(SampleWindow(&chosen));
  // The timer fires from the event loop that RunMainWindow runs, so closing the frame there must
  // make RunMainWindow return.
  QTimer::singleShot(20, [this] { gui.main_frame()->close(); });
  gui.RunMainWindow();
  EXPECT_FALSE(gui.MainWindowOpen());
}

TEST_F(QtGuiTest, AModalDialogIsClosedByAClickOnItsButton) {
  // The DX template has a list control 101 and buttons 1, 2 and 102.
  auto dialog = gui.NewDialog("DX").value();
  dialog->Find(101)->items = {"glm  General ledger", "ar   Receivables", "ap   Payables"};
  int result = 0;
  // Each button records its own id and ends the dialog, so result shows which one closed it.
  for (int id : {1, 2, 102}) {
    dialog->Find(id)->action = [&result, id](Dialog& d) {
      result = id;
      d.End();
    };
  }
  // Scheduled before RunModal, which blocks: it selects list row 2, the third item, and clicks the
  // button captioned "&Print Structure".
  WhenModalShown([](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>();
    list->item(2)->setSelected(true);
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      if (b->text() == "&Print Structure") QTest::mouseClick(b, Qt::LeftButton);
    }
  });
  gui.RunModal(*dialog);
  EXPECT_EQ(result, 102);
  // Selections are numbered from 1, so row 2 comes back as 3.
  EXPECT_EQ(dialog->Find(101)->Selections(), std::vector<int>{3});
}

TEST_F(QtGuiTest, QueuedAnswersDriveQtDialogsToo) {
  auto dialog = gui.NewDialog("DX").value();
  dialog->Find(101)->items = {"a", "b", "c"};
  // If the queue runs dry, the dialog takes this default answer.
  dialog->default_answer = ParseAnswer("cancel").value();
  int result = 0;
  dialog->Find(1)->action = [&result](Dialog& d) {
    result = 1;
    d.End();
  };
  // Answers are taken in queue order: "select 1,3" picks items 1 and 3, then "ok" runs button 1's
  // action.
  gui.answers().Push(ParseAnswer("select 1,3").value());
  gui.answers().Push(ParseAnswer("ok").value());
  gui.RunModal(*dialog);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(dialog->Find(101)->Selections(), (std::vector<int>{1, 3}));
  // A queued "no" overrides the question's default of true.
  gui.answers().Push(ParseAnswer("no").value());
  EXPECT_FALSE(gui.AskYesNo("Proceed?", true));
}

TEST_F(QtGuiTest, MessageBoxesAndQuestionsCloseByKey) {
  // Return presses the default button, so each question below returns its own default.
  WhenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  gui.ShowMessage(MessageKind::kInformation, "Done.");
  WhenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  EXPECT_FALSE(gui.AskYesNo("Exit ZENTHOR Now.?", false));  // Enter takes the default
  WhenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  EXPECT_TRUE(gui.AskYesNo("Continue with Conversion", true));
  WhenModalShown([](QWidget* modal) {
    modal->setWindowTitle(modal->windowTitle());  // shown: answer with Escape
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Escape on an error box that allows a default must give kDefault.
  rt::ErrorInfo info;
  info.description = "Open error";
  info.operation = "ctl3d.dll";
  info.can_default = true;
  EXPECT_EQ(gui.Handle(info), rt::ErrorChoice::kDefault);
}

TEST_F(QtGuiTest, MeterCancelButtonSetsTheFlag) {
  int steps = 0;
  const bool cancelled = gui.RunMeter("Installing", "Copy", [&](Meter& m) {
    m.SetTotal(1000);
    for (int i = 1; i <= 1000 && !m.cancelled(); ++i) {
      m.Set(i);
      ++steps;
      // At step 5 every push button in the meter is clicked; the cancel flag is then set, the loop
      // stops at its next check, and steps stays at 5.
      if (i == 5) {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
          QTest::mouseClick(b, Qt::LeftButton);
        }
      }
      gui.ProcessPendingMessages();
    }
  });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(steps, 5);
}

TEST_F(QtGuiTest, NonModalDialogShowsDrawnTextAndHides) {
  auto dialog = gui.NewDialog("MSGCANCEL").value();
  bool pressed = false;
  dialog->Find(101)->action = [&pressed](Dialog&) { pressed = true; };
  dialog->DrawBitmap(10, 10, RelaxPicture());
  gui.ShowNonModal(dialog);
  // Text can be drawn after the dialog is shown, at a fractional row and with an explicit colour
  // and font.
  dialog->Say(1.99, 10, "Re-indexing company 1", kNavy, Font{"Arial", 0, -13, false});
  dialog->Say(3, 10, "Item     5/    20             ", kNavy, Font{"Ms Sans Serif", 0, -12, true});
  DialogWindow* window = gui.WindowOf(*dialog);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QApplication::processEvents();
  SaveScreenshot(window, "cancel_dialog");
  // Clicking the button runs action 101 but does not end the dialog.
  QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(dialog->ended());
  // Hiding keeps the window; only CloseDialog destroys it, clears WindowOf and ends the dialog.
  gui.HideDialog(*dialog);
  EXPECT_FALSE(window->isVisible());
  gui.CloseDialog(*dialog);
  EXPECT_EQ(gui.WindowOf(*dialog), nullptr);
  EXPECT_TRUE(dialog->ended());
}

TEST_F(QtGuiTest, PrintJobsBecomePdfFilesInTheChosenFolder) {
  qv::testing::TempDir dir;
  QtGui pdf(GuiOptions{}, QtOptions{true, dir.path()});
  auto job = pdf.BeginPrint("Conversion Protocol");
  // QtOptions{true, folder} gives a ready job whose pages go to a PDF in that folder.
  ASSERT_TRUE(job->ready());
  EXPECT_EQ(job->horz_res(), kPdfPrintableWidth);  // letter inside its margins
  EXPECT_EQ(job->vert_res(), kPdfPrintableHeight);
  job->PageBegin();
  job->Say(102, 0, "CONVERSION PROTOCOL", nullptr);
  job->PageEnd();
  job->End();
  const std::string bytes = qv::testing::ReadHostFile(dir.Sub("Conversion Protocol.pdf"));
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  // The file already written takes the plain name, so the next path gets a -2 suffix; slash and
  // colon become underscores.
  EXPECT_EQ(PdfPathFor(dir.path(), "Conversion Protocol"), dir.Sub("Conversion Protocol-2.pdf"));
  EXPECT_EQ(PdfPathFor(dir.path(), "a/b:c"), dir.Sub("a_b_c.pdf"));
}

TEST_F(QtGuiTest, WithoutAPrinterDeviceTheJobIsNotReady) {
  // With no printer device the job is not ready and reports a zero resolution.
  QtGui none(GuiOptions{}, QtOptions{false, ""});
  auto job = none.BeginPrint("Print");
  EXPECT_FALSE(job->ready());
  EXPECT_EQ(job->horz_res(), 0);
}

TEST_F(QtGuiTest, PdfSinkWritesHeadlessDocuments) {
  qv::testing::TempDir dir;
  PrintedDocument doc;
  doc.name = "Database Structure";
  doc.horz_res = 5100;
  doc.vert_res = 6600;
  // One text per page; std::nullopt leaves the first line in the default font.
  doc.pages = {{PrintedText{400, 765, "STRUCTURE for database GLM", std::nullopt}},
               {PrintedText{408, 765, "** Total **", Font{"Courier New", 0, -8, false}}}};
  PdfFolderSink sink(dir.path());
  ASSERT_TRUE(sink.Write(doc).ok());
  EXPECT_EQ(qv::testing::ReadHostFile(dir.Sub("Database Structure.pdf")).substr(0, 4), "%PDF");
  // A folder that does not exist makes Write fail with an I/O error.
  EXPECT_TRUE(PdfFolderSink(dir.Sub("missing/folder")).Write(doc).IsIOError());
}

TEST_F(QtGuiTest, HeadlessJobsBecomePdfFilesThroughTheSink) {
  qv::testing::TempDir dir;
  PdfFolderSink sink(dir.path());
  std::ostringstream transcript;
  ScriptGui headless(GuiOptions{}, ScriptOptions{&transcript, true, &sink});
  auto job = headless.BeginPrint("Conversion Protocol");
  job->PageBegin();
  job->Say(102, 0, "line 1", nullptr);
  // End without PageEnd still writes the PDF, and the transcript line holds the page, both
  // positions and the text, separated by tabs.
  job->End();
  EXPECT_EQ(qv::testing::ReadHostFile(dir.Sub("Conversion Protocol.pdf")).substr(0, 4), "%PDF");
  EXPECT_NE(transcript.str().find("PRINT\t1\t102\t0\tline 1\n"), std::string::npos);
}

// The Windows faces come out in their metric twins; the report and list
// fonts stay fixed-pitch, so columns of text line up.
TEST_F(QtGuiTest, WindowsFacesBecomeMetricCompatibleFonts) {
  // Face lookup ignores case, as the upper-case and mixed-case rows show.
  struct Case {
    const char* face;
    const char* family;
    bool fixed;
  };
  for (const Case& c :
       {Case{"Courier New", "Liberation Mono", true}, Case{"COURIER NEW", "Liberation Mono", true},
        Case{"Arial", "Liberation Sans", false}, Case{"Ms Sans Serif", "Liberation Sans", false},
        Case{"MS Sans Serif", "Liberation Sans", false},
        Case{"Times New Roman", "Liberation Serif", false}}) {
    // QFontInfo reports the family actually resolved, so these rows need the Liberation fonts on
    // the machine.
    const QFontInfo info(ToQtFont(Font{c.face, 0, -8, false}));
    EXPECT_EQ(info.family().toStdString(), c.family) << c.face;
    EXPECT_EQ(info.fixedPitch(), c.fixed) << c.face;
  }
  // The structure report's OFONTC8 and the printer's default font.
  const QFontMetrics report(ToQtFont(Font{"Courier New", 0, -8, false}));
  // Ten narrow letters and ten wide letters measure the same only in a fixed-pitch font.
  EXPECT_EQ(report.horizontalAdvance("iiiiiiiiii"), report.horizontalAdvance("WWWWWWWWWW"));
  const QFontMetrics printer(QtFontOfFace("Courier New"));
  EXPECT_EQ(printer.horizontalAdvance("||||"), printer.horizontalAdvance("MMMM"));
}

// A PDF that cannot be written is told to the user in a stop box.
TEST_F(QtGuiTest, APdfThatCannotBeWrittenIsTold) {
  qv::testing::TempDir dir;
  // The PDF folder does not exist, so writing the job must fail when it ends.
  QtGui pdf(GuiOptions{}, QtOptions{true, dir.Sub("no/such/folder")});
  auto job = pdf.BeginPrint("Database Structure");
  job->PageBegin();
  job->Say(102, 956, "STRUCTURE for database GLM", nullptr);
  std::string title, text;
  // Scheduled before End, which shows the stop box modally; accepting it lets End return.
  WhenModalShown([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text().toStdString();
    qobject_cast<QDialog*>(modal)->accept();
  });
  job->End();
  EXPECT_EQ(title, "Stop");
  // The message names the job in quotes and the folder that could not be written.
  EXPECT_NE(text.find("\"Database Structure\" was not printed"), std::string::npos) << text;
  EXPECT_NE(text.find("no/such/folder"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::gui
