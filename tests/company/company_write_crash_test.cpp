// Company setup and the re-index cut off after one write, for a seeded
// sample of the writes of a whole run: the Env then drops every write not
// yet synced, as a power cut does. No live record is lost, and running the
// command again leaves what one whole run leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "company_fixture.h"
#include "platform/fs/fault_env.h"
#include "platform/runtime/error.h"

namespace qv::company {
namespace {

using testing::CompanyFixture;
using testing::ReadTable;
using testing::Record;
namespace fs_ = std::filesystem;

const rt::Date kWorkingDate = rt::Date::FromYmd(2026, 3, 15);

std::string Text(const rt::Value& v) {
  if (v.IsString()) return v.str();
  if (v.IsNumber()) return std::to_string(v.num());
  if (v.IsDate()) return v.date().Dtos();
  if (v.IsLogical()) return v.logical() ? "T" : "F";
  return "NIL";
}

std::string RowText(const Record& r) {
  std::string row = r.deleted ? "*" : " ";
  for (const auto& [name, value] : r.fields) row += name + "=" + Text(value) + ";";
  return row;
}

// Every table below folder (host path), record by record with its deleted
// flag, keyed by the path below folder in lower case.
std::map<std::string, std::vector<std::string>> Tables(const std::string& folder) {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& entry : fs_::recursive_directory_iterator(folder)) {
    std::string rel = fs_::relative(entry.path(), folder).string();
    for (char& c : rel) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (rel.size() < 4 || rel.substr(rel.size() - 4) != ".dbf") continue;
    std::vector<std::string>& rows = out[rel];
    for (const Record& r : ReadTable(entry.path().string())) rows.push_back(RowText(r));
  }
  return out;
}

// Runs command once through a fresh workstation on media's data folder.
void RunOnce(const std::string& media, const std::function<void(CompanyFixture&)>& command) {
  CompanyFixture f(nullptr, media);
  command(f);
}

// Runs command in a child whose every file goes through a fault-injecting
// Env that crashes right after write n; the child drops what was not synced
// and ends. Bounded: a child still running after a minute is killed.
void RunCutOff(const std::string& media, const std::function<void(CompanyFixture&)>& command,
               int n) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);
    auto host = fs::NewHostEnv();
    fs::FaultEnv faults(host.get());
    bool dead = false;
    {
      CompanyFixture f(nullptr, media, &faults);
      faults.MarkAllDurable();
      faults.CrashAfterWrite(n);
      try {
        command(f);
      } catch (const rt::QuitRequest&) {
        // past the crash point every write fails: the run may give up
      }
      dead = faults.dead() && faults.Crash().ok();
    }
    _exit(dead ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child reached write " << n << " and ended";
}

// The writes of one whole run of command, and a sample of crash points over
// them: the first, the last and seeded ones between.
std::vector<int> CrashPoints(const std::string& media, const std::string& data_copy,
                             const std::function<void(CompanyFixture&)>& command, int samples) {
  auto host = fs::NewHostEnv();
  fs::FaultEnv counting(host.get());
  int writes = 0;
  {
    CompanyFixture f(nullptr, media, &counting);
    const int before = counting.writes();
    command(f);
    writes = counting.writes() - before;
  }
  fs_::remove_all(media + "/QUORVA~1");
  fs_::copy(data_copy, media + "/QUORVA~1", fs_::copy_options::recursive);
  std::set<int> points = {1, writes};
  std::mt19937 random(20261213);
  while (static_cast<int>(points.size()) < std::min(samples, writes)) {
    points.insert(1 + static_cast<int>(random() % static_cast<unsigned>(writes)));
  }
  return std::vector<int>(points.begin(), points.end());
}

class CompanyWriteCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    built_ = std::make_unique<CompanyFixture>();
    media_ = built_->media;
  }
  std::string Data() const { return media_ + "/QUORVA~1"; }
  void Restore(const std::string& from) {
    fs_::remove_all(Data());
    fs_::copy(from, Data(), fs_::copy_options::recursive);
  }

  std::unique_ptr<CompanyFixture> built_;  // holds the media's folder
  std::string media_;
};

TEST_F(CompanyWriteCrashTest, ASetupCutOffAnywhereThenRunAgainGivesTheWholeRunsTables) {
  auto setup = [](CompanyFixture& f) { f.SetUpCompany("5", kWorkingDate); };
  const std::string base = built_->dir.Sub("base");
  fs_::copy(Data(), base, fs_::copy_options::recursive);
  RunOnce(media_, setup);
  const auto expected = Tables(Data());
  ASSERT_TRUE(expected.count("5.co/company.dbf"));
  Restore(base);

  for (int n : CrashPoints(media_, base, setup, 10)) {
    SCOPED_TRACE("cut off after write " + std::to_string(n));
    Restore(base);
    RunCutOff(media_, setup, n);
    RunOnce(media_, setup);
    EXPECT_EQ(Tables(Data()), expected);
  }
}

// The tables a re-index packs and re-indexes, their live records each.
std::map<std::string, std::vector<std::string>> LiveCompanyRecords(const std::string& company) {
  std::map<std::string, std::vector<std::string>> out;
  for (const char* t : {"glm", "clm", "inv", "inven", "cr"}) {
    for (const Record& r : ReadTable(company + "/" + t + ".dbf")) {
      if (!r.deleted) out[t].push_back(RowText(r));
    }
  }
  return out;
}

TEST_F(CompanyWriteCrashTest, AReindexCutOffAnywhereLosesNoLiveRecordAndARerunRepairsIt) {
  built_->SetUpCompany("4", kWorkingDate);
  const std::string company = Data() + "/4.co";
  for (const char* t : {"glm", "clm", "inv", "inven", "cr"}) {
    testing::AppendGenerated(company + "/" + t + ".dbf", 300, true, 3);
  }
  built_->Reindex("Y");  // the bags exist before the crash
  for (const char* t : {"glm", "clm", "inv", "inven", "cr"}) {
    testing::AppendGenerated(company + "/" + t + ".dbf", 300, true, 5);
  }
  const auto live = LiveCompanyRecords(company);
  const std::string base = built_->dir.Sub("base");
  fs_::copy(Data(), base, fs_::copy_options::recursive);
  auto reindex = [](CompanyFixture& f) {
    for (const char* name : {"XXCO", "XXVCO"})
      f.session().DeclarePublic(name) = rt::Value("4.co\\");
    f.session().DeclarePublic("XXVCOID") = rt::Value("4");
    f.Reindex("Y");
  };

  for (int n : CrashPoints(media_, base, reindex, 12)) {
    SCOPED_TRACE("cut off after write " + std::to_string(n));
    Restore(base);
    RunCutOff(media_, reindex, n);
    EXPECT_EQ(LiveCompanyRecords(company), live) << "every live record, in order";
    RunOnce(media_, reindex);
    EXPECT_EQ(LiveCompanyRecords(company), live);
    for (const char* t : {"glm", "clm", "inv", "inven", "cr"}) {
      EXPECT_TRUE(testing::CheckFaults(company + "/" + t + ".dbf").empty()) << t;
    }
  }
}

}  // namespace
}  // namespace qv::company
