// The refusal of a company command started on the installation media, as the
// Qt front end shows it: one message box, saved as a screenshot in the build
// folder (no_installation_refusal.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>

#include "company_fixture.h"
#include "platform/gui/qt/qt_gui.h"
#include "platform/gui/qt/qt_test_app.h"
#include "platform/runtime/procedures.h"

namespace qv::company {
namespace {

using testing::CompanyFixture;

TEST(DataCheckQt, NoInstallationIsOneMessageBox) {
  gui::testing::TestApp();
  gui::QtGui gui(gui::GuiOptions{}, gui::QtOptions{});
  CompanyFixture f(&gui);
  // The media's start folder, as the program starts in it.
  ASSERT_TRUE(f.ctx().fs().ChangeDir("\\").ok());
  std::string shot;
  std::vector<std::string> texts;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts.push_back(box->text().toStdString());
    if (shot.empty()) shot = gui::testing::SaveScreenshot(box, "no_installation_refusal");
    box->accept();
  });
  poll.start(20);
  const rt::Value ready = rt::Call(f.session(), "CHKDATA", {rt::Value("C")});
  poll.stop();

  EXPECT_TRUE(ready.IsLogical() && !ready.logical());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("There is no Quorvanta installation in D:\\", 0), 0u) << texts[0];
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace qv::company
