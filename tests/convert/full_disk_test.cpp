// The data drive fills while the conversion refills its tables: the run
// meets the run-time error dialog naming the new table, keeps every table
// converted before, logs where it stopped, and a rerun once there is room
// ends as one run with room from the start.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/procedures.h"
#include "convert_fixture.h"
#include "platform/fs/env.h"
#include "tables/tables_fixture.h"

namespace qv::convert {
namespace {

using testing::Row;
namespace stdfs = std::filesystem;

// Old tables of 200-byte records; the second is larger than the engine's
// append buffer, so the drive fills while its records are copied.
const std::vector<std::pair<std::string, int>> kTables = {
    {"T1.DBF", 2000}, {"T2.DBF", 6000}, {"T3.DBF", 2000}, {"T4.DBF", 2000}};
const std::vector<rdd::FieldSpec> kFields = {{"CODE", 'C', 8, 0}, {"TEXT", 'C', 191, 0}};

// Drive C with C:\ZENTHOR\1.co on the ordinary disk and the data folder on
// drive (a tmpfs when the machine allows it).
class Conversion {
 public:
  explicit Conversion(const std::string& root)
      : root_(root), w_(root), env_(fs::NewHostEnv()), maker_(*env_) {
    RegisterConversionProcedures(w_.ctx());
    stdfs::create_directories(root + "/ZENTHOR/1.co");
    for (const auto& [name, count] : kTables) {
      std::vector<Row> rows;
      for (int i = 1; i <= count; ++i) {
        rows.push_back(Row{{rt::Value(name.substr(0, 2) + std::to_string(i)),
                            rt::Value(std::string(150, static_cast<char>('a' + i % 26)))}});
      }
      testing::MakeTable(maker_, root + "/ZENTHOR/1.co/" + name, kFields, rows);
      testing::MakeTable(maker_, root + "/data/1.co/" + name, kFields);
    }
  }

  // CONVERTDBF for one table, as the run calls it; for every table.
  void Convert(const std::string& name) {
    (void)rt::Call(w_.session(), "CONVERTDBF",
                   {rt::Value("C:\\data"), rt::Value("1.co\\"), rt::Value("C"), rt::Value(name)});
  }
  void Run() {
    for (const auto& table : kTables) Convert(table.first);
  }
  std::vector<std::string> Rows(const std::string& name) {
    return testing::Rows(maker_, root_ + "/data/1.co/" + name);
  }
  std::string Log() { return *fs::ReadWholeFile(*env_, root_ + "/data/convert.log"); }
  tables::testing::Workstation& w() { return w_; }

 private:
  std::string root_;
  tables::testing::Workstation w_;
  std::unique_ptr<fs::Env> env_;
  rdd::Workspace maker_;
};

TEST(FullDiskTest, TheRunMeetsTheDialogKeepsWhatWasConvertedAndARerunCompletesIt) {
  // One run with room from the start, for comparison.
  qv::testing::TempDir roomy_dir;
  std::map<std::string, std::vector<std::string>> expected;
  {
    Conversion roomy(roomy_dir.path());
    roomy.Run();
    for (const auto& [name, count] : kTables) {
      expected[name] = roomy.Rows(name);
      ASSERT_EQ(expected[name].size(), static_cast<size_t>(count)) << name;
    }
  }

  qv::testing::TempDir dir;
  tables::testing::FullDrive drive(dir.Sub("data"), "8m");
  SCOPED_TRACE(drive.mounted() ? "tmpfs" : "failing writes");
  Conversion run(dir.path());
  // T1 converts with room; then the drive keeps 512 KB, less than T2 needs
  // (without a tmpfs: T2's first buffer of records fails, after its zap).
  run.Convert("T1.DBF");
  if (drive.mounted()) {
    drive.Fill(run.w(), 512 * 1024);
  } else {
    run.w().faults().FailWrite(3, true);
  }
  for (const char* name : {"T2.DBF", "T3.DBF", "T4.DBF"}) run.Convert(name);

  const std::vector<std::string> errors = run.w().Transcript("ERROR");
  ASSERT_FALSE(errors.empty()) << "the run meets the error dialog";
  EXPECT_EQ(errors[0].rfind("ERROR\tWrite error\tC:\\\\data\\\\1.co\\\\T2.DBF\t", 0), 0u)
      << errors[0] << ": the new table is named, not the old one";
  EXPECT_EQ(run.Rows("T1.DBF"), expected["T1.DBF"]) << "what was converted is kept";
  const std::string log = run.Log();
  EXPECT_NE(log.find("table C:\\data\\1.co\\T2.DBF from C:\\ZENTHOR\\1.co\\T2.DBF\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  stopped: writing the new table failed (at old record "), std::string::npos)
      << "the log says where it stopped:\n"
      << log;

  // The administrator makes room and runs the conversion again.
  drive.Free(run.w());
  run.Run();
  for (const auto& [name, count] : kTables) {
    EXPECT_EQ(run.Rows(name), expected[name]) << name;
  }
}

}  // namespace
}  // namespace qv::convert
