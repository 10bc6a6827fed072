// The destination dialog SETUP1 and the install meter through the windowed
// front end, offscreen: laid out from the template, answered by clicks, and
// saved as pictures in the build folder (setup1_dialog.png, install_meter.png).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "install/destination.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"

namespace qv::install {
namespace {

using gui::testing::SaveScreenshot;
using gui::testing::TestApp;
using gui::testing::WhenModalShown;

// Finds the first push button whose text matches exactly, including the & mnemonic marker, and
// returns nullptr when none matches.
QPushButton* ButtonNamed(QWidget* dialog, const char* text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

class InstallQtTest : public ::testing::Test {
 protected:
  // The comma expression constructs a TestApp before the GuiOptions value is handed to QtGui; the
  // template is registered in the body, before any dialog is asked for.
  InstallQtTest() : gui((TestApp(), gui::GuiOptions{}), gui::QtOptions{}) {
    RegisterDestinationTemplate(gui.templates());
  }
  gui::QtGui gui;
};

TEST_F(InstallQtTest, DestinationDialogFromItsTemplateAnsweredByClicks) {
  std::string title;
  int letters = 0;
  QSize size;
  bool box_enabled = true;
  // The callback runs while AskDestination shows its modal dialog; a failing ASSERT inside it
  // returns only from the lambda.
  WhenModalShown([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    size = modal->size();
    auto* list = modal->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    letters = list->count();
    list->setCurrentRow(1);  // D
    auto* edit = modal->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the typed "Shop" replace the preset folder instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, "Shop");
    auto* box = modal->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    box_enabled = box->isEnabled();
    SaveScreenshot(modal, "setup1_dialog");
    QTest::mouseClick(ButtonNamed(modal, "&OK"), Qt::LeftButton);
  });
  Destination destination;
  destination.folder = "Quorvanta_Scheduler";
  // The folder is a fixed-width field padded with blanks to 80; the answer keeps that width, so it
  // starts with "Shop " and is still 80 long.
  destination.folder.resize(80, ' ');
  // With shortcut_box false, the dialog's checkbox is shown disabled.
  destination.shortcut_box = false;
  ASSERT_TRUE(AskDestination(gui, destination));
  EXPECT_EQ(title, "Destination Drive and Folder");
  EXPECT_EQ(letters, 24);
  EXPECT_GT(size.width(), size.height());
  EXPECT_FALSE(box_enabled);
  EXPECT_EQ(destination.drive, "D");
  EXPECT_EQ(std::string(destination.folder.substr(0, 5)), "Shop ");
  EXPECT_EQ(destination.folder.size(), 80u);

  // Cancel makes AskDestination return false, and the drive chosen by the earlier answer stays as
  // it was.
  WhenModalShown(
      [](QWidget* modal) { QTest::mouseClick(ButtonNamed(modal, "&Cancel"), Qt::LeftButton); });
  EXPECT_FALSE(AskDestination(gui, destination));
  EXPECT_EQ(destination.drive, "D");
}

TEST_F(InstallQtTest, TheMeterShowsTheHeadingAndItsPosition) {
  int maximum = 0, value = 0;
  std::string label;
  gui.RunMeter("Installing Quorvanta with Demo Data", "", [&](gui::Meter& meter) {
    meter.SetTotal(40);
    meter.Set(25);
    // Processing events lets the progress dialog show SetTotal and Set before its maximum, value
    // and label are read.
    QApplication::processEvents();
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    maximum = dialog->maximum();
    value = dialog->value();
    label = dialog->labelText().toStdString();
    SaveScreenshot(dialog, "install_meter");
  });
  EXPECT_EQ(maximum, 40);
  EXPECT_EQ(value, 25);
  EXPECT_EQ(label, "Installing Quorvanta with Demo Data");
}

}  // namespace
}  // namespace qv::install
