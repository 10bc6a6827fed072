// The main window through the Qt front end, offscreen, on the sample media
// built from media/: the same title, menu and message bar as headless, and
// a screenshot in the build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "app/program.h"
#include "app/registration.h"
#include "media_tree.h"
#include "menu_tables.h"
#include "platform/fs/win_fs.h"
#include "platform/gui/qt/main_frame.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"
#include "testing/testing.h"

namespace qv::app {
namespace {

// Drive C a prepared Windows drive in dir/c, drive D (current) dir/d_folder.
fs::WinFs Drives(fs::Env& env, const qv::testing::TempDir& dir, const std::string& d_folder) {
  // Maps drive C to dir/c, prepared as a Windows drive, and drive D (current) to the given
  // subfolder. A failed preparation is recorded but does not stop the test.
  fs::DriveMap map;
  map.roots = {{'C', dir.Sub("c")}, {'D', dir.Sub(d_folder)}};
  map.current = 'D';
  EXPECT_TRUE(fs::PrepareDriveC(env, dir.Sub("c"), "C:\\WINDOWS").ok());
  return fs::WinFs(env, map);
}

TEST(MainWindowQt, ShowsTheSampleMediaMenu) {
  // The offscreen Qt application must exist before any widget or QtGui is built.
  gui::testing::TestApp();
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  // The sample media is built under dir/cd with a fixed date, so the tree's contents do not depend
  // on the day the test runs.
  ASSERT_TRUE(media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/cd", dir.Sub("cd"),
                               rt::Date::FromYmd(2026, 12, 11))
                  .ok());
  fs::WinFs win_fs = Drives(*env, dir, "cd");
  // A frozen clock at 9 * 3600 seconds, that is 09:00, on the same date.
  rt::Session session(rt::Clock::Frozen(rt::Date::FromYmd(2026, 12, 11), 9 * 3600));
  gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});
  tables::Context ctx(session, win_fs, gui);
  RegisterAllProcedures(ctx, shell::StartupOptions{});

  std::string title, message;
  std::vector<std::string> bar;
  bool menu_enabled = false;
  // Runs 50 ms into the event loop that MAIN starts. It reads the title, the menu bar, the status
  // label and the enabled state, saves a screenshot, then closes the frame so MAIN can return.
  QTimer::singleShot(50, [&] {
    gui::MainFrame* frame = gui.main_frame();
    ASSERT_NE(frame, nullptr);
    title = frame->windowTitle().toStdString();
    for (QAction* a : frame->menuBar()->actions()) bar.push_back(a->text().toStdString());
    if (auto* label = frame->statusBar()->findChild<QLabel*>())
      message = label->text().toStdString();
    menu_enabled = frame->menuBar()->isEnabled();
    gui::testing::SaveScreenshot(frame, "main_window_media");
    frame->close();
  });
  // Blocks until the frame is closed, so the values the timer gathered are ready for the checks
  // below.
  rt::Call(session, "MAIN", {});
  EXPECT_EQ(title, "  Install    Quorvanta Scheduler");
  EXPECT_EQ(bar, (std::vector<std::string>{"&Install", "&Conversion", "C&ompany", "&Help"}));
  EXPECT_EQ(message, "Quorvanta Scheduler setup: choose a task from the menu");
  EXPECT_TRUE(menu_enabled);
  // A run that ends by closing the window leaves exit code 1.
  EXPECT_EQ(session.settings().exit_code, 1);
}

// Help > Exit answered Yes ends the run with exit code 0 out of Qt's event
// loop; answered No, the program goes on until its window closes (1).
TEST(MainWindowQt, ExitThroughTheMenu) {
  gui::testing::TestApp();
  // A fresh folder, session and Gui for each answer, so the two runs share no state.
  for (const char* answer : {"yes", "no"}) {
    qv::testing::TempDir dir;
    std::unique_ptr<fs::Env> env = fs::NewHostEnv();
    ASSERT_TRUE(env->MakeDir(dir.Sub("d")).ok());
    ASSERT_TRUE(env->MakeDir(dir.Sub("d/exe")).ok());
    qv::testing::WriteHostFile(dir.Sub("d/exe/ctl3d.dll"), "3-D controls (test)");
    shell::testing::WriteMenuTable(
        *env, dir.Sub("d/menuset.dbf"),
        {{"Help", "", ""}, {"  Exit", "", R"({|| CHECK_PASS("CANCELNOW")})"}});
    shell::testing::WriteMessageTable(*env, dir.Sub("d/message.dbf"),
                                      {{234, R"("Exit ZENTHOR Now. Y/N")"}});
    fs::WinFs win_fs = Drives(*env, dir, "d");
    rt::Session session(rt::Clock::Frozen(rt::Date::FromYmd(2026, 12, 11), 9 * 3600));
    gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});
    // The answer is queued before the run, for the question box the Exit item raises.
    gui.answers().Push(gui::ParseAnswer(answer).value());
    bool chosen = false;
    QTimer::singleShot(50, [&] {
      ASSERT_NE(gui.main_frame(), nullptr);
      for (QAction* a : gui.main_frame()->findChildren<QAction*>()) {
        // Accelerator ampersands are removed so "&Exit" and "Exit" both match.
        if (QString(a->text()).remove('&') == "Exit") {
          chosen = true;
          a->trigger();
        }
      }
      // After a Yes the run has already ended and there is no window left. Only a No leaves one to
      // close.
      if (gui.MainWindowOpen()) gui.main_frame()->close();
    });
    const int code = RunWithWindows(session, win_fs, gui);
    EXPECT_TRUE(chosen) << answer;
    EXPECT_EQ(code, std::string(answer) == "yes" ? 0 : 1) << answer;
  }
}

// A command's progress note stands on the main window, below the menu and
// clear of its picture, while the command runs, and is gone once the
// command is back at the menu. Screenshots: note_during_command.png,
// note_after_command.png.
TEST(MainWindowQt, ANoteLastsAsLongAsItsCommand) {
  gui::testing::TestApp();
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  ASSERT_TRUE(env->MakeDir(dir.Sub("d")).ok());
  ASSERT_TRUE(env->MakeDir(dir.Sub("d/exe")).ok());
  qv::testing::WriteHostFile(dir.Sub("d/exe/ctl3d.dll"), "3-D controls (test)");
  shell::testing::WriteMenuTable(
      *env, dir.Sub("d/menuset.dbf"),
      {{"Tools", "", ""}, {"  Backup utility", "", R"({|| CHECK_PASS("NOTE_TEST")})"}});
  fs::WinFs win_fs = Drives(*env, dir, "d");
  rt::Session session(rt::Clock::Frozen(rt::Date::FromYmd(2026, 12, 11), 9 * 3600));
  gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});
  QRect note, text, menu, work;
  bool note_after = true;
  // The command the menu item calls. It shows a note through MSG with 0, the text and "D", lets Qt
  // paint it, then records the visible dialog's geometry and its label's.
  session.procedures().Register("NOTE_TEST", [&](rt::Session& s, std::span<rt::Value>) {
    rt::Call(s, "MSG", {rt::Value::Int(0), rt::Value("Installing MsBackup...."), rt::Value("D")});
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (d == nullptr || !d->isVisible()) continue;
      note = d->geometry();
      for (QLabel* label : d->findChildren<QLabel*>()) {
        if (label->text() == "Installing MsBackup....") text = label->geometry();
      }
    }
    gui::testing::SaveScreen("note_during_command");
    return rt::Value(true);
  });
  QTimer::singleShot(50, [&] {
    gui::MainFrame* frame = gui.main_frame();
    ASSERT_NE(frame, nullptr);
    // The menu bar and the central widget are mapped to global coordinates, the same frame the
    // note's top-level geometry uses.
    menu = QRect(frame->menuBar()->mapToGlobal(QPoint(0, 0)), frame->menuBar()->size());
    work = QRect(frame->centralWidget()->mapToGlobal(QPoint(0, 0)), frame->centralWidget()->size());
    for (QAction* a : frame->findChildren<QAction*>()) {
      if (QString(a->text()).remove('&') == "Backup utility") a->trigger();
    }
    // trigger returns only after NOTE_TEST has finished. Any visible dialog found after the events
    // are processed means the note outlived its command.
    QApplication::processEvents();
    note_after = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible()) note_after = true;
    }
    gui::testing::SaveScreen("note_after_command");
    frame->close();
  });
  RunWithWindows(session, win_fs, gui);
  ASSERT_FALSE(note.isEmpty()) << "the command showed no note";
  EXPECT_FALSE(note.intersects(menu)) << "the note covers the menu bar";
  EXPECT_TRUE(work.contains(note.center()));
  ASSERT_FALSE(text.isEmpty());
  // The label must start at x 42 or later inside the note, the 10 + 32 the failure message ties to
  // the picture.
  EXPECT_GE(text.left(), 10 + 32) << "the text overlaps the picture";
  EXPECT_LT(text.right(), note.width()) << "the text runs off the note's right edge";
  EXPECT_FALSE(note_after) << "the note outlived its command";
}

}  // namespace
}  // namespace qv::app
