// The whole conversion from its menu row, headless, on the built media with
// the older generation's sample data in C:\ZENTHOR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "install/install_fixture.h"
#include "media_tree.h"
#include "platform/fs/drive_map.h"

namespace qv::convert {
namespace {

namespace stdfs = std::filesystem;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class WholeConversionTest : public install::testing::InstallTest {
 protected:
  WholeConversionTest() {
    EXPECT_TRUE(fs::PrepareDriveC(*host_, C(), windows_folder_).ok());
    const Status built = media::BuildTree(*host_, std::string(QV_MEDIA_DIR) + "/old", C(),
                                          rt::Date::FromYmd(2026, 12, 11));
    EXPECT_TRUE(built.ok()) << built.ToString();
  }
};

TEST_F(WholeConversionTest, FromTheMenuRowIntoCQuorvanta) {
  Outcome run = Run("answer yes\nanswer ok\nchoose Conversion>Convert ZENTHOR data\n");
  ASSERT_TRUE(stdfs::exists(C("Quorvanta/convert.log")))
      << ::testing::PrintToString(install::testing::Messages(run.lines));
  const std::string log = Upper(qv::testing::ReadHostFile(C("Quorvanta/convert.log")));
  for (const char* co : {"1.co", "2.co"}) {
    ASSERT_TRUE(stdfs::exists(C(std::string("Quorvanta/") + co + "/company.dbf"))) << co;
    for (const auto& e : stdfs::directory_iterator(C(std::string("ZENTHOR/") + co))) {
      const std::string name = e.path().filename().string();
      if (Upper(e.path().extension().string()) != ".DBF") continue;
      if (!stdfs::exists(C(std::string("Quorvanta/") + co + "/" + name))) continue;
      EXPECT_NE(log.find(Upper(std::string("\\") + co + "\\" + name) + " FROM"), std::string::npos)
          << co << " " << name;
    }
  }
  EXPECT_NE(log.find("=== END OF RUN"), std::string::npos);
  // Run again, it stops at the install: Quorvanta is loaded there already.
  const std::string before = qv::testing::ReadHostFile(C("Quorvanta/convert.log"));
  Outcome again = Run("answer yes\nanswer ok\nchoose Conversion>Convert ZENTHOR data\n");
  const std::vector<std::string> messages = install::testing::Messages(again.lines);
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
    return m.find("already loaded") != std::string::npos;
  }));
  EXPECT_EQ(qv::testing::ReadHostFile(C("Quorvanta/convert.log")), before);
}

}  // namespace
}  // namespace qv::convert
