// The re-index through the Qt front end, offscreen: the file selection
// dialog and the meter as the user sees them, saved as screenshots in the
// build folder (reindex_select_dialog.png, reindex_meter.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "company_fixture.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"

namespace qv::company {
namespace {

using testing::CompanyFixture;
using testing::ReadTable;

// The Reindex call below blocks inside modal dialogs, so the timer started beforehand does the
// user's part from within their event loops: it confirms message boxes, photographs the meter, and
// fills and confirms the selection list.
TEST(ReindexQt, TheSelectionDialogAndTheMeter) {
  gui::testing::TestApp();
  gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});
  CompanyFixture f(&gui);
  std::string dialog_shot, meter_shot;
  std::vector<std::string> items, buttons;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    // Ticks that fall between dialogs, or on one still opening or closing, do nothing.
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->accept();  // the diagnostic notes
    } else if (auto* meter = qobject_cast<QProgressDialog*>(modal)) {
      // The meter is photographed once, after it passes a third of its range, so the picture shows
      // progress; with a maximum of 300 the value must be above 100.
      if (meter_shot.empty() && meter->value() * 3 > meter->maximum()) {
        meter_shot = gui::testing::SaveScreenshot(meter, "reindex_meter");
      }
    } else if (auto* list = modal->findChild<QListWidget*>()) {
      // The list is handled on one tick only: once the screenshot path is set, later ticks while
      // the dialog closes leave it alone.
      if (!dialog_shot.empty()) return;
      for (int i = 0; i < list->count(); ++i) {
        items.push_back(list->item(i)->text().toStdString());
        // Only rows starting with "glm " are picked; every row's text is still recorded for the
        // checks below.
        if (list->item(i)->text().startsWith("glm ")) list->item(i)->setSelected(true);
      }
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
        buttons.push_back(b->text().toStdString());
      }
      dialog_shot = gui::testing::SaveScreenshot(modal, "reindex_select_dialog");
      for (QPushButton* b : modal->findChildren<QPushButton*>()) {
        // The click comes after the screenshot, so the picture shows the selection before the
        // dialog closes.
        if (b->text() == "&Re-index") b->click();
      }
    }
  });
  // The timer must be running before Reindex, since that call does not return until every dialog
  // has been answered.
  poll.start(20);
  f.SetUpCompany("5", rt::Date::FromYmd(2026, 3, 15));
  testing::AppendGenerated(f.Data("5.co/glm.dbf"), 3000, true, 11);
  f.Reindex("N");
  poll.stop();

  EXPECT_TRUE(std::filesystem::exists(dialog_shot));
  EXPECT_TRUE(std::filesystem::exists(meter_shot));
  ASSERT_FALSE(items.empty());
  // An rfind from position 0 tests for a prefix: the list's first row must be the field
  // dictionary.
  EXPECT_EQ(items.front().rfind("DATADICT Field Dictionary", 0), 0u) << items.front();
  EXPECT_EQ(buttons.size(), 4u);
  // No deleted record is left in glm, so the table picked in the dialog was packed.
  for (const auto& r : ReadTable(f.Data("5.co/glm.dbf"))) EXPECT_FALSE(r.deleted);
  EXPECT_TRUE(testing::CheckFaults(f.Data("5.co/glm.dbf")).empty());
}

}  // namespace
}  // namespace qv::company
