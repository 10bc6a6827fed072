// The whole conversion through the Qt front end, offscreen, as a user starts
// it from the menu on the sample data: every dialog that waits for a click
// is counted and answered as a user would (its default button). Screenshots
// in the build folder: conversion_before.png, conversion_progress.png while it runs,
// conversion_summary.png, conversion_after.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/program.h"
#include "media_tree.h"
#include "platform/fs/win_fs.h"
#include "platform/gui/qt/main_frame.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"
#include "testing/testing.h"

namespace qv::convert {
namespace {

// The text a waiting dialog shows: a message box's text, else its title.
std::string TextOf(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text().toStdString();
  return modal->windowTitle().toStdString();
}

TEST(ConversionQt, WaitsOnlyWhereAUserExpectsTo) {
  gui::testing::TestApp();
  qv::testing::TempDir dir;
  std::unique_ptr<fs::Env> env = fs::NewHostEnv();
  const rt::Date today = rt::Date::FromYmd(2026, 12, 11);
  ASSERT_TRUE(media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/cd", dir.Sub("cd"), today).ok());
  ASSERT_TRUE(fs::PrepareDriveC(*env, dir.Sub("c"), "C:\\WINDOWS").ok());
  ASSERT_TRUE(media::BuildTree(*env, std::string(QV_MEDIA_DIR) + "/old", dir.Sub("c"), today).ok());
  fs::DriveMap map;
  map.roots = {{'C', dir.Sub("c")}, {'E', dir.Sub("cd")}};
  map.current = 'E';
  fs::WinFs win_fs(*env, map);
  setenv("QUORVANTA_PRINT_PDF", dir.Sub("").c_str(), 1);  // the protocol, printed
  rt::Session session(rt::Clock::Frozen(today, 9 * 3600));
  gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});

  // Every dialog that waits, once each, answered with its default button.
  std::vector<std::string> waited;
  bool progress_shot = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      // The progress window, once, while the second company runs.
      if (!progress_shot && gui.main_frame()->windowTitle() == "Conversion of company 2.co") {
        gui::testing::SaveScreen("conversion_progress");
        progress_shot = true;
      }
      return;
    }
    // A window answered already (still closing) carries what it showed then;
    // one shown again with new text waits anew.
    const QString text = QString::fromStdString(TextOf(modal));
    if (modal->property("qv_answered").toString() == text) return;
    modal->setProperty("qv_answered", text);
    waited.push_back(text.toStdString());
    if (waited.back().find("converted.") != std::string::npos) {
      gui::testing::SaveScreen("conversion_summary");
    }
    // The default button, as Enter presses it; else the one saying OK.
    QPushButton* press = nullptr;
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      if (b->isDefault() || (press == nullptr && QString(b->text()).remove('&') == "OK")) press = b;
    }
    if (press != nullptr) {
      press->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->accept();
    }
  });
  std::string title;
  std::vector<std::string> left_over;
  QImage before, after;
  QTimer::singleShot(50, [&] {
    gui::testing::SaveScreen("conversion_before");
    before = gui.main_frame()->grab().toImage();
    poll.start(20);
    for (QAction* a : gui.main_frame()->findChildren<QAction*>()) {
      if (QString(a->text()).remove('&') == "Convert ZENTHOR data") a->trigger();
    }
    poll.stop();
    QApplication::processEvents();
    title = gui.main_frame()->windowTitle().toStdString();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(w) != nullptr && w->isVisible())
        left_over.push_back(w->windowTitle().toStdString());
    }
    gui::testing::SaveScreen("conversion_after");
    after = gui.main_frame()->grab().toImage();
    gui.main_frame()->close();
  });
  app::RunWithWindows(session, win_fs, gui);
  unsetenv("QUORVANTA_PRINT_PDF");

  // The protocol question, the destination dialog, the install's messages
  // and the one summary.
  ASSERT_GE(waited.size(), 3u) << ::testing::PrintToString(waited);
  EXPECT_NE(waited.front().find("Continue with Conversion"), std::string::npos) << waited.front();
  EXPECT_NE(waited.back().find("2 company(ies)"), std::string::npos) << waited.back();
  const auto install_end = std::find_if(waited.begin(), waited.end(), [](const std::string& t) {
    return t.find("Returning to Conversion") != std::string::npos;
  });
  ASSERT_NE(install_end, waited.end()) << ::testing::PrintToString(waited);
  EXPECT_EQ(waited.end() - install_end, 2) << ::testing::PrintToString(waited);
  EXPECT_LE(waited.size(), 7u) << ::testing::PrintToString(waited);
  // The run's windows are gone and the title is the program's again.
  EXPECT_EQ(left_over, std::vector<std::string>{});
  EXPECT_EQ(title, "  Install    Quorvanta Scheduler");
  EXPECT_TRUE(after == before) << "the main window looks as it did before the run";
  EXPECT_TRUE(std::filesystem::exists(dir.Sub("c/Quorvanta/2.co/inv.cdx")));
  EXPECT_TRUE(progress_shot);
}

}  // namespace
}  // namespace qv::convert
