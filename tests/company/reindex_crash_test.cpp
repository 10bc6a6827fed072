// A re-index killed at random points: every table stays readable with all
// its live records, and a re-index afterwards leaves every table and bag
// sound. The child process is seeded and each run is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "company_fixture.h"

extern char** environ;

namespace qv::company {
namespace {

using testing::CompanyFixture;
using testing::ReadTable;
using testing::Record;
namespace fs_ = std::filesystem;

const char* const kTables[] = {"glm", "clm", "inv", "inven", "cr"};

// The live records of a table, each as its field values in field order.
std::vector<std::string> LiveRecords(const std::string& path) {
  std::vector<std::string> out;
  for (const Record& r : ReadTable(path)) {
    if (r.deleted) continue;
    std::string row;
    for (const auto& [name, value] : r.fields) {
      row += name + "=" +
             (value.IsString() ? value.str() : std::to_string(value.IsNumber() ? value.num() : 0)) +
             ";";
    }
    out.push_back(row);
  }
  return out;
}

// The child's temporary folders go below tmp, which the test removes: a
// killed child cannot clean up after itself.
pid_t Spawn(const std::string& media, const std::string& tmp, bool again = false) {
  std::vector<std::string> args = {QV_CHILD_BIN, media, "4"};
  if (again) args.push_back("again");  // still running whenever the signal comes
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars = {"TMPDIR=" + tmp};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) vars.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, QV_CHILD_BIN, nullptr, nullptr, argv.data(), envp.data()), 0);
  return pid;
}

// Waits for the child, at most limit; kills it when it is still running.
int WaitBounded(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReindexCrash, AKilledReindexLosesNoLiveRecordAndAReindexRepairsTheBags) {
  CompanyFixture f;
  f.SetUpCompany("4", rt::Date::FromYmd(2026, 3, 15));
  auto path = [&](const std::string& t) { return f.Data("4.co/" + t + ".dbf"); };
  for (const char* t : kTables) testing::AppendGenerated(path(t), 800, true, 3);
  fs_::copy_file(path("cr"), path("cr_2"));
  f.Reindex("Y");  // the bags exist before the crash
  for (const char* t : kTables) testing::AppendGenerated(path(t), 800, true, 5);
  std::map<std::string, std::vector<std::string>> live;
  for (const char* t : kTables) live[t] = LiveRecords(path(t));
  const std::string base = f.dir.Sub("base");
  const std::string tmp = f.dir.Sub("tmp");
  fs_::create_directories(tmp);
  fs_::copy(f.Data("4.co"), base, fs_::copy_options::recursive);

  // One whole run sets the range of the kill points.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitBounded(Spawn(f.media, tmp), std::chrono::seconds(60)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);

  std::mt19937 random(20261212);
  for (int round = 0; round < 4; ++round) {
    fs_::remove_all(f.Data("4.co"));
    fs_::copy(base, f.Data("4.co"), fs_::copy_options::recursive);
    const auto at = std::chrono::milliseconds(random() % (whole.count() + 1));
    SCOPED_TRACE("killed after " + std::to_string(at.count()) + " ms of " +
                 std::to_string(whole.count()));
    const pid_t pid = Spawn(f.media, tmp, true);
    std::this_thread::sleep_for(at);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was killed";
    for (const char* t : kTables) {
      EXPECT_EQ(LiveRecords(path(t)), live[t]) << t << ": every live record, in order";
    }
    f.Reindex("Y");
    for (const char* t : kTables) {
      EXPECT_TRUE(testing::CheckFaults(path(t)).empty()) << t;
      EXPECT_EQ(LiveRecords(path(t)), live[t]) << t;
    }
    for (const auto& entry : fs_::directory_iterator(f.Data("4.co"))) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".rb-new"), std::string::npos) << name << " left behind";
      EXPECT_EQ(name.find(".pk-"), std::string::npos) << name << " left behind";
    }
  }
}

}  // namespace
}  // namespace qv::company
